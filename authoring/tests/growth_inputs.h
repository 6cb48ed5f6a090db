#pragma once
// The inputs of a growth case whose make builds objects of the model rather than bytes: the make
// keeps each input and hands its read a token that names it.
#include <map>
#include <memory>
#include <string>

namespace authoring_test {

// The inputs of one case, by the token its make hands to its read.
template <class Input>
class Inputs {
 public:
  std::string Keep(std::unique_ptr<Input> input) {
    const std::string token = std::to_string(kept_.size());
    kept_[token] = std::move(input);
    return token;
  }
  Input& operator[](const std::string& token) { return *kept_.at(token); }

 private:
  std::map<std::string, std::unique_ptr<Input>> kept_;
};

}  // namespace authoring_test
