// A boundary's colors painted over a static control: a block of rgbLo at the
// left, a gradient of 20 steps, a block of rgbHi at the right.
#pragma once

#include "model/boundary_table.h"
#include "platform/types.h"

constexpr int kSwatchBlockWidth = 40;
constexpr int kSwatchSteps = 20;

// The color of gradient step p (1 to 20) between lo and hi.
Rgb SwatchStepColor(Rgb lo, Rgb hi, int step);
// The left and right coordinates passed to Rectangle for step p of a control
// whose client area starts at left and is width pixels wide.
int SwatchStepLeft(int left, int width, int step);
int SwatchStepRight(int left, int width, int step);

// Paints record index (0 to last) of boundaryTable into control at once.
void PaintSwatch(HWND control, int index);
