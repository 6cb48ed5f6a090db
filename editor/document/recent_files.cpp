/*
 * Keeps the recent-file list in memory, newest first, and mirrors it to the settings store as
 * entries "File1" to "File<size>". ReadList loads it; Add updates it and rewrites every entry at
 * once.
 */
#include "editor/document/recent_files.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace zentrix::editor {

namespace {

std::string EntryName(std::size_t index) {
  return "File" + std::to_string(index + 1);
}

}  // namespace

void CRecentFileList::ReadList() {
  entries_.clear();
  for (std::size_t i = 0; i < size_; ++i) {
    const CString entry = store_.GetProfileString(kSection, EntryName(i).c_str(), CString());
    if (!entry.IsEmpty() && std::find(entries_.begin(), entries_.end(), entry) == entries_.end())
      entries_.push_back(entry);
  }
}

void CRecentFileList::Add(const CString& path) {
  if (path.IsEmpty() || size_ == 0) return;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path.str(), error);
  // Entries are stored absolute and normalised, so one file reached by two relative paths is
  // listed once; when absolute fails, the path is kept as given.
  const CString entry = error ? path : CString(absolute.lexically_normal().string().c_str());
  entries_.erase(std::remove(entries_.begin(), entries_.end(), entry), entries_.end());
  entries_.insert(entries_.begin(), entry);
  if (entries_.size() > size_) entries_.resize(size_);
  WriteList();
}

void CRecentFileList::WriteList() const {
  // Slots past the list are written empty, which removes them, so a shorter list leaves no stale
  // entries.
  for (std::size_t i = 0; i < size_; ++i)
    store_.WriteProfileString(kSection, EntryName(i).c_str(), i < entries_.size() ? entries_[i] : CString());
}

}  // namespace zentrix::editor
