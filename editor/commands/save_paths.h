#pragma once
// The paths that the save dialogs' answers become.
#include "platform/mfc/cstring.h"

namespace zentrix::editor {

// The chosen path with the default extension ("*.swf", ".swf" or "swf") added when its file name
// has no dot; a name with an extension, or an empty default, keeps the path as it is.
CString WithDefaultExtension(const CString& path, const CString& defaultExtension);

}  // namespace zentrix::editor
