#pragma once
// Opening a file that must be a regular file, without ever waiting: a path naming a pipe with no
// writer, a device, a socket or a folder is refused at once, never opened in a way that blocks.
// The open itself is non-blocking (a pipe or a device answers at once), and what was opened is
// checked on the descriptor (fstat), so a file swapped for a pipe between a check and the open
// cannot slip through.
#include <cstdio>
#include <string>

namespace zentrix::win32 {

// errno for a path that names something other than a regular file or a folder (a pipe, a
// device, a socket).
inline constexpr int kNotRegularFileError = 19;  // ENODEV

// errno for a path that names a file of the kernel's own interfaces (under /proc, /sys and their
// like): such a file reports itself as a regular file of size 0, yet reading it can wait for ever
// (/proc/kmsg waits for the next kernel message) or never end. It is no document of a user's.
inline constexpr int kKernelInterfaceFileError = 124;  // EMEDIUMTYPE

// True when the descriptor is open on one of the kernel's interface file systems (proc, sysfs,
// debugfs, tracefs, securityfs, configfs, cgroup, bpf, efivarfs, pstore, nsfs).
bool IsKernelInterfaceFile(int fd);

// True for the errno values that mean "what the path names is no file to read": a folder, a
// pipe, a device, a socket, a kernel interface file.
bool IsNotAFileError(int osError);

// Opens `nativePath` (already converted, '/' separators) with these open(2) access and creation
// flags plus close-on-exec, and answers a descriptor in blocking mode on a regular file.
// Fails with -1 and errno: the open's own errno (ENOENT, EACCES ...), EISDIR for a folder,
// kNotRegularFileError for a pipe, a device or a socket, kKernelInterfaceFileError for a file of
// the kernel's interfaces.
int OpenRegularFile(const std::string& nativePath, int flags, int mode = 0666);

// A stdio stream over OpenRegularFile, for the fopen modes "rb" (read), "wb" (create or empty) and
// "r+b" (update); nullptr with errno as OpenRegularFile sets it (EINVAL for any other mode).
std::FILE* OpenRegularStream(const std::string& nativePath, const char* mode);

// The same open without the regular-file check, for writing: a pipe with no reader fails at once
// (kNotRegularFileError) instead of waiting for one, a folder fails (EISDIR); a device or a pipe
// with a reader opens and is written directly.
int OpenWithoutWaiting(const std::string& nativePath, int flags, int mode = 0666);

// A message fragment for the errno values OpenRegularFile adds: "a folder", "not a regular file
// (a pipe, a device or a socket)", "a file of the system's kernel interfaces (...)"; empty for any
// other errno.
const char* NotRegularFileReason(int osError);

// Why an open failed, for a message: NotRegularFileReason's text for the errno values it knows
// ("not a regular file (...)"), else the system's text for the errno.
std::string OpenFailureReason(int osError);

}  // namespace zentrix::win32
