#include "model/boundary_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "model/boundary_line.h"
#include "model/c_numeric_locale.h"
#include "platform/message_box.h"
#include "platform/replace_file.h"
#include "platform/syscalls.h"

namespace {

constexpr int kLineBufferBytes = 80;  // 79 characters and the terminating zero

Rgb ColorAt(const ScannedLine& line, int first) {
  return {static_cast<std::uint8_t>(line.integers[first]),
          static_cast<std::uint8_t>(line.integers[first + 1]),
          static_cast<std::uint8_t>(line.integers[first + 2])};
}

void StoreColors(const ScannedLine& line, int count, Boundary& record) {
  record.rgbLo = ColorAt(line, 0);
  record.rgbHi = count >= 7 ? ColorAt(line, 3) : record.rgbLo;
  if (count == 14) {
    record.altLo = ColorAt(line, 6);
    record.altHi = ColorAt(line, 9);
    record.stripe = line.integers[12];
  } else {
    record.stripe = 0;
  }
}

void CloseInBlack(BoundaryTable& table, std::uint32_t pixelCount) {
  Boundary& closing = table.records[table.last];
  closing.threshold = static_cast<std::int32_t>(pixelCount);
  closing.fraction = 1.0f;
  closing.rgbLo = kBlack;
  closing.rgbHi = kBlack;
}

void ShowFileError(const char* text) { MessageBox(0, text, kFileErrorCaption, MB_ICONHAND); }

// The widest fraction text that still lets a 14-number line, newline and
// all, fit the reader's 79 characters.
constexpr std::size_t kWidestStripedFraction = 13;

int WriteLine(std::FILE* stream, const Boundary& r) {
  int decimals = FractionDecimals(r.fraction);
  double fraction = r.fraction;
  if (r.stripe == 0) {
    return SysFprintf(stream, "%4.*f   %3d %3d %3d   %3d %3d %3d\n", decimals, fraction,
                      r.rgbLo.red, r.rgbLo.green, r.rgbLo.blue, r.rgbHi.red, r.rgbHi.green,
                      r.rgbHi.blue);
  }
  // A fraction of huge magnitude would push the line past what the reader
  // takes in one piece and lose it and every line after it; such a fraction
  // is written in exponent form instead.
  char text[64];
  std::snprintf(text, sizeof text, "%4.*f", decimals, fraction);
  if (std::strlen(text) > kWidestStripedFraction) std::snprintf(text, sizeof text, "%.6g", fraction);
  return SysFprintf(stream,
                    "%s   %3d %3d %3d   %3d %3d %3d   %3d %3d %3d   %3d %3d %3d   %d\n", text,
                    r.rgbLo.red, r.rgbLo.green, r.rgbLo.blue, r.rgbHi.red, r.rgbHi.green,
                    r.rgbHi.blue, r.altLo.red, r.altLo.green, r.altLo.blue, r.altHi.red,
                    r.altHi.green, r.altHi.blue, r.stripe);
}

// Only a regular file (or a link to one) is a boundary file: opening a FIFO
// that no one writes would block for ever, and a folder opens but reads as
// nothing. Both get the default table, as a file that cannot be opened does.
bool IsBoundaryFileCandidate(const char* path) {
  struct stat st;
  return stat(path, &st) != 0 || S_ISREG(st.st_mode);
}

// Windows text mode reads CR LF as one line break, so a line there fits the
// buffer with one character less than here. When a piece ends in the CR of
// a CR LF, the LF is taken with it rather than read as a blank line.
void TakeLineFeedAfterCarriageReturn(char* piece, std::FILE* stream) {
  const std::size_t length = std::strlen(piece);
  if (length + 1 < kLineBufferBytes || piece[length - 1] != '\r') return;
  const int next = std::getc(stream);
  if (next == '\n') {
    piece[length - 1] = '\n';
  } else if (next != EOF) {
    std::ungetc(next, stream);
  }
}

}  // namespace

void ReadBounds(BoundaryTable& table, std::uint32_t pixelCount) {
  ReadBoundsFrom(kBoundsFileName, table, pixelCount);
}

void ReadBoundsFrom(const char* path, BoundaryTable& table, std::uint32_t pixelCount) {
  table.last = 0;
  if (!IsBoundaryFileCandidate(path)) {
    SetDefaultTable(table, pixelCount);
    return;
  }
  std::FILE* stream = gSystemCalls.fopen(path, "r");
  if (stream == nullptr) {
    SetDefaultTable(table, pixelCount);
    return;
  }
  ReadBoundsFromStream(stream, table, pixelCount);
  gSystemCalls.fclose(stream);
}

void ReadBoundsFromStream(std::FILE* stream, BoundaryTable& table, std::uint32_t pixelCount) {
  table.last = 0;
  // Whether the record at last is a closing record read from the file; when
  // reading ends without one, a black one is added so the table stays whole.
  bool closingAtLast = false;
  char buffer[kLineBufferBytes];
  while (gSystemCalls.fgets(buffer, sizeof buffer, stream) != nullptr) {
    TakeLineFeedAfterCarriageReturn(buffer, stream);
    ScannedLine line;
    int count = ScanBoundaryLine(buffer, &line);
    if (count != 4 && count != 7 && count != 14) {
      SysFprintf(stderr, "%s", kBoundsLineMessage);
      break;
    }
    bool closing = !(line.fraction < 1.0f);  // NaN closes too
    // The last slot is kept for the closing record.
    if (!closing && table.last >= kBoundaryCapacity - 1) continue;
    Boundary& record = table.records[table.last];
    StoreColors(line, count, record);
    if (closing) {
      record.fraction = 1.0f;
      record.threshold = static_cast<std::int32_t>(pixelCount);
    } else {
      record.threshold = RoundedThreshold(line.fraction, pixelCount);
      record.fraction = line.fraction;
      ++table.last;
    }
    closingAtLast = closing;
  }
  if (!closingAtLast) CloseInBlack(table, pixelCount);
}

void WriteBounds(const BoundaryTable& table) { WriteBoundsTo(kBoundsFileName, table); }

bool WriteBoundsTo(const char* path, const BoundaryTable& table) {
  FileReplacement replacement;
  if (!BeginReplacement(path, &replacement)) {
    ShowFileError(kBoundsOpenForWriteMessage);
    return false;
  }
  std::FILE* stream = gSystemCalls.fopen(replacement.writePath.c_str(), "w");
  if (stream == nullptr) {
    AbandonReplacement(&replacement);
    ShowFileError(kBoundsOpenForWriteMessage);
    return false;
  }
  bool written = WriteBoundsToStream(stream, table);
  written = gSystemCalls.fclose(stream) == 0 && written;
  if (written) {
    written = CommitReplacement(&replacement);
  } else {
    AbandonReplacement(&replacement);
  }
  if (!written) ShowFileError(kBoundsWriteFailedMessage);
  return written;
}

bool WriteBoundsToStream(std::FILE* stream, const BoundaryTable& table) {
  ScopedCNumeric cNumeric;
  int last = std::min<int>(table.last, kBoundaryCapacity - 1);
  for (int i = 0; i <= last; ++i) {
    if (WriteLine(stream, table.records[i]) < 0) return false;
  }
  return true;
}
