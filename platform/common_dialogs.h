// The save dialog and the color chooser. The window layer installs the real
// dialogs when it starts; until then (and in the command-line tools) both
// report that no dialog could be shown. Tests install their own handlers.
#pragma once

#include "platform/types.h"

// Long enough for any path the system accepts, so a chosen path is never cut.
constexpr DWORD kMaxSavePath = 4096;

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of zero-terminated texts, ended by an empty one
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;  // in: initial name; out: the chosen path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;  // out: the chosen name without its folder
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};

struct CHOOSECOLOR {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 entries
  DWORD Flags;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};

// Nonzero when the user chose a file; the path is in lpstrFile.
BOOL GetSaveFileName(OPENFILENAME* dialog);
// Nonzero when the user confirmed a color; rgbResult changes only then.
BOOL ChooseColor(CHOOSECOLOR* dialog);

// Nonzero when the user chose a folder in a dialog that opens at start; the
// chosen path, whole and with its zero, is in folder (size bytes), or the
// call fails.
BOOL ChooseFolder(LPCSTR title, LPCSTR start, LPSTR folder, DWORD size);

using SaveFileNameHandler = BOOL (*)(OPENFILENAME* dialog);
using ChooseColorHandler = BOOL (*)(CHOOSECOLOR* dialog);
using ChooseFolderHandler = BOOL (*)(LPCSTR title, LPCSTR start, LPSTR folder, DWORD size);
// Each returns the handler it replaces; null restores "no dialog".
SaveFileNameHandler SetSaveFileNameHandler(SaveFileNameHandler handler);
ChooseColorHandler SetChooseColorHandler(ChooseColorHandler handler);
ChooseFolderHandler SetChooseFolderHandler(ChooseFolderHandler handler);
