// The plain per-pixel way to do what quorvel-render does, for the end-to-end
// benchmark to compare with: the whole file read at once and its columns
// turned into rows, one ColorOfDwell per pixel, the .BMP written with one
// stream and synced. Its file must be byte for byte quorvel-render's.
// Usage: quorvel-reference-render DWELLS BOUNDS OUTPUT.bmp
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/picture.h"
#include "image/render.h"
#include "model/boundary_file.h"

namespace {

std::uint32_t Word(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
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
  for (std::size_t k = 0; k < dwells.size(); ++k) {
    const Rgb c = ColorOfDwell(dwells[k]);
    std::uint8_t* pixel = &out[54 + (k / width) * stride + 3 * (k % width)];
    pixel[0] = c.blue;
    pixel[1] = c.green;
    pixel[2] = c.red;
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
