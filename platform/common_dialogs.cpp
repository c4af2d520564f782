#include "platform/common_dialogs.h"

namespace {

BOOL NoSaveDialog(OPENFILENAME*) { return FALSE; }
BOOL NoColorDialog(CHOOSECOLOR*) { return FALSE; }
BOOL NoFolderDialog(LPCSTR, LPCSTR, LPSTR, DWORD) { return FALSE; }

SaveFileNameHandler gSaveHandler = NoSaveDialog;
ChooseColorHandler gColorHandler = NoColorDialog;
ChooseFolderHandler gFolderHandler = NoFolderDialog;

}  // namespace

BOOL GetSaveFileName(OPENFILENAME* dialog) { return gSaveHandler(dialog); }
BOOL ChooseColor(CHOOSECOLOR* dialog) { return gColorHandler(dialog); }
BOOL ChooseFolder(LPCSTR title, LPCSTR start, LPSTR folder, DWORD size) {
  return gFolderHandler(title, start, folder, size);
}

SaveFileNameHandler SetSaveFileNameHandler(SaveFileNameHandler handler) {
  SaveFileNameHandler old = gSaveHandler;
  gSaveHandler = handler ? handler : NoSaveDialog;
  return old;
}

ChooseFolderHandler SetChooseFolderHandler(ChooseFolderHandler handler) {
  ChooseFolderHandler old = gFolderHandler;
  gFolderHandler = handler ? handler : NoFolderDialog;
  return old;
}

ChooseColorHandler SetChooseColorHandler(ChooseColorHandler handler) {
  ChooseColorHandler old = gColorHandler;
  gColorHandler = handler ? handler : NoColorDialog;
  return old;
}
