/*
 * Forwards messages to the sink as InfMessage records, with the leading flag true for errors; only
 * errors raise the count.
 */
#include "compiler/src/diagnostics.h"

namespace cobbald {

void Diagnostics::error(const std::string& file, SourcePos pos, const std::string& text) {
  ++errors_;
  sink_.add(InfMessage{true, file, pos.line, pos.column, text});
}

void Diagnostics::warning(const std::string& file, SourcePos pos, const std::string& text) {
  sink_.add(InfMessage{false, file, pos.line, pos.column, text});
}

}  // namespace cobbald
