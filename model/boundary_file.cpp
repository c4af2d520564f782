#include "model/boundary_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/boundary_line.h"
#include "model/c_numeric_locale.h"
#include "platform/message_box.h"
#include "platform/replace_file.h"
#include "platform/syscalls.h"

namespace {

constexpr std::size_t kLineBufferBytes = 80;  // 79 characters and the terminating zero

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

std::string FormatLine(const Boundary& r) {
  char line[160];
  int decimals = FractionDecimals(r.fraction);
  double fraction = r.fraction;
  if (r.stripe == 0) {
    std::snprintf(line, sizeof line, "%4.*f   %3d %3d %3d   %3d %3d %3d\n", decimals, fraction,
                  r.rgbLo.red, r.rgbLo.green, r.rgbLo.blue, r.rgbHi.red, r.rgbHi.green,
                  r.rgbHi.blue);
    return line;
  }
  // A fraction of huge magnitude would push the line past what the reader
  // takes in one piece and lose it and every line after it; such a fraction
  // is written in exponent form instead.
  char text[64];
  std::snprintf(text, sizeof text, "%4.*f", decimals, fraction);
  if (std::strlen(text) > kWidestStripedFraction) std::snprintf(text, sizeof text, "%.6g", fraction);
  std::snprintf(line, sizeof line, "%s   %3d %3d %3d   %3d %3d %3d   %3d %3d %3d   %3d %3d %3d   %d\n",
                text, r.rgbLo.red, r.rgbLo.green, r.rgbLo.blue, r.rgbHi.red, r.rgbHi.green,
                r.rgbHi.blue, r.altLo.red, r.altLo.green, r.altLo.blue, r.altHi.red,
                r.altHi.green, r.altHi.blue, r.stripe);
  return line;
}

// Opens a boundary file for reading. Only a regular file (or a link to one)
// is one: a FIFO that no one writes would block for ever, and a folder opens
// but reads as nothing. Opening without blocking and asking the descriptor
// leaves no moment in which another kind of file could be put in its place.
std::FILE* OpenBoundaryFile(const char* path, bool* notAFile) {
  *notAFile = false;
  const int fd = gSystemCalls.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) return nullptr;
  struct stat st;
  const bool known = gSystemCalls.fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    *notAFile = known;
    gSystemCalls.close(fd);
    return nullptr;
  }
  std::FILE* stream = gSystemCalls.fdopen(fd, "r");
  if (stream == nullptr) gSystemCalls.close(fd);
  return stream;
}

// One piece as the reader takes it: at most 79 characters, through the line
// feed. Counted as it is read, so a NUL in the line cannot shorten it. False
// when nothing was read, or the stream failed (a piece cut short by an error
// is not scanned as if the file ended there).
bool ReadPiece(std::FILE* stream, char* piece, std::size_t* length) {
  std::size_t n = 0;
  while (n + 1 < kLineBufferBytes) {
    const int c = gSystemCalls.getc(stream);
    if (c == EOF) {
      if (!std::feof(stream)) return false;
      break;
    }
    piece[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  piece[n] = '\0';
  *length = n;
  return n > 0;
}

// Windows text mode reads CR LF as one line break, so a line there fits the
// buffer with one character less than here. When a piece ends in the CR of
// a CR LF, the LF is taken with it rather than read as a blank line.
void TakeLineFeedAfterCarriageReturn(char* piece, std::size_t length, std::FILE* stream) {
  if (length + 1 < kLineBufferBytes || piece[length - 1] != '\r') return;
  const int next = gSystemCalls.getc(stream);
  if (next == '\n') {
    piece[length - 1] = '\n';
  } else if (next != EOF) {
    std::ungetc(next, stream);
  }
}

// The boundaries after the first one left out, each piece of a line scanned
// as the read would scan it, up to the first piece that would not have been
// one more boundary.
int CountFurtherBoundaries(std::FILE* stream) {
  char buffer[kLineBufferBytes];
  std::size_t length = 0;
  int count = 0;
  while (count + 1 < kDroppedCountLimit && ReadPiece(stream, buffer, &length)) {
    TakeLineFeedAfterCarriageReturn(buffer, length, stream);
    ScannedLine line;
    const int numbers = ScanBoundaryLine(buffer, &line);
    if (numbers != 4 && numbers != 7 && numbers != 14) break;
    if (!(line.fraction < 1.0f)) break;
    ++count;
  }
  return count;
}

}  // namespace

BoundsReadReport boundsReadReport;

void ReadBounds(BoundaryTable& table, std::uint32_t pixelCount) {
  ReadBoundsFrom(kBoundsFileName, table, pixelCount);
}

void ReadBoundsFrom(const char* path, BoundaryTable& table, std::uint32_t pixelCount) {
  table.last = 0;
  bool notAFile = false;
  std::FILE* stream = OpenBoundaryFile(path, &notAFile);
  if (stream == nullptr) {
    boundsReadReport = BoundsReadReport{};
    boundsReadReport.notAFile = notAFile;
    SetDefaultTable(table, pixelCount);
    return;
  }
  ReadBoundsFromStream(stream, table, pixelCount);
  gSystemCalls.fclose(stream);
}

void ReadBoundsFromStream(std::FILE* stream, BoundaryTable& table, std::uint32_t pixelCount) {
  BoundsReadReport report;
  table.last = 0;
  // Whether the record at last is a closing record read from the file; when
  // reading ends without one, a black one is added so the table stays whole.
  bool closingAtLast = false;
  char buffer[kLineBufferBytes];
  std::size_t length = 0;
  int lineNumber = 1;
  for (bool lineEnded = false; ReadPiece(stream, buffer, &length); lineNumber += lineEnded) {
    TakeLineFeedAfterCarriageReturn(buffer, length, stream);
    lineEnded = buffer[length - 1] == '\n';
    ScannedLine line;
    int count = ScanBoundaryLine(buffer, &line);
    if (count != 4 && count != 7 && count != 14) {
      SysFprintf(stderr, "%s", kBoundsLineMessage);
      report.badLine = lineNumber;
      report.numbersFound = count;
      report.expected = kBoundsLineExpected;
      break;
    }
    bool closing = !(line.fraction < 1.0f);  // NaN closes too
    // The last slot is kept for the closing record.
    if (!closing && table.last >= kBoundaryCapacity - 1) {
      report.firstDroppedLine = lineNumber;
      report.droppedBoundaries = 1 + CountFurtherBoundaries(stream);
      break;
    }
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
  boundsReadReport = report;
}

void WriteBounds(const BoundaryTable& table) { WriteBoundsTo(kBoundsFileName, table); }

bool WriteBoundsTo(const char* path, const BoundaryTable& table) {
  int error = 0;
  switch (WriteBoundsFile(path, table, &error)) {
    case BoundsWrite::Written:
      return true;
    case BoundsWrite::CannotOpen:
      ShowFileError(kBoundsOpenForWriteMessage);
      return false;
    case BoundsWrite::Failed:
      break;
  }
  ShowFileError(kBoundsWriteFailedMessage);
  return false;
}

BoundsWrite WriteBoundsFile(const char* path, const BoundaryTable& table, int* error) {
  const std::string text = BoundsFileText(table);
  SafeWrite write;
  if (!BeginSafeWrite(path, &write)) {
    *error = write.error;
    return BoundsWrite::CannotOpen;
  }
  SafeWriteReserve(&write, text.size());
  SafeWriteBytes(&write, text.data(), text.size());
  const bool written = CommitSafeWrite(&write);
  *error = write.error;
  return written ? BoundsWrite::Written : BoundsWrite::Failed;
}

std::string BoundsFileText(const BoundaryTable& table) {
  ScopedCNumeric cNumeric;
  std::string text;
  int last = std::min<int>(table.last, kBoundaryCapacity - 1);
  for (int i = 0; i <= last; ++i) text += FormatLine(table.records[i]);
  return text;
}

bool WriteBoundsToStream(std::FILE* stream, const BoundaryTable& table) {
  const std::string text = BoundsFileText(table);
  return text.empty() || SysFprintf(stream, "%s", text.c_str()) >= 0;
}
