#pragma once
// A QFile opened for reading on a regular file only, without waiting: QFile::open on a pipe with
// no writer blocks the calling thread for ever; this opens through OpenRegularFile
// (platform/win32/regular_file.h) and hands the descriptor to the QFile, which closes it.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include "platform/win32/regular_file.h"

namespace zentrix::flashplayer {

// True when `file` is open for reading on the regular file at `path`; false (file closed, errno
// kept) for a missing file, a folder, a pipe, a device or a socket.
inline bool OpenRegularQFile(QFile& file, const QString& path) {
  const int fd = win32::OpenRegularFile(path.toStdString(), O_RDONLY);
  if (fd < 0) return false;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

}  // namespace zentrix::flashplayer
