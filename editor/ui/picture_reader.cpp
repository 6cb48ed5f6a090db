#include "editor/ui/picture_reader.h"

#include <QFile>
#include <QImageReader>
#include <QSize>

#include "platform/flashplayer/regular_qfile.h"
#include "platform/gdiplus/config.h"

namespace zentrix::editor {

QImage ReadPictureForDisplay(const QString& path) {
  QFile file;
  if (!flashplayer::OpenRegularQFile(file, path)) return {};
  if (static_cast<std::uint64_t>(file.size()) > Gdiplus::config::kMaxPictureFileBytes) return {};
  QImageReader reader(&file);
  const QSize size = reader.size();
  if (!size.isValid() ||
      static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) >
          Gdiplus::config::kMaxPixels)
    return {};
  return reader.read();
}

}  // namespace zentrix::editor
