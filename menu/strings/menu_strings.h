#pragma once
// The string-table entries of the menu data and the project file: property captions and
// descriptions, and the messages of the project-file version check.
#include <span>

#include "platform/ui/string_table.h"

namespace zentrix::menu {

// Message ids of the project-file version check (formatted with major, minor and build).
inline constexpr UINT kIdsFileVersionTooNew = 34;
inline constexpr UINT kIdsFileVersionTooOld = 185;
// File/New: the confirmation and the nothing-to-reset notice.
inline constexpr UINT kIdsConfirmResetToTemplate = 45;
inline constexpr UINT kIdsAlreadyTemplateDefaults = 46;

// Every entry this subsystem contributes to the program's string table.
std::span<const zentrix::ui::StringEntry> MenuStrings();

// Adds MenuStrings() to the program's string table; safe to call any number of times.
void RegisterMenuStrings();

}  // namespace zentrix::menu
