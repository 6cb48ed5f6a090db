#pragma once
// The string table: the system's texts by id, as the resources held them.
//
// Registration: each subsystem keeps its own entries in its own folder as a table of
// {id, text} and registers it once at start-up, before the first look-up:
//
//   static constexpr zentrix::ui::StringEntry kMenuStrings[] = {{34, "Zentrix version is ..."}, ...};
//   void RegisterMenuStrings() { zentrix::ui::RegisterStrings(kMenuStrings); }
//
// Call the register function explicitly (from the program's start-up and from the tests that need
// the texts); a static registrar object in a static library is dropped by the linker when nothing
// else refers to its file. Registering the same table again is harmless; an id registered with a
// different text throws std::logic_error (two owners of one id is a programming fault).
// Each deliverable has its own table (libravlin.so registers the library's entries itself).
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/win32/types.h"

namespace zentrix::ui {

struct StringEntry {
  UINT id;
  const char* text;
};

// Adds entries; thread-safe. Texts are copied.
void RegisterStrings(std::span<const StringEntry> entries);
inline void RegisterStrings(std::initializer_list<StringEntry> entries) {
  RegisterStrings(std::span<const StringEntry>(entries.begin(), entries.size()));
}

// The text of an id; nullopt when no entry has it.
std::optional<std::string> FindString(UINT id);
// The text of an id; empty when no entry has it.
std::string LoadString(UINT id);
// Whether the id has an entry.
bool HasString(UINT id);

// Fills the framework's numbered placeholders: %1 .. %9 become args[0] .. args[8] (a placeholder
// without an argument stays as it is); "%%" is one percent sign.
std::string FormatIndexed(std::string_view format, std::initializer_list<std::string_view> args);

// The framework's own texts used by the system (registered on first use of the table).
constexpr UINT AFX_IDP_ASK_TO_SAVE = 61699;            // "Save changes to %1?"
constexpr UINT AFX_IDP_FAILED_INVALID_FORMAT = 61728;  // "Unexpected file format."

}  // namespace zentrix::ui
