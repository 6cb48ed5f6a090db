#pragma once
// Reading a picture file for the widgets that show one (the thumbnails, the picture dialog's
// preview): a regular file of at most the imaging layer's file limit, opened without waiting on a
// pipe or a device, whose pixels need at most the imaging layer's pixel limit.
#include <QImage>
#include <QString>

namespace zentrix::editor {

// The picture; a null image when the path names no such file or no picture Qt can read.
QImage ReadPictureForDisplay(const QString& path);

}  // namespace zentrix::editor
