#pragma once
// The string-table entries of the template configuration: the element and attribute names it is
// read by, and the message shown when no XML document can be made.
#include <span>

#include "platform/ui/string_table.h"

namespace zentrix::menu {

inline constexpr UINT kIdsConfigPropertyHolder = 21;  // "Property"
inline constexpr UINT kIdsConfigRoot = 22;            // "VQZ"
inline constexpr UINT kIdsConfigGeneral = 23;         // "General"
inline constexpr UINT kIdsConfigRootMenu = 24;        // "Root"
inline constexpr UINT kIdsConfigSubMenu = 25;         // "Sub"
inline constexpr UINT kIdsConfigItemHolder = 26;      // "Node"
inline constexpr UINT kIdsConfigItem = 27;            // "item"
inline constexpr UINT kIdsConfigItemText = 28;        // "name"
inline constexpr UINT kIdsConfigItemLink = 29;        // "url"
inline constexpr UINT kIdsConfigItemTarget = 30;      // "target"
inline constexpr UINT kIdsXmlDocumentUnavailable = 129;

std::span<const zentrix::ui::StringEntry> TemplateConfigStrings();

// Adds TemplateConfigStrings() to the program's string table; safe to call any number of times.
// The configuration reader calls it itself before its first look-up.
void RegisterTemplateConfigStrings();

}  // namespace zentrix::menu
