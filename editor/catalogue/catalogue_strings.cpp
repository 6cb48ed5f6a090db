/*
 * Holds the catalogue's message texts as id/text pairs in a constant array and registers them with
 * the program's string table. Registration also adds the template configuration's strings.
 */
#include "editor/catalogue/catalogue_strings.h"

#include <array>
#include <mutex>

#include "menu/config/config_strings.h"

namespace zentrix::editor {
namespace {

constexpr std::array kStrings = std::to_array<zentrix::ui::StringEntry>({
    {43, "You have not selected any item."},
    {47,
     "Choose\"yes\", the current menu struct will be applied in the new template; choose\"no\", the new "
     "template will still use original menu struct."},
    {157,
     "The menu structures can not be converted because of the different types. so, the default structure "
     "will be applied to the current menus."},
});

}  // namespace

std::span<const zentrix::ui::StringEntry> CatalogueStrings() {
  return kStrings;
}

void RegisterCatalogueStrings() {
  static std::once_flag once;
  // call_once runs the registration a single time even when several callers, on any thread, reach
  // it, so the entries are never added twice.
  std::call_once(once, [] {
    zentrix::ui::RegisterStrings(kStrings);
    menu::RegisterTemplateConfigStrings();
  });
}

}  // namespace zentrix::editor
