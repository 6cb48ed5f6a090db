// Dynamic loading and module paths.
#include "platform/win32/module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

TEST(Win32Module, LoadResolveAndFree) {
  // The system zlib is loaded by its soname to serve as an ordinary shared library.
  HMODULE zlib = LoadLibraryA("libz.so.1");
  ASSERT_NE(zlib, nullptr) << zentrix::win32::LastLoadError();
  void* version = GetProcAddress(zlib, "zlibVersion");
  EXPECT_NE(version, nullptr);
  EXPECT_EQ(GetProcAddress(zlib, "NoSuchExport"), nullptr);
  // A failed symbol lookup also records the text that LastLoadError reports.
  EXPECT_FALSE(zentrix::win32::LastLoadError().empty());
  // The module folder of code inside a shared library is the library's folder.
  const std::string libraryPath = zentrix::win32::ModulePathOf(version);
  EXPECT_NE(libraryPath.find("libz.so"), std::string::npos) << libraryPath;
  char buffer[4096];
  EXPECT_GT(GetModuleFileNameA(zlib, buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::string(buffer), libraryPath);
  EXPECT_TRUE(FreeLibrary(zlib));

  // The error text names the file that could not be loaded.
  EXPECT_EQ(LoadLibraryA("/nonexistent/Effects.so"), nullptr);
  EXPECT_NE(zentrix::win32::LastLoadError().find("Effects.so"), std::string::npos);
}

TEST(Win32Module, ProgramPathIsThisTestProgram) {
  const std::string program = zentrix::win32::ProgramPath();
  // This holds only when the test binary is named win32_tests.
  EXPECT_EQ(std::filesystem::path(program).filename(), "win32_tests");
  EXPECT_EQ(zentrix::win32::ModulePathOf(reinterpret_cast<const void*>(&zentrix::win32::ProgramPath)),
            program);
  char buffer[4096];
  // The answer is the length without the terminator.
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), program.size());
  char tiny[5];
  // A 5-byte buffer holds 4 characters and the terminator, and the truncated length 4 is returned.
  EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 4u);  // truncated, terminated
  EXPECT_EQ(std::strlen(tiny), 4u);
}

}  // namespace
