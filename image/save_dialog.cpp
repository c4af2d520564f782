// The Save command's dialog settings and the command itself.
#include "image/save_dialog.h"

#include "image/bitmap_file.h"
#include "image/picture.h"
#include "platform/message_box.h"

OPENFILENAME saveDialog;
char saveFileName[kMaxSavePath];
char saveFileTitle[kMaxSavePath];

namespace {

// One filter, then the empty text that ends the list.
constexpr char kBitmapFilter[] = "Bitmap Files (*.BMP)\0*.bmp\0";

}  // namespace

void PrepareSaveDialog(HWND owner) {
  saveDialog = OPENFILENAME{};
  saveDialog.lStructSize = sizeof(OPENFILENAME);
  saveDialog.hwndOwner = owner;
  saveDialog.lpstrFilter = kBitmapFilter;
  saveDialog.lpstrFile = saveFileName;
  saveDialog.nMaxFile = kMaxSavePath;
  saveDialog.lpstrFileTitle = saveFileTitle;
  saveDialog.nMaxFileTitle = kMaxSavePath;
  saveDialog.lpstrDefExt = "bmp";
  saveDialog.Flags = OFN_OVERWRITEPROMPT;
}

void SaveBitmap(OPENFILENAME& dialog, char* fileName) {
  if (!picture.rendered) {
    MessageBox(0, kNotRenderedText, kNotRenderedCaption, MB_OK);
    return;
  }
  if (!GetSaveFileName(&dialog)) return;
  WriteBitmapFile(fileName);
}
