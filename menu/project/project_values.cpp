/*
 * Replaces a style 1 project's unusable values and, if any were replaced, shows one warning naming
 * the shortened file path, followed by the refused values.
 */
#include "menu/project/project_values.h"

#include <vector>

#include "menu/config/config_numbers.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

namespace zentrix::menu {

bool ReplaceUnusableProjectValues(CMenuData& data, const CString& path) {
  if (data.style != 1) return false;
  const std::vector<RefusedValue> refused = ReplaceUnusableValues(data);
  // No box appears when nothing was refused.
  if (refused.empty()) return false;
  zentrix::ui::ShowMessageBox(
      RefusedValuesText(
          zentrix::ui::FormatText(
              "The project file \"%s\" gives values that cannot be used; these are used instead:",
              zentrix::ui::PathExcerpt(path.view()).c_str()),
          refused),
      MB_OK | MB_ICONWARNING);
  return true;
}

}  // namespace zentrix::menu
