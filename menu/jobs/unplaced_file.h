#pragma once
// Telling why a complete new file could not take the place of the file it was written for (a save,
// an export, a publish): the folder took the new file, so what refused was either the file there
// (unchangeable, read-only to this user, a mount point) or the folder's hold on the name (a folder
// where files can be made but not renamed or removed). The one who refused is named, with the step.
#include <string>

namespace zentrix::menu {

// "the file cannot be replaced (<reason>)" when `file` is there and it refused; when the folder
// refused (`folderRefused`: it would not let the new file go either, win32::SiblingTempFile::
// FolderRefusedRename) "the folder <folder> does not let the new file take the place of the old one
// (<reason>)"; when no file is there "the folder <folder> does not let the file take its name
// (<reason>)". `osError` is the failed step's errno; the folder is quoted by excerpt. Looks only.
std::string UnplacedFileClause(const std::string& file, int osError, bool folderRefused);

// The clause above as a sentence of its own: "The file cannot be replaced (<reason>)." ...
std::string UnplacedFileSentence(const std::string& file, int osError, bool folderRefused);

}  // namespace zentrix::menu
