#include "bench/editor_hooks/process_figures.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/flashplayer/player_processes.h"

namespace zentrix::editor::hooks {

double ResidentMegabytes(const std::string& pid) {
  std::ifstream statm("/proc/" + pid + "/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

namespace {
// The fields of /proc/PID/stat from the third (the state) on, in order; none when it cannot be
// read. The name in parentheses before them may hold spaces: they are counted after its closing one.
std::vector<std::string> StatFields(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return {};
  const auto close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream stream(line.substr(close + 2));
  std::vector<std::string> fields;
  for (std::string field; stream >> field;) fields.push_back(field);
  return fields;
}

// Field `index` of /proc/PID/stat, counted from 1 as proc(5) does; "" when missing.
std::string StatField(const std::vector<std::string>& fields, std::size_t index) {
  return index >= 3 && index - 3 < fields.size() ? fields[index - 3] : "";
}
}  // namespace

double CpuSeconds(const std::string& pid) {
  const std::vector<std::string> fields = StatFields(pid);
  // utime and stime are fields 14 and 15.
  double ticks = 0;
  for (std::size_t index : {14u, 15u})
    if (const std::string field = StatField(fields, index); !field.empty()) ticks += std::stod(field);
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

double CpuSecondsWithDescendants(const std::string& pid) {
  double seconds = CpuSeconds(pid);
  for (const std::string& below : Descendants(pid)) seconds += CpuSeconds(below);
  return seconds;
}

namespace {
// The arguments of a process's command line; none when it is gone.
std::vector<std::string> CommandLine(const std::string& pid) {
  std::ifstream cmdline("/proc/" + pid + "/cmdline");
  std::vector<std::string> arguments;
  for (std::string argument; std::getline(cmdline, argument, '\0');) arguments.push_back(argument);
  return arguments;
}
}  // namespace

std::string ProcessKind(const std::string& pid) {
  // The parent's pid is field 4.
  return flashplayer::PlayerProcessKind(CommandLine(pid), CommandLine(StatField(StatFields(pid), 4)));
}

std::map<std::string, double> CpuSecondsByKind(const std::string& pid) {
  std::map<std::string, double> seconds{{"editor", CpuSeconds(pid)}};
  for (const std::string& below : Descendants(pid)) {
    const std::string kind = ProcessKind(below);
    seconds[kind.empty() ? "other" : kind] += CpuSeconds(below);
  }
  return seconds;
}

std::map<std::string, long> ResidentKilobytesByMapping(const std::string& pid) {
  std::map<std::string, long> found;
  std::ifstream smaps("/proc/" + pid + "/smaps");
  std::string line;
  std::string key;
  while (std::getline(smaps, line)) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first == "Rss:") {
      long kilobytes = 0;
      fields >> kilobytes;
      found[key] += kilobytes;
      continue;
    }
    // A mapping's own line: "start-end perms offset dev inode [name]"; the other lines are
    // "Name: value" figures of the mapping above.
    if (first.empty() || first.back() == ':') continue;
    std::string perms, offset, device, inode, name;
    fields >> perms >> offset >> device >> inode;
    std::getline(fields >> std::ws, name);
    // Anonymous mappings by the 4 GB region they lie in: the player's heaps may reserve whole
    // regions and commit pieces of them, each piece a mapping of its own.
    const std::string start = first.substr(0, first.find('-'));
    key = name.empty() ? "anon@" + (start.size() > 8 ? start.substr(0, start.size() - 8) : "0") + "xxxxxxxx"
                       : name;
  }
  return found;
}

}  // namespace zentrix::editor::hooks
