/*
 * Remembers, for a file as stat saw it, how counting its movie body ended, so that a later check
 * with any cap can reuse the count. Both entry points work on the one shared Memo under its mutex.
 * RememberInflatedLength keeps one entry per path, puts the newest first and drops the least
 * recently used past kInflatedLengthsKept. RecallInflatedLength moves a hit to the front, then
 * Answer fits the count to the cap asked.
 */
#include "platform/flashplayer/inflated_length_memo.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <tuple>

namespace zentrix::flashplayer {

namespace {

// Any change in size or times makes a different key, so an old count never matches a rewritten
// file.
struct FileKey {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  std::int64_t changed = 0;

  bool operator==(const FileKey& other) const {
    return std::tie(device, inode, size, modified, changed, path) ==
           std::tie(other.device, other.inode, other.size, other.modified, other.changed, other.path);
  }
};

std::int64_t Nanoseconds(const timespec& time) {
  // For example, 2 s and 5 ns give 2'000'000'005.
  return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileKey KeyOf(const std::string& path, const struct stat& info) {
  return {path, info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

struct Memo {
  std::mutex lock;
  std::list<std::pair<FileKey, InflatedLength>> recent;  // most recent first
};

Memo& TheMemo() {
  static Memo memo;
  return memo;
}

// Example: a whole count of 100 bytes with 50 of pictures gives pastCap at cap 120, since 50 > 120
// - 100, and is returned unchanged at cap 200.
std::optional<InflatedLength> Answer(const InflatedLength& known, std::uint64_t cap) {
  if (known.end == InflatedLength::End::pastCap) {
    // A count stopped at a smaller cap says nothing about a larger one, so the body must be
    // counted again.
    if (cap > known.bytes) return std::nullopt;
    return InflatedLength{InflatedLength::End::pastCap, cap, {}, known.pictures};
  }
  if (known.bytes > cap) return InflatedLength{InflatedLength::End::pastCap, cap, {}, 0};
  if (known.pictures > cap - known.bytes)
    return InflatedLength{InflatedLength::End::pastCap, cap, {}, known.pictures};
  return known;
}

}  // namespace

std::optional<InflatedLength> RecallInflatedLength(const std::string& path, const struct stat& info,
                                                   std::uint64_t cap) {
  const FileKey key = KeyOf(path, info);
  Memo& memo = TheMemo();
  const std::lock_guard<std::mutex> hold(memo.lock);
  const auto found = std::find_if(memo.recent.begin(), memo.recent.end(),
                                  [&](const auto& entry) { return entry.first == key; });
  if (found == memo.recent.end()) return std::nullopt;
  // The splice leaves found valid, so it can still be read after the move.
  memo.recent.splice(memo.recent.begin(), memo.recent, found);
  return Answer(found->second, cap);
}

void RememberInflatedLength(const std::string& path, const struct stat& info, const InflatedLength& length) {
  FileKey key = KeyOf(path, info);
  Memo& memo = TheMemo();
  const std::lock_guard<std::mutex> hold(memo.lock);
  // One entry per path: an older answer for the same path is of a file that has changed since.
  memo.recent.remove_if([&](const auto& entry) { return entry.first.path == key.path; });
  memo.recent.emplace_front(std::move(key), length);
  // The last entry is the least recently used.
  if (memo.recent.size() > kInflatedLengthsKept) memo.recent.pop_back();
}

}  // namespace zentrix::flashplayer
