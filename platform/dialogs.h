// Modal dialogs built from templates, and their controls.
#pragma once

#include "platform/windowing.h"

// Runs the dialog until its procedure calls EndDialog; returns that result,
// or -1 when the template cannot be found.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DialogProc procedure);
BOOL EndDialog(HWND dialog, int result);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL EnableWindow(HWND window, BOOL enable);  // returns TRUE if it was disabled
BOOL IsWindowEnabled(HWND window);
