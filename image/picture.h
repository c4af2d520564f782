// The one loaded picture: its dwell values, its 24-bit bitmap block, and the
// start-up load from ODWELLS.MAT.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/boundary_table.h"

constexpr const char* kDwellsFileName = "ODWELLS.MAT";
constexpr const char* kNoNameTitle = "Quorvel (no name)";
constexpr std::size_t kTitleBytes = 80;
constexpr std::size_t kBitmapHeaderBytes = 40;

struct Picture {
  std::uint8_t* bitmap;   // 40-byte BITMAPINFOHEADER, then the pixel rows
  std::uint8_t* pixels;   // bitmap + 40: the bottom row
  std::int32_t* dwells;   // pixelCount values, bottom row first
  std::uint16_t width;
  std::uint16_t height;
  std::uint32_t pixelCount;
  bool rendered;
  char title[kTitleBytes];
  std::size_t stride;     // bytes per pixel row, set with width
};

extern Picture picture;

// width * 3 rounded up to a multiple of 4.
constexpr std::size_t StrideOf(std::uint16_t width) {
  return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

// Result codes of the load.
constexpr int kLoadOk = 0;
constexpr int kLoadCannotOpen = 1;
constexpr int kLoadNoDwellMemory = 3;
constexpr int kLoadNoBitmapMemory = 5;
// The text the main window shows for a result code; null for 0.
const char* LoadResultText(int code);

// Sets the picture's size and obtains both blocks, locked, with every row's
// pad bytes cleared so that no leftover memory reaches a saved file. Returns
// 0, kLoadNoDwellMemory (nothing held) or kLoadNoBitmapMemory (the dwell
// block held). The loader's second half; benchmarks and tests call it alone.
int ObtainPictureBlocks(std::uint16_t width, std::uint16_t height);

// 0, or kLoadCannotOpen also for a file that ends early, a dimension word
// above 65535 or more than 2147483647 pixels (nothing held then).
int LoadDwellMatrix();                        // ODWELLS.MAT in the current folder
int LoadDwellMatrixFrom(const char* path);
// As LoadDwellMatrixFrom, calling headerRead (on the loading thread) as soon
// as the picture has its size, title and blocks, before its dwell values are
// read. A failure after that leaves the blocks held: the one told gives them
// back. The pixel rows' pages are left to the first render, which writes
// them: this is the load beside the window system's start. A tall picture's
// top rows (the block's rows [first, end), its last) are read first;
// topRowsRead is then told which they are, and the other rows are read once
// it returns.
int LoadDwellMatrixInStages(const char* path, void (*headerRead)(),
                            void (*topRowsRead)(std::size_t first, std::size_t end));
void InitBitmapHeader();
int ReadFiles();                              // ODWELLS.MAT and BOUNDS.QVL here
int ReadFilesFrom(const char* dwellsPath, const char* boundsPath);
// The steps of both: the matrix, the bitmap header, and only after a load
// that succeeded the table, through readTable(source, ...).
using TableReader = void (*)(const void* source, BoundaryTable& table, std::uint32_t pixelCount);
int ReadFilesWith(const char* dwellsPath, TableReader readTable, const void* source);
// As ReadFiles, but where the load begun early (image/early_load.h) is still
// reading the dwell values it returns once the picture has its size, title
// and blocks; until FinishEarlyLoad, EarlyLoadPending() is true and nothing
// may read the dwell block. The window opens on that.
int ReadFilesBeforeMatrix();
int ReadFilesBeforeMatrixFrom(const char* dwellsPath, const char* boundsPath);
void ReleasePicture();
