#pragma once
// Where the items of a menu show on the stage, by the rules of the menu's base class
// (CMenuBase.MakingRootMenu and OpenSubmenu): the top-level items from the margins, in a row when
// the root-menu set is horizontal, else in a column, each one its width or height and its spacing
// after the one before; a submenu beside its item when the item's subshowPos is "right", else below
// it, moved by the first sub item's offsets (offsetRoot_* under a top-level item, offsetItems_*
// deeper), its items laid out by the submenu set in the same way. The template thumbnails draw
// from it and the tests find items by it.
#include <vector>

#include "menu/data/menu_data.h"

namespace zentrix::menu {

// One item's box in stage pixels, with every submenu above it open.
struct ItemBox {
  const CMenuItem* item = nullptr;
  const CMenuItem* opener = nullptr;  // the item whose submenu holds it; null at the top level
  int level = 1;                      // 1 for the top-level items
  double x = 0, y = 0, width = 0, height = 0;
};

// Every item of the menu data with every submenu open: the top-level items in order, then the
// items of each submenu in order, the submenus in the order their items were laid out. Empty
// without items or without the three property sets.
std::vector<ItemBox> LayOutMenu(const CMenuData& data);

}  // namespace zentrix::menu
