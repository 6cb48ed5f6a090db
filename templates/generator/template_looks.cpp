#include "templates/generator/template_looks.h"

#include <cmath>

namespace zentrix::templates {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Ocean: deep blue bars with a gold stripe on the left over pale blue sub items.
// Ember: dark brown tabs with an orange underline over cream sub items.
// Slate: flat grey bars without frame or shine over flat light sub items.
// Sunrise: orange bars shaded from amber at the top, cream sub items shaded the same way.
// Outline: white boxes drawn by a green frame, thinner frames for the sub items.
// Meadow: green bars with a yellow underline over white sub items, on a picture of sky and hills.
// Midnight: near-black bars with a cyan underline over dark sub items, on a dark stage.
constexpr TemplateLook kTemplates[] = {
    {"Standard",
     "Ocean",
     {0x0F2A44, 0x1F4E79, 0x2E6DA4, 0x3A8FD6, 0x5BA8E8, 0xF2C94C, AccentBar::left},
     {0x9DB8D3, 0xE8F1FA, 0xF5F9FD, 0xCFE3F6, 0xE0EDF9, 0x1F4E79, AccentBar::left}},
    {"Standard",
     "Ember",
     {0x1E0F0A, 0x3B1F14, 0x4E2A1B, 0xD9622B, 0xE87E45, 0xFF9F45, AccentBar::bottom},
     {0xE0B48F, 0xFFF4E8, 0xFFFAF3, 0xFFD9B8, 0xFFE6CF, 0xD9622B, AccentBar::bottom}},
    {"Standard",
     "Slate",
     {0x455A64, 0x455A64, 0x455A64, 0x607D8B, 0x607D8B, 0x80CBC4, AccentBar::none},
     {0xCFD8DC, 0xECEFF1, 0xECEFF1, 0xCFD8DC, 0xCFD8DC, 0x455A64, AccentBar::none}},
    {"Standard",
     "Sunrise",
     {0x8A3B12, 0xE4572E, 0xFFB347, 0xF07A3A, 0xFFD08A, 0xFFE08A, AccentBar::none, 1, Shading::gradient},
     {0xE8A87C, 0xFFD9A8, 0xFFFFFF, 0xFFC98A, 0xFFF1E0, 0xE4572E, AccentBar::left, 1, Shading::gradient}},
    {"Standard",
     "Outline",
     {0x2E7D32, 0xFFFFFF, 0xFFFFFF, 0xE8F5E9, 0xE8F5E9, 0x2E7D32, AccentBar::none, 2},
     {0x66BB6A, 0xFFFFFF, 0xFFFFFF, 0xF1F8E9, 0xF1F8E9, 0x2E7D32, AccentBar::none, 1}},
    {"Standard",
     "Meadow",
     {0x2F5D1E, 0x4E8A2E, 0x6FAE45, 0x5FA03A, 0x86C25A, 0xF4E285, AccentBar::bottom},
     {0x9CC38A, 0xF4FAEF, 0xFFFFFF, 0xE2F0D6, 0xEEF7E6, 0x4E8A2E, AccentBar::left},
     "meadow.png"},
    {"Standard",
     "Midnight",
     {0x000000, 0x263040, 0x2E3A4D, 0x364258, 0x405070, 0x4FC3F7, AccentBar::bottom},
     {0x000000, 0x3A4150, 0x434B5C, 0x4A5468, 0x55617A, 0x4FC3F7, AccentBar::left}},
};

}  // namespace

std::span<const TemplateLook> BundledTemplates() {
  return kTemplates;
}

std::uint32_t PicturePixel(double u, double v) {
  const auto mix = [](std::uint32_t from, std::uint32_t to, double t) {
    std::uint32_t result = 0;
    for (const int shift : {16, 8, 0}) {
      const double a = (from >> shift) & 0xFF;
      const double b = (to >> shift) & 0xFF;
      result |= static_cast<std::uint32_t>(a + (b - a) * t + 0.5) << shift;
    }
    return result;
  };
  const double horizon = 0.62 + 0.06 * std::sin(u * 3 * kPi);
  if (v < horizon) return mix(0x7FB8E8, 0xDDEFFB, v / horizon);
  return mix(0x8BC34A, 0x558B2F, (v - horizon) / (1 - horizon));
}

std::string PreviewPictureName(const TemplateLook& look, int orientation) {
  return std::string(look.name) + " " + kOrientationNames[orientation] + ".png";
}

}  // namespace zentrix::templates
