// LoadIcon: an icon group of the module becomes one Qt icon holding each of
// its images, loaded once per group.
#include <QImage>
#include <QPixmap>

#include <vector>

#include "platform/qt/icons.h"
#include "platform/resources.h"
#include "platform/windowing.h"

namespace {

struct LoadedIcon {
  const IconTemplate* source;
  QIcon icon;
};
std::vector<LoadedIcon> gIcons;

}  // namespace

namespace layer {
QIcon IconOf(HICON icon) {
  if (icon == 0 || icon.value > gIcons.size()) return QIcon();
  return gIcons[icon.value - 1u].icon;
}
}  // namespace layer

HICON LoadIcon(HINSTANCE, LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) return 0;  // no system icons of our own
  const IconTemplate* source = FindIconResource(name);
  if (!source) return 0;
  for (std::size_t i = 0; i < gIcons.size(); ++i) {
    if (gIcons[i].source == source) return HICON(static_cast<std::uint16_t>(i + 1));
  }
  QIcon icon;
  for (std::size_t i = 0; i < source->count; ++i) {
    const IconImage& image = source->images[i];
    if (!image.argb || image.width <= 0 || image.height <= 0) continue;
    const QImage view(reinterpret_cast<const uchar*>(image.argb), image.width, image.height,
                      image.width * 4, QImage::Format_ARGB32);
    icon.addPixmap(QPixmap::fromImage(view.copy()));
  }
  if (icon.isNull()) return 0;
  gIcons.push_back(LoadedIcon{source, icon});
  return HICON(static_cast<std::uint16_t>(gIcons.size()));
}
