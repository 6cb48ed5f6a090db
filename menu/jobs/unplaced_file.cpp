/*
 * Builds the wording for a new file that could not replace its target, choosing who refused by
 * whether the target now exists and whether the folder refused the rename.
 */
#include "menu/jobs/unplaced_file.h"

#include <sys/stat.h>

#include <system_error>

#include "platform/ui/excerpt.h"
#include "platform/win32/path.h"

namespace zentrix::menu {

std::string UnplacedFileClause(const std::string& file, int osError, bool folderRefused) {
  const std::string reason = " (" + std::generic_category().message(osError) + ")";
  struct stat info {};
  const bool there = ::stat(file.c_str(), &info) == 0;
  const std::string folder = "the folder " + ui::PathExcerpt(win32::NativeFolder(file));
  // Absence is tested first, so folderRefused does not matter when nothing is at the path.
  if (!there) return folder + " does not let the file take its name" + reason;
  if (folderRefused) return folder + " does not let the new file take the place of the old one" + reason;
  return "the file cannot be replaced" + reason;
}

std::string UnplacedFileSentence(const std::string& file, int osError, bool folderRefused) {
  std::string sentence = UnplacedFileClause(file, osError, folderRefused) + ".";
  sentence[0] = 'T';  // every clause starts with "the"
  return sentence;
}

}  // namespace zentrix::menu
