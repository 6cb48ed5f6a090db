#pragma once
// What is told when the folder a file is to be written in cannot take it: it is missing, it is not
// a folder, or no file can be made in it; and when the folder took the new file but the file it was
// to replace refused it. Save, Export and Publish tell the same texts, each with
// its own word: "<path> cannot be saved: ...", "... cannot be exported: ...", "... cannot be
// published: ...". Paths are quoted by excerpt; a path whose name is a symbolic link is told by the
// folder the link leads into, where the file would be written.
#include <string>

#include "platform/mfc/cstring.h"

namespace zentrix::editor {

// The words after "cannot be" for each use.
inline constexpr const char* kSavedWord = "saved";
inline constexpr const char* kExportedWord = "exported";
inline constexpr const char* kPublishedWord = "published";

// Tells why a file cannot be saved at `path` when its folder is not there: "<path> cannot be
// saved: the folder <folder> does not exist." (or "... <folder> is not a folder."); for a symbolic
// link, broken, into a folder that is not there: "<path> cannot be saved: it is a symbolic link to
// <file>, and the folder <folder> does not exist." True when it told that, false (telling nothing)
// when the folder is there. Looks only.
bool TellMissingSaveFolder(const CString& path);

// Tells why a file cannot be saved at `path` when its folder is there but no file can be made in it
// (`osError`, the failed save's: permission denied, a read-only file system, a folder of the
// system's that takes no files): "<path> cannot be saved: no file can be made in the folder
// <folder> (<reason>)."; true when it told that, false (telling nothing) for another error.
bool TellUnwritableSaveFolder(const CString& path, int osError);

// Tells why a save failed at its start (`osError`: permission denied) when the folder would take a
// new file but the file the path leads to is one this user may not write (read-only to them): the
// file is what refused, as TellUnplacedSaveFile tells it. True when it told that, false (telling
// nothing) otherwise: then the folder, or another fault, is what refused. Looks only.
bool TellUnwritableSaveFile(const CString& path, int osError);

// Tells why a save failed once its new contents were complete but could not be put in the place
// of the file `path` leads to (`osError`, that step's: the file is unchangeable, a mount point ...):
// "<path> cannot be saved: the file cannot be replaced (<reason>)."; through a symbolic link:
// "<path> cannot be saved: it is a symbolic link to <file>, which cannot be replaced (<reason>).";
// when no file was there: "... the folder <folder> does not let the file take its name (<reason>).";
// when the folder refused (`folderRefused`, CReplacingFile::FolderRefusedPlacing: it lets files be
// made but not renamed or removed): "... the folder <folder> does not let the new file take the
// place of the old one (<reason>)." (menu/jobs/unplaced_file.h words these).
void TellUnplacedSaveFile(const CString& path, int osError, bool folderRefused = false);

// Tells, before anything is written, that no file can be made in the folder of `path` (`word`: what
// the file cannot be, kSavedWord ...): a folder on the system's devices file system (devtmpfs, or
// the one of /dev; links followed), where what is written lives in memory until the system starts
// again: "<path> cannot be <word>: the folder <folder> holds the system's devices, not files.\n
// Choose another folder."; a folder of the system's own (/proc, /sys, /dev/pts), one on a read-only
// file system or one this user may not write in: "<path> cannot be <word>: no file can be made in
// the folder <folder> (<reason>).\nChoose another folder." A file system mounted below /dev for
// files (/dev/shm) is a folder like others. True when it told that; false (telling nothing) when a
// file may be made there, or when the folder is not there (TellMissingSaveFolder tells that). Looks
// only.
bool TellFolderTakesNoFile(const CString& path, const char* word);

}  // namespace zentrix::editor
