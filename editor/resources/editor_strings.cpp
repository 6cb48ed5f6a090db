/*
 * Supplies the shell's fixed string table and registers it together with texts drawn from the
 * command table. A registration adds the fixed entries first. It then builds one "prompt\ntooltip"
 * text for each command that has either part, keeps those texts in a function-local static, and
 * registers entries that point at them under the command ids.
 */
#include "editor/resources/editor_strings.h"

#include <string>
#include <vector>

#include "editor/resources/editor_commands.h"

namespace zentrix::editor {

namespace {

constexpr ui::StringEntry kStrings[] = {
    {kIdsLegalWarning,
     "Warning: This computer program is protected by copyright law and international treaties. Unauthorized "
     "reproduction or distribution of this program, or any portion of it, may result in severe civil and "
     "criminal penalties, and will be prosecuted to the maximum extent possible under the law."},
    {kIdsPreviewHint, "\n\n\n\n Click on image files to preview!"},
    {kIdsPreviewUnavailable, "\n\n\n\n       Preview unavailable!"},
    {kIdsCategory, "Category"},
    {kIdsPictureList, "Picture List"},
    {kIdsPreviewGroup, "Preview"},
    {kIdsShowType, "Show type:"},
    {kIdsShowAll, "All"},
    {kIdsShowHorizontal, "Horizontal"},
    {kIdsShowVertical, "Vertical"},
    {kIdsDocumentTemplate, "Zentrix\n\nMenu\nZentrix Project(.vqz)\n.vqz\nMenu.Document\nUntitled Document"},
    {kIdsNoEffects, "%s cann't detect any effects modules, please install effects modules and try again."},
    {kIdsNoTemplates,
     "%s cann't detect any templates modules, please install templates modules and try again."},
    {kIdsWidthLabel, "Width:"},
    {kIdsHeightLabel, "Height:"},
    {kIdsNotShowImage, "Not show image"},
    {kIdsImagePreview, "Image preview"},
    {kIdsPixel, "pixel"},
    {kIdsPlayerMissing,
     "Zentrix can not run properly without the appropriate Flash Player ActiveX control. Would you like to "
     "download and install it now?"},
};

}  // namespace

std::span<const ui::StringEntry> EditorShellStrings() {
  return kStrings;
}

void RegisterEditorShellStrings() {
  ui::RegisterStrings(kStrings);
  // The command prompts: "prompt\ntooltip", as the status bar and the toolbar read them.
  static const std::vector<std::string> prompts = [] {
    std::vector<std::string> texts;
    for (const CommandInfo& command : Commands()) {
      if (command.prompt[0] == '\0' && command.tooltip[0] == '\0') continue;
      // Publish has no prompt and gives "\nPublish (Ctrl+P)"; Save as has no tooltip and ends with
      // the "\n"; Help has neither part and gets no text.
      texts.push_back(std::string(command.prompt) + "\n" + command.tooltip);
    }
    return texts;
  }();
  // The c_str pointers stored below point into the static prompts, built on the first call only,
  // so they stay valid after this function returns.
  std::vector<ui::StringEntry> entries;
  std::size_t next = 0;
  for (const CommandInfo& command : Commands()) {
    // Must skip exactly as the building of prompts did, so that next stays in step with the
    // commands; any other test would pair texts with the wrong ids or index past the end of
    // prompts.
    if (command.prompt[0] == '\0' && command.tooltip[0] == '\0') continue;
    entries.push_back({command.id, prompts[next++].c_str()});
  }
  ui::RegisterStrings(entries);
}

}  // namespace zentrix::editor
