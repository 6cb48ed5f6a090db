/*
 * Wraps a POSIX descriptor, where fd_ of -1 means closed. Open turns the mode flags into open
 * flags and opens through OpenRegularFile; on failure it fills the caller's exception, while every
 * other operation throws a CFileException* naming path_. CReplacingFile uses the CFile machinery
 * to write a private sibling file. Its Commit closes that file and then renames it over the
 * target, or writes it over a hard-linked target in place, keeping a named copy if that overwrite
 * leaves the target damaged. CMemFile replaces every operation with a byte vector and a position
 * and never opens a descriptor.
 */
#include "platform/mfc/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <limits>

#include "platform/win32/linked_file.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/replace_file.h"

namespace {

// Paths reach the file system as they are: a '\' is a character of a name (platform/win32/path.h).
std::string Native(const char* path) {
  // A null path becomes the empty string.
  return path ? path : "";
}

}  // namespace

// Turns Open's FALSE into a thrown exception carrying the cause, errno and path that Open filled
// in.
CFile::CFile(const char* path, UINT openFlags) {
  CFileException error;
  if (!Open(path, openFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Any close error is ignored, so destruction never throws.
CFile::~CFile() {
  if (fd_ >= 0) ::close(fd_);
}

BOOL CFile::Open(const char* path, UINT openFlags, CFileException* error) {
  // Opening an already open CFile first drops the old descriptor without reporting errors.
  if (fd_ >= 0) Abort();
  path_ = path ? path : "";
  int flags = 0;
  // Only the low two bits choose the access mode: 0 reads, 1 writes, and 2 or 3 read and write.
  // The share, inherit and type flags have no effect here.
  switch (openFlags & 3) {
    case modeRead:
      flags |= O_RDONLY;
      break;
    case modeWrite:
      flags |= O_WRONLY;
      break;
    default:
      flags |= O_RDWR;
      break;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    // Without modeCreate, a missing file fails (ENOENT, giving fileNotFound).
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  // Never waits on a pipe or a device (platform/win32/regular_file.h): only a regular file is read
  // or written, or a new one made.
  const int fd = zentrix::win32::OpenRegularFile(Native(path), flags);
  // errno is captured straight after the open call, before any other call can change it.
  const int osError = errno;
  if (fd < 0) {
    if (error) {
      error->m_cause = CFileException::OsErrorToException(osError);
      error->m_lOsError = osError;
      error->m_strFileName = path_;
    }
    return FALSE;
  }
  fd_ = fd;
  return TRUE;
}

void CFile::ThrowErrno(int osError) const {
  AfxThrowFileException(CFileException::OsErrorToException(osError), osError, path_);
}

// The loop retries after EINTR and stops only when count bytes have arrived or read answers 0. So
// a short count means the end of the file.
UINT CFile::Read(void* buffer, UINT count) {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, path_);
  BYTE* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t got = ::read(fd_, out + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) break;
    done += static_cast<UINT>(got);
  }
  return done;
}

// A write that makes no progress is reported as ENOSPC (diskFull) rather than looping forever.
void CFile::Write(const void* buffer, UINT count) {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, path_);
  const BYTE* in = static_cast<const BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t put = ::write(fd_, in + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (put == 0) ThrowErrno(ENOSPC);
    done += static_cast<UINT>(put);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, path_);
  // Any value of from other than begin or current seeks from the end.
  int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
  off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
  // Every seek failure is reported as badSeek, whatever errno says.
  if (position < 0) AfxThrowFileException(CFileException::badSeek, errno, path_);
  return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetPosition() const {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, path_);
  off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, path_);
  struct stat info;
  if (::fstat(fd_, &info) != 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(info.st_size);
}

void CFile::SetLength(ULONGLONG length) {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, path_);
  // A length beyond off_t's range is refused with EFBIG (diskFull) before the cast to off_t.
  if (length > static_cast<ULONGLONG>(std::numeric_limits<off_t>::max())) ThrowErrno(EFBIG);
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  if (fd_ < 0) return;
  // A closed file does nothing. EINVAL and EROFS from fsync are ignored, since the descriptor
  // cannot be synced there.
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  // fd_ is cleared before close, so even a throwing close leaves the object closed and the
  // destructor closes nothing twice.
  fd_ = -1;
  if (::close(fd) != 0) ThrowErrno(errno);
}

void CFile::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Only '/' separates components: "docs/a.txt" gives "a.txt", and a path with no slash is returned
// whole.
CString CFile::GetFileName() const {
  const std::string native = path_.str();
  std::size_t slash = native.rfind('/');
  return CString(slash == std::string::npos ? native : native.substr(slash + 1));
}

void CFile::Rename(const char* oldPath, const char* newPath) {
  if (::rename(Native(oldPath).c_str(), Native(newPath).c_str()) != 0) {
    int osError = errno;
    // The exception names the old path.
    AfxThrowFileException(CFileException::OsErrorToException(osError), osError, oldPath);
  }
}

void CFile::Remove(const char* path) {
  if (::unlink(Native(path).c_str()) != 0) {
    int osError = errno;
    AfxThrowFileException(CFileException::OsErrorToException(osError), osError, path);
  }
}

CReplacingFile::CReplacingFile(const char* path) {
  const CString target(path ? path : "");
  // A symbolic link stays, and the file it leads to gets the new contents.
  target_ = zentrix::win32::LinkedFilePath(target.str());
  if (target_.empty()) {
    const int osError = errno;
    // LinkedFilePath answers empty on failure, leaving the reason in errno.
    AfxThrowFileException(CFileException::OsErrorToException(osError), osError, target);
  }
  temp_ = zentrix::win32::SiblingTempFile(target_);
  if (temp_.Path().empty()) {
    const int osError = errno;
    AfxThrowFileException(CFileException::OsErrorToException(osError), osError, target);
  }
  CFileException error;
  if (!Open(temp_.Path().c_str(), modeWrite, &error)) {
    temp_.Discard();
    // The temporary file is discarded first, and the error names the user's path rather than the
    // private file's.
    AfxThrowFileException(error.m_cause, error.m_lOsError, target);
  }
  // From here on, GetFilePath and every thrown error name the user's path, not the private file.
  SetFilePath(target);
}

CReplacingFile::~CReplacingFile() {
  Abort();
}

void CReplacingFile::Commit() {
  if (temp_.Path().empty()) AfxThrowFileException(CFileException::invalidFile, EBADF, GetFilePath());
  try {
    // A failed close means the written bytes may be incomplete, so the private file goes and the
    // same exception pointer is rethrown.
    Close();
  } catch (CException*) {
    temp_.Discard();
    throw;
  }
  struct stat existing;
  // The target counts as shared only when it is a regular file with more than one hard link.
  const bool shared =
      ::lstat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && existing.st_nlink > 1;
  if (!shared) {
    if (!temp_.Commit()) {
      const int osError = errno;
      // Records whether the failure was the rename itself rather than the writing, for
      // PlacingFailed.
      placingFailed_ = temp_.RenameFailed();
      ThrowErrno(osError);
    }
    return;
  }
  // A rename would part the path from the file's other names: the file is written over instead,
  // from the complete private file, which stays until that is done.
  int osError = 0;
  // If writing over the target failed and left it untouched, the private file is dropped and
  // placingFailed_ is set. If it left the target damaged, the complete contents are kept under a
  // new name before the throw.
  switch (zentrix::win32::OverwriteInPlace(temp_.Path(), target_, osError)) {
    case zentrix::win32::OverwriteResult::done:
      temp_.Discard();
      return;
    case zentrix::win32::OverwriteResult::untouched:
      temp_.Discard();
      placingFailed_ = true;
      ThrowErrno(osError);
    case zentrix::win32::OverwriteResult::damaged:
      KeepPrivateCopy();
      ThrowErrno(osError);
  }
}

void CReplacingFile::KeepPrivateCopy() {
  // "<name> (saved).<extension>", then "(saved 2)" and on: a new name, never one that exists.
  const std::size_t slash = target_.rfind('/');
  const std::size_t dot = target_.rfind('.');
  // The dot counts only if it falls after the last slash and is not the name's first character. So
  // "/d/r.zx" gives "/d/r (saved).zx", while "/d/.cfg" gives "/d/.cfg (saved)".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = hasExtension ? target_.substr(0, dot) : target_;
  const std::string extension = hasExtension ? target_.substr(dot) : std::string();
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const std::string kept =
        stem + (attempt == 1 ? std::string(" (saved)") : " (saved " + std::to_string(attempt) + ")") +
        extension;
    // A second name, then the private one goes; a file system without hard links moves the file.
    const bool linked = ::link(temp_.Path().c_str(), kept.c_str()) == 0;
    // If link fails for a reason other than EEXIST, the file is moved instead with
    // RENAME_NOREPLACE, which never overwrites an existing name.
    if (linked || (errno != EEXIST && ::renameat2(AT_FDCWD, temp_.Path().c_str(), AT_FDCWD, kept.c_str(),
                                                  RENAME_NOREPLACE) == 0)) {
      keptCopy_ = CString(kept);
      break;
    }
    // An existing name moves on to the next number, up to 100 attempts. Any other error gives up,
    // leaving keptCopy_ empty.
    if (errno != EEXIST) break;
  }
  // Kept or not, the private name goes (a moved file has no private name left to remove).
  temp_.Discard();
}

void CReplacingFile::Abort() {
  CFile::Abort();
  // Closes the descriptor, then removes the private file, so the path keeps its old contents.
  temp_.Discard();
}

CMemFile::CMemFile(const void* bytes, UINT length) {
  const BYTE* in = static_cast<const BYTE*>(bytes);
  // A null pointer gives an empty file whatever the length.
  if (in) bytes_.assign(in, in + length);
}

BOOL CMemFile::Open(const char*, UINT, CFileException* error) {
  if (error) {
    error->m_cause = CFileException::genericException;
    error->m_lOsError = -1;
  }
  // The file name in *error is left as it was.
  return FALSE;  // a memory file has no path to open
}

UINT CMemFile::Read(void* buffer, UINT count) {
  // Reading at or past the end answers 0 and copies nothing.
  if (position_ >= bytes_.size()) return 0;
  std::size_t take = std::min<std::size_t>(count, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, take);
  position_ += take;
  return static_cast<UINT>(take);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  // Growing the vector fills any gap with zeros. For example, at position 10 in 4 bytes, writing 3
  // bytes resizes to 13 and leaves bytes 4 to 9 zero.
  if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = from == begin ? 0
                                : (from == current ? static_cast<LONGLONG>(position_)
                                                   : static_cast<LONGLONG>(bytes_.size()));
  LONGLONG target = base + offset;
  // Only a negative target is refused; the error names no file.
  if (target < 0) AfxThrowFileException(CFileException::badSeek, EINVAL, nullptr);
  position_ = static_cast<std::size_t>(target);  // beyond the end: the next write fills the gap with zeros
  return position_;
}

void CMemFile::SetLength(ULONGLONG length) {
  bytes_.resize(static_cast<std::size_t>(length));
  // Shrinking the file pulls the position back to the new end.
  if (position_ > bytes_.size()) position_ = bytes_.size();
}

void CMemFile::Close() {
  // Closing a memory file discards its contents.
  bytes_.clear();
  position_ = 0;
}

std::vector<BYTE> CMemFile::Detach() {
  std::vector<BYTE> out = std::move(bytes_);
  // The moved-from vector is cleared so that it is empty, as the moved-from state is otherwise
  // unspecified.
  bytes_.clear();
  position_ = 0;
  return out;
}
