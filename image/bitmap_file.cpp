// The .BMP writer: the 14-byte file header, then the bitmap block straight
// from memory in large pieces, into a file that replaces the old one only
// once it is complete.
#include "image/bitmap_file.h"

#include <algorithm>

#include "image/picture.h"
#include "model/boundary_file.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/replace_file.h"

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
// Whole rows of about this many bytes go out in one write.
constexpr std::size_t kPieceBytes = std::size_t{64} << 20;

void PutLittleEndian(std::uint8_t* out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool WriteWhole(HFILE file, const std::uint8_t* bytes, std::size_t count) {
  return win::_lwrite(file, bytes, static_cast<UINT>(count)) == count;
}

bool WriteContents(HFILE file, std::uint32_t fileBytes, std::size_t pixelBytes) {
  std::uint8_t header[kFileHeaderBytes] = {'B', 'M'};
  PutLittleEndian(header + 2, fileBytes, 4);
  PutLittleEndian(header + 10, kFileHeaderBytes + kBitmapHeaderBytes, 4);
  if (!WriteWhole(file, header, sizeof header)) return false;
  if (!WriteWhole(file, picture.bitmap, kBitmapHeaderBytes)) return false;
  const std::size_t piece = std::max<std::size_t>(1, kPieceBytes / std::max<std::size_t>(1, picture.stride)) *
                            picture.stride;
  for (std::size_t done = 0; done < pixelBytes; done += piece) {
    if (!WriteWhole(file, picture.pixels + done, std::min(piece, pixelBytes - done))) return false;
  }
  return true;
}

void ShowFileError(const char* text) { MessageBox(0, text, kFileErrorCaption, MB_ICONHAND); }

}  // namespace

bool WriteBitmapFile(const char* path) {
  const std::size_t pixelBytes = static_cast<std::size_t>(picture.height) * picture.stride;
  const std::uint64_t fileBytes = kFileHeaderBytes + kBitmapHeaderBytes + static_cast<std::uint64_t>(pixelBytes);
  if (fileBytes > UINT32_MAX) {  // bfSize is 32 bits
    ShowFileError(kBitmapTooLargeText);
    return false;
  }
  FileReplacement replacement;
  if (!BeginReplacement(path, &replacement)) {
    ShowFileError(kCannotCreateText);
    return false;
  }
  const HFILE file = win::_lcreat(replacement.writePath.c_str(), 0);
  if (file == HFILE_ERROR) {
    AbandonReplacement(&replacement);
    ShowFileError(kCannotCreateText);
    return false;
  }
  bool written = WriteContents(file, static_cast<std::uint32_t>(fileBytes), pixelBytes);
  written = win::_lclose(file) == 0 && written;
  if (!written) {
    AbandonReplacement(&replacement);
  } else if (CommitReplacement(&replacement)) {
    return true;
  }
  ShowFileError(kBitmapWriteFailedText);
  return false;
}
