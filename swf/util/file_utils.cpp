/*
 * Path, file-name and folder helpers over this system's '/'-separated paths, through Win32-style
 * calls. The name helpers split a path's text at its last '/' or '\\' and last '.'; CombinePath
 * and MakeRandomFileName turn stored names into native ones and normalise them; the module and
 * temp folders are found once and cached; the rest create, copy, empty and remove files and
 * folders.
 */
#include "swf/util/file_utils.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/files.h"
#include "platform/win32/module.h"
#include "platform/win32/path.h"
#include "platform/win32/temp.h"

namespace {

bool IsSeparator(char ch) {
  return ch == '/' || ch == '\\';
}

int LastSeparator(const CString& path) {
  for (int i = path.GetLength() - 1; i >= 0; --i)
    if (IsSeparator(path[i])) return i;
  return -1;
}

std::string Text(const char* text) {
  return text ? text : "";
}

// Resolves "." and "..", drops empty components; keeps a leading '/' (or "//" for a host path).
// Only '/' separates: the path is this system's.
std::string Normalize(const std::string& native) {
  const bool absolute = !native.empty() && native[0] == '/';
  const bool host = native.size() > 1 && native[0] == '/' && native[1] == '/';
  std::vector<std::string> parts;
  std::size_t pos = 0;
  // pos <= size lets the last component be read, even an empty one after a trailing '/'. Examples:
  // "/a/./b/../c" gives "/a/c", "a/../../x" keeps one ".." and gives "../x", "/.." gives "/", and
  // "a/.." gives ".".
  while (pos <= native.size()) {
    std::size_t next = native.find('/', pos);
    if (next == std::string::npos) next = native.size();
    std::string part = native.substr(pos, next - pos);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = next + 1;
  }
  std::string out = host ? "//" : (absolute ? "/" : "");
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  if (out.empty() && !native.empty()) out = ".";
  return out;
}

}  // namespace

CString GetModuleFolder() {
  // Computed on the first call and kept: the part before the last '/' of the module holding this
  // function, empty when it has none.
  static const CString folder = [] {
    std::string path = zentrix::win32::ModulePathOf(reinterpret_cast<const void*>(&GetModuleFolder));
    std::size_t slash = path.rfind('/');
    return CString(slash == std::string::npos ? std::string() : path.substr(0, slash));
  }();
  return folder;
}

CString GetTempFolder() {
  static const CString folder(zentrix::win32::PrivateTempFolder());
  return folder;
}

CString CombinePath(const char* fileName, const char* folder) {
  // The folder is a path of this system, kept as it is; a name relative to it may have been
  // written on Windows.
  const std::string name = zentrix::win32::StoredPathToNative(Text(fileName));
  const std::string base = folder ? std::string(folder) : GetModuleFolder().str();
  if (name.empty() && base.empty()) return CString();
  if (!name.empty() && name[0] == '/') return CString(Normalize(name));
  if (name.empty()) return CString(Normalize(base));
  if (base.empty()) return CString(Normalize(name));
  return CString(Normalize(base + "/" + name));
}

CString GetFileTitleFromPath(const char* path) {
  CString text(path);
  int dot = text.ReverseFind('.');
  int separator = LastSeparator(text);
  // Example: "dir/name.ext" has separator 3 and dot 8 and gives "name"; a dot only in the folder
  // part, as in "a.b/c", gives an empty title.
  if (dot < 0 || dot < separator) return CString();
  return text.Mid(separator + 1, dot - separator - 1);
}

CString GetFileNameFromPath(const char* path) {
  CString text(path);
  return text.Mid(LastSeparator(text) + 1);
}

CString GetFileExtension(const char* path, bool lowerCase) {
  CString text(path);
  int dot = text.ReverseFind('.');
  if (dot < 0) return CString();
  CString extension = text.Mid(dot + 1);
  if (lowerCase) extension.MakeLower();
  return extension;
}

CString GetFileTitle(const char* path) {
  CString text(path);
  int dot = text.ReverseFind('.');
  int separator = LastSeparator(text);
  // Unlike GetFileTitleFromPath, a path without a dot comes back whole, and a dot only in the
  // folder part gives the name after the last separator.
  if (dot < 0) return text;
  if (dot > separator) return text.Mid(separator + 1, dot - separator - 1);
  return text.Mid(separator + 1);
}

CString GetFolderFromPath(const char* path) {
  CString text(path);
  int separator = LastSeparator(text);
  return separator >= 1 ? text.Left(separator) : text;
}

CString ReplaceFileExtension(const char* path, const char* extension) {
  CString text(path);
  int dot = text.ReverseFind('.');
  if (dot >= 1) return text.Left(dot + 1) + extension;
  return text + extension;
}

CString CreateTempFileName(const char* prefix) {
  CString folder = GetTempFolder();
  if (folder.IsEmpty()) return CString();
  char name[MAX_PATH];
  if (!GetTempFileNameA(folder, prefix ? prefix : "", 0, name)) return CString();
  return CString(name);
}

CString MakeNumberedFileName(const char* folder, const char* prefix, const char* extension) {
  // The folder is cut to MAX_PATH characters; without one, the temp folder is used, or the module
  // folder when the temp folder is empty.
  std::string base = folder ? Text(folder).substr(0, MAX_PATH) : std::string();
  if (!folder) base = GetTempFolder().IsEmpty() ? GetModuleFolder().str() : GetTempFolder().str();
  if (base.empty() || base.back() != '/') base += '/';
  const char* start = prefix ? prefix : "~";
  const char* ending = extension ? extension : "tmp";
  CString candidate;
  for (int n = 0;; ++n) {
    // Example: base "/tmp/" with no prefix or extension tries "/tmp/~0.tmp", then "/tmp/~1.tmp"
    // and on; at 0x7FFFFFFF the candidate is returned even if it exists, so the loop ends.
    candidate.Format("%s%s%d.%s", base.c_str(), start, n, ending);
    if (n == 0x7FFFFFFF || !zentrix::win32::PathExists(candidate.str())) return candidate;
  }
}

int MakeRandomFileName(const char* folder, const char* prefix, const char* extension, CString& outPath) {
  outPath.Empty();
  std::string base = Text(folder);
  if (base.empty()) base = GetTempFolder().str();
  if (base.empty() || base.size() > MAX_PATH) return 0;
  std::string start = Text(prefix);
  if (!start.empty()) start += "_";
  // The prefix and its '_' share eight characters with the random letters: "ab" gives "ab_" and
  // five letters; a prefix of seven or more characters gives 0.
  const int letters = 8 - static_cast<int>(start.size());
  if (letters < 1) return 0;
  std::minstd_rand random(GetTickCount());
  for (int attempt = 0; attempt < 32767; ++attempt) {
    unsigned long r = random();
    std::string name = start;
    for (int i = 0; i < letters; ++i) {
      int d = static_cast<int>(r % 36);
      r /= 36;
      name += static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
    }
    name += ".";
    name += Text(extension);
    CString path = CombinePath(name.c_str(), base.c_str());
    if (!zentrix::win32::PathExists(path.str())) {
      outPath = path;
      return 1;
    }
  }
  return 0;
}

int ClearReadOnly(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  // Only the read-only bit is cleared; the other attributes are kept. 0 when the attributes cannot
  // be read.
  return SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
}

int RemoveFile(const char* path, bool clearReadOnly) {
  if (clearReadOnly) ClearReadOnly(path);
  return DeleteFileA(path);
}

int RemoveFolder(const char* path, bool clearReadOnly) {
  if (clearReadOnly) ClearReadOnly(path);
  return RemoveDirectoryA(path);
}

int CopyFileRetry(const char* source, const char* target, bool failIfExists, bool clearReadOnly) {
  // The read-only bit is cleared only when the target exists; a failing copy is tried three times,
  // 1 ms apart.
  if (clearReadOnly && GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES) ClearReadOnly(target);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (CopyFileA(source, target, failIfExists)) return 1;
    Sleep(1);
  }
  return 0;
}

ULONGLONG GetFileSizeByPath(const char* path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return 0;
  try {
    // SeekToEnd answers the new position, which is the file's size; a file that cannot be opened
    // or a CFile exception gives 0.
    return file.SeekToEnd();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

LONGLONG CopyStreamBytes(CFile* destination, CFile* source, LONGLONG count, UINT bufferSize) {
  if (!destination || !source || bufferSize == 0) return 0;
  std::vector<BYTE> buffer(bufferSize);
  LONGLONG total = 0;
  LONGLONG remaining = count;
  // A negative count copies until Read answers 0; otherwise at most count bytes. The answer is the
  // number copied, less than count when the source ends first.
  while (count < 0 || remaining > 0) {
    UINT want = count < 0 ? bufferSize : static_cast<UINT>(std::min<LONGLONG>(bufferSize, remaining));
    UINT got = source->Read(buffer.data(), want);
    if (got == 0) break;
    destination->Write(buffer.data(), got);
    total += got;
    remaining -= got;
  }
  return total;
}

int IsValidPath(const char* path) {
  std::string text = zentrix::win32::ToNativePath(Text(path));
  // Only absolute native paths pass; a host path starting "//" needs at least five characters, as
  // in "//a/b". From the third character on, control characters, a doubled '/' and any of :*?"<>|
  // give 0.
  if (text.size() < 2 || text[0] != '/') return 0;
  if (text[1] == '/' && text.size() < 5) return 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch < 32) return 0;
    if (ch == '/' && text[i - 1] == '/') return 0;
    if (std::string_view(":*?\"<>|").find(static_cast<char>(ch)) != std::string_view::npos) return 0;
  }
  return 1;
}

int IsValidFileName(const char* name) {
  std::string text = Text(name);
  if (text.empty()) return 0;
  return text.find_first_of("\\/:*?\"<>|") == std::string::npos ? 1 : 0;
}

int CreateFolderPath(const char* path) {
  if (!IsValidPath(path)) return 0;
  std::string text = zentrix::win32::ToNativePath(Text(path));
  // Each prefix ending before a '/' is created when missing, shortest first: for "/a/b" the empty
  // prefix is skipped, then "/a" and "/a/b" are made. A host path starts its search after the
  // leading "//".
  std::size_t pos = (text.size() > 1 && text[1] == '/') ? 2 : 0;
  for (;;) {
    std::size_t next = text.find('/', pos);
    std::string prefix = next == std::string::npos ? text : text.substr(0, next);
    if (!prefix.empty() && GetFileAttributesA(prefix.c_str()) == INVALID_FILE_ATTRIBUTES &&
        !CreateDirectoryA(prefix.c_str()))
      return 0;
    if (next == std::string::npos) return 1;
    pos = next + 1;
  }
}

int EnsureFolder(const char* path) {
  if (!IsValidPath(path)) return 0;
  if (zentrix::win32::IsFolder(Text(path))) return 1;
  return CreateFolderPath(path);
}

int FolderHasNoFiles(const char* folder) {
  std::vector<zentrix::win32::FolderEntry> entries;
  if (!zentrix::win32::ListFolder(Text(folder), entries)) return 0;
  for (const auto& entry : entries)
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  return 1;
}

int DeleteFilesInFolder(const char* folder, bool) {
  std::vector<zentrix::win32::FolderEntry> entries;
  const std::string base = zentrix::win32::ToNativePath(Text(folder));
  if (zentrix::win32::ListFolder(base, entries))
    for (const auto& entry : entries) DeleteFileA((base + "/" + entry.name).c_str());
  return 1;
}

void DeleteTree(const char* path) {
  const std::string base = zentrix::win32::ToNativePath(Text(path));
  std::error_code ignored;
  // A link is removed itself, never followed out of the tree.
  if (std::filesystem::is_symlink(base, ignored) ||
      GetFileAttributesA(base.c_str()) != FILE_ATTRIBUTE_DIRECTORY) {
    SetFileAttributesA(base.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(base.c_str());
    return;
  }
  std::vector<zentrix::win32::FolderEntry> entries;
  if (zentrix::win32::ListFolder(base, entries)) {
    for (const auto& entry : entries) {
      // Names beginning with '.' are passed over, which keeps "." and ".." from sending the walk
      // back up.
      if (entry.name[0] == '.') continue;
      const std::string child = base + "/" + entry.name;
      // Only entries whose attributes are exactly FILE_ATTRIBUTE_DIRECTORY are descended into; the
      // others have their attributes reset to normal first so that a read-only file can be
      // deleted.
      if (entry.attributes == FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTree(child.c_str());
      } else {
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    }
  }
  RemoveDirectoryA(base.c_str());
}
