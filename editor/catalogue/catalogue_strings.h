#pragma once
// The string-table entries of the template catalogue and the template picker's messages.
#include <span>

#include "platform/ui/string_table.h"

namespace zentrix::editor {

inline constexpr UINT kIdsNoTemplateSelected = 43;  // apply with no current thumbnail
inline constexpr UINT kIdsKeepMenuStructure = 47;   // keep the current items in the new template?
inline constexpr UINT kIdsStylesDiffer = 157;       // the items cannot be carried over
// No XML document object: the template configuration's message (menu::kIdsXmlDocumentUnavailable).

std::span<const zentrix::ui::StringEntry> CatalogueStrings();

// Adds CatalogueStrings() and the template configuration's strings to the program's string table;
// safe to call any number of times. The catalogue reader calls it itself before its first look-up.
void RegisterCatalogueStrings();

}  // namespace zentrix::editor
