// The boundary editor: a modal dialog listing up to eight records of the
// boundary table, with buttons that move, insert, delete and recolor them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// The record selected in the editor: 0 at start, kept between openings and
// never adjusted when the table changes.
extern std::int16_t selectedBoundary;

// A radio button's label for a fraction: "%04.2f", always with a point.
std::string BoundaryLabel(float fraction);
constexpr const char* kBlankLabel = "    ";

BOOL BOUNDEDITDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
