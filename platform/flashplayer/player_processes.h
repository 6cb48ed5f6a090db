#pragma once
// The processes the player starts below its host program, by what each is for: the measuring hooks
// count their memory and CPU time by kind.
#include <string>
#include <vector>

namespace zentrix::flashplayer {

// What a process below the host program is for, from its command line and its parent's (the
// arguments as /proc/PID/cmdline holds them): "renderer", "zygote", "utility", "gpu-process"; ""
// for a process that is none of the player's.
std::string PlayerProcessKind(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& parent_arguments);

}  // namespace zentrix::flashplayer
