// The start-up load of ODWELLS.MAT: header checks, the title, and the matrix
// turned from stored columns (top row first) into bottom-up rows, a large
// block of columns per read, transposed on all cores.
#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

#include "image/early_load.h"
#include "image/picture.h"
#include "image/worker_pool.h"
#include "model/boundary_file.h"
#include "platform/files.h"
#include "platform/syscalls.h"

static_assert(std::endian::native == std::endian::little,
              "the dwell values are copied unchanged from a little-endian file");

namespace {

constexpr std::size_t kFileHeaderBytes = 20;
constexpr std::uint32_t kMaxDimension = 65535;
constexpr std::uint64_t kMaxPixelCount = 2147483647;  // thresholds are signed 32-bit
// Columns are read in pieces of about this many bytes into one buffer that
// serves every piece: large enough that the reads cost little beyond the
// copy, small enough to stay in the processor's shared cache.
constexpr std::size_t kBytesPerRead = std::size_t{8} << 20;
// Columns per pass of the transpose: the rows' writes fill whole cache lines
// while the columns read stay few enough for the caches and the TLB.
constexpr std::size_t kColumnsPerStrip = 16;
// A part of the transpose is worth a thread from about this many pixels:
// waking many helpers for a small picture costs more than it saves.
constexpr std::size_t kPixelsPerLoadPart = std::size_t{1} << 18;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// False on a read error or when the file ends first.
bool ReadExactly(HFILE file, void* buffer, std::size_t count) {
  constexpr std::size_t kLargestRead = std::size_t{1} << 30;  // _lread counts are 32-bit
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    const auto piece = static_cast<UINT>(std::min(count, kLargestRead));
    if (win::_lread(file, out, piece) != piece) return false;
    out += piece;
    count -= piece;
  }
  return true;
}

bool SkipBytes(HFILE file, std::size_t count) {
  std::uint8_t scratch[4096];
  while (count > 0) {
    const std::size_t piece = std::min(count, sizeof scratch);
    if (!ReadExactly(file, scratch, piece)) return false;
    count -= piece;
  }
  return true;
}

// Reads at most 79 bytes of the title and skips the rest, so the matrix is
// still found right after it.
bool ReadTitle(HFILE file, std::uint32_t titleLength) {
  const std::size_t kept = std::min<std::size_t>(titleLength, kTitleBytes - 1);
  if (!ReadExactly(file, picture.title, kept)) return false;
  if (!SkipBytes(file, titleLength - kept)) return false;
  if (picture.title[0] == '\0') std::memcpy(picture.title, kNoNameTitle, std::strlen(kNoNameTitle) + 1);
  return true;
}

// count stored columns, each `height` values from the top row down, become
// columns firstColumn onward of the bottom-up rows in [rows.begin, rows.end).
void StoreColumns(const std::int32_t* columns, std::size_t count, std::size_t firstColumn, Share rows) {
  const std::size_t width = picture.width;
  const std::size_t height = picture.height;
  for (std::size_t strip = 0; strip < count; strip += kColumnsPerStrip) {
    const std::size_t stripEnd = std::min(count, strip + kColumnsPerStrip);
    for (std::size_t r = rows.begin; r < rows.end; ++r) {
      std::int32_t* row = picture.dwells + r * width + firstColumn;
      const std::int32_t* stored = columns + (height - 1 - r);
      for (std::size_t j = strip; j < stripEnd; ++j) row[j] = stored[j * height];
    }
  }
}

// Pieces of columns go through two halves of one buffer: while the caller
// reads the next piece into one half, the helpers turn the piece in the
// other into rows, each helper always into the same rows, so the thread that
// first touches a row's memory is the one that writes it all. Before the
// first piece comes, each helper also touches its rows of the bitmap block,
// so that the kernel's clearing of fresh pages happens while the caller
// reads, not in the first render.
struct MatrixPipeline {
  HFILE file;
  std::int32_t* halves[2];
  std::size_t blockColumns, columnBytes, pieces;
  std::mutex lock;
  std::condition_variable changed;
  std::size_t read = 0;          // pieces read so far
  std::size_t stored[2] = {};    // helpers done with the piece in each half
  bool failed = false;

  std::size_t Count(std::size_t piece) const {
    return std::min(blockColumns, picture.width - piece * blockColumns);
  }

  void Store(std::size_t piece, Share rows) {
    StoreColumns(halves[piece % 2], Count(piece), piece * blockColumns, rows);
  }

  // The caller alone: every piece read, then turned into rows here.
  bool ReadAndStore() {
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      if (!ReadExactly(file, halves[0], Count(piece) * columnBytes)) return false;
      StoreColumns(halves[0], Count(piece), piece * blockColumns, Share{0, picture.height});
    }
    return true;
  }

  void Reader(unsigned helpers) {
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      const int half = static_cast<int>(piece % 2);
      {
        // The half is free once every helper has stored the piece before.
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return piece < 2 || stored[half] == helpers; });
      }
      const bool ok = ReadExactly(file, halves[half], Count(piece) * columnBytes);
      std::lock_guard<std::mutex> hold(lock);
      if (!ok) {
        failed = true;
        changed.notify_all();
        return;
      }
      stored[half] = 0;
      read = piece + 1;
      changed.notify_all();
    }
  }

  void Helper(unsigned helper, unsigned helpers) {
    const Share rows = ShareOf(picture.height, helper, helpers);
    TouchBitmapRows(rows);
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return failed || read > piece; });
        if (failed) return;
      }
      Store(piece, rows);
      std::lock_guard<std::mutex> hold(lock);
      ++stored[piece % 2];
      changed.notify_all();
    }
  }

  static void TouchBitmapRows(Share rows) {
    constexpr std::size_t kPage = 4096;
    std::uint8_t* first = picture.bitmap + kBitmapHeaderBytes + rows.begin * picture.stride;
    std::uint8_t* end = picture.bitmap + kBitmapHeaderBytes + rows.end * picture.stride;
    // The pixel rows hold nothing defined before the first render; a zero
    // where a page begins changes nothing that anyone reads.
    for (std::uint8_t* page = first; page < end; page += kPage) *page = 0;
  }

  void operator()(unsigned part, unsigned parts) {
    if (parts == 1) {  // no helper could be had
      failed = !ReadAndStore();
    } else if (part == 0) {
      Reader(parts - 1);
    } else {
      Helper(part - 1, parts - 1);
    }
  }
};

int ReadMatrix(HFILE file) {
  if (picture.pixelCount == 0) return kLoadOk;
  MatrixPipeline pipeline;
  pipeline.file = file;
  pipeline.columnBytes = static_cast<std::size_t>(picture.height) * sizeof(std::int32_t);
  pipeline.blockColumns = std::clamp<std::size_t>(kBytesPerRead / pipeline.columnBytes, 1, picture.width);
  pipeline.pieces = (picture.width + pipeline.blockColumns - 1) / pipeline.blockColumns;
  const std::size_t halfBytes = pipeline.blockColumns * pipeline.columnBytes;
  auto* buffer = static_cast<std::int32_t*>(gSystemCalls.malloc(std::min<std::size_t>(2, pipeline.pieces) * halfBytes));
  if (buffer == nullptr) return kLoadNoDwellMemory;
  pipeline.halves[0] = buffer;
  pipeline.halves[1] = pipeline.pieces > 1 ? buffer + halfBytes / sizeof(std::int32_t) : buffer;
  // The caller reads; a helper a part of the rows. One part alone does both.
  const unsigned wanted = PartsFor(picture.pixelCount, kPixelsPerLoadPart);
  bool ok = true;
  if (wanted <= 1) {
    ok = pipeline.ReadAndStore();
  } else {
    RunInParts(wanted + 1, pipeline);
    ok = !pipeline.failed;
  }
  gSystemCalls.free(buffer);
  return ok ? kLoadOk : kLoadCannotOpen;
}

// Whether the file is long enough for its header's claims; a file whose
// size cannot be learnt is read and found short on the way.
bool HoldsItsMatrix(HFILE file, std::uint32_t titleLength) {
  struct stat st;
  if (gSystemCalls.fstat(file, &st) != 0) return true;
  const std::uint64_t needed = kFileHeaderBytes + std::uint64_t{titleLength} +
                               std::uint64_t{picture.pixelCount} * sizeof(std::int32_t);
  return static_cast<std::uint64_t>(st.st_size) >= needed;
}

int LoadOpenFile(HFILE file) {
  std::uint8_t header[kFileHeaderBytes];
  if (!ReadExactly(file, header, sizeof header)) return kLoadCannotOpen;
  const std::uint32_t headerSize = LittleEndian32(header);
  const std::uint32_t heightWord = LittleEndian32(header + 4);
  const std::uint32_t widthWord = LittleEndian32(header + 8);
  const std::uint32_t reserved = LittleEndian32(header + 12);
  const std::uint32_t titleLength = LittleEndian32(header + 16);
  if (headerSize != kFileHeaderBytes || reserved != 0) return kLoadCannotOpen;
  // Taking the low 16 bits of a larger word would load a wrong picture.
  if (heightWord > kMaxDimension || widthWord > kMaxDimension) return kLoadCannotOpen;

  picture.width = static_cast<std::uint16_t>(widthWord);
  picture.height = static_cast<std::uint16_t>(heightWord);
  picture.pixelCount = widthWord * heightWord;
  picture.stride = StrideOf(picture.width);
  // Such a picture cannot be colored on the pixel-count scale.
  if (static_cast<std::uint64_t>(widthWord) * heightWord > kMaxPixelCount) return kLoadCannotOpen;

  // A short file that claims a huge picture is a file that ends early, not
  // a want of memory: its size is known before anything is allocated.
  if (!HoldsItsMatrix(file, titleLength)) return kLoadCannotOpen;
  if (!ReadTitle(file, titleLength)) return kLoadCannotOpen;

  const int blocks = ObtainPictureBlocks(picture.width, picture.height);
  if (blocks != kLoadOk) return blocks;
  const int matrix = ReadMatrix(file);
  if (matrix != kLoadOk) ReleasePicture();
  return matrix;
}

}  // namespace

int LoadDwellMatrixFrom(const char* path) {
  std::memset(picture.title, 0, kTitleBytes);
  picture.rendered = false;
  const HFILE file = win::_lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return kLoadCannotOpen;
  const int result = LoadOpenFile(file);
  win::_lclose(file);
  return result;
}

int LoadDwellMatrix() { return LoadDwellMatrixFrom(kDwellsFileName); }

int ReadFilesWith(const char* dwellsPath, TableReader readTable, const void* source) {
  const int result = TakeEarlyLoad(dwellsPath) ? kLoadOk : LoadDwellMatrixFrom(dwellsPath);
  if (result != kLoadOk) return result;
  InitBitmapHeader();
  readTable(source, boundaryTable, picture.pixelCount);
  return kLoadOk;
}

int ReadFilesFrom(const char* dwellsPath, const char* boundsPath) {
  auto fromFile = [](const void* path, BoundaryTable& table, std::uint32_t pixelCount) {
    ReadBoundsFrom(static_cast<const char*>(path), table, pixelCount);
  };
  return ReadFilesWith(dwellsPath, fromFile, boundsPath);
}

int ReadFiles() { return ReadFilesFrom(kDwellsFileName, kBoundsFileName); }
