// The start-up load of ODWELLS.MAT: header checks, the title, and the matrix
// turned from stored columns (top row first) into bottom-up rows, pieces of
// columns read and transposed on all cores.
#include <algorithm>
#include <bit>
#include <atomic>
#include <cstring>
#include <sys/stat.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
// Columns are read in pieces of about this many bytes (but whole strips of
// columns), one buffer of a piece for each part: large enough that a read
// costs little beyond its copy, small enough that the piece is still in the
// core's own cache when it is turned into rows, and that a small picture
// still has a piece for every part.
constexpr std::size_t kBytesPerRead = std::size_t{256} << 10;
// Columns per pass of the transpose: the rows' writes fill whole cache lines
// while the columns read stay few enough for the caches and the TLB.
constexpr std::size_t kColumnsPerStrip = 16;
// A part of the transpose is worth a thread from about this many pixels:
// waking many helpers for a small picture costs more than it saves.
constexpr std::size_t kPixelsPerLoadPart = std::size_t{1} << 18;
// The load beside the window system's start reads the top rows first, as
// many as a window shows at first on a screen up to 1600 pixels tall, where
// the picture has more than twice as many.
constexpr std::size_t kTopRowsFirst = 1536;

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
void StoreColumnsPlain(const std::int32_t* columns, std::size_t count, std::size_t firstColumn, Share rows) {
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

#if defined(__x86_64__)
// Eight values of each of eight columns, as eight rows: the values are read
// 32 bytes at a time down each column and turned in registers, where one
// value at a time, reading across columns that lie a power of two apart,
// missed the first-level cache on nearly every read. Two such blocks side by
// side fill whole cache lines of each row.
__attribute__((target("avx2"))) inline void Transpose8(__m256i v[8]) {
  const __m256i a0 = _mm256_unpacklo_epi32(v[0], v[1]), a1 = _mm256_unpackhi_epi32(v[0], v[1]);
  const __m256i a2 = _mm256_unpacklo_epi32(v[2], v[3]), a3 = _mm256_unpackhi_epi32(v[2], v[3]);
  const __m256i a4 = _mm256_unpacklo_epi32(v[4], v[5]), a5 = _mm256_unpackhi_epi32(v[4], v[5]);
  const __m256i a6 = _mm256_unpacklo_epi32(v[6], v[7]), a7 = _mm256_unpackhi_epi32(v[6], v[7]);
  const __m256i b0 = _mm256_unpacklo_epi64(a0, a2), b1 = _mm256_unpackhi_epi64(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi64(a1, a3), b3 = _mm256_unpackhi_epi64(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi64(a4, a6), b5 = _mm256_unpackhi_epi64(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi64(a5, a7), b7 = _mm256_unpackhi_epi64(a5, a7);
  v[0] = _mm256_permute2x128_si256(b0, b4, 0x20);
  v[1] = _mm256_permute2x128_si256(b1, b5, 0x20);
  v[2] = _mm256_permute2x128_si256(b2, b6, 0x20);
  v[3] = _mm256_permute2x128_si256(b3, b7, 0x20);
  v[4] = _mm256_permute2x128_si256(b0, b4, 0x31);
  v[5] = _mm256_permute2x128_si256(b1, b5, 0x31);
  v[6] = _mm256_permute2x128_si256(b2, b6, 0x31);
  v[7] = _mm256_permute2x128_si256(b3, b7, 0x31);
}

__attribute__((target("avx2"))) void StoreColumnsWide(const std::int32_t* columns, std::size_t count,
                                                      std::size_t firstColumn, Share rows) {
  const std::size_t width = picture.width;
  const std::size_t height = picture.height;
  constexpr std::size_t kBlock = 8;
  std::size_t j = 0;
  for (; j + 2 * kBlock <= count; j += 2 * kBlock) {
    std::size_t r = rows.begin;
    for (; r + kBlock <= rows.end; r += kBlock) {
      // Stored positions height-8-r up to height-1-r hold rows r+7 down to r.
      const std::int32_t* stored = columns + j * height + (height - kBlock - r);
      std::int32_t* out = picture.dwells + r * width + firstColumn + j;
      for (std::size_t half = 0; half < 2; ++half) {
        __m256i v[kBlock];
        for (std::size_t c = 0; c < kBlock; ++c) {
          v[c] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(stored + (half * kBlock + c) * height));
        }
        Transpose8(v);
        for (std::size_t k = 0; k < kBlock; ++k) {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (kBlock - 1 - k) * width + half * kBlock), v[k]);
        }
      }
    }
    if (r < rows.end) StoreColumnsPlain(columns + j * height, 2 * kBlock, firstColumn + j, Share{r, rows.end});
  }
  if (j < count) StoreColumnsPlain(columns + j * height, count - j, firstColumn + j, rows);
}

const bool kWideTranspose = __builtin_cpu_supports("avx2");
#else
constexpr bool kWideTranspose = false;
void StoreColumnsWide(const std::int32_t* columns, std::size_t count, std::size_t firstColumn, Share rows) {
  StoreColumnsPlain(columns, count, firstColumn, rows);
}
#endif

void StoreColumns(const std::int32_t* columns, std::size_t count, std::size_t firstColumn, Share rows) {
  if (kWideTranspose) {
    StoreColumnsWide(columns, count, firstColumn, rows);
  } else {
    StoreColumnsPlain(columns, count, firstColumn, rows);
  }
}

// The matrix is read in pieces of whole columns, each part taking the next
// piece in turn: it reads the piece into a buffer of its own, straight from
// the file at the piece's place, and turns it into those columns of every
// row. The reads, which are most of a load's time, so go on on every core at
// once. Before its first piece each part touches its share of the rows of
// both blocks, so that the kernel clears fresh pages on every core, not on
// whichever part writes a page first while the others wait for it, and not
// in the first render. (Asking the kernel to fill them in, MADV_POPULATE_WRITE,
// holds the process's map lock meanwhile: the window system's start, loading
// its libraries beside an early load, then waited for it.) The load at the
// window's start leaves the pixel rows to the first render: the window system
// starts meanwhile, and every fresh page the load asks for slows it.
//
// A load may take the rows in two runs: first the top rows alone, read from
// the head of every stored column, then the others. The first run then reads
// and clears a small part of what the whole does.
struct MatrixPipeline {
  HFILE file;
  std::uint64_t matrixStart;  // the file offset of the first stored column
  std::int32_t* buffers;      // one piece for each part
  std::size_t blockColumns, columnBytes, pieces;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::atomic<unsigned> touched{0};  // parts whose rows have their pages
  bool touchPixelRows;
  Share rows{0, 0};          // the block's rows this run stores
  std::size_t headValues = 0;  // where not 0: only this many values are read from the head of each column

  // Made ready for a run over the rows given.
  void Begin(Share runRows, std::size_t columnHead) {
    rows = runRows;
    headValues = columnHead;
    next = 0;
    touched = 0;
  }

  // Nothing in either block is defined before the load writes it (the
  // pixel rows not before the first render): a zero where a page begins
  // changes nothing that anyone reads.
  template <typename T>
  static void TouchPages(T* first, T* end) {
    constexpr std::size_t kPage = 4096;
    auto* bytes = reinterpret_cast<std::uint8_t*>(first);
    auto* last = reinterpret_cast<std::uint8_t*>(end);
    for (; bytes < last; bytes += kPage) *bytes = 0;
  }

  std::size_t Count(std::size_t piece) const {
    return std::min(blockColumns, picture.width - piece * blockColumns);
  }

  // One read of the piece's columns, or one of the head of each.
  bool Read(std::size_t piece, std::int32_t* buffer) const {
    const std::uint64_t at = matrixStart + piece * blockColumns * columnBytes;
    const std::size_t columns = Count(piece);
    if (headValues == 0) return win::ReadFileAt(file, at, buffer, columns * columnBytes);
    for (std::size_t c = 0; c < columns; ++c) {
      if (!win::ReadFileAt(file, at + c * columnBytes, buffer + c * picture.height, headValues * sizeof(std::int32_t))) {
        return false;
      }
    }
    return true;
  }

  void operator()(unsigned part, unsigned parts) {
    const Share share = ShareOf(rows.end - rows.begin, part, parts);
    const Share mine{rows.begin + share.begin, rows.begin + share.end};
    TouchPages(picture.dwells + mine.begin * picture.width, picture.dwells + mine.end * picture.width);
    if (touchPixelRows) {
      std::uint8_t* pixelRows = picture.bitmap + kBitmapHeaderBytes;
      TouchPages(pixelRows + mine.begin * picture.stride, pixelRows + mine.end * picture.stride);
    }
    // No part stores into rows another may still be touching.
    if (touched.fetch_add(1) + 1 == parts) {
      touched.notify_all();
    } else {
      for (unsigned seen = touched.load(); seen < parts; seen = touched.load()) touched.wait(seen);
    }
    std::int32_t* buffer = buffers + part * blockColumns * picture.height;
    for (;;) {
      const std::size_t piece = next.fetch_add(1, std::memory_order_relaxed);
      if (piece >= pieces || failed.load(std::memory_order_relaxed)) return;
      if (!Read(piece, buffer)) {
        failed = true;
        return;
      }
      StoreColumns(buffer, Count(piece), piece * blockColumns, rows);
    }
  }
};

// A top rows' stage (topRowsRead, null for a load at once) is the load
// beside the window system's start.
using TopRowsRead = void (*)(std::size_t first, std::size_t end);

int ReadMatrix(HFILE file, std::uint64_t matrixStart, TopRowsRead topRowsRead) {
  if (picture.pixelCount == 0) return kLoadOk;
  MatrixPipeline pipeline;
  pipeline.file = file;
  pipeline.touchPixelRows = topRowsRead == nullptr;
  pipeline.matrixStart = matrixStart;
  pipeline.columnBytes = static_cast<std::size_t>(picture.height) * sizeof(std::int32_t);
  // At least a piece for every part, of whole strips of columns where the
  // columns are not too tall for it.
  const std::size_t wanted = PartsFor(picture.pixelCount, kPixelsPerLoadPart);
  const std::size_t share = (picture.width + wanted - 1) / wanted;
  const std::size_t strips = (share + kColumnsPerStrip - 1) / kColumnsPerStrip * kColumnsPerStrip;
  const std::size_t columns = std::max(std::min(kBytesPerRead / pipeline.columnBytes, strips), kColumnsPerStrip);
  pipeline.blockColumns = std::min<std::size_t>(columns, picture.width);
  pipeline.pieces = (picture.width + pipeline.blockColumns - 1) / pipeline.blockColumns;
  const std::size_t parts = std::min(wanted, pipeline.pieces);
  const std::size_t pieceBytes = pipeline.blockColumns * pipeline.columnBytes;
  pipeline.buffers = static_cast<std::int32_t*>(gSystemCalls.malloc(parts * pieceBytes));
  if (pipeline.buffers == nullptr) return kLoadNoDwellMemory;
  // The block's rows run from the picture's bottom up: the top rows are
  // the head of every stored column.
  const std::size_t height = picture.height;
  Share rest{0, height};
  if (topRowsRead != nullptr && height > 2 * kTopRowsFirst) {
    const Share top{height - kTopRowsFirst, height};
    pipeline.Begin(top, kTopRowsFirst);
    RunInParts(static_cast<unsigned>(parts), pipeline);
    if (!pipeline.failed) topRowsRead(top.begin, top.end);
    rest = Share{0, top.begin};
  }
  if (!pipeline.failed) {
    pipeline.Begin(rest, 0);
    RunInParts(static_cast<unsigned>(parts), pipeline);
  }
  gSystemCalls.free(pipeline.buffers);
  return pipeline.failed ? kLoadCannotOpen : kLoadOk;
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

int LoadOpenFile(HFILE file, void (*headerRead)(), TopRowsRead topRowsRead) {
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
  const std::uint64_t matrixStart = kFileHeaderBytes + std::uint64_t{titleLength};

  const int blocks = ObtainPictureBlocks(picture.width, picture.height);
  if (blocks != kLoadOk) return blocks;
  if (headerRead != nullptr) headerRead();
  const int matrix = ReadMatrix(file, matrixStart, topRowsRead);
  // Once the picture was handed out, its blocks are its taker's to give back.
  if (matrix != kLoadOk && headerRead == nullptr) ReleasePicture();
  return matrix;
}

}  // namespace

int LoadDwellMatrixInStages(const char* path, void (*headerRead)(), TopRowsRead topRowsRead) {
  std::memset(picture.title, 0, kTitleBytes);
  picture.rendered = false;
  const HFILE file = win::_lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return kLoadCannotOpen;
  const int result = LoadOpenFile(file, headerRead, topRowsRead);
  win::_lclose(file);
  return result;
}

int LoadDwellMatrixFrom(const char* path) { return LoadDwellMatrixInStages(path, nullptr, nullptr); }

int LoadDwellMatrix() { return LoadDwellMatrixFrom(kDwellsFileName); }

namespace {

int ReadFilesTaking(const char* dwellsPath, TableReader readTable, const void* source, bool (*takeEarly)(const char*)) {
  const int result = takeEarly(dwellsPath) ? kLoadOk : LoadDwellMatrixFrom(dwellsPath);
  if (result != kLoadOk) return result;
  InitBitmapHeader();
  readTable(source, boundaryTable, picture.pixelCount);
  return kLoadOk;
}

void ReadTableFile(const void* path, BoundaryTable& table, std::uint32_t pixelCount) {
  ReadBoundsFrom(static_cast<const char*>(path), table, pixelCount);
}

}  // namespace

int ReadFilesWith(const char* dwellsPath, TableReader readTable, const void* source) {
  return ReadFilesTaking(dwellsPath, readTable, source, TakeEarlyLoad);
}

int ReadFilesFrom(const char* dwellsPath, const char* boundsPath) {
  return ReadFilesWith(dwellsPath, ReadTableFile, boundsPath);
}

int ReadFiles() { return ReadFilesFrom(kDwellsFileName, kBoundsFileName); }

int ReadFilesBeforeMatrixFrom(const char* dwellsPath, const char* boundsPath) {
  return ReadFilesTaking(dwellsPath, ReadTableFile, boundsPath, TakeEarlyHeader);
}

int ReadFilesBeforeMatrix() { return ReadFilesBeforeMatrixFrom(kDwellsFileName, kBoundsFileName); }
