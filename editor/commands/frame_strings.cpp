/*
 * Fills the string table with the main frame's dialog titles, filters, extensions and prompts
 * under the ids that frame_strings.h names. It then registers the menu folder's own strings.
 */
#include "editor/commands/frame_strings.h"

#include "menu/strings/menu_strings.h"
#include "platform/ui/string_table.h"

namespace zentrix::editor {

void RegisterFrameStrings() {
  // The entries are static constexpr, so they exist for the whole run, whatever RegisterStrings
  // keeps of them.
  static constexpr ui::StringEntry kStrings[] = {
      {kIdsFrameExportName, "Untitled.swf"},
      {kIdsFrameExportFilter, "Zentrix Project(*.swf)|*.swf||"},
      {kIdsFramePublishTitle, "Publish"},
      {kIdsFrameExportExt, "*.swf"},
      {kIdsFramePublishExt, "*.html"},
      {kIdsFrameSaveChanges, "Save changes to %s?"},
      {kIdsFrameUntitled, "Untitled"},
      {kIdsFrameExportTitle, "Export"},
      {kIdsFramePublishFilter, "All formats(*.htm;*.html)|*.htm;*.html||"},
  };
  ui::RegisterStrings(kStrings);
  menu::RegisterMenuStrings();
}

}  // namespace zentrix::editor
