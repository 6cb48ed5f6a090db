#pragma once
// Reading a picture file for the widgets that show one (the thumbnails, the picture dialog's
// preview): a regular file of at most the imaging layer's file limit, opened without waiting on a
// pipe or a device, whose pixels need at most the imaging layer's pixel limit.
#include <QImage>
#include <QString>

namespace zentrix::editor {

// The picture; a null image when the path names no such file or no picture Qt can read. With a
// `box` above 0 a larger picture comes scaled so that its longer side is `box`: decoded at that size
// where the format allows (JPEG), so that time and memory follow the size shown.
QImage ReadPictureForDisplay(const QString& path, int box = 0);

// Whether the file's header names a picture ReadPictureForDisplay takes (format and size); reads no
// pixels. The decode may still fail on damaged data.
bool HasDisplayablePicture(const QString& path);

}  // namespace zentrix::editor
