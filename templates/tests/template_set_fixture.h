#pragma once
// What the template tests share: the program folder that the build filled with the template set,
// and the bundled templates with their expected configurations.
#include <filesystem>
#include <string>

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
};

inline constexpr ConfigCase kConfigCases[] = {
    {"Ocean", 1, 340, 220, 0xF4F7FB, 10, 150, 28, 30, "roll over"},
    {"Ocean", 2, 520, 160, 0xF4F7FB, 10, 120, 28, 122, "roll over"},
    {"Ember", 1, 320, 240, 0xFFFDF9, 12, 140, 32, 36, "click"},
    {"Ember", 2, 560, 170, 0xFFFDF9, 12, 124, 32, 128, "click"},
};

inline const TemplateLook& LookNamed(const char* name) {
  for (const TemplateLook& look : BundledTemplates())
    if (std::string(look.name) == name) return look;
  throw std::runtime_error(std::string("no template ") + name);
}

}  // namespace zentrix::templates::testing
