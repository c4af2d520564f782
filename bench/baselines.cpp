/*
 * Packs the loaded picture's dwell values into its pixel rows, three bytes a value, and moves
 * whole files to and from disk with plain system calls. PackRowsInParts hands blocks of rows to
 * its parts, and PackRows picks the plain, the AVX2 or the past-cache packer for them; all three
 * leave the same pixels. They work on the global picture, which must be loaded first. The file
 * functions keep no state.
 */
#include "bench/baselines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "image/picture.h"
#include "image/row_blocks.h"
#include "image/worker_pool.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Copies the first three of each value's four bytes, the low ones on a little-endian processor.
// The vector packers pass from to have a row's tail finished here.
void PackRowPlain(const std::int32_t* dwell, std::uint8_t* out, std::size_t from, std::size_t width) {
  for (std::size_t x = from; x < width; ++x) std::memcpy(out + 3 * x, dwell + x, 3);
}

#if defined(__x86_64__)
// Eight values to 24 bytes: three bytes of each kept in each 128-bit half,
// the halves joined; each 32-byte store reaches 8 bytes into the next group.
__attribute__((target("avx2"))) void PackRowWide(const std::int32_t* dwell, std::uint8_t* out, std::size_t width) {
  const __m256i toTwelveBytes =
      _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                       0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i toTwentyFourBytes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  std::size_t x = 0;
  // A store writes bytes 3x to 3x + 31, which stay within the row's pixels only if x + 11 <=
  // width. At width 1024 the last group starts at 1008, and values 1016 to 1023 go the plain way.
  // A looser bound could reach a row that another part is packing.
  for (; x + 11 <= width; x += 8) {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell + x));
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(values, toTwelveBytes), toTwentyFourBytes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * x), packed);
  }
  PackRowPlain(dwell, out, x, width);
}
// Eight values to 24 bytes in six words: three bytes of each in words 0-2
// and 4-6.
__attribute__((target("avx2"))) __m256i TwelveBytesEachHalf(const std::int32_t* dwell) {
  const __m256i toTwelveBytes =
      _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                       0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dwell)), toTwelveBytes);
}

// Words of a, then of b where kFromB has their bits.
template <int kFromB>
__attribute__((target("avx2"))) __m256i Words(__m256i a, __m256i aWords, __m256i b, __m256i bWords) {
  return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, aWords), _mm256_permutevar8x32_epi32(b, bWords), kFromB);
}

// Thirty-two values to 96 bytes, three aligned 32-byte words written past
// the cache: no read of the lines they fill. The values before the first
// aligned word and after the last go the plain way.
__attribute__((target("avx2"))) void PackRowPastCache(const std::int32_t* dwell, std::uint8_t* out,
                                                    std::size_t width) {
  const __m256i first0 = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 6, 6), then1 = _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 0, 1);
  const __m256i first1 = _mm256_setr_epi32(2, 4, 5, 6, 6, 6, 6, 6), then2 = _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 2, 4);
  const __m256i first2 = _mm256_setr_epi32(5, 6, 6, 6, 6, 6, 6, 6), then3 = _mm256_setr_epi32(0, 0, 0, 1, 2, 4, 5, 6);
  std::size_t x = 0;
  // The streamed stores need a 32-byte aligned address. As 3 and 32 share no factor, at most 31
  // values reach one: from 16 bytes past a boundary it takes 16 values, 48 bytes.
  while (x < width && (reinterpret_cast<std::uintptr_t>(out + 3 * x) & 31) != 0) {
    std::memcpy(out + 3 * x, dwell + x, 3);
    ++x;
  }
  for (; x + 32 <= width; x += 32) {
    const __m256i s0 = TwelveBytesEachHalf(dwell + x), s1 = TwelveBytesEachHalf(dwell + x + 8);
    const __m256i s2 = TwelveBytesEachHalf(dwell + x + 16), s3 = TwelveBytesEachHalf(dwell + x + 24);
    __m256i* at = reinterpret_cast<__m256i*>(out + 3 * x);
    // Each group holds 6 words and each store takes 8: 6 of s0 and 2 of s1, then 4 of s1 and 4 of
    // s2, then 2 of s2 and 6 of s3. The masks mark the words taken from the later group.
    _mm256_stream_si256(at, Words<0xC0>(s0, first0, s1, then1));
    _mm256_stream_si256(at + 1, Words<0xF0>(s1, first1, s2, then2));
    _mm256_stream_si256(at + 2, Words<0xFC>(s2, first2, s3, then3));
  }
  PackRowPlain(dwell, out, x, width);
}
const bool kWide = __builtin_cpu_supports("avx2");
#else
constexpr bool kWide = false;
void PackRowWide(const std::int32_t* dwell, std::uint8_t* out, std::size_t width) {
  PackRowPlain(dwell, out, 0, width);
}
void PackRowPastCache(const std::int32_t* dwell, std::uint8_t* out, std::size_t width) {
  PackRowPlain(dwell, out, 0, width);
}
#endif

void PackRows(std::size_t firstRow, std::size_t endRow, bool pastCache) {
  const std::size_t width = picture.width;
  for (std::size_t r = firstRow; r < endRow; ++r) {
    const std::int32_t* dwell = picture.dwells + r * width;
    std::uint8_t* out = picture.pixels + r * picture.stride;
    if (kWide && pastCache) {
      PackRowPastCache(dwell, out, width);
    } else if (kWide) {
      PackRowWide(dwell, out, width);
    } else {
      PackRowPlain(dwell, out, 0, width);
    }
  }
}

}  // namespace

void PackRowsInParts(unsigned threads, bool pastCache) {
  RowBlocks blocks;
  StartRowBlocks(&blocks, 0, picture.height, RowsPerBlock(picture.width));
  auto pack = [&](unsigned part, unsigned parts) {
    BlockWalk walk{part, parts, 0};
    std::size_t first = 0;
    std::size_t end = 0;
    while (TakeRowBlock(blocks, walk, &first, &end)) PackRows(first, end, pastCache);
#if defined(__x86_64__)
    // Streamed stores are weakly ordered; the fence puts this part's rows ahead of whatever it
    // stores next.
    if (pastCache) _mm_sfence();
#endif
  };
  RunInParts(threads, pack);
}

bool ReadWholeFile(const std::string& path, void* buffer, std::size_t bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = read(fd, static_cast<char*>(buffer) + done, bytes - done);
    // A read may give fewer bytes than asked, so the loop goes on from done; 0 means the file has
    // ended. A file longer than bytes still returns true.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  return done == bytes;
}

bool WriteSynced(const std::string& path, const void* data, std::size_t bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = write(fd, static_cast<const char*>(data) + done, bytes - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bool ok = done == bytes && fsync(fd) == 0;
  // close comes first in the test so that it runs even when the write or fsync failed.
  ok = close(fd) == 0 && ok;
  // Without a slash, npos + 1 wraps to 0 and the folder is empty, hence the "." below; "out/a.bin"
  // gives "out/". The folder is synced because the file's own fsync need not secure its name.
  const std::string folder = path.substr(0, path.find_last_of('/') + 1);
  const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  ok = fsync(dir) == 0 && ok;
  close(dir);
  return ok;
}

// A path that stat cannot read gives 0, just as an empty file does.
std::size_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}
