#include "platform/common_dialogs.h"

namespace {

BOOL NoSaveDialog(OPENFILENAME*) { return FALSE; }
BOOL NoColorDialog(CHOOSECOLOR*) { return FALSE; }

SaveFileNameHandler gSaveHandler = NoSaveDialog;
ChooseColorHandler gColorHandler = NoColorDialog;

}  // namespace

BOOL GetSaveFileName(OPENFILENAME* dialog) { return gSaveHandler(dialog); }
BOOL ChooseColor(CHOOSECOLOR* dialog) { return gColorHandler(dialog); }

SaveFileNameHandler SetSaveFileNameHandler(SaveFileNameHandler handler) {
  SaveFileNameHandler old = gSaveHandler;
  gSaveHandler = handler ? handler : NoSaveDialog;
  return old;
}

ChooseColorHandler SetChooseColorHandler(ChooseColorHandler handler) {
  ChooseColorHandler old = gColorHandler;
  gColorHandler = handler ? handler : NoColorDialog;
  return old;
}
