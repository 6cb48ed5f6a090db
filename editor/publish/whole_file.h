#pragma once
// Writing one file of a publish whole or not at all: the bytes go to a private file beside the
// target, renamed over it once complete (CReplacingFile), so a failed write leaves an earlier
// file as it was and no file half-written under its name.
#include <string_view>

#include "platform/mfc/cstring.h"

namespace zentrix::editor {

// FALSE with the error's standard message in problem when the file cannot be written.
bool WriteWholeFile(const CString& path, std::string_view bytes, CString& problem);

}  // namespace zentrix::editor
