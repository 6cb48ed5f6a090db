/*
 * Gathers the private files that write steps could not remove and turns them into one message.
 * NoteLeftBehind appends a path and errno from each win32::SiblingTempFile, and LeftBehindText
 * renders the collected list, singly or as a capped list.
 */
#include "menu/jobs/left_behind.h"

#include <algorithm>
#include <system_error>

#include "platform/ui/excerpt.h"
#include "platform/win32/replace_file.h"

namespace zentrix::menu {

void NoteLeftBehind(const win32::SiblingTempFile& file, std::vector<LeftBehindFile>& left) {
  if (!file.LeftBehind().empty()) left.push_back({file.LeftBehind(), file.LeftBehindError()});
}

std::string LeftBehindText(const std::vector<LeftBehindFile>& left) {
  const auto reason = [](const LeftBehindFile& file) {
    return std::generic_category().message(file.osError);
  };
  if (left.empty()) return std::string();
  if (left.size() == 1)
    return std::string(kLeftBehindFile) + ui::PathExcerpt(left[0].path) + ": it could not be removed (" +
           reason(left[0]) + ").";
  std::string text = "The files written for it stay, as they could not be removed:";
  // With 13 files, listed is 10: ten lines are written and then "... and 3 more."
  const std::size_t listed = std::min(left.size(), kLeftBehindListed);
  for (std::size_t i = 0; i < listed; ++i)
    text += "\n" + ui::PathExcerpt(left[i].path) + " (" + reason(left[i]) + ")";
  if (left.size() > listed) text += "\n... and " + std::to_string(left.size() - listed) + " more.";
  return text;
}

}  // namespace zentrix::menu
