#include "menu/layout/menu_layout.h"

#include <cstddef>

#include "menu/config/builder_settings.h"

namespace zentrix::menu {
namespace {

// What one menu level reads from its property set.
struct LevelRules {
  double width, height, spacingX, spacingY;
  bool horizontal;  // the script passes "true" as the one word the item class takes for yes
  bool opensRight;  // subshowPos "right", compared as the base class compares it
  double offsetRootX, offsetRootY, offsetItemsX, offsetItemsY;
};

LevelRules RulesOf(const CPropertySet& set) {
  const auto number = [&set](const char* key) { return set.GetValue(key).ToDouble(); };
  CString horizontal = set.GetValue("horizontal");
  horizontal.Trim();
  return {number("width"),        number("height"),       number("spacingX"),
          number("spacingY"),     horizontal == "true",   set.GetValue("subshowPos") == "right",
          number("offsetRoot_x"), number("offsetRoot_y"), number("offsetItems_x"),
          number("offsetItems_y")};
}

}  // namespace

std::vector<ItemBox> LayOutMenu(const CMenuData& data) {
  std::vector<ItemBox> boxes;
  if (!data.root || !data.general || !data.rootMenu || !data.subMenu) return boxes;
  const LevelRules rootRules = RulesOf(*data.rootMenu);
  const LevelRules subRules = RulesOf(*data.subMenu);

  // One run of items a level shows together: its first item, its opener, where it starts.
  struct Run {
    const CMenuItem* first;
    const CMenuItem* opener;
    int level;
    double x, y;
  };
  std::vector<Run> runs{{data.root->next.get(), nullptr, 1, ParseMargin(data.general->GetValue("leftMargin")),
                         ParseMargin(data.general->GetValue("topMargin"))}};
  for (std::size_t next = 0; next < runs.size(); ++next) {
    const Run run = runs[next];
    const LevelRules& rules = run.level == 1 ? rootRules : subRules;
    double x = run.x;
    double y = run.y;
    for (const CMenuItem* item = run.first; item != nullptr; item = item->next.get()) {
      boxes.push_back({item, run.opener, run.level, x, y, rules.width, rules.height});
      if (item->firstChild) {
        // The submenu's offsets are its own items' (the submenu set's).
        const double dx = run.level == 1 ? subRules.offsetRootX : subRules.offsetItemsX;
        const double dy = run.level == 1 ? subRules.offsetRootY : subRules.offsetItemsY;
        if (rules.opensRight)
          runs.push_back({item->firstChild.get(), item, run.level + 1, x + rules.width + dx, y + dy});
        else
          runs.push_back({item->firstChild.get(), item, run.level + 1, x + dx, y + rules.height + dy});
      }
      if (rules.horizontal)
        x += rules.width + rules.spacingX;
      else
        y += rules.height + rules.spacingY;
    }
  }
  return boxes;
}

}  // namespace zentrix::menu
