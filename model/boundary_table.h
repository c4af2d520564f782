// The table of color boundaries that decides how dwell values become colors,
// and the editing operations behind the editor's buttons.
#pragma once

#include <cstdint>

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kWhite = {255, 255, 255};

struct Boundary {
  std::int32_t threshold;
  float fraction;
  Rgb rgbLo;
  Rgb rgbHi;
  std::int16_t stripe;
  Rgb altLo;
  Rgb altHi;
};

constexpr int kBoundaryCapacity = 50;
// Inserting grows a table to at most this many records: the rows the editor
// shows.
constexpr int kMostInsertedRecords = 8;

struct BoundaryTable {
  Boundary records[kBoundaryCapacity];
  std::int16_t last;  // index of the closing record; records 0..last are in use
};

// The one table of the run; all zero at start.
extern BoundaryTable boundaryTable;

// trunc(pixelCount * fraction + 0.5) and trunc(pixelCount * fraction), in
// extended precision; an out-of-range result gives INT32_MIN, as the x87 does.
std::int32_t RoundedThreshold(float fraction, std::uint32_t pixelCount);
std::int32_t TruncatedThreshold(float fraction, std::uint32_t pixelCount);

void SetDefaultTable(BoundaryTable& table, std::uint32_t pixelCount);
bool NudgeUp(BoundaryTable& table, std::int16_t index, std::uint32_t pixelCount);
bool NudgeDown(BoundaryTable& table, std::int16_t index, std::uint32_t pixelCount);
bool DeleteBoundary(BoundaryTable& table, std::int16_t index);
bool InsertBoundary(BoundaryTable& table, std::int16_t index, std::uint32_t pixelCount);
void SyncClosingColor(BoundaryTable& table, std::int16_t index);
