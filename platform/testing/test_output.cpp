/*
 * Gives each test a folder for its output files and reads and writes whole files as bytes. The
 * root comes from ZENTRIX_TEST_OUTPUT_DIR, or the build's default when that is unset or empty. The
 * no-argument OutputDir names the folder after the running test. FilesUnder reads a whole tree
 * into a map keyed by relative path.
 */
#include "platform/testing/test_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zentrix::testing {

namespace {

std::filesystem::path Root() {
  const char* env = std::getenv("ZENTRIX_TEST_OUTPUT_DIR");
  return env && *env ? std::filesystem::path(env) : std::filesystem::path(ZENTRIX_DEFAULT_TEST_OUTPUT_DIR);
}

}  // namespace

std::filesystem::path OutputDir(const std::string& name) {
  std::filesystem::path dir = Root() / name;
  // Makes any missing parents too, and does nothing when the folder already exists.
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path OutputDir() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test, as in global setup, there is no test info.
  if (!info) return OutputDir("unnamed");
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // A parameterised test's names hold '/', which would otherwise nest folders.
  for (char& c : name)
    if (c == '/') c = '_';
  return OutputDir(name);
}

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a failed open or a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::vector<unsigned char>> FilesUnder(const std::filesystem::path& folder) {
  std::map<std::string, std::vector<unsigned char>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (!entry.is_directory())
      files[std::filesystem::relative(entry.path(), folder).string()] = ReadFile(entry.path());
  return files;
}

}  // namespace zentrix::testing
