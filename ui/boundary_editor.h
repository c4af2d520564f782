// The boundary editor: a modal dialog listing up to eight records of the
// boundary table, with buttons that move, insert, delete and recolor them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// The record selected in the editor: 0 at start, kept between openings and
// never adjusted when the table changes.
extern std::int16_t selectedBoundary;
// The record the editor's first row shows: 0 unless the table holds more
// records than the editor has rows and the user scrolled.
extern std::int16_t editorTopRecord;

// A radio button's label for a fraction: "%04.2f", always with a point.
std::string BoundaryLabel(float fraction);
constexpr const char* kBlankLabel = "    ";

// The editor while it is open, or 0.
HWND OpenEditor();
// Selects a record in the open editor as its radio button would, scrolling
// it into view; nothing when the editor is closed.
void SelectRecordInEditor(int index);

BOOL BOUNDEDITDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
