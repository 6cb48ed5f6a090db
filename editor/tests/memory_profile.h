#pragma once
// Program settings held in memory, for the tests of what the editor keeps in them.
#include <map>
#include <string>

#include "editor/document/recent_files.h"

namespace zentrix::editor::testing {

// Settings held in memory, by "section/entry".
class MemoryProfile : public IProfileStore {
 public:
  CString GetProfileString(const char* section, const char* entry, const CString& fallback) const override {
    const auto found = values.find(std::string(section) + "/" + entry);
    return found == values.end() ? fallback : CString(found->second);
  }
  void WriteProfileString(const char* section, const char* entry, const CString& value) override {
    if (value.IsEmpty())
      values.erase(std::string(section) + "/" + entry);
    else
      values[std::string(section) + "/" + entry] = value.str();
  }
  std::map<std::string, std::string> values;
};

}  // namespace zentrix::editor::testing
