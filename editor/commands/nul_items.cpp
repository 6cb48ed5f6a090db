#include "editor/commands/nul_items.h"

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

// One level of the walk: the item visited there and its place among its siblings (from 1).
struct Level {
  const CMenuItem* item;
  std::size_t place;
};

// "3.2.1": the places from the top level down; a deeper place than kNulPlaceLevelsNamed names its
// ends and its level ("1.1.1...1.1.2, level 5000").
std::string PlaceText(const std::vector<Level>& path) {
  const auto join = [&path](std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += (i > from ? "." : "") + std::to_string(path[i].place);
    return text;
  };
  if (path.size() <= kNulPlaceLevelsNamed) return join(0, path.size());
  return join(0, kNulPlaceEndLevels) + "..." + join(path.size() - kNulPlaceEndLevels, path.size()) +
         ", level " + std::to_string(path.size());
}

}  // namespace

std::vector<std::string> NulItemLines(const CMenuSnapshot& snapshot) {
  std::vector<std::string> lines;
  std::size_t found = 0;
  const std::vector<const CMenuItem*> top = snapshot.Items();
  for (std::size_t position = 0; position < top.size(); ++position) {
    // The item visited and the items above it, depth first in menu order.
    std::vector<Level> path{{top[position], position + 1}};
    while (!path.empty()) {
      const CMenuItem* item = path.back().item;
      if (const std::string fields = NulFields(*item); !fields.empty() && ++found <= kNulItemsListed) {
        std::string line = "item " + PlaceText(path) + ": \"" + ui::ValueExcerpt(item->text.view()) +
                           "\" (its " + fields + ")";
        if (path.size() > 1)
          line += ", in the submenu of \"" + ui::ValueExcerpt(path[path.size() - 2].item->text.view()) + "\"";
        lines.push_back(std::move(line));
      }
      if (item->firstChild) {
        path.push_back({item->firstChild.get(), 1});
        continue;
      }
      // On to the next item at this level, or at the nearest level above that has one.
      while (!path.empty()) {
        Level& level = path.back();
        if (path.size() > 1 && level.item->next) {
          level.item = level.item->next.get();
          ++level.place;
          break;
        }
        path.pop_back();
      }
    }
  }
  if (found > kNulItemsListed)
    lines.push_back("... and " + std::to_string(found - kNulItemsListed) + " more");
  return lines;
}

std::string NulItemsText(const std::vector<std::string>& lines, const std::string& moviePath) {
  std::string text =
      std::string("These menu items hold ") + kNulCharacterClause + ", so the menu cannot show them: " +
      (moviePath.empty() ? std::string("the preview")
                         : "the movie written to " + ui::PathExcerpt(moviePath)) +
      " has no working menu. Take the character out of each of them (each is named by its place in "
      "the item tree: item 3.2 is the second item in the submenu of the third).\n";
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

}  // namespace zentrix::editor
