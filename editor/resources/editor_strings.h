#pragma once
// The string-table entries of the editor's shell: start-up, the main frame's commands, the about
// box, the install checks, the picture and font dialogs, the template picker's labels. The Export,
// Publish and save-question strings (1-7, 130, 158) are the frame's: editor/commands/frame_strings.h.
#include <span>

#include "platform/ui/string_table.h"

namespace zentrix::editor {

inline constexpr UINT kIdsLegalWarning = 32;
inline constexpr UINT kIdsPreviewHint = 70;
inline constexpr UINT kIdsPreviewUnavailable = 71;
inline constexpr UINT kIdsCategory = 75;
inline constexpr UINT kIdsPictureList = 76;
inline constexpr UINT kIdsPreviewGroup = 77;
inline constexpr UINT kIdsShowType = 79;
inline constexpr UINT kIdsShowAll = 80;
inline constexpr UINT kIdsShowHorizontal = 81;
inline constexpr UINT kIdsShowVertical = 82;
inline constexpr UINT kIdsDocumentTemplate = 128;
inline constexpr UINT kIdsNoEffects = 132;
inline constexpr UINT kIdsNoTemplates = 133;
inline constexpr UINT kIdsWidthLabel = 145;
inline constexpr UINT kIdsHeightLabel = 146;
inline constexpr UINT kIdsNotShowImage = 147;
inline constexpr UINT kIdsImagePreview = 148;
inline constexpr UINT kIdsPixel = 149;
inline constexpr UINT kIdsPlayerMissing = 156;

std::span<const ui::StringEntry> EditorShellStrings();
// Adds EditorShellStrings() and the command prompts ("prompt\ntooltip" under each command id) to
// the program's string table; safe to call any number of times.
void RegisterEditorShellStrings();

}  // namespace zentrix::editor
