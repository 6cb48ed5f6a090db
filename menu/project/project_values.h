#pragma once
// The property values a project file stores, checked as a template configuration's are
// (config_numbers.h): a value that cannot be used is replaced by the menu's default and told,
// naming the file, the set, the key and the value.
#include "menu/data/menu_data.h"
#include "platform/mfc/cstring.h"

namespace zentrix::menu {

// Replaces the unusable values of data read from the project file at `path` and tells them (OK
// button, warning icon). Only a style 1 project stores its values; the sets of any other style
// hold their defaults and are left alone. True when a value was replaced.
bool ReplaceUnusableProjectValues(CMenuData& data, const CString& path);

}  // namespace zentrix::menu
