/*
 * Keeps the template configuration's string entries in one constant table, which
 * TemplateConfigStrings exposes and RegisterTemplateConfigStrings hands to the program's string
 * table once, however often it is called.
 */
#include "menu/config/config_strings.h"

#include <array>
#include <mutex>

namespace zentrix::menu {
namespace {

constexpr std::array kStrings = std::to_array<zentrix::ui::StringEntry>({
    {21, "Property"},
    {22, "VQZ"},
    {23, "General"},
    {24, "Root"},
    {25, "Sub"},
    {26, "Node"},
    {27, "item"},
    {28, "name"},
    {29, "url"},
    {30, "target"},
    {129, "An error occured before loading xml files."},
});

}  // namespace

std::span<const zentrix::ui::StringEntry> TemplateConfigStrings() {
  return kStrings;
}

void RegisterTemplateConfigStrings() {
  static std::once_flag once;
  std::call_once(once, [] { zentrix::ui::RegisterStrings(kStrings); });
}

}  // namespace zentrix::menu
