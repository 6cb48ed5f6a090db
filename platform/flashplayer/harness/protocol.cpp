/*
 * Turns a record's fields into one line and back. EncodeRecord escapes backslash, tab, line feed
 * and carriage return, so a raw tab only separates fields and the line feed only ends the line;
 * DecodeRecord splits on raw tabs and undoes those escapes.
 */
#include "platform/flashplayer/harness/protocol.h"

namespace zentrix::playback {

std::string EncodeRecord(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    for (char c : fields[i]) {
      switch (c) {
        // The backslash is escaped too, so a field holding the two characters backslash and t
        // encodes as "\\t" and decodes back to them, not to a tab.
        case '\\':
          line += "\\\\";
          break;
        case '\t':
          line += "\\t";
          break;
        case '\n':
          line += "\\n";
          break;
        case '\r':
          line += "\\r";
          break;
        default:
          line += c;
      }
    }
  }
  line += '\n';
  return line;
}

std::vector<std::string> DecodeRecord(const std::string& line) {
  // Starts with one empty field, so an empty line decodes to one empty field and each tab adds one
  // more: "a\tb" gives two fields.
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      switch (next) {
        case '\\':
          fields.back() += '\\';
          break;
        case 't':
          fields.back() += '\t';
          break;
        case 'n':
          fields.back() += '\n';
          break;
        case 'r':
          fields.back() += '\r';
          break;
        default:
          fields.back() += '\\';
          fields.back() += next;
      }
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace zentrix::playback
