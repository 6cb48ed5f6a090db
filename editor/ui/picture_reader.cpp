#include "editor/ui/picture_reader.h"

#include <QFile>
#include <QImageReader>
#include <QSize>
#include <algorithm>
#include <cstdint>

#include "platform/flashplayer/regular_qfile.h"
#include "platform/gdiplus/config.h"

namespace zentrix::editor {

namespace {

// Qt refuses a decode that makes more than its allocation limit (128 MB by default), far below
// the imaging layer's: the limit is the layer's largest picture at four bytes a pixel, so that a
// picture the program takes elsewhere is shown too.
constexpr int kAllocationLimitMegabytes = static_cast<int>((Gdiplus::config::kMaxPixels * 4) >> 20);

// Opens the file and reads its header: the picture's size, or an invalid size when it is no
// picture to show.
QSize OpenPicture(QFile& file, QImageReader& reader, const QString& path) {
  if (!flashplayer::OpenRegularQFile(file, path)) return {};
  if (static_cast<std::uint64_t>(file.size()) > Gdiplus::config::kMaxPictureFileBytes) return {};
  reader.setDevice(&file);
  reader.setAllocationLimit(kAllocationLimitMegabytes);
  const QSize size = reader.size();
  if (!size.isValid() ||
      static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) >
          Gdiplus::config::kMaxPixels)
    return {};
  return size;
}

}  // namespace

QImage ReadPictureForDisplay(const QString& path, int box) {
  QFile file;
  QImageReader reader;
  const QSize size = OpenPicture(file, reader, path);
  if (!size.isValid()) return {};
  if (box > 0 && (size.width() > box || size.height() > box)) {
    const QSize scaled = size.scaled(box, box, Qt::KeepAspectRatio);
    reader.setScaledSize(QSize(std::max(scaled.width(), 1), std::max(scaled.height(), 1)));
  }
  return reader.read();
}

bool HasDisplayablePicture(const QString& path) {
  QFile file;
  QImageReader reader;
  return OpenPicture(file, reader, path).isValid();
}

}  // namespace zentrix::editor
