#pragma once
// What the template tests share: the program folder that the build filled with the template set,
// and the bundled templates with their expected configurations.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "menu/data/menu_data.h"
#include "menu/layout/menu_layout.h"
#include "templates/generator/template_looks.h"

namespace zentrix::templates::testing {

inline std::filesystem::path ProgramFolder() {
  return ZENTRIX_PROGRAM_FOLDER;
}

inline std::filesystem::path TemplateFolder(const TemplateLook& look) {
  return ProgramFolder() / "Templates" / look.category / look.name;
}

// One bundled template in one orientation, with the values its configuration gives.
struct ConfigCase {
  const char* name;
  int orientation;
  int stageWidth;
  int stageHeight;
  unsigned background;  // 0xRRGGBB
  double margin;        // left and top
  double rootWidth;
  double rootHeight;
  double rootStep;  // distance from one top-level item to the next
  const char* showType;
  const char* picture = nullptr;  // the background picture the configuration names
};

inline constexpr ConfigCase kConfigCases[] = {
    {"Ocean", 1, 480, 220, 0xF4F7FB, 10, 150, 28, 30, "roll over"},
    {"Ocean", 2, 520, 160, 0xF4F7FB, 10, 120, 28, 122, "roll over"},
    {"Ember", 1, 420, 240, 0xFFFDF9, 12, 140, 32, 36, "click"},
    {"Ember", 2, 560, 170, 0xFFFDF9, 12, 124, 32, 128, "click"},
    {"Slate", 1, 430, 230, 0xB0BEC5, 10, 130, 26, 27, "roll over"},
    {"Slate", 2, 560, 150, 0xB0BEC5, 10, 130, 26, 131, "roll over"},
    {"Sunrise", 1, 460, 240, 0xFFF8EE, 12, 140, 30, 33, "click"},
    {"Sunrise", 2, 600, 170, 0xFFF8EE, 12, 134, 30, 138, "click"},
    {"Outline", 1, 440, 230, 0xC8D4C8, 10, 130, 28, 32, "roll over"},
    {"Outline", 2, 580, 160, 0xC8D4C8, 10, 128, 28, 134, "roll over"},
    {"Meadow", 1, 440, 230, 0xDDEFFB, 10, 130, 28, 30, "roll over", "meadow.png"},
    {"Meadow", 2, 580, 160, 0xDDEFFB, 10, 130, 28, 132, "roll over", "meadow.png"},
    {"Midnight", 1, 450, 230, 0x0A0C10, 10, 140, 30, 31, "click"},
    {"Midnight", 2, 600, 170, 0x0A0C10, 10, 136, 30, 137, "click"},
};

using zentrix::menu::ItemBox;
using zentrix::menu::LayOutMenu;

inline const ItemBox& BoxNamed(const std::vector<ItemBox>& boxes, const std::string& text) {
  for (const ItemBox& box : boxes)
    if (box.item->text == text.c_str()) return box;
  throw std::runtime_error("no item " + text);
}

// A box with its item's text, kept for after the menu data it was laid out from is gone (its
// item and opener are cleared then, so nothing can reach the freed items).
struct NamedBox {
  std::string text;
  ItemBox box;
};

inline std::vector<NamedBox> NameBoxes(const std::vector<ItemBox>& boxes) {
  std::vector<NamedBox> named;
  for (ItemBox box : boxes) {
    std::string text = static_cast<const char*>(box.item->text);
    box.item = box.opener = nullptr;
    named.push_back({std::move(text), box});
  }
  return named;
}

inline const ItemBox& BoxNamed(const std::vector<NamedBox>& boxes, const std::string& text) {
  for (const NamedBox& named : boxes)
    if (named.text == text) return named.box;
  throw std::runtime_error("no item " + text);
}

inline const TemplateLook& LookNamed(const char* name) {
  for (const TemplateLook& look : BundledTemplates())
    if (std::string(look.name) == name) return look;
  throw std::runtime_error(std::string("no template ") + name);
}

}  // namespace zentrix::templates::testing
