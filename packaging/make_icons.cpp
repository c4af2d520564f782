// Writes the program's icon as PNG files for the desktop, one per size, from
// the same crayon drawing that the window uses.
// Usage: quorvel-make-icons OUTPUT_DIR SIZE...   (writes OUTPUT_DIR/NxN/quorvel.png)
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/icon_drawing.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR SIZE...\n", argv[0]);
    return 2;
  }
  const QString outputDir = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || size < 16 || size > 512) {
      std::fprintf(stderr, "%s: size %s is not from 16 to 512\n", argv[0], argv[i]);
      return 2;
    }
    const int n = static_cast<int>(size);
    QImage image(n, n, QImage::Format_ARGB32);
    // Format_ARGB32 holds each pixel as one 0xAARRGGBB word, as the drawing does.
    DrawCrayonIconInto(n, reinterpret_cast<std::uint32_t*>(image.bits()));
    const QString folder = QStringLiteral("%1/%2x%2").arg(outputDir).arg(n);
    if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/quorvel.png"), "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s/quorvel.png\n", argv[0], folder.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
