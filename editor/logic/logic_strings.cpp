/*
 * Holds the English texts of the editor logic's string ids and hands them to the program's string
 * table. EditorLogicStrings returns a span over the static array, so it stays valid for the
 * program's lifetime; RegisterEditorLogicStrings passes that span to ui::RegisterStrings.
 */
#include "editor/logic/logic_strings.h"

namespace zentrix::editor {
namespace {

// Each entry pairs an id from logic_strings.h with its text. kIdsPictureMissing is a printf-style
// format taking one string for %s; kIdsIntegerRange takes two ints and kIdsNumberRange two
// doubles.
constexpr ui::StringEntry kLogicStrings[] = {
    {kIdsDescribeLink,
     "Specifies the link of the menu item. Give each item the address of a page, beginning with "
     "\"http://\"; it opens when the item is clicked."},
    {kIdsDescribeText, "Specifies the text of the menu item."},
    {kIdsDescribeTarget, "Specifies the frame or window in which the linked page should load."},
    {kIdsTipAddItem, "Add new item"},
    {kIdsTipAddSubitem, "Add subitem"},
    {kIdsTipDelete, "Delete selected item"},
    {kIdsTipDeleteAll, "Delete all items"},
    {kIdsTipMoveUp, "Move item up"},
    {kIdsTipMoveDown, "Move item down"},
    {kIdsConfirmDeleteAll, "Are you sure to delete all of the items?"},
    {kIdsPictureMissing, "The file \"%s\" does not exist!"},
    {kIdsNotAPicture, "Failed to open this file as a picture!"},
    {kIdsItemPanelHeading, "  Menu Item Properties"},
    {kIdsLabelText, "Text:"},
    {kIdsLabelLink, "Link:"},
    {kIdsLabelTarget, "Target:"},
    {kIdsPropertyPanelHeading, "  Menu General Properties"},
    {kIdsTreeHeading, "  Menu Struct"},
    {kIdsColourOther, "Other..."},
    {kIdsColourDefault, "Default"},
    {kIdsGroupGeneral, "General"},
    {kIdsGroupRootMenu, "Root Menu"},
    {kIdsGroupSubmenu, "Submenu"},
    {kIdsSubGroupBackgroundImage, "Background Image"},
    {kIdsSubGroupText, "Text"},
    {kIdsConfirmDelete, "Are you sure to delete this menu item?"},
    {kIdsIntegerRange, "Please input an integer range of %d and %d! "},
    {kIdsNumberRange, "Please input a number range of %6.1lf and %6.1lf!"},
};

}  // namespace

std::span<const ui::StringEntry> EditorLogicStrings() {
  return kLogicStrings;
}

void RegisterEditorLogicStrings() {
  ui::RegisterStrings(EditorLogicStrings());
}

}  // namespace zentrix::editor
