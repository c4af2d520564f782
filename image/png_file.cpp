#include "image/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image/bitmap_file.h"
#include "image/picture.h"
#include "image/png_deflate.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/message_box.h"
#include "platform/replace_file.h"
#include "platform/syscalls.h"

namespace {

// A light zlib level: on rendered Mandelbrot pictures it is several times
// faster than the default and the file is hardly larger. With the rows
// compressed on all cores, 3 rather than 2: a little smaller than one
// stream at 2 was, at hardly more time.
constexpr int kCompressionLevel = 3;

// A table's text is a few kilobytes; a chunk far larger is not ours, and the
// cap keeps a hostile file from inflating into gigabytes.
constexpr png_alloc_size_t kLargestChunk = 1 << 20;
constexpr png_uint_32 kMostAncillaryChunks = 256;

// libpng's errors end in a jump back to the call that set it up; its
// warnings (a text chunk it skips, say) are no business of the user's.
// The reader keeps the message for the user.
struct PngComplaint {
  char text[128] = {};
};
void OnError(png_structp png, png_const_charp message) {
  if (auto* complaint = static_cast<PngComplaint*>(png_get_error_ptr(png))) {
    std::snprintf(complaint->text, sizeof complaint->text, "%s", message);
  }
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

void WriteToSafeWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<SafeWrite*>(png_get_io_ptr(png));
  if (!SafeWriteBytes(file, data, length)) png_error(png, "write");
}
void FlushNothing(png_structp) {}

bool SinkToSafeWrite(void* file, const void* bytes, std::size_t count) {
  return SafeWriteBytes(static_cast<SafeWrite*>(file), bytes, count);
}

// Everything between libpng's set-up and its end, with no object that owns
// memory, since an error jumps out of here.
bool EncodePng(png_structp png, png_infop info, SafeWrite* file, const std::uint8_t* pixels,
               std::uint16_t width, std::uint16_t height, std::size_t stride, png_textp texts,
               int textCount) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, file, WriteToSafeWrite, FlushNothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kCompressionLevel);
  // Large IDAT chunks: fewer, larger writes.
  png_set_compression_buffer_size(png, 1 << 20);
  if (textCount > 0) png_set_text(png, info, texts, textCount);
  png_write_info(png, info);
  // The picture data on all cores, outside libpng; then the end chunk, as
  // png_write_end would write it after rows of its own.
  if (!WriteRowsAsIdat(pixels, width, height, stride, kCompressionLevel, SinkToSafeWrite, file)) return false;
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
  return true;
}

}  // namespace

PngWrite WritePngFile(const char* path, const std::uint8_t* pixels, std::uint16_t width,
                      std::uint16_t height, std::size_t stride, const std::vector<PngText>& texts,
                      int* error) {
  *error = 0;
  if (width == 0 || height == 0) return PngWrite::Failed;  // PNG holds no empty picture
  SafeWrite file;
  if (!BeginSafeWrite(path, &file)) {
    *error = file.error;
    return PngWrite::CannotOpen;
  }
  std::vector<png_text> chunks(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    chunks[i] = png_text{};
    chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
    chunks[i].key = const_cast<png_charp>(texts[i].key.c_str());
    chunks[i].text = const_cast<png_charp>(texts[i].value.c_str());
    chunks[i].text_length = texts[i].value.size();
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool encoded = info != nullptr && EncodePng(png, info, &file, pixels, width, height, stride,
                                              chunks.data(), static_cast<int>(chunks.size()));
  png_destroy_write_struct(&png, &info);
  if (!encoded) {
    if (file.error == 0) file.error = ENOMEM;
    *error = file.error;
    AbortSafeWrite(&file);
    return PngWrite::Failed;
  }
  const bool committed = CommitSafeWrite(&file);
  *error = file.error;
  return committed ? PngWrite::Written : PngWrite::Failed;
}

bool WritePicturePng(const char* path, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  const std::vector<PngText> texts = {{kPngTitleKey, picture.title},
                                      {kPngBoundsKey, BoundsFileText(boundaryTable)}};
  switch (WritePngFile(path, picture.pixels, picture.width, picture.height, picture.stride, texts,
                       error)) {
    case PngWrite::Written:
      return true;
    case PngWrite::CannotOpen:
      MessageBox(0, kCannotCreateText, kFileErrorCaption, MB_ICONHAND);
      return false;
    case PngWrite::Failed:
      break;
  }
  MessageBox(0, kBitmapWriteFailedText, kFileErrorCaption, MB_ICONHAND);
  return false;
}

// ---- reading a text back ---------------------------------------------------

namespace {

struct PngSource {
  int fd = -1;
  int error = 0;
};

void ReadFromSource(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  while (length > 0) {
    ssize_t n = gSystemCalls.read(source->fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      source->error = n < 0 ? errno : 0;
      png_error(png, "read");
    }
    data += n;
    length -= static_cast<png_size_t>(n);
  }
}

enum class TextSearch { Found, Missing, Unreadable };

// Whatever a chunk claims, the reader never asks for more than this at once
// (a row of the widest picture is 512 KB, a table's chunk a few kilobytes).
constexpr png_alloc_size_t kLargestAllocation = png_alloc_size_t{4} << 20;

png_voidp BoundedMalloc(png_structp, png_alloc_size_t bytes) {
  return bytes <= kLargestAllocation ? std::malloc(bytes) : nullptr;
}
void BoundedFree(png_structp, png_voidp block) { std::free(block); }

const png_text* FindText(png_structp png, png_infop info, const char* key) {
  png_textp texts = nullptr;
  int count = 0;
  png_get_text(png, info, &texts, &count);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(texts[i].key, key) == 0) return &texts[i];
  }
  return nullptr;
}

// The texts before the picture's data come with the header; those after it
// only once the rows have been read (one row at a time, so a large picture
// costs time but never its size in memory).
TextSearch SearchPng(png_structp png, png_infop info, png_infop end, PngSource* source,
                     const char* key, png_bytep* row, const png_text** found) {
  if (setjmp(png_jmpbuf(png))) return TextSearch::Unreadable;
  png_set_read_fn(png, source, ReadFromSource);
  // Every chunk's CRC is checked; a damaged table is refused, not used.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_chunk_malloc_max(png, kLargestChunk);
  png_set_chunk_cache_max(png, kMostAncillaryChunks);
  png_set_user_limits(png, 65535, 65535);
  png_read_info(png, info);
  *found = FindText(png, info, key);
  if (*found != nullptr) return TextSearch::Found;
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
  const png_uint_32 height = png_get_image_height(png, info);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, *row, nullptr);
  }
  png_read_end(png, end);
  *found = FindText(png, end, key);
  return *found != nullptr ? TextSearch::Found : TextSearch::Missing;
}

}  // namespace

bool ReadPngText(const char* path, const char* key, std::string* value, std::string* error) {
  PngSource source;
  // Without blocking, so that a FIFO cannot hold the tool; the descriptor
  // itself says what kind of file it is.
  source.fd = gSystemCalls.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
  if (source.fd < 0) {
    *error = "Cannot open " + std::string(path) + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  const bool known = gSystemCalls.fstat(source.fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    const bool folder = known && S_ISDIR(st.st_mode);
    gSystemCalls.close(source.fd);
    *error = std::string(path) + (folder ? " is a folder, not a PNG picture" : " is not a regular file");
    return false;
  }
  PngComplaint complaint;
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &complaint, OnError, OnWarning,
                                             nullptr, BoundedMalloc, BoundedFree);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  png_infop end = info != nullptr ? png_create_info_struct(png) : nullptr;
  png_bytep row = nullptr;
  const png_text* found = nullptr;
  TextSearch result = end != nullptr ? SearchPng(png, info, end, &source, key, &row, &found)
                                     : TextSearch::Unreadable;
  if (result == TextSearch::Found) value->assign(found->text, found->text_length);
  if (row != nullptr) png_free(png, row);
  png_destroy_read_struct(&png, &info, &end);
  gSystemCalls.close(source.fd);
  if (result == TextSearch::Unreadable) {
    // The cause: the system's reason for a failed read, else libpng's (a
    // CRC error, a chunk too large), else the file simply ended.
    std::string cause = source.error != 0 ? std::strerror(source.error)
                        : complaint.text[0] != '\0' && std::strcmp(complaint.text, "read") != 0
                            ? complaint.text
                            : "the file ends early";
    *error = "Cannot read " + std::string(path) + " as a PNG picture (" + cause + ")";
    return false;
  }
  if (result == TextSearch::Missing) {
    *error = std::string(path) + " holds no \"" + key + "\" text";
    return false;
  }
  return true;
}
