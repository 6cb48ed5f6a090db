#pragma once
// The items of a large menu for the benches: top top-level items ("Section i") with subs sub items
// each ("Page i.j"), every item with its own link, after the root item of `data`.
#include <memory>
#include <string>

#include "menu/data/menu_data.h"

namespace zentrix::bench {

inline CMenuItem* AppendLargeMenuItem(std::unique_ptr<CMenuItem>& slot, const std::string& text,
                                      const std::string& link) {
  slot = std::make_unique<CMenuItem>();
  slot->text = text.c_str();
  slot->link = link.c_str();
  slot->target = "_self";
  return slot.get();
}

inline void MakeLargeMenuItems(CMenuData& data, int top, int subs) {
  data.root = std::make_unique<CMenuItem>();
  CMenuItem* last = data.root.get();
  for (int i = 1; i <= top; ++i) {
    last = AppendLargeMenuItem(last->next, "Section " + std::to_string(i),
                               "http://example.com/" + std::to_string(i) + "/");
    std::unique_ptr<CMenuItem>* slot = &last->firstChild;
    for (int j = 1; j <= subs; ++j) {
      const std::string page = std::to_string(i) + "." + std::to_string(j);
      slot = &AppendLargeMenuItem(*slot, "Page " + page, "http://example.com/" + page + ".html")->next;
    }
  }
}

}  // namespace zentrix::bench
