/*
 * Checks the HTML page that BuildHtmlPage writes around an exported movie against a golden copy,
 * then varies one input field at a time. The varied fields are the transparent flag, the
 * background colour and the movie path. Each test starts from RedSite, changes one field, splits
 * the result at CRLF with Lines and checks particular lines by their zero-based index, which the
 * golden copy shows.
 */
#include "editor/publish/html_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentrix::editor {
namespace {

// Splits at each CRLF and always pushes the text after the last one, so "a\r\nb" gives {"a","b"},
// a page ending in CRLF gives a trailing empty line, and an empty page gives one empty line.
std::vector<std::string> Lines(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Advancing two past the match skips both separator characters; a lone "\n" stays inside a line.
  for (std::size_t end; (end = page.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(page.substr(start, end - start));
  lines.push_back(page.substr(start));
  return lines;
}

// Baseline source that every test copies before overriding the single field it exercises.
HtmlPageSource RedSite() {
  HtmlPageSource source;
  source.swfPath = "/home/user/www/site.swf";
  source.stageWidth = 300;
  source.stageHeight = 400;
  source.backgroundColor = 0x0000FF;  // red, with red in the lowest byte
  source.transparent = "false";
  return source;
}

TEST(HtmlPage, GoldenPageOfARedMenu) {
  const std::string expected =
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n"
      "<head>\r\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\r\n"
      "<title>site</title>\r\n"
      "<script src=\"zentrix-player/page.js\"></script>\r\n"
      "<script src=\"zentrix-player/ruffle.js\"></script>\r\n"
      "</head>\r\n"
      "<body bgcolor=\"#FFFFFF\">\r\n"
      "\t<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\" "
      "codebase=\"https://fpdownload.adobe.com/pub/shockwave/cabs/flash/swflash.cab#version=7,0,0,0\" "
      "width=\"300\" height=\"400\" id=\"site.swf\" align=\"middle\">\r\n"
      "\t<param name=\"allowScriptAccess\" value=\"sameDomain\" />\r\n"
      "\t<param name=\"allowFullScreen\" value=\"false\" />\r\n"
      "\t<param name=\"movie\" value=\"site.swf\" />\r\n"
      "\t<param name=\"quality\" value=\"high\" />\r\n"
      "\t<param name=\"wmode\" value=\"\">\r\n"
      "\t<param name=\"bgcolor\" value=\"#FF0000\" />\r\n"
      "\t<embed src=\"site.swf\" quality=\"high\" bgcolor=\"#FF0000\" width=\"300\" height=\"400\" "
      "name=\"site\" align=\"middle\" allowScriptAccess=\"sameDomain\" allowFullScreen=\"false\" "
      "type=\"application/x-shockwave-flash\" pluginspage=\"https://www.adobe.com/go/getflashplayer\"  />\r\n"
      "\t</object>\r\n"
      "</body>\r\n"
      "</html>";
  EXPECT_EQ(BuildHtmlPage(RedSite()).str(), expected);
  // The golden copy has 18 CRLF separators, so 19 lines; the other tests index into this layout.
  EXPECT_EQ(Lines(expected).size(), 19u);
}

TEST(HtmlPage, WindowModeFollowsTheTransparentProperty) {
  // "true" in any letter case gives "transparent"; anything else, including a trailing space,
  // gives an empty wmode.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"true", "transparent"},
      {"TRUE", "transparent"},
      {"tRuE", "transparent"},
      {"false", ""},
      {"", ""},
      {"true ", ""},
      {"yes", ""},
  };
  for (const auto& [value, wmode] : cases) {
    HtmlPageSource source = RedSite();
    source.transparent = value;
    EXPECT_EQ(Lines(BuildHtmlPage(source).str())[13],
              std::string("\t<param name=\"wmode\" value=\"") + wmode + "\">")
        << value;
  }
}

TEST(HtmlPage, ColoursAreSixDigitsRedFirst) {
  // The lowest byte is printed first, so 0x00563412 becomes "123456", and 0x7F0000FF prints like
  // 0x000000FF.
  const std::vector<std::pair<DWORD, const char*>> cases = {
      {0x00000000, "000000"}, {0x00FFFFFF, "FFFFFF"}, {0x00563412, "123456"},
      {0x00010203, "030201"}, {0x7F0000FF, "FF0000"},  // the top byte is no part of the colour
  };
  for (const auto& [colour, text] : cases) {
    HtmlPageSource source = RedSite();
    source.backgroundColor = colour;
    const auto lines = Lines(BuildHtmlPage(source).str());
    EXPECT_EQ(lines[14], std::string("\t<param name=\"bgcolor\" value=\"#") + text + "\" />");
    EXPECT_NE(lines[15].find(std::string("bgcolor=\"#") + text + "\""), std::string::npos) << lines[15];
    // The page body's colour stays white whatever background the movie has.
    EXPECT_EQ(lines[7], "<body bgcolor=\"#FFFFFF\">");
  }
}

TEST(HtmlPage, NamesFromThePathAreEscaped) {
  struct Case {
    const char* path;
    const char* title;    // as it stands in the title and the embed's name
    const char* name;     // the object's id
    const char* address;  // movie and src
  };
  // In the script-like path the last '/' falls inside "</script>", so only "x\"><script>alert(1)<"
  // remains as the name.
  const std::vector<Case> cases = {
      // Only '/' separates folders: a '\\' is a character of the name, escaped in the address.
      {"/srv/C:\\Sites\\menu.swf", "C:\\Sites\\menu", "C:\\Sites\\menu.swf", "C:%5CSites%5Cmenu.swf"},
      {"/srv/a b/Menü 2.swf", "Menü 2", "Menü 2.swf", "Menü 2.swf"},
      {"/tmp/x\"><script>alert(1)</script>.swf", "x&quot;&gt;&lt;script&gt;alert(1)&lt;",
       "x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;.swf", nullptr},
      {"/tmp/Tom & Jerry's.swf", "Tom &amp; Jerry&#39;s", "Tom &amp; Jerry&#39;s.swf",
       "Tom &amp; Jerry&#39;s.swf"},
      {"/tmp/100% #1?.swf", "100% #1?", "100% #1?.swf", "100%25 %231%3F.swf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HtmlPageSource source = RedSite();
    source.swfPath = c.path;
    const auto lines = Lines(BuildHtmlPage(source).str());
    // Guards the fixed indices below, which would be wrong if escaping let a CRLF or extra line
    // through.
    ASSERT_EQ(lines.size(), 19u);
    if (c.address == nullptr) {
      // The file name's "/" leaves only its last part; nothing of it can open an element (the
      // player's two script lines are the only ones).
      for (size_t i = 0; i < lines.size(); ++i) {
        // Indices 4 and 5 are the two player script tags the page always carries.
        if (i != 4 && i != 5) {
          EXPECT_EQ(lines[i].find("<script"), std::string::npos) << lines[i];
        }
      }
      continue;
    }
    EXPECT_EQ(lines[3], std::string("<title>") + c.title + "</title>");
    EXPECT_NE(lines[8].find(std::string("id=\"") + c.name + "\""), std::string::npos) << lines[8];
    EXPECT_EQ(lines[11], std::string("\t<param name=\"movie\" value=\"") + c.address + "\" />");
    // rfind from position 0 returns 0 only when the line starts with the given text.
    EXPECT_EQ(lines[15].rfind(std::string("\t<embed src=\"") + c.address + "\"", 0), 0u) << lines[15];
    EXPECT_NE(lines[15].find(std::string("name=\"") + c.title + "\""), std::string::npos) << lines[15];
  }
  // Control characters such as tab and DEL are percent-encoded as URL bytes, while an apostrophe
  // passes through unchanged.
  EXPECT_EQ(FileNameAsUrl("a\tb\x7F").str(), "a%09b%7F");
  EXPECT_EQ(FileNameAsUrl("q'b\\s.swf").str(), "q'b%5Cs.swf");
}

}  // namespace
}  // namespace zentrix::editor
