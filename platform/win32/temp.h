#pragma once
// Temporary files live in a private folder of the process: created on first use with mode 0700
// under $TMPDIR (or /tmp when unset or unusable), named "zentrix-XXXXXX", and removed with
// everything in it when the process exits. Each deliverable (libravlin.so, the program) has its own.
// Folders of processes killed before their exit are removed by the next one (temp_folders.h).
#include <string>

namespace zentrix::win32 {

// The folder, ending with '/'; empty when no folder could be made.
std::string PrivateTempFolder();

}  // namespace zentrix::win32
