// Changing one color of a boundary through the system's color chooser, the
// chooser's custom colors kept for the run, and Rgb <-> COLORREF.
#pragma once

#include "model/boundary_table.h"
#include "platform/common_dialogs.h"

constexpr int kCustomColorCount = 16;

// Black at start; every run of the chooser shows and may change them.
extern COLORREF customColors[kCustomColorCount];
// Filled afresh before every run, so only customColors carries over.
extern CHOOSECOLOR colorDialog;

constexpr COLORREF RgbToColorref(Rgb color) { return RGB(color.red, color.green, color.blue); }
constexpr Rgb ColorrefToRgb(COLORREF color) {
  return Rgb{GetRValue(color), GetGValue(color), GetBValue(color)};
}

// Runs the chooser, modal to owner, starting at color; color holds the chosen
// color after OK and keeps its value after Cancel or when no chooser shows.
void PickColor(Rgb& color, HWND owner);
