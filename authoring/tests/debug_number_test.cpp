// The developer's trace file: texts appended in the program's temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "authoring/debug_number.h"
#include "platform/win32/temp.h"

namespace {

// Binary mode keeps the bytes exactly as written, so the expected "\n" is not altered by text-mode
// translation.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DebugNumber, TextsAreAppendedToOneFileInTheTemporaryFolder) {
  const std::string path = DebugNumberFilePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path, zentrix::win32::PrivateTempFolder() + "chs.txt");
  // Writes append, so the file is removed first to keep earlier runs out of the result. An empty
  // text and a null pointer must still succeed and add nothing.
  std::remove(path.c_str());
  EXPECT_TRUE(WriteDebugNumber("12"));  // made when missing
  EXPECT_TRUE(WriteDebugNumber(", 345\n"));
  EXPECT_TRUE(WriteDebugNumber(""));
  EXPECT_TRUE(WriteDebugNumber(nullptr));
  EXPECT_EQ(Contents(path), "12, 345\n");
}

}  // namespace
