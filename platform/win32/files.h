#pragma once
// The Win32 file-system calls the system makes, over POSIX. Paths may use '\' (converted once,
// see path.h). Results follow Win32: BOOL calls answer FALSE on failure with errno kept, attribute
// queries answer INVALID_FILE_ATTRIBUTES.
#include <string>
#include <vector>

#include "platform/win32/types.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// FILE_ATTRIBUTE_DIRECTORY for a folder; READONLY when the owner cannot write; HIDDEN for names
// that begin with a dot; NORMAL for a plain file with none of these. Missing: INVALID_FILE_ATTRIBUTES.
DWORD GetFileAttributesA(const char* path);
// Only READONLY is acted on (clears or sets the write permissions); FALSE when the path is missing.
BOOL SetFileAttributesA(const char* path, DWORD attributes);
BOOL DeleteFileA(const char* path);  // files only; a folder answers FALSE
BOOL CopyFileA(const char* source, const char* target, BOOL failIfExists);
BOOL MoveFileA(const char* source, const char* target);
BOOL CreateDirectoryA(const char* path, void* securityAttributes = nullptr);
BOOL RemoveDirectoryA(const char* path);  // empty folders only
// The private temporary folder of the process, ending with '/' (see temp.h); the length written,
// or the length needed (with the terminator) when the buffer is too small.
DWORD GetTempPathA(DWORD bufferLength, char* buffer);
// Creates a new empty file "<up to 3 prefix chars><hex number>.tmp" in folder and writes its path
// (at most MAX_PATH bytes with the terminator) into tempFileName; with unique 0 the number is
// chosen so that the file is new. Answers the number used, 0 on failure.
UINT GetTempFileNameA(const char* folder, const char* prefix, UINT unique, char* tempFileName);
// Milliseconds since an unspecified start (monotonic), wrapping at 2^32.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
// errno of the calling thread's last failed call.
DWORD GetLastError();

namespace zentrix::win32 {

struct FolderEntry {
  std::string name;  // without the folder
  DWORD attributes;
};
// The entries of a folder ("." and ".." excluded), in name order; false when it cannot be listed.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);
bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);

}  // namespace zentrix::win32
