/*
 * Exercises the DOMDocument reader from the outside. Each test loads a text or a file
 * synchronously, then either walks documentElement, childNodes, attributes and text, or reads the
 * parseError fields after a refused load. The helpers write fixture files into the test output
 * folder, load with async turned off, build UTF-16LE bytes and collect node names, so that whole
 * child lists compare in one expectation. Together the tests pin the observable rules:
 * white-space-only texts are dropped, attribute values are normalised, malformed input is reported
 * with a line and position, a failed load leaves an empty document, and nodes stay usable after
 * their document is gone.
 */
#include "platform/msxml/dom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/msxml/config.h"
#include "platform/testing/test_output.h"

namespace zentrix::msxml {
namespace {

// Writes the bytes unchanged in binary mode, so the \r\n line ends in the fixtures reach the
// parser as given. The stream is a temporary, so it is flushed and closed before the path is
// returned.
std::filesystem::path WriteText(const std::string& name, const std::string& bytes) {
  const auto path = testing::OutputDir() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// put_async(false) must come first, because load on an asynchronous document throws. A failed
// loadXML is only a non-fatal expectation that prints the parser's reason, and the document is
// returned either way so the caller can go on.
DOMDocument& Loaded(DOMDocument& document, const std::string& xml) {
  document.put_async(false);
  EXPECT_TRUE(document.loadXML(xml)) << document.parseError().reason;
  return document;
}

// A text as UTF-16 little-endian bytes.
std::string Utf16Bytes(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// Lets a whole child list be compared with one vector, in document order, using range-for over
// DOMNodeList.
std::vector<std::string> NamesOf(const DOMNodeList& list) {
  std::vector<std::string> names;
  for (const DOMNode& node : list) names.push_back(node.nodeName());
  return names;
}

TEST(DomDocument, LoadsAFileAndWalksElementsAttributesAndTexts) {
  const auto path = WriteText("config.xml",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<VQZ>\r\n"
                              "  <!-- defaults -->\r\n"
                              "  <Property>\r\n"
                              "    <General stageWidth=\"300\" bkColor=\"0xFF0000\" imgName=\"\"/>\r\n"
                              "  </Property>\r\n"
                              "  <Node>\r\n"
                              "    <item name=\"Home &amp; more\" url=\"a.html\" target=\"_self\">\r\n"
                              "      <item name=\"Sub\"/>\r\n"
                              "    </item>\r\n"
                              "  </Node>\r\n"
                              "</VQZ>\r\n");
  DOMDocument document;
  document.put_async(false);
  // ASSERT rather than EXPECT, because every later check walks the loaded tree.
  ASSERT_TRUE(document.load(path.string())) << document.parseError().reason;
  EXPECT_EQ(document.parseError().errorCode, DOMParseStatus::ok);
  // url keeps the path exactly as it was passed to load.
  EXPECT_EQ(document.parseError().url, path.string());

  const DOMNode root = document.documentElement();
  ASSERT_TRUE(root);
  EXPECT_EQ(root.nodeType(), NODE_ELEMENT);
  EXPECT_EQ(root.nodeName(), "VQZ");
  EXPECT_EQ(root.tagName(), "VQZ");
  // White-space-only texts are gone; the comment stays.
  const DOMNodeList children = root.childNodes();
  EXPECT_EQ(NamesOf(children), (std::vector<std::string>{"#comment", "Property", "Node"}));
  EXPECT_EQ(children.item(0).nodeType(), NODE_COMMENT);
  EXPECT_EQ(children.item(0).nodeValue(), " defaults ");
  // Out-of-range indices, negative ones included, give a node that tests false instead of failing.
  EXPECT_FALSE(children.item(3));
  EXPECT_FALSE(children.item(-1));

  const DOMNode general = children.item(1).childNodes().item(0);
  const DOMNamedNodeMap attributes = general.attributes();
  ASSERT_EQ(attributes.length(), 3);
  EXPECT_EQ(attributes.item(0).nodeType(), NODE_ATTRIBUTE);
  EXPECT_EQ(attributes.item(0).nodeName(), "stageWidth");
  EXPECT_EQ(attributes.item(0).text(), "300");
  EXPECT_EQ(attributes.item(1).nodeValue(), "0xFF0000");
  // A present but empty attribute has empty text, which differs from an absent one (see the
  // nullopt below).
  EXPECT_EQ(attributes.item(2).text(), "");
  EXPECT_FALSE(attributes.item(3));
  EXPECT_EQ(attributes.getNamedItem("bkColor").text(), "0xFF0000");
  // Attribute names match case-sensitively, so "bkcolor" finds nothing.
  EXPECT_FALSE(attributes.getNamedItem("bkcolor"));
  EXPECT_EQ(general.getAttribute("stageWidth"), "300");
  EXPECT_EQ(general.getAttribute("imgName"), "");
  // getAttribute returns an optional: nullopt for an absent name, an empty string for a present
  // empty value.
  EXPECT_EQ(general.getAttribute("stagewidth"), std::nullopt);
  EXPECT_TRUE(attributes.item(0).childNodes().length() == 0);

  const DOMNode item = children.item(2).childNodes().item(0);
  // The &amp; in the source value is decoded to a single '&'.
  EXPECT_EQ(item.getAttribute("name"), "Home & more");
  // The white space around the nested item is dropped, leaving exactly one child.
  EXPECT_EQ(item.childNodes().length(), 1);
  EXPECT_EQ(item.childNodes().item(0).getAttribute("name"), "Sub");
}

TEST(DomDocument, TextJoinsDescendantTextsAndTrimsTheEnds) {
  DOMDocument document;
  Loaded(document,
         "<Category>\n"
         "  <Name>  Blue menus\t</Name>\n"
         "  <Style>1</Style>\n"
         "  <Mixed>one <b>two</b><![CDATA[ <three> ]]><!-- not text --><?pi not text?>four</Mixed>\n"
         "  <Empty/>\n"
         "</Category>");
  const DOMNodeList children = document.documentElement().childNodes();
  ASSERT_EQ(children.length(), 4);
  // Only the ends are trimmed: the leading blanks and the trailing tab go.
  EXPECT_EQ(children.item(0).text(), "Blue menus");
  EXPECT_EQ(children.item(1).text(), "1");
  // Texts, element texts and CDATA are joined in document order, while the comment and the
  // processing instruction add nothing: "one " + "two" + " <three> " + "four" gives "one two
  // <three> four".
  EXPECT_EQ(children.item(2).text(), "one two <three> four");
  EXPECT_EQ(children.item(3).text(), "");
  EXPECT_EQ(NamesOf(children.item(2).childNodes()),
            (std::vector<std::string>{"#text", "b", "#cdata-section", "#comment", "pi", "#text"}));
  // The text node keeps its trailing blank; the trimming applies to text(), not to nodeValue.
  EXPECT_EQ(children.item(2).childNodes().item(0).nodeValue(), "one ");
  EXPECT_EQ(children.item(2).childNodes().item(4).nodeType(), NODE_PROCESSING_INSTRUCTION);
  // Nodes that are not elements have no attributes.
  EXPECT_EQ(children.item(2).childNodes().item(0).attributes().length(), 0);
  EXPECT_EQ(children.item(2).childNodes().item(0).getAttribute("x"), std::nullopt);
  // A default-constructed DOMNode is a null node, and its accessors give empty values instead of
  // failing.
  EXPECT_EQ(DOMNode().text(), "");
  EXPECT_EQ(DOMNode().nodeName(), "");
  EXPECT_EQ(DOMNode().childNodes().length(), 0);
}

TEST(DomDocument, TopLevelNodesAndAttributeValueNormalisation) {
  DOMDocument document;
  Loaded(document, "<!-- a --><?app x?><root a=\"1&#9;2\n3\" b='&lt;&#x41;&gt;'/><!-- z -->");
  // The document's own childNodes include the comments and the processing instruction around the
  // root, not just the root.
  EXPECT_EQ(NamesOf(document.childNodes()),
            (std::vector<std::string>{"#comment", "app", "root", "#comment"}));
  const DOMNode root = document.documentElement();
  // Literal line breaks and tabs in a value become blanks; character references stay as written.
  EXPECT_EQ(root.getAttribute("a"), "1\t2 3");
  // &lt;, &#x41; and &gt; decode to '<', 'A' and '>'.
  EXPECT_EQ(root.getAttribute("b"), "<A>");
}

// One malformed input and the status it must give. A line of 0 skips the position checks, and
// linepos is only checked when line is set too.
struct BadXml {
  const char* name;
  std::string xml;
  DOMParseStatus status;
  long line;  // 0: not checked
  long linepos;
};

TEST(DomDocument, MalformedTextsGiveTheirFaultAndPosition) {
  // Inputs with embedded zero bytes are built with an explicit length (7 and 11), since the plain
  // char* constructor would stop at the first zero.
  const std::vector<BadXml> cases = {
      {"mismatched end tag", "<VQZ>\n  <Node></Nod>\n</VQZ>", DOMParseStatus::malformed, 2, 0},
      {"unclosed element", "<VQZ>\n<Node>", DOMParseStatus::malformed, 0, 0},
      {"bad attribute", "<VQZ a=1/>", DOMParseStatus::malformed, 1, 0},
      {"empty", "", DOMParseStatus::noDocumentElement, 0, 0},
      {"only white space", " \r\n\t", DOMParseStatus::noDocumentElement, 0, 0},
      {"only a comment", "<!-- nothing -->", DOMParseStatus::noDocumentElement, 0, 0},
      {"two top-level elements", "<a/><b/>", DOMParseStatus::multipleDocumentElements, 0, 0},
      {"text after the element", "<a/>tail", DOMParseStatus::textOutsideDocumentElement, 0, 0},
      {"text before the element", "head<a/>", DOMParseStatus::textOutsideDocumentElement, 0, 0},
      {"binary", std::string("\x00\x01\x02<a/>", 7), DOMParseStatus::malformed, 1, 1},
      {"zero byte in a text", std::string("<a>\nx\0y</a>", 11), DOMParseStatus::malformed, 2, 2},
      // A reference to character 0 is no XML character either: decoded, it would end the text there.
      {"&#0; in a text", "<a>\nx&#0;y</a>", DOMParseStatus::malformed, 2, 2},
      {"&#x0; in an attribute", "<a t=\"x&#x0;y\"/>", DOMParseStatus::malformed, 1, 8},
      {"&#x00000; in an attribute", "<a t=\"&#x00000;\"/>", DOMParseStatus::malformed, 1, 7},
  };
  for (const BadXml& bad : cases) {
    SCOPED_TRACE(bad.name);
    DOMDocument document;
    document.put_async(false);
    // A good document is loaded first, so the checks at the end show that a failed load also
    // clears what was there before.
    ASSERT_TRUE(document.loadXML("<ok/>"));
    EXPECT_FALSE(document.loadXML(bad.xml));
    const DOMParseError& error = document.parseError();
    EXPECT_EQ(error.errorCode, bad.status);
    EXPECT_FALSE(error.reason.empty());
    if (bad.line != 0) {
      if (bad.linepos != 0) {
        EXPECT_EQ(error.linepos, bad.linepos);
      }
      EXPECT_EQ(error.line, bad.line);
      EXPECT_NE(error.reason.find("line " + std::to_string(bad.line)), std::string::npos) << error.reason;
    }
    // A failed load leaves no document behind.
    EXPECT_FALSE(document.documentElement());
    EXPECT_EQ(document.childNodes().length(), 0);
  }
}

TEST(DomDocument, ParseErrorPositionCountsLinesAndBytes) {
  DOMDocument document;
  document.put_async(false);
  EXPECT_FALSE(document.loadXML("<a>\n<b>\n  <c x=></c></b></a>"));
  EXPECT_EQ(document.parseError().errorCode, DOMParseStatus::malformed);
  EXPECT_EQ(document.parseError().line, 3);
  EXPECT_GE(document.parseError().linepos, 3);
  EXPECT_EQ(document.parseError().filepos, 8 + document.parseError().linepos - 1);
}

TEST(DomDocument, FileFaultsAreReportedWithThePath) {
  const auto folder = testing::OutputDir();
  const auto tooLarge = folder / "too_large.xml";
  {
    std::ofstream(tooLarge, std::ios::binary) << "<a/>";
    // resize_file pads with zero bytes up to one byte past kMaxDocumentBytes, so the file's size
    // alone triggers fileTooLarge.
    std::filesystem::resize_file(tooLarge, kMaxDocumentBytes + 1);
  }
  const std::vector<std::pair<std::string, DOMParseStatus>> cases = {
      {"", DOMParseStatus::noFileName},
      {(folder / "missing.xml").string(), DOMParseStatus::fileNotFound},
      {folder.string(), DOMParseStatus::fileNotFound},
      {tooLarge.string(), DOMParseStatus::fileTooLarge},
      {"/dev/zero", DOMParseStatus::fileUnreadable},
  };
  for (const auto& [path, status] : cases) {
    SCOPED_TRACE(path);
    DOMDocument document;
    document.put_async(false);
    EXPECT_FALSE(document.load(path));
    EXPECT_EQ(document.parseError().errorCode, status);
    EXPECT_FALSE(document.parseError().reason.empty());
    EXPECT_EQ(document.parseError().url, path);
    if (!path.empty()) {
      // Every case except the empty name must repeat the path in its reason.
      EXPECT_NE(document.parseError().reason.find(path), std::string::npos);
    }
  }
}

// A path reaches the file system as it is: a '\\' is a character of a file name, never a folder
// separator (a text written with '\\' is converted where it is read, platform/win32/path.h).
TEST(DomDocument, ABackslashIsACharacterOfTheName) {
  // The backslash stays in the name: this makes a single file called d\back.xml in the output
  // folder. The next lines create a real subfolder d holding a separate back.xml.
  const auto named = WriteText("d\\back.xml", "<named/>");
  std::filesystem::create_directories(named.parent_path() / "d");
  const auto other = WriteText("d/back.xml", "<other/>");
  DOMDocument document;
  document.put_async(false);
  EXPECT_TRUE(document.load(named.string())) << document.parseError().reason;
  EXPECT_EQ(document.documentElement().nodeName(), "named");
  std::string windowsStyle = other.string();
  for (char& ch : windowsStyle)
    if (ch == '/') ch = '\\';
  // Turning every '/' into '\' names a file that does not exist, so the load fails instead of
  // reaching d/back.xml.
  EXPECT_FALSE(document.load(windowsStyle));
}

TEST(DomDocument, AsynchronousLoadingIsRefused) {
  DOMDocument document;
  // A new document starts asynchronous, and load throws std::logic_error until put_async(false) is
  // called.
  EXPECT_TRUE(document.async());
  EXPECT_THROW(document.load("whatever.xml"), std::logic_error);
}

TEST(DomDocument, EncodingsBecomeUtf8) {
  // UTF-16 little-endian with a byte-order mark: <a n="é€"/>
  DOMDocument document;
  // The leading byte-order mark U+FEFF lets the reader detect UTF-16LE. The attribute value comes
  // back as UTF-8.
  Loaded(document, Utf16Bytes(u"\uFEFF<a n=\"\u00E9\u20AC\"/>"));
  EXPECT_EQ(document.documentElement().getAttribute("n"), "\xC3\xA9\xE2\x82\xAC");

  DOMDocument latin1;
  // The declared ISO-8859-1 byte 0xE9 comes back as its two-byte UTF-8 form.
  Loaded(latin1, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a n=\"\xE9\"/>");
  EXPECT_EQ(latin1.documentElement().getAttribute("n"), "\xC3\xA9");
}

TEST(DomDocument, OnlyAReferenceThatDecodesToCharacterZeroIsRefused) {
  // Verbatim text, other characters and look-alikes load as they are.
  DOMDocument fine;
  Loaded(fine, "<a t=\"&#10;&#x30;&#X0;&#0A;\"><!-- &#0; --><![CDATA[&#x0;]]>&amp;#0;<?p &#0;?></a>");
  // &#10; and &#x30; decode, while &#X0; (capital X) and &#0A; are kept literally.
  EXPECT_EQ(fine.documentElement().getAttribute("t"), "\n0&#X0;&#0A;");
  // text() skips the comment and the processing instruction, leaving "&#x0;" from the CDATA and
  // "&#0;" from the escaped &amp;#0;.
  EXPECT_EQ(fine.documentElement().text(), "&#x0;&#0;");

  // A document converted from UTF-16 is refused too, without a position in its bytes.
  DOMDocument converted;
  converted.put_async(false);
  // After conversion from UTF-16 the bytes no longer match the input, so only the status and the
  // "character 0" reason are checked, not the line or position.
  EXPECT_FALSE(converted.loadXML(Utf16Bytes(u"\uFEFF<a n=\"x&#0;y\"/>")));
  EXPECT_EQ(converted.parseError().errorCode, DOMParseStatus::malformed);
  EXPECT_NE(converted.parseError().reason.find("character 0"), std::string::npos);
}

TEST(DomDocument, ExternalEntitiesAreNeverFetched) {
  DOMDocument document;
  Loaded(document, "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
  // The entity is declared, but its reference stays as the literal text "&x;" instead of being
  // replaced by anything read from the named location.
  EXPECT_EQ(document.documentElement().text(), "&x;");
}

TEST(DomDocument, NodesOutliveTheirDocumentAndItsNextLoad) {
  DOMNode kept;
  DOMNodeList keptList;
  {
    DOMDocument document;
    Loaded(document, "<a><b name=\"first\"/></a>");
    // kept and keptList are copied out before the document is reloaded and then destroyed. The
    // expectations after the scope show they still hold the first tree's data.
    kept = document.documentElement().childNodes().item(0);
    keptList = document.documentElement().childNodes();
    Loaded(document, "<c/>");
    EXPECT_EQ(document.documentElement().nodeName(), "c");
  }
  EXPECT_EQ(kept.getAttribute("name"), "first");
  EXPECT_EQ(keptList.item(0).nodeName(), "b");
}

TEST(DomDocument, DeepNestingCostsNoRecursion) {
  // 200000 levels of nesting, deep enough that handling each level by a nested call in parsing or
  // in text() could exhaust the stack.
  constexpr int kDepth = 200000;
  std::string xml;
  for (int i = 0; i < kDepth; ++i) xml += "<i>";
  xml += "x";
  for (int i = 0; i < kDepth; ++i) xml += "</i>";
  DOMDocument document;
  Loaded(document, xml);
  EXPECT_EQ(document.documentElement().text(), "x");
}

TEST(DomDocument, EveryTruncationOfAValidDocumentFailsCleanly) {
  const std::string xml =
      "<?xml version=\"1.0\"?><VQZ><Property><General stageWidth=\"300\"/></Property>"
      "<Node><item name=\"a\" url=\"b\"><![CDATA[c]]><!--d--></item></Node></VQZ>";
  // Every strict prefix, from empty up to one byte short, must fail with a non-ok status and a
  // reason. Only the full length closes the root element.
  for (std::size_t length = 0; length < xml.size(); ++length) {
    DOMDocument document;
    document.put_async(false);
    const bool loaded = document.loadXML(std::string_view(xml).substr(0, length));
    EXPECT_FALSE(loaded) << length;
    EXPECT_NE(document.parseError().errorCode, DOMParseStatus::ok) << length;
    EXPECT_FALSE(document.parseError().reason.empty()) << length;
  }
}

}  // namespace
}  // namespace zentrix::msxml
