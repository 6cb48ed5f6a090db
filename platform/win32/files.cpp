/*
 * Implements the Win32 file calls over POSIX, reporting failure as FALSE or 0 with errno left for
 * GetLastError. Each call passes its path through Native, where a null path becomes empty, and the
 * single-path calls reject that. GetFileAttributesA and ListFolder share AttributesOf to turn a
 * stat into Win32 attributes. MoveFileA falls back to CopyFileA when rename crosses file systems.
 * CopyFileA streams bytes with CopyBytes and removes a partial target on failure.
 */
#include "platform/win32/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <algorithm>
#include <atomic>

#include "platform/win32/regular_file.h"
#include "platform/win32/temp.h"

namespace {

// Paths reach the file system as they are: a '\' is a character of a name (path.h).
std::string Native(const char* path) {
  return path ? path : "";
}

DWORD AttributesOf(const std::string& path, const struct stat& info) {
  DWORD attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // Only the owner's write bit decides READONLY; group and other bits are ignored.
  if (!(info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name of two or more characters starting with '.' is hidden, except "..". ".cache" is hidden,
  // while "." alone is not.
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  // NORMAL stands only when no other bit applies, so a writable plain file answers 0x80 and never
  // 0.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool CopyBytes(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    // An interrupted read is retried rather than failing the copy.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    ssize_t done = 0;
    while (done < got) {
      ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      // A write that makes no progress fails the copy, so the inner loop cannot spin forever.
      if (put <= 0) return false;
      done += put;
    }
  }
}

}  // namespace

DWORD GetFileAttributesA(const char* path) {
  std::string native = Native(path);
  struct stat info;
  if (native.empty() || ::stat(native.c_str(), &info) != 0) return INVALID_FILE_ATTRIBUTES;
  return AttributesOf(native, info);
}

BOOL SetFileAttributesA(const char* path, DWORD attributes) {
  std::string native = Native(path);
  struct stat info;
  if (native.empty() || ::stat(native.c_str(), &info) != 0) return FALSE;
  // The special bits and the remaining permission bits are kept. READONLY clears write for
  // everyone, while clearing it restores only the owner's write bit.
  mode_t mode = info.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  return ::chmod(native.c_str(), mode) == 0;
}

BOOL DeleteFileA(const char* path) {
  std::string native = Native(path);
  struct stat info;
  // lstat makes a symbolic link be unlinked itself, even when it points at a folder.
  if (native.empty() || ::lstat(native.c_str(), &info) != 0) return FALSE;
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return FALSE;
  }
  return ::unlink(native.c_str()) == 0;
}

BOOL CopyFileA(const char* source, const char* target, BOOL failIfExists) {
  std::string from = Native(source), to = Native(target);
  // Regular files only, at both ends: a pipe is never waited on (regular_file.h).
  int in = zentrix::win32::OpenRegularFile(from, O_RDONLY);
  if (in < 0) {
    // A folder given as the source is reported as EACCES.
    if (errno == EISDIR) errno = EACCES;
    return FALSE;
  }
  struct stat info;
  if (::fstat(in, &info) != 0) {
    // errno is saved around close so the caller sees the fstat failure, not the close result.
    const int error = errno;
    ::close(in);
    errno = error;
    return FALSE;
  }
  // With failIfExists, O_EXCL makes an existing target fail with EEXIST; otherwise the target is
  // truncated.
  int flags = O_WRONLY | O_CREAT | (failIfExists ? O_EXCL : O_TRUNC);
  int out = zentrix::win32::OpenRegularFile(to, flags, info.st_mode & 0777);
  if (out < 0) {
    int error = errno;
    ::close(in);
    errno = error;
    return FALSE;
  }
  bool ok = CopyBytes(in, out);
  // Saved before the closes, which could change errno.
  int error = errno;
  ::close(in);
  // A failing close of the target also fails the copy.
  if (::close(out) != 0) ok = false;
  if (!ok) {
    ::unlink(to.c_str());
    errno = error;
  }
  return ok;
}

BOOL MoveFileA(const char* source, const char* target) {
  std::string from = Native(source), to = Native(target);
  if (::access(to.c_str(), F_OK) == 0) {  // Win32 does not replace an existing target
    errno = EEXIST;
    return FALSE;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return TRUE;
  // Only a cross-device rename falls back to copy and delete. The copy uses failIfExists, so a
  // target created meanwhile is not replaced.
  if (errno != EXDEV) return FALSE;
  if (!CopyFileA(source, target, TRUE)) return FALSE;
  return ::unlink(from.c_str()) == 0;
}

BOOL CreateDirectoryA(const char* path, void*) {
  std::string native = Native(path);
  return !native.empty() && ::mkdir(native.c_str(), 0777) == 0;
}

BOOL RemoveDirectoryA(const char* path) {
  std::string native = Native(path);
  return !native.empty() && ::rmdir(native.c_str()) == 0;
}

DWORD GetTempPathA(DWORD bufferLength, char* buffer) {
  std::string folder = zentrix::win32::PrivateTempFolder();
  if (folder.empty()) return 0;
  // Success answers the length without the terminator, and too small a buffer answers it with one.
  // For "/tmp/z/" (7 bytes), a buffer of 7 answers 8 and a buffer of 8 answers 7.
  if (!buffer || bufferLength < folder.size() + 1) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

UINT GetTempFileNameA(const char* folder, const char* prefix, UINT unique, char* tempFileName) {
  if (!folder || !tempFileName) return 0;
  std::string base = Native(folder);
  if (!base.empty() && base.back() != '/') base += '/';
  std::string start(prefix ? prefix : "");
  // At most three prefix characters are used.
  if (start.size() > 3) start.resize(3);
  // The counter starts at the process id and is shared by all threads.
  static std::atomic<UINT> counter{static_cast<UINT>(::getpid())};
  for (int attempt = 0; attempt < 0x10000; ++attempt) {
    // Numbers are 16-bit, and a wrap to 0 is skipped. 0x10000 attempts therefore try every
    // non-zero number.
    const UINT number = unique ? unique : (++counter & 0xFFFF);
    if (number == 0) continue;
    char name[16];
    // The number is in uppercase hex: prefix "abc" and 0x1A2B give "abc1A2B.tmp".
    std::snprintf(name, sizeof name, "%X.tmp", number);
    std::string path = base + start + name;
    if (path.size() + 1 > MAX_PATH) return 0;
    if (unique) {  // the caller's number: the name only, no file is made
      std::memcpy(tempFileName, path.c_str(), path.size() + 1);
      return unique;
    }
    // Creating the file with O_EXCL is the uniqueness test. EEXIST moves on to the next number,
    // and any other error ends the call.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(tempFileName, path.c_str(), path.size() + 1);
      return number;
    }
    if (errno != EEXIST) return 0;
  }
  return 0;
}

DWORD GetTickCount() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The millisecond count is cut to 32 bits, so it wraps after about 49.7 days.
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(DWORD milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetLastError() {
  return static_cast<DWORD>(errno);
}

namespace zentrix::win32 {

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  const std::string& native = folder;
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return false;
  // readdir returns names in no set order, hence the sort below.
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string full = native + (native.empty() || native.back() == '/' ? "" : "/") + name;
    struct stat info;
    // An entry that lstat cannot read is kept, with NORMAL as its attributes.
    DWORD attributes = ::lstat(full.c_str(), &info) == 0 ? AttributesOf(full, info) : FILE_ATTRIBUTE_NORMAL;
    entries.push_back({name, attributes});
  }
  ::closedir(dir);
  // The order is bytewise, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

bool PathExists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace zentrix::win32
