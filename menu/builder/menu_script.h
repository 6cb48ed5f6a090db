#pragma once
// The menu's ActionScript, generated from the menu data: the stage size, one CCurItems object per
// top-level item, one MakingSub call per sub item (depth first), every item with its text, link
// and target and the property values as positional arguments, and the call that asks the base
// clip to build the menu.
//
// Every text that comes from the menu data reaches the script as a literal that cannot end early:
// item fields and quoted property values are escaped, and a property value that is rendered
// unquoted passes only when it is a single harmless token (a number, or a name that is no keyword);
// any other value is rendered as an escaped string.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "menu/data/menu_data.h"
#include "menu/data/menu_snapshot.h"
#include "menu/properties/property_sets.h"
#include "platform/mfc/cstring.h"

namespace zentrix::menu {

// A backslash before every backslash and double quote; a line feed becomes \n and a carriage
// return \r, and other control bytes below 0x20 but the tab become \xHH, so that no text can end a
// string literal or its line. Tabs and bytes from 0x80 on pass unchanged.
CString EscapeScriptText(const CString& text);

// The text escaped and put between double quotes.
CString QuoteScriptText(const CString& text);

// A property value that goes into the script unquoted: the value itself (without surrounding white
// space) when it is a number (decimal with optional sign, fraction and exponent, or 0x hexadecimal)
// or a name that is no keyword of the language (true, false, null and undefined are taken);
// otherwise the value as a quoted, escaped string.
CString UnquotedScriptValue(const CString& value);

// "," and the value of each descriptor of the general list that the script takes (showType quoted,
// fadeSpeed unquoted), in list order, in the form the property table gives (keys ignoring case);
// other keys give nothing.
CString GenerateGeneralArgs(const CPropertySet::DescriptorList& general);

// "," and the value of each descriptor of a root-menu or submenu list whose key the script takes,
// quoted or unquoted as the property table's script form says (keys ignoring case); other keys give
// nothing.
CString GenerateItemArgs(const CPropertySet::DescriptorList& items);

// The MakingSub lines of a chain of sub items and their whole subtrees, depth first: an item of
// depth n is assigned to SubItem<n> and made by its parent's variable (parentName for depth
// `level`). The walk is iterative: any depth is generated without recursion.
CString GenerateSubItemScript(int level, const CString& parentName, const CString& propertyArgs,
                              const CMenuItem* first);

// A menu's script and what its size check needs. A property value whose script text is longer
// than a few dozen characters is set once, to a variable, before the items, and every item passes
// that variable: the script grows with the values' lengths plus the items, never with their product.
struct MenuScript {
  CString text;
  std::size_t longestItemStatement = 0;    // bytes of the longest statement that makes an item
  const CMenuItem* longestItem = nullptr;  // its item, in the data the script was made from
  std::size_t longestSharedStatement = 0;  // bytes of the longest statement that sets a value once
  std::string longestSharedKey;            // its property's key
};

// The whole script for the menu data, or for the data a snapshot was taken of (the same text).
MenuScript BuildMenuScript(const CMenuData& data);
MenuScript BuildMenuScript(const CMenuSnapshot& snapshot);
// The same for a build that may be given up: `stopped` is asked before each item's statement, and
// nothing comes back once it says stop.
std::optional<MenuScript> BuildMenuScript(const CMenuSnapshot& snapshot,
                                          const std::function<bool()>& stopped);
CString GenerateMenuScriptText(const CMenuData& data);
CString GenerateMenuScriptText(const CMenuSnapshot& snapshot);

// Why a script cannot be compiled into a movie, in words that name what the user can change:
// larger than a frame script may be (naming the size, the limit and the longest item), one item's
// statement longer than one statement may be (naming the item by an excerpt of its text and link),
// or a value set once that is; nothing when it fits.
std::optional<std::string> MenuScriptTooLarge(const MenuScript& script);

}  // namespace zentrix::menu
