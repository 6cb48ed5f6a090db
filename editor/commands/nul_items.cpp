#include "editor/commands/nul_items.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "editor/logic/nul_values.h"
#include "menu/data/menu_item.h"
#include "menu/data/menu_snapshot.h"
#include "platform/ui/excerpt.h"

namespace zentrix::editor {

namespace {

// The fields of the item that hold a NUL, as the message names them ("text", "link and target",
// "text, link and target"); empty when none does.
std::string NulFields(const CMenuItem& item) {
  std::vector<const char*> fields;
  if (HoldsNul(item.text)) fields.push_back("text");
  if (HoldsNul(item.link)) fields.push_back("link");
  if (HoldsNul(item.target)) fields.push_back("target");
  std::string named;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) named += i + 1 == fields.size() ? " and " : ", ";
    named += fields[i];
  }
  return named;
}

}  // namespace

std::vector<std::string> NulItemLines(const CMenuSnapshot& snapshot) {
  std::vector<std::string> lines;
  std::size_t found = 0;
  // (item, the item above it or null), depth first in menu order.
  std::vector<std::pair<const CMenuItem*, const CMenuItem*>> pending;
  const std::vector<const CMenuItem*> top = snapshot.Items();
  for (auto item = top.rbegin(); item != top.rend(); ++item) pending.emplace_back(*item, nullptr);
  while (!pending.empty()) {
    const auto [item, parent] = pending.back();
    pending.pop_back();
    if (const std::string fields = NulFields(*item); !fields.empty()) {
      if (++found <= kNulItemsListed) {
        std::string line = "\"" + ui::ValueExcerpt(item->text.view()) + "\" (its " + fields + ")";
        if (parent != nullptr)
          line += ", in the submenu of \"" + ui::ValueExcerpt(parent->text.view()) + "\"";
        lines.push_back(std::move(line));
      }
    }
    // The children, first child on top.
    const std::size_t mark = pending.size();
    for (const CMenuItem* child = item->firstChild.get(); child != nullptr; child = child->next.get())
      pending.emplace_back(child, item);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  }
  if (found > kNulItemsListed)
    lines.push_back("... and " + std::to_string(found - kNulItemsListed) + " more");
  return lines;
}

std::string NulItemsText(const std::vector<std::string>& lines, const std::string& moviePath) {
  std::string text = std::string("These menu items hold ") + kNulCharacterClause +
                     ", so the menu cannot show them: " +
                     (moviePath.empty() ? std::string("the preview")
                                        : "the movie written to " + ui::PathExcerpt(moviePath)) +
                     " has no working menu. Take the character out of each of them.\n";
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

}  // namespace zentrix::editor
