#pragma once
// The device faces a menu's labels draw in: for the root items' set and, when any item has a
// submenu, the submenus' set, the font of the set ("Arial" when it names none, as the menu classes
// take it) in the bold and italic of each of its three states (normal, over, pressed). A published
// page carries these faces only.
#include <vector>

#include "menu/data/menu_data.h"
#include "platform/flashplayer/device_fonts.h"

namespace zentrix::editor {

// Each face once, the root items' first.
std::vector<flashplayer::WantedFace> MenuLabelFaces(const CMenuData& data);

}  // namespace zentrix::editor
