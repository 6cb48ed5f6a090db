#pragma once
// The string-table entries of the item tree, the link panel and the property panel.
#include <span>

#include "platform/ui/string_table.h"

namespace zentrix::editor {

// Link panel descriptions.
inline constexpr UINT kIdsDescribeLink = 16;
inline constexpr UINT kIdsDescribeText = 18;
inline constexpr UINT kIdsDescribeTarget = 20;
// Item tree tooltips (add item, add subitem, delete, delete all, move up, move down).
inline constexpr UINT kIdsTipAddItem = 35;
inline constexpr UINT kIdsTipAddSubitem = 36;
inline constexpr UINT kIdsTipDelete = 37;
inline constexpr UINT kIdsTipDeleteAll = 38;
inline constexpr UINT kIdsTipMoveUp = 39;
inline constexpr UINT kIdsTipMoveDown = 40;
// Item tree questions.
inline constexpr UINT kIdsConfirmDeleteAll = 42;
inline constexpr UINT kIdsConfirmDelete = 144;
// Property panel messages: a missing picture, an integer and a number out of range.
inline constexpr UINT kIdsPictureMissing = 44;
inline constexpr UINT kIdsNotAPicture = 134;
inline constexpr UINT kIdsIntegerRange = 150;
inline constexpr UINT kIdsNumberRange = 151;
// Headings and labels.
inline constexpr UINT kIdsItemPanelHeading = 83;
inline constexpr UINT kIdsLabelText = 84;
inline constexpr UINT kIdsLabelLink = 85;
inline constexpr UINT kIdsLabelTarget = 86;
inline constexpr UINT kIdsPropertyPanelHeading = 87;
inline constexpr UINT kIdsTreeHeading = 88;
// Property grid: colour buttons, set groups and sub-groups.
inline constexpr UINT kIdsColourOther = 137;
inline constexpr UINT kIdsColourDefault = 138;
inline constexpr UINT kIdsGroupGeneral = 139;
inline constexpr UINT kIdsGroupRootMenu = 140;
inline constexpr UINT kIdsGroupSubmenu = 141;
inline constexpr UINT kIdsSubGroupBackgroundImage = 142;
inline constexpr UINT kIdsSubGroupText = 143;

std::span<const ui::StringEntry> EditorLogicStrings();
// Adds EditorLogicStrings() to the program's string table; safe to call any number of times.
void RegisterEditorLogicStrings();

}  // namespace zentrix::editor
