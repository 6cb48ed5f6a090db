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

// Tells why a file cannot be saved at `path` when its folder is not there: "<path> cannot be
// saved: the folder <folder> does not exist." (or "... <folder> is not a folder."), both quoted by
// excerpt; true when it told that, false (telling nothing) when the folder is there. Looks only.
bool TellMissingSaveFolder(const CString& path);

// Tells why a file cannot be saved at `path` when its folder is there but no file can be made in it
// (`osError`, the failed save's: permission denied, a read-only file system, a folder of the
// system's that takes no files): "<path> cannot be saved: no file can be made in the folder
// <folder> (<reason>)." both quoted by excerpt; true when it told that, false (telling nothing) for
// another error.
bool TellUnwritableSaveFolder(const CString& path, int osError);

// Tells why a file cannot be saved at `path` when its folder is the system's devices folder (/dev,
// or a folder below it, links followed): what is written there lives in memory until the system
// starts again, beside the devices (/dev/null.vqz, a name made from /dev/null). "<path> cannot be
// saved: the folder <folder> holds the system's devices, not files." by excerpt; true when it told
// that, false (telling nothing) otherwise. Looks only.
bool TellDevicesSaveFolder(const CString& path);

}  // namespace zentrix::editor
