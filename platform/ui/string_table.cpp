/*
 * Keeps one process-wide, mutex-guarded table mapping ids to copied texts. Every public lookup or
 * registration takes the lock and goes through ReadyTable, which adds the framework's built-in
 * entries on first use. AddLocked keeps the first text for an id, ignores identical repeats and
 * throws when the same id arrives with a different text. FormatIndexed does not touch the table.
 */
#include "platform/ui/string_table.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace zentrix::ui {

namespace {

// The framework's texts that the system's code shows.
constexpr StringEntry kFrameworkStrings[] = {
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
    {AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format."},
};

struct Table {
  std::mutex mutex;
  std::map<UINT, std::string> texts;
  bool frameworkAdded = false;
};

Table& TheTable() {
  static Table table;
  return table;
}

void AddLocked(Table& table, std::span<const StringEntry> entries) {
  for (const StringEntry& entry : entries) {
    // A null text is stored as an empty string.
    std::string text = entry.text ? entry.text : "";
    auto [it, inserted] = table.texts.emplace(entry.id, text);
    // emplace never overwrites. A throw here leaves the entries already added from this span in
    // place.
    if (!inserted && it->second != text)
      throw std::logic_error("string " + std::to_string(entry.id) + " registered twice with different texts");
  }
}

// The caller must hold the table mutex.
Table& ReadyTable() {
  Table& table = TheTable();
  if (!table.frameworkAdded) {
    table.frameworkAdded = true;
    AddLocked(table, kFrameworkStrings);
  }
  return table;
}

}  // namespace

void RegisterStrings(std::span<const StringEntry> entries) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  AddLocked(ReadyTable(), entries);
}

std::optional<std::string> FindString(UINT id) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const auto& texts = ReadyTable().texts;
  auto it = texts.find(id);
  if (it == texts.end()) return std::nullopt;
  return it->second;
}

std::string FormatIndexed(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' that is the last character is copied as is.
    if (format[i] == '%' && i + 1 < format.size()) {
      const char next = format[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      // With one argument, "%1" becomes args[0] while "%2" and "%0" are copied unchanged.
      if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
        out += *(args.begin() + (next - '1'));
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

std::string LoadString(UINT id) {
  return FindString(id).value_or(std::string());
}

bool HasString(UINT id) {
  return FindString(id).has_value();
}

}  // namespace zentrix::ui
