/*
 * Holds the menu subsystem's string-table entries as one compile-time array of id and text pairs,
 * and hands them to the program's string table once. The ids here must match those the code asks
 * for, such as the version-check and template-reset constants in menu_strings.h and the property
 * captions and descriptions. The project-file version messages carry three %d fields that are
 * filled with major, minor and build; a text with a different number of fields would not match its
 * arguments. Three local macros build the per-mouse-state descriptions and are undefined right
 * after the array.
 */
#include <array>
#include <mutex>

#include "menu/strings/menu_strings.h"

namespace zentrix::menu {
namespace {

// Each prefix ends in "when mouse is ", and an entry supplies the state. Adjacent literals join at
// compile time, so ZX_BOLD "up." becomes the single text ending in "when mouse is up.".
#define ZX_BOLD "This property enables you to set the bold font or not when mouse is "
// Used for the six italic descriptions, three mouse states under two ids each.
#define ZX_ITALIC "This property enables you to set the Italic font or not when mouse is "
// Used for the six underline descriptions, three mouse states under two ids each.
#define ZX_UNDERLINE "This property enables you to add under line or not when mouse is "

// std::to_array deduces the entry count, so adding or removing a line needs no other change. Many
// ids from 203 to 225 repeat the text of an earlier id word for word. Editing one text of such a
// pair leaves the other as it was.
constexpr std::array kMenuStrings = std::to_array<zentrix::ui::StringEntry>({
    // Project file.
    {34,
     "Zentrix version is too low to open this file that was created by Zentrix %d.%d.%d. Please install the "
     "last version and try again."},
    {185, "This file is too old to open. Please try to open it by Zentrix %d.%d.%d."},
    {45,
     "Are you sure you want to return all the attributes and menu struct to the initial value in this "
     "template?"},
    {46, "In this template,all attributes and menu struct are already the initial value."},

    // Property captions.
    {89, "Stage Width"},
    {90, "Stage Height"},
    {91, "Left Margin"},
    {92, "Top Margin"},
    {93, "Background Color"},
    {94, "Image Name"},
    {95, "Image Align(X)"},
    {96, "Image Align(Y)"},
    {97, "Image Stretch(X)"},
    {98, "Image Stretch(Y)"},
    {99, "Alpha"},
    {100, "Show Type"},
    {101, "Transparent"},
    {102, "Horizontal"},
    {103, "Width"},
    {104, "Height"},
    {105, "Font"},
    {106, "Font Size"},
    {107, "Font Color Normal"},
    {108, "Font Color Over"},
    {109, "Font Color Press"},
    {110, "Font Bold Normal"},
    {111, "Font Bold Over"},
    {112, "Font Bold Press"},
    {113, "Font Italic Normal"},
    {114, "Font Italic Over"},
    {115, "Font Italic Press"},
    {116, "Text Align(X)"},
    {117, "Text Align(Y)"},
    {118, "Under Line Normal"},
    {119, "Under Line Over"},
    {120, "Under Line Press"},
    {121, "Item Spacing(X)"},
    {122, "Item Spacing(Y)"},
    {123, "Text Offset(X)"},
    {124, "Text Offset(Y)"},
    {125, "Sub Showed Position"},
    {126, "Offset Items(X)"},
    {127, "Offset Items(Y)"},
    {135, "Offset Root Item(X)"},
    {136, "Offset Root Item(Y)"},
    {154, "Timer of fade"},

    // Property descriptions.
    {48, "This property allows you to set Flash stage width."},
    {49, "This property allows you to set Flash stage height."},
    {50, "This property allows you to set the left margin of the menu."},
    {51, "This property allows you to set the top margin of the menu."},
    {52, "This property allows you to change the background color of the flash."},
    {53, "This property allows you to choose the background image or not."},
    {54, "This property allows you to set the image horizontal position."},
    {55, "This property allows you to set the image vertical position."},
    {56, "This property allows you to enable the background image stretched horizontally or not."},
    {57, "This property allows you to enable the background image stretched vertically or not."},
    {59, "This property enables you to choose the show type (roll over or click)."},
    {60, "This property allows you to enable the root menu horizontally or not."},
    {61, "This property allows you to set the position of the submenu (down or right)."},
    {203, "This property allows you to set the position of the submenu (down or right)."},
    {62, "This property enables you to set the menu width."},
    {204, "This property enables you to set the menu width."},
    {63, "This property enables you to set the menu height."},
    {205, "This property enables you to set the menu height."},
    {64, "This property allows you to choose the font of the text."},
    {206, "This property allows you to choose the font of the text."},
    {65, "This property allows you to set the font size of the text."},
    {207, "This property allows you to set the font size of the text."},
    {66, "This property allows you to set the font color of the text when mouse is up."},
    {208, "This property allows you to set the font color of the text when mouse is up."},
    {67, "This property allows you to set the font color of the text when mouse is over."},
    {209, "This property allows you to set the font color of the text when mouse is over."},
    {69,
     "This property allows you to set transparent of the flash background(this property is valid when "
     "Zentrix "
     "is published)."},
    {152, "This property enables you to set the root items' transparency."},
    {153, "This property enables you to set the subitems' transparency."},
    {155,
     "This property allows you to set the timer of items to fade when the \"Show Type\" is \"roll over\"."},
    {186, "This property allows you to set the font color of the text when mouse is down."},
    {210, "This property allows you to set the font color of the text when mouse is down."},
    {187, ZX_BOLD "up."},
    {211, ZX_BOLD "up."},
    {188, ZX_BOLD "over."},
    {212, ZX_BOLD "over."},
    {189, ZX_BOLD "down."},
    {213, ZX_BOLD "down."},
    {190, ZX_ITALIC "up."},
    {214, ZX_ITALIC "up."},
    {191, ZX_ITALIC "over."},
    {215, ZX_ITALIC "over."},
    {192, ZX_ITALIC "down."},
    {216, ZX_ITALIC "down."},
    {193, "This property allows you to set the position of the horizontal text."},
    {217, "This property allows you to set the position of the horizontal text."},
    {194, "This property allows you to set the position of the vertical text."},
    {218, "This property allows you to set the position of the vertical text."},
    {195, ZX_UNDERLINE "up."},
    {219, ZX_UNDERLINE "up."},
    {196, ZX_UNDERLINE "over."},
    {220, ZX_UNDERLINE "over."},
    {197, ZX_UNDERLINE "down."},
    {221, ZX_UNDERLINE "down."},
    {198, "This property enables you to set the horizontal text offset on the item."},
    {222, "This property enables you to set the horizontal text offset on the item."},
    {199, "This property enables you to set the vertical text offset on the item."},
    {223, "This property enables you to set the vertical text offset on the item."},
    {200, "This property enables you to set the horizontal item spacing of the items in same level."},
    {224, "This property enables you to set the horizontal item spacing of the items in same level."},
    {201, "This property enables you to set the vertical item spacing of the items in same level."},
    {225, "This property enables you to set the vertical item spacing of the items in same level."},
    {202, "This property allows you to enable the sub menu horizontally or not."},
    {226, "This property enables you to set the horizontal offset of menus in levels."},
    {227, "This property enables you to set the vertical offset of menus in levels."},
    {228, "This property enables you to set the horizontal offset between subitem and root."},
    {229, "This property enables you to set the vertical offset between subitem and root."},
});

#undef ZX_BOLD
#undef ZX_ITALIC
#undef ZX_UNDERLINE

}  // namespace

// The span refers to the static array, so it stays valid for the program's whole run and needs no
// copy.
std::span<const zentrix::ui::StringEntry> MenuStrings() {
  return kMenuStrings;
}

// std::call_once makes repeated or concurrent calls register the entries only once. If
// RegisterStrings throws, the flag stays unset and the next call tries again.
void RegisterMenuStrings() {
  static std::once_flag once;
  std::call_once(once, [] { zentrix::ui::RegisterStrings(MenuStrings()); });
}

}  // namespace zentrix::menu
