// The boundary table as text, BOUNDS.QVL: read at start and on command,
// written on command.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "model/boundary_table.h"
#include "model/message_texts.h"

constexpr const char* kBoundsFileName = "BOUNDS.QVL";

// What one read of a boundary file met, for a caller that shows it; the
// reader's standard-error line is written as well.
struct BoundsReadReport {
  int badLine = 0;        // the first unreadable line, counted from 1; 0 when none
  int numbersFound = 0;   // how many numbers that line began with
  const char* expected = "";  // what was expected there (kBoundsLineExpected)
  // A boundary past the 49th stops the read (the table holds no more), so
  // the rest of a huge file is never read: this is the line it stood on.
  int firstDroppedLine = 0;
  // How many boundaries from that line on were left out, counted (not
  // stored) up to the first closing or unreadable line; a count that reached
  // kDroppedCountLimit stopped looking there.
  int droppedBoundaries = 0;
  bool notAFile = false;  // a folder, FIFO or device: refused unread
};
constexpr const char* kBoundsLineExpected = "4, 7 or 14 numbers";
// Past this many left-out boundaries the count stops, so that a huge file
// still costs next to nothing to read.
constexpr int kDroppedCountLimit = 10000;

// The report of the last read by any of the calls below (the one that
// ReadFiles made at start, say).
extern BoundsReadReport boundsReadReport;

// Fills the table from BOUNDS.QVL in the current folder, or with the default
// table when the file cannot be opened or is not a regular file. The table
// always ends in a closing record: a black one is added when the file leaves
// none at `last`.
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

enum class BoundsWrite { Written, CannotOpen, Failed };
// The same without a box: *error gets the operating system's errno.
BoundsWrite WriteBoundsFile(const char* path, const BoundaryTable& table, int* error);
// The lines alone, to an open stream; false when a write failed.
bool WriteBoundsToStream(std::FILE* stream, const BoundaryTable& table);
// The lines alone, as the file holds them.
std::string BoundsFileText(const BoundaryTable& table);
