// The XML layer reads, walks and frees a document in time that grows in a straight line with every
// pattern a file can repeat, and with no recursion over its nesting (see
// platform/testing/growth_check.h).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/msxml/dom.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/repeat_text.h"

namespace zentrix::msxml {
namespace {

using zentrix::testing::RepeatText;

// Every node of the document visited as a reader does, keeping its own list as the readers do.
// Answers the nodes seen and the attributes with a value.
std::size_t WalkAll(const DOMDocument& document) {
  std::size_t seen = 0;
  std::vector<DOMNode> pending{document.documentElement()};
  while (!pending.empty()) {
    const DOMNode node = pending.back();
    pending.pop_back();
    ++seen;
    for (const DOMNode& attribute : node.attributes()) seen += attribute.nodeValue().empty() ? 0 : 1;
    for (const DOMNode& child : node.childNodes()) pending.push_back(child);
  }
  return seen;
}

void ReadAndWalk(const std::string& xml) {
  DOMDocument document;
  document.put_async(false);
  ASSERT_TRUE(document.loadXML(xml)) << document.parseError().reason;
  ASSERT_GT(WalkAll(document), 0u);
  document.documentElement().text();
}

::testing::GrowthCase Case(std::string name, std::size_t n, std::function<std::string(std::size_t)> make) {
  return {std::move(name), n, std::move(make), ReadAndWalk};
}

TEST(DomGrowth, ReadingGrowsInAStraightLineWithEveryRepeatedPattern) {
  const std::vector<::testing::GrowthCase> cases = {
      Case("attributes of one element", 4000,
           [](std::size_t n) {
             std::string xml = "<a";
             for (std::size_t i = 0; i < n; ++i) xml += " k" + std::to_string(i) + "=\"v\"";
             return xml + "/>";
           }),
      Case("sibling elements", 4000,
           [](std::size_t n) { return "<a>" + RepeatText("<i t=\"x\"/>", n) + "</a>"; }),
      Case("nested elements", 4000,
           [](std::size_t n) { return RepeatText("<i>", n) + "x" + RepeatText("</i>", n); }),
      Case("texts between comments", 4000,
           [](std::size_t n) { return "<a>" + RepeatText("text<!--c-->", n) + "</a>"; }),
      Case("CDATA sections", 4000,
           [](std::size_t n) { return "<a>" + RepeatText("<![CDATA[d]]>", n) + "</a>"; }),
      Case("character references", 8000,
           [](std::size_t n) {
             return "<a t=\"" + RepeatText("&#65;", n) + "\">" + RepeatText("&#x42;", n) + "</a>";
           }),
      Case("long text", 1000000, [](std::size_t n) { return "<a>" + std::string(n, 'x') + "</a>"; }),
      Case("long attribute value", 1000000,
           [](std::size_t n) { return "<a t=\"" + std::string(n, 'x') + "\"/>"; }),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::ExpectLinearGrowth(c);
  }
}

// A document nested far beyond any real file is read, walked, searched for character references,
// refused when damaged, and freed on a small stack.
TEST(DomDepth, DeepDocumentsAreReadWalkedAndFreedOnASmallStack) {
  constexpr std::size_t kDepth = 100000;
  const std::string open = RepeatText("<i a=\"&#65;\"><!--c-->", kDepth);
  const std::string close = RepeatText("</i>", kDepth);
  ::testing::RunOnSmallStack([&] {
    {
      DOMDocument document;
      document.put_async(false);
      ASSERT_TRUE(document.loadXML(open + "x" + close)) << document.parseError().reason;
      EXPECT_EQ(WalkAll(document), 3 * kDepth + 1);
      EXPECT_EQ(document.documentElement().text(), "x");
      DOMNode deepest = document.documentElement();
      while (deepest.childNodes().length() > 1) deepest = deepest.childNodes().item(1);
      EXPECT_EQ(deepest.text(), "x");
    }
    for (const std::string& damaged : {open + "x", open + "&#0;" + close}) {
      DOMDocument document;
      document.put_async(false);
      EXPECT_FALSE(document.loadXML(damaged));
      EXPECT_EQ(document.parseError().errorCode, DOMParseStatus::malformed);
    }
  });
}

}  // namespace
}  // namespace zentrix::msxml
