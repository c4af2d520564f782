/*
 * Keeps the boundary records in order between a fixed first record and a closing record at index
 * last. Each edit checks the index first and returns false with the table untouched when it is
 * refused. Edits that set a fraction recompute its threshold from the pixel count, so callers must
 * pass the count of the current picture.
 */
#include "model/boundary_table.h"

#include "model/extended.h"
#include "model/integer_indefinite.h"
#include "model/thousandths.h"

BoundaryTable boundaryTable;

namespace {

constexpr Rgb kGray = {128, 128, 128};
constexpr Rgb kLightGray = {192, 192, 192};

// Halfway between two counts of thousandths, rounding toward zero. The sum is
// taken in 32 bits: two very negative counts would wrap in 16 and land far
// beyond both neighbours.
std::int16_t Halfway(std::int16_t a, std::int16_t b) {
  // Counts 250 and 500 give 375; -3 and -2 give -2.
  return static_cast<std::int16_t>((std::int32_t{a} + std::int32_t{b}) / 2);
}

void StoreThousandths(Boundary& record, std::int16_t thousandths, std::uint32_t pixelCount) {
  record.fraction = FractionOfThousandths(thousandths);
  record.threshold = TruncatedThreshold(record.fraction, pixelCount);
}

bool IsMovable(const BoundaryTable& table, std::int16_t index) {
  // Leaves out the first and the closing record. With last at most 49, the neighbour at index + 1
  // is also inside the array.
  return index > 0 && index < table.last && table.last < kBoundaryCapacity;
}

}  // namespace

std::int32_t RoundedThreshold(float fraction, std::uint32_t pixelCount) {
  // 3 pixels at fraction 0.5 make 1.5, which becomes 2 here and 1 in TruncatedThreshold.
  return TruncateOrIndefinite<std::int32_t>(static_cast<Extended>(pixelCount) * fraction + 0.5f);
}

std::int32_t TruncatedThreshold(float fraction, std::uint32_t pixelCount) {
  return TruncateOrIndefinite<std::int32_t>(static_cast<Extended>(pixelCount) * fraction);
}

void SetDefaultTable(BoundaryTable& table, std::uint32_t pixelCount) {
  table.last = 2;
  table.records[0] = {0, 0.0f, kWhite, kGray, 0, kBlack, kBlack};
  table.records[1] = {static_cast<std::int32_t>(pixelCount >> 1), 0.5f, kGray, kLightGray, 0,
                      kBlack, kBlack};
  // Just three fields of the closing record are set; the others keep what the slot held before.
  Boundary& closing = table.records[2];
  closing.threshold = static_cast<std::int32_t>(pixelCount);
  closing.fraction = 1.0f;
  closing.rgbLo = kBlack;
}

bool NudgeUp(BoundaryTable& table, std::int16_t index, std::uint32_t pixelCount) {
  if (!IsMovable(table, index)) return false;
  std::int16_t next = Thousandths(table.records[index + 1].fraction);
  std::int16_t cur = Thousandths(table.records[index].fraction);
  // Moves only when a whole count lies between the two. With counts 499 and 500 the 499 is stored
  // again, so a true result means the record may move, not that it did.
  if (cur + 1 < next) cur = Halfway(cur, next);
  StoreThousandths(table.records[index], cur, pixelCount);
  return true;
}

bool NudgeDown(BoundaryTable& table, std::int16_t index, std::uint32_t pixelCount) {
  if (!IsMovable(table, index)) return false;
  std::int16_t prev = Thousandths(table.records[index - 1].fraction);
  std::int16_t cur = Thousandths(table.records[index].fraction);
  if (prev + 1 < cur) cur = Halfway(cur, prev);
  StoreThousandths(table.records[index], cur, pixelCount);
  return true;
}

bool DeleteBoundary(BoundaryTable& table, std::int16_t index) {
  if (!IsMovable(table, index)) return false;
  // Shifts the closing record down too, so last may drop only after the loop. Deleting index 1
  // with last 3 copies records 2 and 3 into 1 and 2.
  for (int i = index; i < table.last; ++i) table.records[i] = table.records[i + 1];
  --table.last;
  return true;
}

bool InsertBoundary(BoundaryTable& table, std::int16_t index, std::uint32_t pixelCount) {
  // The index may equal last, which inserts just before the closing record. A table with last 6
  // grows to last 7, its eighth record, and then takes no more.
  if (!(index > 0 && index <= table.last && table.last < kMostInsertedRecords - 1)) return false;
  ++table.last;
  // Runs from the top down so that no record is overwritten before it is copied. The slot at index
  // keeps its old contents, so the new record inherits stripe, altLo and altHi from the one after
  // it.
  for (int i = table.last; i > index; --i) table.records[i] = table.records[i - 1];
  Boundary& inserted = table.records[index];
  const Boundary& before = table.records[index - 1];
  const Boundary& after = table.records[index + 1];
  inserted.fraction = static_cast<float>(
      (static_cast<Extended>(before.fraction) + after.fraction) / 2.0f);
  inserted.rgbLo = before.rgbHi;
  inserted.rgbHi = after.rgbLo;
  inserted.threshold = TruncatedThreshold(inserted.fraction, pixelCount);
  return true;
}

void SyncClosingColor(BoundaryTable& table, std::int16_t index) {
  if (index != table.last) return;
  // Needed even after the test above, since last itself may lie outside the array.
  if (index < 0 || index >= kBoundaryCapacity) return;
  table.records[index].rgbHi = table.records[index].rgbLo;
}
