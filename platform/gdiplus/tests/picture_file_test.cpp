// Picture files: only regular files within the size limit are read, so a path that names a pipe,
// a device or a folder neither blocks nor reads without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdiplus/config.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/picture_file.h"
#include "platform/gdiplus/tests/test_pictures.h"
#include "platform/testing/test_output.h"

namespace {

using namespace Gdiplus;
using namespace gdiplus_test;
namespace fs = std::filesystem;

// For each case, CheckPictureFile, IsReadablePictureFile, ReadPictureFile and loading a Bitmap by
// path must all agree on one status.
TEST(PictureFiles, OnlyRegularFilesWithinTheLimitAreRead) {
  const fs::path dir = zentrix::testing::OutputDir();
  const fs::path picture = dir / "picture.png";
  // A real 3 x 2 PNG, the only case expected to read and decode.
  CLSID png = EncoderFor(u"image/png");
  ASSERT_EQ(
      MakeArgb(3, 2, [](int x, int y) { return 0xFF000000u | uint32_t(x * 80) << 8 | uint32_t(y * 80); })
          ->Save(picture.u16string().c_str(), &png),
      Ok);

  const fs::path pipe = dir / "pipe";
  fs::remove(pipe);
  // A FIFO with no writer: opening it for reading would wait for a writer, so this test only ends
  // if the code turns it away first.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path folder = dir / "folder.png";
  fs::create_directories(folder);
  const fs::path zeroLink = dir / "zero.png";
  fs::remove(zeroLink);
  // The link looks like a PNG by name, but it must be judged by the endless device it points to.
  fs::create_symlink("/dev/zero", zeroLink);
  // Sparse: nothing is written.
  const fs::path atLimit = dir / "at_limit.bmp";
  { std::ofstream(atLimit).put('B'); }
  // Exactly the limit, which is still accepted. The contents are a 'B' followed by zeros, and the
  // case sets decode to false, so only the two checks run on it.
  fs::resize_file(atLimit, config::kMaxPictureFileBytes);
  const fs::path aboveLimit = dir / "above_limit.bmp";
  { std::ofstream(aboveLimit).put('B'); }
  // One byte over the limit gives ValueOverflow, not FileNotFound.
  fs::resize_file(aboveLimit, config::kMaxPictureFileBytes + 1);

  struct Case {
    const char* name;
    fs::path path;
    Status status;
    bool decode;  // also load it as a bitmap
  };
  const Case cases[] = {
      {"a picture", picture, Ok, true},
      {"a missing file", dir / "missing.png", FileNotFound, true},
      {"a pipe without writer", pipe, FileNotFound, true},
      {"a folder", folder, FileNotFound, true},
      {"/dev/zero", "/dev/zero", FileNotFound, true},
      {"a link to /dev/zero", zeroLink, FileNotFound, true},
      {"a file at the limit", atLimit, Ok, false},
      {"a file above the limit", aboveLimit, ValueOverflow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckPictureFile(c.path.string()), c.status);
    EXPECT_EQ(IsReadablePictureFile(c.path.string()), c.status == Ok);
    if (!c.decode) continue;
    // The vector starts non-empty, so a failed read can be seen to empty it.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(ReadPictureFile(c.path.string(), &bytes), c.status);
    EXPECT_EQ(bytes.empty(), c.status != Ok);
    Bitmap bitmap(c.path.string());
    EXPECT_EQ(bitmap.GetLastStatus(), c.status);
    // Width 3 only for the PNG; a failed load leaves the bitmap at width 0.
    EXPECT_EQ(bitmap.GetWidth(), c.status == Ok ? 3u : 0u);
  }
}

}  // namespace
