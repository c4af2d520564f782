/*
 * Saves the rendered picture under a name chosen in the Save dialog. SavePicture turns down an
 * unrendered picture, then proposes a name made from the title while the name buffer is empty. The
 * ending of the name that comes back, not the chosen filter, picks PNG or .BMP, so fileName has to
 * be the buffer the dialog writes to.
 */
#include "ui/save_picture.h"

#include <strings.h>

#include <cstring>

#include "image/bitmap_file.h"
#include "model/message_texts.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "platform/message_box.h"

namespace {

// .BMP first, as ever; PNG beside it.
constexpr char kPictureFilters[] = "Bitmap Files (*.BMP)\0*.bmp\0PNG Pictures (*.PNG)\0*.png\0";

bool EndsWithPng(const char* path) {
  const std::size_t length = std::strlen(path);
  return length >= 4 && strcasecmp(path + length - 4, ".png") == 0;
}

}  // namespace

std::string TitleAsFileName(const char* title) {
  std::string name;
  for (const char* c = title; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    // The unsigned cast keeps bytes from 0x80 up from comparing as below 0x20, so UTF-8 titles
    // stay whole.
    name += byte < 0x20 || byte == 0x7F || byte == '/' ? '_' : *c;
  }
  // No name of only dots, and no blanks at either end.
  const std::size_t first = name.find_first_not_of(' ');
  const std::size_t last = name.find_last_not_of(' ');
  name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
  if (name.find_first_not_of('.') == std::string::npos) name.clear();
  return name;
}

void SavePicture(OPENFILENAME& dialog, char* fileName) {
  if (!picture.rendered) {
    MessageBox(0, kNotRenderedText, kNotRenderedCaption, MB_OK);
    return;
  }
  dialog.lpstrFilter = kPictureFilters;
  if (dialog.nFilterIndex == 0) dialog.nFilterIndex = 1;
  if (fileName[0] == '\0') {
    const std::string proposed = TitleAsFileName(picture.title);
    // Strictly less leaves room for the null; a longer title is not proposed at all rather than
    // cut.
    if (proposed.size() < dialog.nMaxFile) {
      std::memcpy(fileName, proposed.c_str(), proposed.size() + 1);
    }
  }
  if (!GetSaveFileName(&dialog)) return;
  if (EndsWithPng(fileName)) {
    WritePicturePng(fileName);
  } else {
    WriteBitmapFile(fileName);
  }
}
