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

constexpr COLORREF RgbToColorref(Rgb color) {
  return static_cast<COLORREF>(color.red) | (static_cast<COLORREF>(color.green) << 8) |
         (static_cast<COLORREF>(color.blue) << 16);
}
constexpr Rgb ColorrefToRgb(COLORREF color) {
  return Rgb{static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
             static_cast<std::uint8_t>((color >> 16) & 0xFF)};
}

// Runs the chooser, modal to owner, starting at color; color holds the chosen
// color after OK and keeps its value after Cancel or when no chooser shows.
void PickColor(Rgb& color, HWND owner);
