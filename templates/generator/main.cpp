// Builds the bundled template set into the program folder (see template_set.h).
//   make_templates <templates source folder> <program folder>
#include <cstdio>
#include <filesystem>

#include "templates/generator/template_set.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <templates source folder> <program folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path source = std::filesystem::absolute(argv[1]);
  const std::filesystem::path program = std::filesystem::absolute(argv[2]);
  const auto faults = zentrix::templates::GenerateTemplateSet(source, program);
  for (const std::string& fault : faults) std::fprintf(stderr, "make_templates: %s\n", fault.c_str());
  return faults.empty() ? 0 : 1;
}
