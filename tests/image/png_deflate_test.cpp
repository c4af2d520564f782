// The picture data made in pieces on all cores: libpng decodes it, wrapped
// in a header and an end chunk that the test writes itself, to exactly the
// pixels of the block (so the pieces join, and the Adler-32 and every CRC,
// which libpng checks, are right); a sink or an allocation that fails ends
// it with false, never with a signal.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/png_deflate.h"
#include "tests/support/fault_injection.h"

namespace {

struct Block {
  std::uint16_t width, height;
  std::size_t stride;
  std::vector<std::uint8_t> bytes;  // bottom row first, blue-green-red
};

// Smooth runs with noise, as rendered pictures have: every filter wins somewhere.
Block MakeBlock(std::uint16_t width, std::uint16_t height, unsigned seed) {
  Block block{width, height, (3 * std::size_t{width} + 3) & ~std::size_t{3}, {}};
  block.bytes.assign(block.stride * height, 0xEE);  // pad bytes that must not show
  std::mt19937 random(seed);
  for (std::size_t r = 0; r < height; ++r) {
    for (std::size_t x = 0; x < width; ++x) {
      std::uint8_t* p = &block.bytes[r * block.stride + 3 * x];
      const bool noisy = (x / 7 + r / 5) % 3 == 0;
      p[0] = static_cast<std::uint8_t>(noisy ? random() : x);
      p[1] = static_cast<std::uint8_t>(noisy ? random() : r);
      p[2] = static_cast<std::uint8_t>(x * r / 16);
    }
  }
  return block;
}

void PutChunk(std::string& file, const char* type, const std::string& data) {
  const std::uint32_t length = static_cast<std::uint32_t>(data.size());
  for (int b = 3; b >= 0; --b) file += static_cast<char>(length >> (8 * b));
  const std::string typed = std::string(type, 4) + data;
  file += typed;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  for (int b = 3; b >= 0; --b) file += static_cast<char>(crc >> (8 * b));
}

bool Append(void* context, const void* bytes, std::size_t count) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), count);
  return true;
}

std::string WrapAsPng(const Block& block, const std::string& idat) {
  std::string file = "\x89PNG\r\n\x1a\n";
  std::string header;
  for (std::uint32_t v : {std::uint32_t{block.width}, std::uint32_t{block.height}})
    for (int b = 3; b >= 0; --b) header += static_cast<char>(v >> (8 * b));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  PutChunk(file, "IHDR", header);
  file += idat;
  PutChunk(file, "IEND", "");
  return file;
}

// libpng's own reading of the file, as RGB rows top first; empty on failure.
std::vector<std::uint8_t> Decode(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

std::vector<std::uint8_t> Expected(const Block& block) {
  std::vector<std::uint8_t> rgb;
  for (std::size_t y = 0; y < block.height; ++y) {
    const std::uint8_t* row = &block.bytes[(block.height - 1 - y) * block.stride];
    for (std::size_t x = 0; x < block.width; ++x) rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  return rgb;
}

TEST(PngDeflate, PiecesJoinIntoOneStreamThatDecodesToTheBlock) {
  struct Case {
    std::uint16_t width, height;
    std::size_t pieceBytes;
  } cases[] = {
      {1, 1, kPngPieceBytes},   // one piece, one pixel
      {5, 3, 1},                // a piece per row
      {333, 97, 4096},          // pieces of several rows, more than there are slots
      {1000, 260, 70000},       // rows wider than the window, so a piece is primed with one
      {2, 5000, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in pieces of " << c.pieceBytes);
    const Block block = MakeBlock(c.width, c.height, c.width * 7 + c.height);
    for (int level : {1, 2, 6}) {
      std::string idat;
      ASSERT_TRUE(WriteRowsAsIdat(block.bytes.data(), block.width, block.height, block.stride, level, Append,
                                  &idat, c.pieceBytes));
      EXPECT_EQ(Decode(WrapAsPng(block, idat)), Expected(block)) << "level " << level;
    }
  }
}

TEST(PngDeflate, ASinkThatFailsEndsTheWriteAtOnce) {
  const Block block = MakeBlock(300, 200, 5);
  struct Failing {
    int callsLeft;
    int callsAfter = 0;
  };
  for (int fail : {0, 1, 7, 40}) {
    Failing failing{fail};
    auto sink = [](void* context, const void*, std::size_t) {
      auto* f = static_cast<Failing*>(context);
      if (f->callsLeft < 0) ++f->callsAfter;
      return f->callsLeft-- > 0;
    };
    EXPECT_FALSE(WriteRowsAsIdat(block.bytes.data(), block.width, block.height, block.stride, 2, sink, &failing,
                                 2048));
    EXPECT_EQ(failing.callsAfter, 0) << "written to after a failure, fail at " << fail;
  }
}

TEST(PngDeflate, AnAllocationThatFailsGivesFalseOrTheSamePicture) {
  const Block block = MakeBlock(200, 150, 9);
  int allocations = 0;
  {
    ScopedFaults counting;
    std::string idat;
    ASSERT_TRUE(WriteRowsAsIdat(block.bytes.data(), block.width, block.height, block.stride, 2, Append, &idat,
                                4096));
    allocations = counting.Count(Call::Alloc);
  }
  ASSERT_GT(allocations, 0);
  for (int nth = 1; nth <= allocations; ++nth) {
    SCOPED_TRACE(nth);
    std::string idat;
    ScopedFaults faults({Call::Alloc, nth});
    if (WriteRowsAsIdat(block.bytes.data(), block.width, block.height, block.stride, 2, Append, &idat, 4096)) {
      EXPECT_EQ(Decode(WrapAsPng(block, idat)), Expected(block));
    }
    EXPECT_TRUE(faults.Fired());
  }
}

}  // namespace
