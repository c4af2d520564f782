// Fuzzes the BOUNDS.QVL reader, and the writer on whatever table the reader
// made of the input: the same text with CR LF line ends must read the same,
// and a written table must read back as the same table.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "fuzz/scratch_file.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"

namespace {

// A table with bytes after it, so a store past the last record shows.
struct GuardedTable {
  BoundaryTable table;
  unsigned char guard[64];
};
constexpr unsigned char kGuardByte = 0xA5;

constexpr std::uint32_t kPixelCounts[] = {0, 7, 1000, 65535u * 32767u, 2147483647u};

void Fill(GuardedTable& g, unsigned char byte) {
  std::memset(&g, byte, sizeof g);
  std::memset(g.guard, kGuardByte, sizeof g.guard);
}

void CheckTable(const GuardedTable& g, std::uint32_t pixelCount) {
  for (unsigned char b : g.guard) FUZZ_REQUIRE(b == kGuardByte);
  const BoundaryTable& t = g.table;
  FUZZ_REQUIRE(t.last >= 0 && t.last < kBoundaryCapacity);
  const Boundary& closing = t.records[t.last];
  FUZZ_REQUIRE(closing.fraction == 1.0f);
  FUZZ_REQUIRE(closing.threshold == static_cast<std::int32_t>(pixelCount));
  for (int i = 0; i < t.last; ++i) {
    const Boundary& r = t.records[i];
    FUZZ_REQUIRE(r.fraction < 1.0f);  // NaN and 1.0 or more make closing lines
    FUZZ_REQUIRE(r.threshold == RoundedThreshold(r.fraction, pixelCount));
  }
}

// The file keeps colours exactly and fractions to a few decimals.
void CheckSameAsKept(const BoundaryTable& before, const BoundaryTable& after) {
  FUZZ_REQUIRE(after.last == before.last);
  for (int i = 0; i <= before.last; ++i) {
    const Boundary& a = before.records[i];
    const Boundary& b = after.records[i];
    FUZZ_REQUIRE(a.rgbLo == b.rgbLo && a.rgbHi == b.rgbHi);
    FUZZ_REQUIRE(a.stripe == b.stripe);
    if (a.stripe != 0) FUZZ_REQUIRE(a.altLo == b.altLo && a.altHi == b.altHi);
    if (std::isinf(a.fraction)) {
      FUZZ_REQUIRE(a.fraction == b.fraction);
    } else {
      FUZZ_REQUIRE(std::fabs(static_cast<double>(a.fraction) - b.fraction) <=
                   0.005 + 1e-5 * std::fabs(a.fraction));
    }
  }
}

}  // namespace

int FuzzBoundsFile(const std::uint8_t* data, std::size_t size) {
  std::uint32_t pixelCount = kPixelCounts[size % std::size(kPixelCounts)];
  std::string path = WriteScratchFile("BOUNDS.QVL", data, size);

  // Fields the file does not set keep what they held; start from a pattern.
  GuardedTable read;
  Fill(read, static_cast<unsigned char>(size));
  ReadBoundsFrom(path.c_str(), read.table, pixelCount);
  CheckTable(read, pixelCount);

  // CR LF and LF line ends read alike.
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find_first_of(std::string("\r\0", 2)) == std::string::npos) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string crlfPath = WriteScratchFile(
        "CRLF.QVL", reinterpret_cast<const std::uint8_t*>(crlf.data()), crlf.size());
    GuardedTable fromCrlf;
    Fill(fromCrlf, static_cast<unsigned char>(size));
    ReadBoundsFrom(crlfPath.c_str(), fromCrlf.table, pixelCount);
    FUZZ_REQUIRE(std::memcmp(&fromCrlf, &read, sizeof read) == 0);
  }

  std::string written = ScratchPath("WRITTEN.QVL");
  FUZZ_REQUIRE(WriteBoundsTo(written.c_str(), read.table));
  GuardedTable first;
  Fill(first, 0);
  ReadBoundsFrom(written.c_str(), first.table, pixelCount);
  CheckTable(first, pixelCount);
  CheckSameAsKept(read.table, first.table);

  // Saving again without an edit settles at once. A fraction that needed
  // four or more decimals (0.9995 and above) may move once more, to the
  // three decimals its stored float then needs, and must stay there.
  GuardedTable second;
  Fill(second, 0);
  FUZZ_REQUIRE(WriteBoundsTo(written.c_str(), first.table));
  ReadBoundsFrom(written.c_str(), second.table, pixelCount);
  CheckSameAsKept(first.table, second.table);
  const std::string secondText = ReadWholeFile(written);
  FUZZ_REQUIRE(WriteBoundsTo(written.c_str(), second.table));
  FUZZ_REQUIRE(ReadWholeFile(written) == secondText);
  return 0;
}
