#pragma once
// What a write that libravlin.so refused told its caller through the work context: the common
// refusal, then the writer's reason, one short sentence on one line that holds the given parts in
// the order given. The reason goes to told, for a reader to look over.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "swf/writer/refused_text.h"

namespace swf_test {

inline void ExpectToldReason(const std::string& text, const std::vector<std::string>& parts,
                             const std::string& name, std::ostream& told) {
  const std::string common = std::string(kMovieRefusedText) + "\n";
  if (text.rfind(common, 0) != 0) {
    ADD_FAILURE() << "no reason after the common refusal: " << text.substr(0, 300);
    return;
  }
  const std::string reason = text.substr(common.size());
  told << name << ":\n  " << reason << "\n";
  EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
  EXPECT_LT(reason.size(), 400u) << reason;  // names are told as excerpts
  EXPECT_EQ(reason.back(), '.') << reason;
  size_t at = 0;
  for (const std::string& part : parts) {
    const size_t found = reason.find(part, at);
    EXPECT_NE(found, std::string::npos) << "\"" << part << "\" in: " << reason;
    if (found != std::string::npos) at = found + part.size();
  }
}

}  // namespace swf_test
