#pragma once
// An empty folder of the running test's output, made afresh on every run.
#include <filesystem>

#include "platform/testing/test_output.h"

namespace win32_test {

inline std::filesystem::path FreshFolder(const char* name) {
  const std::filesystem::path folder = zentrix::testing::OutputDir() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace win32_test
