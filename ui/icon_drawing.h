// The program's icon drawn in code: three upright crayons, red, green and blue
// from left to right, outlined in black on a transparent background.
#pragma once

#include <cstdint>
#include <vector>

// size x size pixels, 0xAARRGGBB, rows top-down; alpha 0 is transparent.
std::vector<std::uint32_t> DrawCrayonIcon(int size);
// Draws into pixels, which must hold size * size values.
void DrawCrayonIconInto(int size, std::uint32_t* pixels);
