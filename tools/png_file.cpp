#include "tools/png_file.h"

#include <cstring>

#include <QByteArray>
#include <QFile>
#include <QImage>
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
  // A light zlib level: on rendered Mandelbrot pictures it is about 2.5 times
  // faster than the default and gives a smaller file.
  writer.setCompression(22);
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

namespace {

std::uint32_t BigEndianWord(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

// A table's text is a few kilobytes; a chunk far larger is not ours, and the
// cap keeps a hostile file from inflating into gigabytes.
constexpr std::uint32_t kLargestTextChunk = 1 << 16;

enum class TextSearch { Found, Missing, NotPng };

// Finds the tEXt or zTXt chunk named key by walking the chunks, without
// decoding the picture: Qt's header reader folds line breaks in texts into
// spaces, and its full decoder refuses large pictures (and would need them
// whole in memory) just to hand back a few lines.
TextSearch FindTextChunk(QFile& file, const QByteArray& key, QByteArray* value) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  QByteArray head = file.read(8);
  if (head.size() != 8 || std::memcmp(head.constData(), kSignature, 8) != 0) return TextSearch::NotPng;
  for (bool first = true;; first = false) {
    QByteArray header = file.read(8);
    if (header.size() != 8) return first ? TextSearch::NotPng : TextSearch::Missing;
    const std::uint32_t length = BigEndianWord(header.constData());
    const QByteArray type = header.mid(4, 4);
    if (first && type != "IHDR") return TextSearch::NotPng;
    if (type == "IEND") return TextSearch::Missing;
    const bool text = type == "tEXt" || type == "zTXt";
    if (!text || length > kLargestTextChunk) {
      if (!file.seek(file.pos() + static_cast<qint64>(length) + 4)) return TextSearch::Missing;
      continue;
    }
    QByteArray data = file.read(length);
    file.read(4);  // the CRC
    if (data.size() != static_cast<qsizetype>(length)) return TextSearch::Missing;
    const qsizetype zero = data.indexOf('\0');
    if (zero < 0 || data.left(zero) != key) continue;
    if (type == "tEXt") {
      *value = data.mid(zero + 1);
      return TextSearch::Found;
    }
    // zTXt: method byte 0 (deflate), then a zlib stream. qUncompress takes
    // the expected size in front and grows its buffer when that is short.
    if (data.size() < zero + 2 || data.at(zero + 1) != 0) continue;
    QByteArray packed(4, '\0');
    const std::uint32_t guess = 4 * length;
    for (int i = 0; i < 4; ++i) packed[i] = static_cast<char>(guess >> (24 - 8 * i));
    packed += data.mid(zero + 2);
    *value = qUncompress(packed);
    if (!value->isEmpty()) return TextSearch::Found;
  }
}

}  // namespace

bool ReadPngText(const char* path, const char* key, std::string* value, std::string* error) {
  QFile file(QString::fromUtf8(path));
  QByteArray text;
  TextSearch found = file.open(QIODevice::ReadOnly) ? FindTextChunk(file, QByteArray(key), &text)
                                                    : TextSearch::NotPng;
  if (found == TextSearch::NotPng) {
    *error = std::string("Cannot read ") + path + " as a PNG picture";
    return false;
  }
  if (found == TextSearch::Missing) {
    *error = std::string(path) + " holds no \"" + key + "\" text";
    return false;
  }
  value->assign(text.constData(), static_cast<std::size_t>(text.size()));
  return true;
}
