// The carrier scripts of a published page's player files, the choice of the player build the page
// carries, and the licence facts read from font files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/flashplayer/font_licence.h"
#include "platform/flashplayer/page_scripts.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

std::vector<std::uint8_t> Of(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(PageScripts, Base64OfTheStandardsVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) EXPECT_EQ(Base64(Of(plain)), encoded) << plain;
  EXPECT_EQ(Base64({0xFB, 0xFF, 0xBF}), "+/+/");
}

TEST(PageScripts, ACarrierLineQuotesItsNameAndInflatesToTheBytes) {
  EXPECT_EQ(CarrierLine("a\"b\\c\n.swf", Of("foo"), false),
            "zentrixPlayerFile(\"a\\\"b\\\\c\\u000a.swf\", \"Zm9v\", \"\");\n");
  std::vector<std::uint8_t> bytes(100000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7 / 5);
  const auto deflated = DeflateBytes(bytes);
  ASSERT_TRUE(deflated);
  EXPECT_LT(deflated->size(), bytes.size() / 4);
  std::vector<std::uint8_t> back(bytes.size());
  uLongf size = uLongf(back.size());
  ASSERT_EQ(uncompress(back.data(), &size, deflated->data(), uLong(deflated->size())), Z_OK);
  EXPECT_EQ(back, bytes);
  EXPECT_NE(CarrierLine("m.wasm", *deflated, true).find("\", \"deflate\");\n"), std::string::npos);
}

TEST(PageScripts, TheExtensionBuildIsTheOneTheLoaderPicksWhenTheBrowserHasTheExtensions) {
  // The loader's shape: chunk and module choices, the chunk file map, the module files.
  const std::string loader =
      "x},124(e,n,a){e.exports=a.p+\"aaaa.wasm\"},797(e,n,a){e.exports=a.p+\"bbbb.wasm\"}};"
      "a.u=e=>\"core.ruffle.\"+{482:\"c482\",655:\"c655\"}[e]+\".js\";"
      "const{default:t}=await(n?a.e(655).then(()=>a(655)):a.e(482).then(()=>a(482)));"
      "let i;const s=n?new URL(a(797),a.b):new URL(a(124),a.b),l=await fetch(s);";
  const ExtensionBuild build = FindExtensionBuild(loader);
  EXPECT_EQ(build.error, "");
  EXPECT_EQ(build.chunk, "core.ruffle.c655.js");
  EXPECT_EQ(build.wasm, "bbbb.wasm");
  // A loader of another shape is named as such, never guessed.
  EXPECT_NE(FindExtensionBuild("n?a.e(655).then(()=>a(655)):a.e(482)").error, "");
  EXPECT_NE(FindExtensionBuild(loader.substr(0, loader.find("a.u="))).error, "");
}

// The font file's OS/2 embedding permissions, changed in a copy.
std::vector<std::uint8_t> WithFsType(std::vector<std::uint8_t> font, std::uint16_t fsType) {
  const unsigned tables = font[4] << 8 | font[5];
  for (unsigned i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (std::string(font.begin() + entry, font.begin() + entry + 4) != "OS/2") continue;
    const std::size_t at =
        std::size_t(font[entry + 8]) << 24 | font[entry + 9] << 16 | font[entry + 10] << 8 | font[entry + 11];
    font[at + 8] = std::uint8_t(fsType >> 8);
    font[at + 9] = std::uint8_t(fsType);
  }
  return font;
}

TEST(FontLicence, AFreeFaceMayBeEmbeddedAndNamesItsLicence) {
  const auto file = zentrix::testing::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const std::vector<std::uint8_t> font(file.begin(), file.end());
  const FontLicence licence = ReadFontLicence(font);
  EXPECT_TRUE(licence.readable);
  EXPECT_TRUE(licence.mayEmbed);
  EXPECT_NE(licence.copyright.find("Bitstream"), std::string::npos) << licence.copyright;
  EXPECT_FALSE(licence.licence.empty());
  // fsType: restricted licence and bitmap embedding only forbid it; preview and print allows it.
  const std::pair<std::uint16_t, bool> cases[] = {{0x0000, true}, {0x0002, false}, {0x0004, true},
                                                  {0x0008, true}, {0x0200, false}, {0x0204, false}};
  for (const auto& [fsType, may] : cases)
    EXPECT_EQ(ReadFontLicence(WithFsType(font, fsType)).mayEmbed, may) << fsType;
  // Anything else, or a cut file, is not a readable font.
  EXPECT_FALSE(ReadFontLicence(Of("not a font at all")).readable);
  for (std::size_t size : {std::size_t(0), std::size_t(11), std::size_t(300)})
    EXPECT_FALSE(ReadFontLicence(std::vector<std::uint8_t>(font.begin(), font.begin() + std::ptrdiff_t(size)))
                     .readable)
        << size;
}

}  // namespace
}  // namespace zentrix::flashplayer
