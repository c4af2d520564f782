// The .BMP writer: the 14-byte file header, then the bitmap block straight
// from memory in large pieces, into a file that replaces the old one only
// once it is complete.
#include "image/bitmap_file.h"

#include <algorithm>

#include "image/bitmap_headers.h"
#include "image/picture.h"
#include "model/boundary_file.h"
#include "platform/message_box.h"
#include "platform/replace_file.h"

namespace {

// Whole rows of about this many bytes go out in one write: few writes, and
// pieces small enough that the disk starts on the first while the others
// are still being copied (see the writer's writeback).
constexpr std::size_t kPieceBytes = std::size_t{4} << 20;

bool WriteContents(SafeWrite* file, std::uint32_t fileBytes, std::size_t pixelBytes) {
  std::uint8_t header[kBitmapFileHeaderBytes];
  PutBitmapFileHeader(header, fileBytes);
  if (!SafeWriteBytes(file, header, sizeof header)) return false;
  if (!SafeWriteBytes(file, picture.bitmap, kBitmapHeaderBytes)) return false;
  const std::size_t piece = std::max<std::size_t>(1, kPieceBytes / std::max<std::size_t>(1, picture.stride)) *
                            picture.stride;
  for (std::size_t done = 0; done < pixelBytes; done += piece) {
    if (!SafeWriteBytes(file, picture.pixels + done, std::min(piece, pixelBytes - done))) return false;
  }
  return true;
}

void ShowFileError(const char* text) { MessageBox(0, text, kFileErrorCaption, MB_ICONHAND); }

}  // namespace

bool WriteBitmapFile(const char* path, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  const std::size_t pixelBytes = static_cast<std::size_t>(picture.height) * picture.stride;
  const std::uint64_t fileBytes = kBitmapFileHeaderBytes + kBitmapHeaderBytes + static_cast<std::uint64_t>(pixelBytes);
  if (fileBytes > UINT32_MAX) {  // bfSize is 32 bits
    ShowFileError(kBitmapTooLargeText);
    return false;
  }
  SafeWrite file;
  if (!BeginSafeWrite(path, &file)) {
    *error = file.error;
    ShowFileError(kCannotCreateText);
    return false;
  }
  SafeWriteReserve(&file, fileBytes);
  WriteContents(&file, static_cast<std::uint32_t>(fileBytes), pixelBytes);
  const bool written = CommitSafeWrite(&file);
  *error = file.error;
  if (!written) ShowFileError(kBitmapWriteFailedText);
  return written;
}
