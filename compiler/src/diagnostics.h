#pragma once
// Collects the messages of one compile (errors stop code generation, warnings do not).
#include <string>

#include "compiler/swf_compiler.h"

namespace cobbald {

struct SourcePos {
  int line = 1;
  int column = 1;
};

class Diagnostics {
 public:
  explicit Diagnostics(InfsMgr& sink) : sink_(sink) {}
  void error(const std::string& file, SourcePos pos, const std::string& text);
  void warning(const std::string& file, SourcePos pos, const std::string& text);
  int errors() const { return errors_; }
  InfsMgr& sink() { return sink_; }

 private:
  InfsMgr& sink_;
  int errors_ = 0;
};

}  // namespace cobbald
