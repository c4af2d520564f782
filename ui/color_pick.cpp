#include "ui/color_pick.h"

COLORREF customColors[kCustomColorCount] = {};
CHOOSECOLOR colorDialog = {};

void PickColor(Rgb& color, HWND owner) {
  colorDialog.lStructSize = sizeof(CHOOSECOLOR);
  // The owner makes the chooser modal: a click on DEL or INS meanwhile would
  // move another record under the field being edited.
  colorDialog.hwndOwner = owner;
  colorDialog.hInstance = 0;
  colorDialog.rgbResult = RgbToColorref(color);
  colorDialog.lpCustColors = customColors;
  colorDialog.Flags = CC_RGBINIT | CC_FULLOPEN;
  colorDialog.lCustData = 0;
  colorDialog.lpfnHook = nullptr;
  colorDialog.lpTemplateName = nullptr;
  // The result is not needed: rgbResult changes only on a confirmed choice,
  // so writing it back after Cancel restores the starting color.
  ChooseColor(&colorDialog);
  color = ColorrefToRgb(colorDialog.rgbResult);
}
