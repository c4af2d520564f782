#include "tools/png_file.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include "image/bitmap_file.h"
#include "platform/replace_file.h"

bool WritePngFile(const char* path, const std::uint8_t* pixels, std::uint16_t width,
                  std::uint16_t height, std::size_t stride, const std::vector<PngText>& texts,
                  std::string* error) {
  QImage image(width, height, QImage::Format_RGB888);
  if (width > 0 && height > 0 && image.isNull()) {
    *error = kBitmapWriteFailedText;
    return false;
  }
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = pixels + static_cast<std::size_t>(height - 1 - y) * stride;
    std::uint8_t* to = image.scanLine(y);
    for (int x = 0; x < width; ++x, from += 3, to += 3) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  for (const PngText& text : texts)
    image.setText(QString::fromLatin1(text.key.data(), text.key.size()),
                  QString::fromLatin1(text.value.data(), text.value.size()));

  FileReplacement replacement;
  if (!BeginReplacement(path, &replacement)) {
    *error = kCannotCreateText;
    return false;
  }
  QImageWriter writer(QString::fromStdString(replacement.writePath), "png");
  if (!writer.write(image)) {
    AbandonReplacement(&replacement);
    *error = kBitmapWriteFailedText;
    return false;
  }
  if (!CommitReplacement(&replacement)) {
    *error = kBitmapWriteFailedText;
    return false;
  }
  return true;
}

bool ReadPngText(const char* path, const char* key, std::string* value, std::string* error) {
  QImageReader reader(QString::fromUtf8(path), "png");
  // Read the whole picture: the reader's header-only text() folds line
  // breaks into spaces, while the decoded image keeps each text as stored.
  QImage image = reader.read();
  if (image.isNull()) {
    *error = std::string("Cannot read ") + path + " as a PNG picture";
    return false;
  }
  QString text = image.text(QString::fromLatin1(key));
  if (text.isEmpty()) {
    *error = std::string(path) + " holds no \"" + key + "\" text";
    return false;
  }
  *value = text.toLatin1().toStdString();
  return true;
}
