#pragma once
// Figures of this program's processes from /proc, for the measuring hooks (edit rounds, idle
// cost): resident size and CPU time of a process, and the processes started below one (the
// player's).
#include <map>
#include <string>
#include <vector>

namespace zentrix::editor::hooks {

double ResidentMegabytes(const std::string& pid);
// User and system time the process has used so far, in seconds; 0 when it is gone.
double CpuSeconds(const std::string& pid);
// The processes started below `pid`, depth first.
std::vector<std::string> Descendants(const std::string& pid);
// CPU seconds of `pid` and of the processes below it.
double CpuSecondsWithDescendants(const std::string& pid);
// CPU seconds of `pid` (as "editor") and of the processes below it, by ProcessKind ("other" for
// a process without one).
std::map<std::string, double> CpuSecondsByKind(const std::string& pid);
// What a process below the program is for, as the player names its processes
// (flashplayer::PlayerProcessKind); "" for a process that is none of the player's.
std::string ProcessKind(const std::string& pid);
// Resident kilobytes of each mapping of a process (/proc/PID/smaps), keyed by what it maps: the
// file or the kernel's name ("[heap]", "[stack]"), or "anon@<region>xxxxxxxx" for the anonymous
// mappings of one 4 GB region.
std::map<std::string, long> ResidentKilobytesByMapping(const std::string& pid);

}  // namespace zentrix::editor::hooks
