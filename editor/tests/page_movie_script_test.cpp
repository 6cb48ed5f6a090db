// The movie's script of a published page holds the page's names only as data: whatever the file
// name, every line of the script is a comment or one call of the carrier, and the call's string
// gives back the movie's address.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/publish/html_page.h"
#include "editor/publish/page_movie.h"

namespace zentrix::editor {
namespace {

// The lines of a script as a script engine cuts them: at a line feed, a carriage return, U+2028
// and U+2029 (UTF-8 E2 80 A8 and E2 80 A9).
std::vector<std::string> ScriptLines(const std::string& script) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '\n' || script[i] == '\r') {
      lines.emplace_back();
    } else if (script.compare(i, 3, "\xE2\x80\xA8") == 0 || script.compare(i, 3, "\xE2\x80\xA9") == 0) {
      lines.emplace_back();
      i += 2;
    } else {
      lines.back() += script[i];
    }
  }
  return lines;
}

// The first argument of a carrier call "zentrixPlayerFile("...", ...": the string literal read as a
// script reads it (\", \\, and \uXXXX of ASCII or of U+0800 and up, decoded to UTF-8); nullopt
// when the line holds no whole literal there.
std::optional<std::string> CarrierName(const std::string& line) {
  const std::string call = "zentrixPlayerFile(\"";
  if (line.rfind(call, 0) != 0) return std::nullopt;
  std::string name;
  for (std::size_t i = call.size(); i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') return line.compare(i, 3, "\", ") == 0 ? std::optional<std::string>(name) : std::nullopt;
    if (c != '\\') {
      name += c;
      continue;
    }
    if (++i >= line.size()) return std::nullopt;
    if (line[i] != 'u') {
      name += line[i];
      continue;
    }
    if (i + 4 >= line.size()) return std::nullopt;
    const unsigned code = std::stoul(line.substr(i + 1, 4), nullptr, 16);
    i += 4;
    if (code < 0x80) {
      name += static_cast<char>(code);
    } else {
      name += static_cast<char>(0xE0 | (code >> 12));
      name += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      name += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return std::nullopt;
}

TEST(PageMovieScript, NoFileNameReachesTheScriptAsAnythingButTheCarriersString) {
  const std::string ls = "\xE2\x80\xA8", ps = "\xE2\x80\xA9";
  const std::vector<std::string> names = {
      "menu",
      // A line separator ends a "//" comment: the code between two of them would run, and "<!--"
      // hides the rest of its line.
      "menu" + ls + "setTimeout(()=>{document.title='owned'})" + ls + "<!--",
      "a" + ls + "x",
      "a" + ps + "x",
      "quote \" and back\\slash",
      // (A "/" would end the folder part of the path: what follows it is the file name.)
      "<script>alert(1)<\\script>",
      "<!-- x -->",
      "tab\tand\x01"
      "control",
      "100% #1?",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> movie = {'F', 'W', 'S', 6};
    const std::string script = PageMovieScript(CString(("/site/" + name + ".swf").c_str()), movie, {});
    const std::string address = FileNameAsUrl(name + ".swf").str();
    std::vector<std::string> carried;
    for (const std::string& line : ScriptLines(script)) {
      if (line.empty() || line.rfind("//", 0) == 0) continue;
      const std::optional<std::string> carriedName = CarrierName(line);
      ASSERT_TRUE(carriedName) << "a line that is neither a comment nor a carrier call: " << line;
      // Nothing that could close or open markup around the script.
      EXPECT_EQ(line.find('<'), std::string::npos) << line;
      carried.push_back(*carriedName);
    }
    EXPECT_EQ(carried, (std::vector<std::string>{address, address + ".fonts.swf"}));
  }
}

}  // namespace
}  // namespace zentrix::editor
