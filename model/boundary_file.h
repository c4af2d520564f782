// The boundary table as text, BOUNDS.QVL: read at start and on command,
// written on command.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/boundary_table.h"

constexpr const char* kBoundsFileName = "BOUNDS.QVL";
constexpr const char* kBoundsLineMessage = "BOUNDS.QVL file does not have 4,7,14 numbers/line\n";
constexpr const char* kBoundsOpenForWriteMessage = "Cannot open BOUNDS.QVL for write";
constexpr const char* kBoundsWriteFailedMessage = "BOUNDS.QVL could not be written";
constexpr const char* kFileErrorCaption = "File Error";

// Fills the table from BOUNDS.QVL in the current folder, or with the default
// table when the file cannot be opened. The table always ends in a closing
// record: a black one is added when the file leaves none at `last`.
void ReadBounds(BoundaryTable& table, std::uint32_t pixelCount);
// The same from another file (the command-line tools name one).
void ReadBoundsFrom(const char* path, BoundaryTable& table, std::uint32_t pixelCount);
// The same from an open stream (text kept elsewhere, a PNG's chunk say);
// the stream stays open.
void ReadBoundsFromStream(std::FILE* stream, BoundaryTable& table, std::uint32_t pixelCount);

// Writes the table to BOUNDS.QVL in the current folder; a failure is shown in
// a message box and leaves any old file as it was.
void WriteBounds(const BoundaryTable& table);
// The same to another file (with the same boxes); returns true when the file
// was written.
bool WriteBoundsTo(const char* path, const BoundaryTable& table);
// The lines alone, to an open stream; false when a write failed.
bool WriteBoundsToStream(std::FILE* stream, const BoundaryTable& table);
