#pragma once
// The paths that the save dialogs' answers become.
#include "platform/mfc/cstring.h"

namespace zentrix::editor {

// The chosen path with the default extension ("*.swf", ".swf" or "swf") added when its file name
// has no dot; a name with an extension, or an empty default, keeps the path as it is.
CString WithDefaultExtension(const CString& path, const CString& defaultExtension);

// Whether a save dialog may answer `path` (the name chosen, its default extension added): a new
// name may; an existing regular file (or a link to one) may when the user answers Yes to
// "... already exists. Do you want to replace it?"; anything else (a folder, a pipe, a device, a
// socket) is never replaced nor asked about as a file: one message names it and why, and the answer
// is false. Never waits on what it looks at.
bool ConfirmSaveTarget(const CString& path);

}  // namespace zentrix::editor
