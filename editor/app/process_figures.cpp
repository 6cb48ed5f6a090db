#include "editor/app/process_figures.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace zentrix::editor {

double ResidentMegabytes(const std::string& pid) {
  std::ifstream statm("/proc/" + pid + "/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double CpuSeconds(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The name in parentheses may hold spaces: the fields are counted after its closing one.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  double ticks = 0;
  // State is field 3 of the line; utime and stime are fields 14 and 15.
  for (int index = 3; index <= 15 && fields >> field; ++index)
    if (index == 14 || index == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

namespace {
void AddDescendants(const std::string& pid, std::vector<std::string>& found) {
  std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
  std::string child;
  while (children >> child) {
    found.push_back(child);
    AddDescendants(child, found);
  }
}
}  // namespace

std::vector<std::string> Descendants(const std::string& pid) {
  std::vector<std::string> found;
  AddDescendants(pid, found);
  return found;
}

}  // namespace zentrix::editor
