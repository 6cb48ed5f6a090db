#pragma once
// The recent-file list: the project files last opened or saved, newest first, kept in the
// program's settings. The editor's menus do not show it; it is only kept.
#include <cstddef>
#include <vector>

#include "platform/mfc/cstring.h"

namespace zentrix::editor {

// The program's settings store, by section and entry (the Qt program keeps them with QSettings
// under the organisation "Velko").
class IProfileStore {
 public:
  virtual ~IProfileStore() = default;
  // The stored text; `fallback` when there is none.
  virtual CString GetProfileString(const char* section, const char* entry, const CString& fallback) const = 0;
  // Stores the text; an empty text removes the entry.
  virtual void WriteProfileString(const char* section, const char* entry, const CString& value) = 0;
};

// The organisation the settings are kept under.
inline constexpr const char* kProfileKey = "Velko";
// How many files the list keeps.
inline constexpr std::size_t kRecentFileCount = 4;

class CRecentFileList {
 public:
  // Section "Recent File List", entries "File1" to "File<size>".
  static constexpr const char* kSection = "Recent File List";

  CRecentFileList(IProfileStore& store, std::size_t size = kRecentFileCount) : store_(store), size_(size) {}

  // Reads the list from the store (empty entries are skipped).
  void ReadList();
  // Puts the file's absolute path first (once: an entry already there moves up); the oldest beyond
  // the size goes. An empty path is not a file and changes nothing. The store is written at once.
  void Add(const CString& path);
  const std::vector<CString>& Entries() const { return entries_; }
  std::size_t Size() const { return size_; }

 private:
  void WriteList() const;

  IProfileStore& store_;
  std::size_t size_;
  std::vector<CString> entries_;
};

}  // namespace zentrix::editor
