// The plain per-pixel way to do what quorvel-render does, for the end-to-end
// benchmark to compare with: the whole file read at once and its columns
// turned into rows, one ColorOfDwell per pixel, the .BMP written with one
// stream and synced. Its file must be byte for byte quorvel-render's. With
// an output ending in .png it writes the picture as the program did before
// its PNG was made on all cores: libpng's own rows, one zlib stream at
// level 2, with the same texts; the benchmark holds our file's size to it.
// Usage: quorvel-reference-render DWELLS BOUNDS OUTPUT.bmp|OUTPUT.png
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "image/picture.h"
#include "image/render.h"
#include "model/boundary_file.h"

namespace {

std::uint32_t Word(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool WritePlainPng(const char* path, const std::uint8_t* rows, std::uint32_t width, std::uint32_t height,
                   std::size_t stride, const char* title) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 2);
  png_set_compression_buffer_size(png, 1 << 20);
  const std::string bounds = BoundsFileText(boundaryTable);
  png_text texts[2] = {};
  texts[0].compression = texts[1].compression = PNG_TEXT_COMPRESSION_NONE;
  texts[0].key = const_cast<char*>("Title");
  texts[0].text = const_cast<char*>(title);
  texts[0].text_length = std::strlen(title);
  texts[1].key = const_cast<char*>("quorvel-bounds");
  texts[1].text = const_cast<char*>(bounds.c_str());
  texts[1].text_length = bounds.size();
  png_set_text(png, info, texts, 2);
  png_write_info(png, info);
  png_set_bgr(png);
  for (std::size_t y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rows + (height - 1 - y) * stride));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  bool ok = std::fflush(out) == 0 && fsync(fileno(out)) == 0;
  return std::fclose(out) == 0 && ok;
}

int Fail(const char* what) {
  std::fprintf(stderr, "quorvel-reference-render: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: DWELLS BOUNDS OUTPUT.bmp");
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return Fail("cannot open the dwell file");
  std::vector<std::uint8_t> file;
  std::uint8_t piece[1 << 16];
  for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, in)) > 0;) file.insert(file.end(), piece, piece + n);
  std::fclose(in);
  if (file.size() < 20) return Fail("short dwell file");
  const std::uint32_t height = Word(&file[4]), width = Word(&file[8]), titleLength = Word(&file[16]);
  const std::size_t matrix = 20 + std::size_t{titleLength};
  if (file.size() < matrix + std::size_t{4} * width * height) return Fail("short dwell file");

  std::vector<std::int32_t> dwells(std::size_t{width} * height);
  for (std::size_t x = 0; x < width; ++x)
    for (std::size_t y = 0; y < height; ++y)
      std::memcpy(&dwells[(height - 1 - y) * width + x], &file[matrix + 4 * (x * height + y)], 4);
  picture.pixelCount = width * height;
  ReadBoundsFrom(argv[2], boundaryTable, picture.pixelCount);

  const std::size_t stride = (3 * std::size_t{width} + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put(out, static_cast<std::uint32_t>(54 + stride * height), 4);
  Put(out, 0, 4);
  Put(out, 54, 4);
  Put(out, 40, 4);
  Put(out, width, 4);
  Put(out, height, 4);
  Put(out, 1, 2);
  Put(out, 24, 2);
  for (int i = 0; i < 6; ++i) Put(out, 0, 4);
  out.resize(54 + stride * height, 0);
  // On a thread of its own, whose stack starts on a page boundary, so that
  // the loop's stack lies the same way in every build: run from main's
  // stack, one build of this program took three times as long, all of it in
  // the store and reload around the x87 conversion, with the same code.
  std::thread sweep([&] {
    for (std::size_t k = 0; k < dwells.size(); ++k) {
      const Rgb c = ColorOfDwell(dwells[k]);
      std::uint8_t* pixel = &out[54 + (k / width) * stride + 3 * (k % width)];
      pixel[0] = c.blue;
      pixel[1] = c.green;
      pixel[2] = c.red;
    }
  });
  sweep.join();

  const std::size_t nameLength = std::strlen(argv[3]);
  if (nameLength > 4 && std::strcmp(argv[3] + nameLength - 4, ".png") == 0) {
    const std::string title(reinterpret_cast<const char*>(&file[20]), std::min<std::size_t>(titleLength, 79));
    return WritePlainPng(argv[3], out.data() + 54, width, height, stride, title.c_str()) ? 0
                                                                                       : Fail("cannot write the PNG");
  }
  std::FILE* result = std::fopen(argv[3], "wb");
  if (result == nullptr) return Fail("cannot create the output");
  bool ok = std::fwrite(out.data(), 1, out.size(), result) == out.size() && std::fflush(result) == 0 &&
            fsync(fileno(result)) == 0;
  ok = std::fclose(result) == 0 && ok;
  const char* slash = std::strrchr(argv[3], '/');
  const std::string folderPath = slash == nullptr ? "." : std::string(argv[3], slash - argv[3] + 1);
  const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY);
  ok = folder >= 0 && fsync(folder) == 0 && ok;
  if (folder >= 0) close(folder);
  return ok ? 0 : Fail("cannot write the output");
}
