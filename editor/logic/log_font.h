#pragma once
// The font record of the property grid's font lines and the font dialog (the fields the editor
// reads of a logical font).
#include <string>

namespace zentrix::editor {

struct LogFont {
  int height = 0;
  int weight = 400;
  bool italic = false;
  std::string faceName;

  bool operator==(const LogFont&) const = default;
};

}  // namespace zentrix::editor
