#pragma once
// The measuring hooks' edit: the first item of the menu is renamed through the link panel's logic,
// as the user does it (select the item, type the text, leave the box). False when the menu has no
// item.
#include <string>

namespace zentrix::editor {
class CMainFrame;
}

namespace zentrix::editor::hooks {

bool RenameFirstItem(CMainFrame& frame, const std::string& text);

}  // namespace zentrix::editor::hooks
