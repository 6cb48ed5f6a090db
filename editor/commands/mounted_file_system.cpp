#include "editor/commands/mounted_file_system.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>

namespace zentrix::editor {

std::string MountedFileSystemType(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return {};
  const std::string device = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
  // A line: "<id> <parent> <major:minor> <root> <mount point> <options> [optional fields] - <type>
  // <source> <super options>". The last line of the device is the mount on top.
  std::ifstream table("/proc/self/mountinfo");
  std::string type;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, numbers;
    if (!(fields >> id >> parent >> numbers) || numbers != device) continue;
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream rest(line.substr(dash + 3));
    std::string named;
    if (rest >> named) type = named;
  }
  return type;
}

}  // namespace zentrix::editor
