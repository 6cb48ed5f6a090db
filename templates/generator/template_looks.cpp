#include "templates/generator/template_looks.h"

namespace zentrix::templates {

namespace {

// Ocean: deep blue bars with a gold stripe on the left over pale blue sub items.
// Ember: dark brown tabs with an orange underline over cream sub items.
constexpr TemplateLook kTemplates[] = {
    {"Standard",
     "Ocean",
     {0x0F2A44, 0x1F4E79, 0x2E6DA4, 0x3A8FD6, 0x5BA8E8, 0xF2C94C, AccentBar::left},
     {0x9DB8D3, 0xE8F1FA, 0xF5F9FD, 0xCFE3F6, 0xE0EDF9, 0x1F4E79, AccentBar::left}},
    {"Standard",
     "Ember",
     {0x1E0F0A, 0x3B1F14, 0x4E2A1B, 0xD9622B, 0xE87E45, 0xFF9F45, AccentBar::bottom},
     {0xE0B48F, 0xFFF4E8, 0xFFFAF3, 0xFFD9B8, 0xFFE6CF, 0xD9622B, AccentBar::bottom}},
};

}  // namespace

std::span<const TemplateLook> BundledTemplates() {
  return kTemplates;
}

}  // namespace zentrix::templates
