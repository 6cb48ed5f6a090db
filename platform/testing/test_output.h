#pragma once
// Where tests leave the files they write: <build>/test-output/<test name>/.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zentrix::testing {

// The output folder of the running GoogleTest case (Suite.Name), created on demand.
std::filesystem::path OutputDir();

// The output folder for an explicit name, created on demand.
std::filesystem::path OutputDir(const std::string& name);

// Writes bytes to a file, creating the folder; throws std::runtime_error on failure.
void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// Reads a whole file; throws std::runtime_error when it cannot be read.
std::vector<unsigned char> ReadFile(const std::filesystem::path& path);

// Every file in and below a folder, by its path relative to the folder, with its bytes.
std::map<std::string, std::vector<unsigned char>> FilesUnder(const std::filesystem::path& folder);

}  // namespace zentrix::testing
