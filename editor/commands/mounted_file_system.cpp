#include "editor/commands/mounted_file_system.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace zentrix::editor {

namespace {

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

std::string& TablePath() {
  static std::string path;
  return path;
}

// The table read: the system's, or the one a test set.
std::string MountTablePath() {
  std::lock_guard lock(TableLock());
  return TablePath().empty() ? std::string("/proc/self/mountinfo") : TablePath();
}

// A mount point as the table writes it, its space, tab, line break and backslash as octal escapes
// ("\040"), read back.
std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t at = 0; at < field.size(); ++at) {
    const auto octal = [&field](std::size_t i) {
      return i < field.size() && field[i] >= '0' && field[i] <= '7';
    };
    if (field[at] == '\\' && octal(at + 1) && octal(at + 2) && octal(at + 3)) {
      text +=
          static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0'));
      at += 3;
    } else {
      text += field[at];
    }
  }
  return text;
}

// Whether the comma-separated options hold "ro".
bool HoldsReadOnly(const std::string& options) {
  std::istringstream each(options);
  for (std::string option; std::getline(each, option, ',');)
    if (option == "ro") return true;
  return false;
}

// Whether `folder` is `mountPoint` or lies below it.
bool Holds(const std::string& mountPoint, const std::string& folder) {
  if (mountPoint == "/" || mountPoint == folder) return true;
  return folder.size() > mountPoint.size() && folder.starts_with(mountPoint) &&
         folder[mountPoint.size()] == '/';
}

}  // namespace

MountedFileSystem FindMountedFileSystem(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return {};
  const std::string device = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
  std::error_code error;
  const std::string real = std::filesystem::canonical(folder, error).string();
  // A line: "<id> <parent> <major:minor> <root> <mount point> <options> [optional fields] - <type>
  // <source> <super options>". A later line of a mount point is a mount on top of the earlier.
  std::ifstream table(MountTablePath());
  MountedFileSystem holding;
  std::size_t holdingLength = 0;
  bool held = false;
  MountedFileSystem last;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, mountPoint, options;
    if (!(fields >> id >> parent >> numbers >> root >> mountPoint >> options) || numbers != device) continue;
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream rest(line.substr(dash + 3));
    MountedFileSystem mount;
    std::string source, superOptions;
    rest >> mount.type >> source >> superOptions;
    mount.readOnly = HoldsReadOnly(options) || HoldsReadOnly(superOptions);
    last = mount;
    const std::string point = Unescaped(mountPoint);
    if (!error && Holds(point, real) && (!held || point.size() >= holdingLength)) {
      holding = mount;
      holdingLength = point.size();
      held = true;
    }
  }
  return held ? holding : last;
}

std::string MountedFileSystemType(const std::string& folder) {
  return FindMountedFileSystem(folder).type;
}

void SetMountTableForTesting(std::string path) {
  std::lock_guard lock(TableLock());
  TablePath() = std::move(path);
}

}  // namespace zentrix::editor
