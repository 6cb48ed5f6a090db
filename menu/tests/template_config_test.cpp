/*
 * Reads a template's configuration XML into a menu's three property sets, the builder settings and
 * the item tree, and checks each step. Reads given a folder pick Config_V.xml or Config_H.xml by
 * the menu's orientation, load the XML, and report failures through message boxes;
 * ScriptedResponder answers and records those boxes. Reads given a document skip loading and find
 * the Property and Node holders by their name rules. Settings reading checks every value against
 * its row's rule, replaces what cannot be used with the set's default, and lists all refusals in
 * one warning, quoting long values by a short excerpt. Background picture names are resolved
 * against the template folder and kept only as names relative to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "menu/builder/menu_script.h"
#include "menu/config/builder_settings.h"
#include "menu/config/template_config.h"
#include "menu/properties/script_number.h"
#include "platform/testing/test_output.h"
#include "platform/testing/text_mutation.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

namespace zentrix::menu {
namespace {

using zentrix::ui::ScriptedResponder;

// A template folder under the test's output folder holding one configuration file.
CString WriteTemplate(const std::string& fileName, const std::string& xml) {
  // Every call writes into the same "Blue" folder under the output folder, so a later call with
  // the same file name replaces the earlier file. The return value is the folder, not the file.
  const auto folder = zentrix::testing::OutputDir() / "Blue";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / fileName, std::ios::binary) << xml;
  return CString(folder.string());
}

// The values are mixed on purpose. "640px" is read only as far as it is numeric, "Middle" and
// "maybe" are unknown choices, unknownKey has no row, and StageWidth differs from stageWidth only
// by case, so it is ignored.
const std::string kFullConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<VQZ>\n"
    "  <Property>\n"
    "    <General stageWidth=\"640px\" stageHeight=\"120\" leftMargin=\"12.5\" topMargin=\"-3\"\n"
    "             bkColor=\"0x123456\" transparent=\"TRUE\" imgName=\"\" imgAlignX=\"Middle\"\n"
    "             imgAlignY=\"BOTTOM\" imgStretchX=\"true\" imgStretchY=\"maybe\" showType=\"roll over\"\n"
    "             fadeSpeed=\"250\" unknownKey=\"x\" StageWidth=\"999\"/>\n"
    "    <Root font=\"Verdana\" fontSize=\"12\" fontColor_n=\"0xFF0000\" offsetItems_x=\"5\"/>\n"
    "    <Sub font=\"Tahoma\" offsetItems_x=\"7\" spacingY=\"2\"/>\n"
    "  </Property>\n"
    "  <Node>\n"
    "    <item name=\"Home\" url=\"index.html\" target=\"_self\"/>\n"
    "    <item name=\"Products\" url=\"products.html\" target=\"_blank\">\n"
    "      <item name=\"Tools\" url=\"tools.html\" target=\"_self\"/>\n"
    "      <item name=\"Parts\" url=\"parts.html\" target=\"_parent\"/>\n"
    "    </item>\n"
    "    <item name=\"Contact\" url=\"mailto:me@example.com\" target=\"_top\"/>\n"
    "  </Node>\n"
    "</VQZ>\n";

TEST(BuilderSettings, NewSettingsAreTheBuildersDefaults) {
  const CMenuBuilderSettings settings;
  EXPECT_EQ(settings.stageWidth, 300);
  EXPECT_EQ(settings.stageHeight, 400);
  EXPECT_EQ(settings.backgroundColor, 0xFFFFFFu);
  EXPECT_TRUE(settings.imagePath.IsEmpty());
  EXPECT_EQ(settings.imageAlignX, 0);
  EXPECT_EQ(settings.imageAlignY, 0);
  EXPECT_EQ(settings.imageStretchX, 0);
  EXPECT_EQ(settings.imageStretchY, 0);
  EXPECT_EQ(settings.leftMargin, 0.0);
  EXPECT_EQ(settings.topMargin, 0.0);
}

TEST(BuilderSettings, ColourTextsAreReadAsRedGreenBlue) {
  // ParseColour skips spaces and an optional 0x, reads hex up to the first non-hex character, and
  // clamps at 0x7FFFFFFF. It then reverses the low three bytes into BGR and keeps the top byte.
  // For example, "0x123456" gives 0x563412, "0x12zz" reads 0x12 and gives 0x120000, and
  // "0x01020304" gives 0x01040302.
  const std::vector<std::pair<const char*, DWORD>> cases = {
      {"0xFF0000", 0x0000FF},     {"00FF00", 0x00FF00},       {"", 0},   {"0x123456", 0x563412},
      {"  0Xabcdef", 0xEFCDAB},   {"0x12zz", 0x120000},       {"zz", 0}, {"0x1FFFFFFFF", 0x7FFFFFFF},
      {"0x7F000000", 0x7F000000}, {"0x01020304", 0x01040302},
  };
  for (const auto& [text, colour] : cases) EXPECT_EQ(ParseColour(text), colour) << text;
  // ColourToBgr reverses the low three bytes the same way, so applying it twice restores any
  // value, top byte included.
  EXPECT_EQ(ColourToBgr(0x00112233), 0x00332211u);
  EXPECT_EQ(ColourToBgr(ColourToBgr(0xAABBCCDD)), 0xAABBCCDDu);
}

TEST(BuilderSettings, NumberTextsConvertAsFarAsTheyAreNumeric) {
  // ParseStageSize reads the leading whole number after spaces and stops at "px". Text with no
  // digits gives 0, and a value past int range clamps to 2147483647.
  EXPECT_EQ(ParseStageSize("640px"), 640);
  EXPECT_EQ(ParseStageSize("  -20"), -20);
  EXPECT_EQ(ParseStageSize("wide"), 0);
  EXPECT_EQ(ParseStageSize("99999999999"), 2147483647);

  // ParseMargin takes the longest decimal prefix. "1e" reads as 1 because the dangling exponent is
  // dropped, and "3,5" stops at the comma. Hex, "inf", "nan" and the overflowing "1e999" all give
  // 0.
  const std::vector<std::pair<const char*, double>> margins = {
      {"12.5", 12.5}, {" -3.5e1x", -35.0}, {"1e", 1.0},     {".5", 0.5},    {"7.", 7.0},
      {"abc", 0.0},   {"", 0.0},           {"-", 0.0},      {"1e999", 0.0}, {"inf", 0.0},
      {"nan", 0.0},   {"0x10", 0.0},       {"+2E+1", 20.0}, {"3,5", 3.0},
  };
  for (const auto& [text, value] : margins) {
    const double margin = ParseMargin(text);
    // Every result must be finite, so the builder never receives infinity or NaN as a margin.
    EXPECT_TRUE(std::isfinite(margin)) << text;
    EXPECT_EQ(margin, value) << text;
  }
  EXPECT_EQ(ParseMargin(nullptr), 0.0);
}

TEST(BuilderSettings, ChoiceTextsIgnoreCaseAndUnknownTextsLeaveTheField) {
  EXPECT_EQ(ParseImageAlignX("LEFT"), 0);
  EXPECT_EQ(ParseImageAlignX("Center"), 1);
  EXPECT_EQ(ParseImageAlignX("right"), 2);
  // The choice parsers ignore case and return nullopt for any text outside their three words, such
  // as "Middle" for the horizontal alignment.
  EXPECT_EQ(ParseImageAlignX("Middle"), std::nullopt);
  EXPECT_EQ(ParseImageAlignY("Top"), 0);
  EXPECT_EQ(ParseImageAlignY("center"), 1);
  EXPECT_EQ(ParseImageAlignY("BOTTOM"), 2);
  EXPECT_EQ(ParseImageAlignY("left"), std::nullopt);
  EXPECT_EQ(ParseImageStretch("True"), 1);
  EXPECT_EQ(ParseImageStretch("FALSE"), 0);
  EXPECT_EQ(ParseImageStretch("yes"), std::nullopt);

  CMenuBuilderSettings settings;
  settings.imageAlignX = 2;
  // ApplyGeneralValue answers true for a key it handles even when the value is unknown; the field
  // then keeps its earlier 2.
  EXPECT_TRUE(settings.ApplyGeneralValue("imgAlignX", "Middle"));
  EXPECT_EQ(settings.imageAlignX, 2);
  EXPECT_TRUE(settings.ApplyGeneralValue("imgStretchY", "true"));
  EXPECT_EQ(settings.imageStretchY, 1);
  // It answers false for transparent, which is no builder field, and for StageWidth: keys are
  // matched with case, so stageWidth keeps 300.
  EXPECT_FALSE(settings.ApplyGeneralValue("transparent", "true"));
  EXPECT_FALSE(settings.ApplyGeneralValue("StageWidth", "5"));
  EXPECT_EQ(settings.stageWidth, 300);
}

TEST(TemplateConfig, PathFollowsTheOrientation) {
  // The file is named after the system's separator, as the messages that name it show it.
  EXPECT_EQ(TemplateConfigPath("/opt/zentrix/Templates/Blue", 1), "/opt/zentrix/Templates/Blue/Config_V.xml");
  EXPECT_EQ(TemplateConfigPath("/opt/zentrix/Templates/Blue", 2), "/opt/zentrix/Templates/Blue/Config_H.xml");
  EXPECT_TRUE(TemplateConfigPath("/opt/zentrix/Templates/Blue", 0).IsEmpty());
  EXPECT_TRUE(TemplateConfigPath("/opt/zentrix/Templates/Blue", 3).IsEmpty());
}

TEST(TemplateConfig, ReadsTheThreeSetsAndTheBuilderFields) {
  const CString folder = WriteTemplate("Config_V.xml", kFullConfig);
  ScriptedResponder boxes;
  CMenuData data;
  data.orientation = 1;
  CMenuBuilderSettings settings;
  // The preset 1 lets the test see that "Middle" leaves the field unchanged.
  settings.imageAlignX = 1;

  EXPECT_EQ(ReadTemplateSettings(folder, data, settings), TemplateConfigStatus::ok);
  // The full configuration raises no message: each of its values is either usable or, like
  // "Middle", simply not applied.
  EXPECT_TRUE(boxes.Requests().empty());
  ASSERT_TRUE(data.general && data.rootMenu && data.subMenu);

  // Values are stored as written; keys are compared with case.
  EXPECT_EQ(data.general->GetValue("stageWidth"), "640px");
  EXPECT_EQ(data.general->GetValue("imgAlignX"), "Middle");
  EXPECT_EQ(data.general->GetValue("transparent"), "TRUE");
  EXPECT_EQ(data.general->GetValue("showType"), "roll over");
  EXPECT_EQ(data.general->GetValue("fadeSpeed"), "250");
  EXPECT_EQ(data.rootMenu->GetValue("font"), "Verdana");
  EXPECT_EQ(data.rootMenu->GetValue("fontColor_n"), "0xFF0000");
  EXPECT_EQ(data.rootMenu->GetValue("alpha"), "100");  // missing: the set's default
  EXPECT_EQ(data.subMenu->GetValue("font"), "Tahoma");
  EXPECT_EQ(data.subMenu->GetValue("offsetItems_x"), "7");
  EXPECT_EQ(data.subMenu->GetValue("spacingY"), "2");

  EXPECT_EQ(settings.stageWidth, 640);
  EXPECT_EQ(settings.stageHeight, 120);
  EXPECT_EQ(settings.leftMargin, 12.5);
  EXPECT_EQ(settings.topMargin, -3.0);
  // "0x123456" arrives in BGR order as 0x563412.
  EXPECT_EQ(settings.backgroundColor, 0x563412u);
  EXPECT_TRUE(settings.imagePath.IsEmpty());
  EXPECT_EQ(settings.imageAlignX, 1);  // "Middle" leaves the field
  EXPECT_EQ(settings.imageAlignY, 2);
  EXPECT_EQ(settings.imageStretchX, 1);
  EXPECT_EQ(settings.imageStretchY, 0);  // "maybe" leaves the field

  // The descriptor lists are rebuilt afterwards from the values.
  data.CreateDescriptors();
  // The rebuilt descriptors carry the raw text, so the first one holds "640px", not 640.
  EXPECT_EQ(data.GeneralDescriptorCount(), 13);
  EXPECT_EQ(data.general->Descriptor(0)->value, "640px");
}

TEST(TemplateConfig, ReadingASetDeletesItsDescriptorsAndLaterElementsWin) {
  CMenuData data;
  data.general = std::make_unique<CGeneralProperties>();
  data.rootMenu = std::make_unique<CRootProperties>();
  data.subMenu = std::make_unique<CSubProperties>();
  data.CreateDescriptors();
  // 25 root descriptors exist before reading. The zero counts afterwards show that reading a set
  // deletes its descriptor list.
  ASSERT_EQ(data.RootDescriptorCount(), 25);

  msxml::DOMDocument document;
  document.put_async(false);
  // Element names are matched ignoring case here. The second Root overwrites font but keeps
  // fontSize from the first, so repeated set elements merge, with the later one winning per key.
  // Other is no set and is skipped, and Sub keeps its default font Arial.
  ASSERT_TRUE(
      document.loadXML("<vqz><Property>"
                       "<general stageWidth=\"10\"/>"
                       "<ROOT font=\"A\" fontSize=\"9\"/><Root font=\"B\"/>"
                       "<SUB/><Other font=\"ignored\"/>"
                       "</Property></vqz>"));
  CMenuBuilderSettings settings;
  EXPECT_EQ(ReadTemplateSettings(document, data, settings), TemplateConfigStatus::ok);
  EXPECT_EQ(data.GeneralDescriptorCount(), 0);
  EXPECT_EQ(data.RootDescriptorCount(), 0);
  EXPECT_EQ(data.SubDescriptorCount(), 0);
  EXPECT_EQ(data.general->GetValue("stageWidth"), "10");
  EXPECT_EQ(data.rootMenu->GetValue("font"), "B");
  EXPECT_EQ(data.rootMenu->GetValue("fontSize"), "9");
  EXPECT_EQ(data.subMenu->GetValue("font"), "Arial");
}

TEST(TemplateConfig, HoldersAreFoundByTheirNameRules) {
  struct Case {
    const char* name;
    const char* xml;
    bool settingsFound;
    bool itemsFound;
  };
  // The document root and the Node holder match ignoring case, but Property must be spelt exactly.
  // A different root element finds neither holder.
  const std::vector<Case> cases = {
      {"exact names", "<VQZ><Property><General/><Root/><Sub/></Property><Node><item/></Node></VQZ>", true,
       true},
      {"root in lower case", "<vqz><Property><General/><Root/><Sub/></Property><node><item/></node></vqz>",
       true, true},
      {"property holder in lower case", "<VQZ><property><General/><Root/><Sub/></property><NODE/></VQZ>",
       false, true},
      {"another root", "<Config><Property><General/><Root/><Sub/></Property><Node/></Config>", false, false},
      {"no holders", "<VQZ><!-- empty --></VQZ>", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msxml::DOMDocument document;
    document.put_async(false);
    ASSERT_TRUE(document.loadXML(c.xml));
    EXPECT_EQ(GetPropertyNodes(document).has_value(), c.settingsFound);
    EXPECT_EQ(GetItemNodes(document).has_value(), c.itemsFound);

    CMenuData data;
    CMenuBuilderSettings settings;
    // Each read answers noHolder exactly when its own holder is missing.
    EXPECT_EQ(ReadTemplateSettings(document, data, settings) == TemplateConfigStatus::noHolder,
              !c.settingsFound);
    EXPECT_EQ(ReadTemplateItems(document, data) == TemplateConfigStatus::noHolder, !c.itemsFound);
    // Whatever the file held, the menu has its three sets and a root item with one item.
    EXPECT_TRUE(data.general && data.rootMenu && data.subMenu);
    ASSERT_TRUE(data.root && data.root->next);
  }
}

TEST(TemplateConfig, ReadsTheItemTreeInDocumentOrder) {
  const CString folder = WriteTemplate("Config_H.xml", kFullConfig);
  ScriptedResponder boxes;
  CMenuData data;
  data.orientation = 2;
  // Given a folder, ReadTemplateItems picks Config_H.xml from orientation 2.
  EXPECT_EQ(ReadTemplateItems(folder, data), TemplateConfigStatus::ok);
  EXPECT_TRUE(boxes.Requests().empty());

  ASSERT_TRUE(data.root);
  // The root item is a nameless head; the top-level items hang off its next chain.
  EXPECT_TRUE(data.root->text.IsEmpty());
  // CountItems gives 4: the root and the three top-level items. Tools and Parts are children and
  // are not counted.
  EXPECT_EQ(data.CountItems(), 4);
  const CMenuItem* home = data.root->next.get();
  EXPECT_EQ(home->text, "Home");
  EXPECT_EQ(home->link, "index.html");
  EXPECT_EQ(home->target, "_self");
  EXPECT_EQ(home->firstChild, nullptr);
  const CMenuItem* products = home->next.get();
  EXPECT_EQ(products->text, "Products");
  ASSERT_EQ(products->CountChildren(), 2);
  EXPECT_EQ(products->firstChild->text, "Tools");
  EXPECT_EQ(products->firstChild->next->text, "Parts");
  EXPECT_EQ(products->firstChild->next->target, "_parent");
  EXPECT_EQ(products->firstChild->next->next, nullptr);
  const CMenuItem* contact = products->next.get();
  EXPECT_EQ(contact->link, "mailto:me@example.com");
  EXPECT_EQ(contact->next, nullptr);
}

TEST(TemplateConfig, ItemNodesOfAnyNameAndAttributesOfAnyCase) {
  msxml::DOMDocument document;
  document.put_async(false);
  ASSERT_TRUE(
      document.loadXML("<VQZ><NODE>"
                       "  <!-- the first item -->"
                       "  <entry NAME=\"One\" Url=\"1.html\" TARGET=\"_blank\" name=\"Uno\" "
                       "other=\"x\">stray text<sub name=\"A\"/></entry>"
                       "  <item name=\"Two\"/>"
                       "</NODE></VQZ>"));
  // The holder NODE and the item element entry are accepted whatever their names, and the
  // attribute names NAME, Url and TARGET match ignoring case.
  const auto nodes = GetItemNodes(document);
  ASSERT_TRUE(nodes);
  CMenuItem first;
  ReadItemNodes(*nodes, first);
  EXPECT_EQ(first.text, "Uno");  // the later of two matching attributes wins
  EXPECT_EQ(first.link, "1.html");
  EXPECT_EQ(first.target, "_blank");
  ASSERT_TRUE(first.firstChild);
  EXPECT_EQ(first.firstChild->text, "A");
  EXPECT_EQ(first.firstChild->next, nullptr);  // the stray text made no item
  ASSERT_TRUE(first.next);
  EXPECT_EQ(first.next->text, "Two");
  EXPECT_EQ(first.next->next, nullptr);  // the comment made no item
}

TEST(TemplateConfig, TopItemNodesReplaceTheChainInItsPlace) {
  struct Case {
    const char* name;
    const char* xml;
    std::vector<std::string> texts;  // the new chain's top-level texts
  };
  const Case cases[] = {
      {"two items",
       "<VQZ><Node><item name=\"A\"><item name=\"A1\"/></item><item name=\"B\"/></Node></VQZ>",
       {"A", "B"}},
      {"no element", "<VQZ><Node><!-- none --></Node></VQZ>", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msxml::DOMDocument document;
    document.put_async(false);
    ASSERT_TRUE(document.loadXML(c.xml));
    const auto nodes = GetItemNodes(document);
    ASSERT_TRUE(nodes);
    // The place already holds a chain of three items with a submenu: all of it goes.
    CMenuItem root;
    // The place holds three old items with a child under the first. ReadTopItemNodes must drop all
    // of them, so only the new texts remain.
    root.next = std::make_unique<CMenuItem>();
    root.next->text = "old";
    root.next->firstChild = std::make_unique<CMenuItem>();
    root.next->next = std::make_unique<CMenuItem>();
    root.next->next->next = std::make_unique<CMenuItem>();
    ReadTopItemNodes(*nodes, root.next);
    std::vector<std::string> texts;
    for (const CMenuItem* item = root.next.get(); item; item = item->next.get())
      texts.push_back(item->text.str());
    EXPECT_EQ(texts, c.texts);
    ASSERT_TRUE(root.next);
    // Only the two-item case has a child, A1 under A; the old item's child is gone in both cases.
    EXPECT_EQ(root.next->firstChild != nullptr, c.texts.size() == 2);
  }
}

TEST(TemplateConfig, AnEmptyItemHolderLeavesOneEmptyItem) {
  msxml::DOMDocument document;
  document.put_async(false);
  ASSERT_TRUE(document.loadXML("<VQZ><Node/></VQZ>"));
  CMenuData data;
  EXPECT_EQ(ReadTemplateItems(document, data), TemplateConfigStatus::ok);
  // An empty holder still leaves the root plus one item with empty text.
  EXPECT_EQ(data.CountItems(), 2);
  EXPECT_TRUE(data.root->next->text.IsEmpty());
}

TEST(TemplateConfig, DeepSubmenusAreReadWithoutRecursion) {
  // 100000 nested items would exhaust the stack if each level recursed, so reading must walk them
  // without recursion.
  constexpr int kDepth = 100000;
  std::string xml = "<VQZ><Node>";
  for (int i = 0; i < kDepth; ++i) xml += "<item name=\"d\">";
  for (int i = 0; i < kDepth; ++i) xml += "</item>";
  xml += "<item name=\"last\"/></Node></VQZ>";
  msxml::DOMDocument document;
  document.put_async(false);
  ASSERT_TRUE(document.loadXML(xml));
  CMenuData data;
  EXPECT_EQ(ReadTemplateItems(document, data), TemplateConfigStatus::ok);
  int depth = 0;
  // The depth counted along firstChild from the first top item equals kDepth, and "last", the
  // sibling after the deep chain, is the second top item.
  for (const CMenuItem* item = data.root->next.get(); item; item = item->firstChild.get()) ++depth;
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(data.root->next->next->text, "last");
}

TEST(TemplateConfig, BackgroundPictureNamesStayInTheTemplateFolder) {
  const std::vector<std::pair<std::string, bool>> names = {
      {"bg.png", true},          {"pictures\\bg.png", true},    {"../secret.png", false},
      {"..\\secret.png", false}, {"a/../../b.png", false},      {"/etc/passwd", false},
      {"C:\\bg.png", false},     {"\\\\server\\bg.png", false},
  };
  for (const auto& [name, accepted] : names) {
    SCOPED_TRACE(name);
    msxml::DOMDocument document;
    document.put_async(false);
    ASSERT_TRUE(
        document.loadXML("<VQZ><Property><General imgName=\"" + name + "\"/><Root/><Sub/></Property></VQZ>"));
    CMenuData data;
    CMenuBuilderSettings settings;
    ReadTemplateSettings(document, data, settings);
    // Kept as the file names it: no machine's folder goes into the menu data (and saved projects).
    const CString expected = accepted ? CString(name) : CString();
    EXPECT_EQ(data.general->GetValue("imgName"), expected);
    // The builder's image path gets the same value, so a refused name gives no picture at all.
    EXPECT_EQ(settings.imagePath, expected);
  }
}

TEST(TemplateConfig, LoadFailuresShowTheParsersReason) {
  const CString folder =
      WriteTemplate("Config_V.xml", "<VQZ>\n  <Property>\n    <General stageWidth=\"5\">\n</VQZ>");
  struct Case {
    const char* name;
    int orientation;
  };
  // Three ways to fail: a malformed file, a missing Config_H.xml, and orientation 0, which has no
  // file name.
  for (const Case c : {Case{"malformed file", 1}, Case{"no file of that orientation", 2},
                       Case{"orientation 0: no file name", 0}}) {
    SCOPED_TRACE(c.name);
    ScriptedResponder boxes;
    // There are two answers, one for the settings read and one for the items read.
    boxes.Answer(IDOK);
    boxes.Answer(IDOK);
    CMenuData data;
    data.orientation = c.orientation;
    CMenuBuilderSettings settings;
    EXPECT_EQ(ReadTemplateSettings(folder, data, settings), TemplateConfigStatus::notLoaded);
    EXPECT_EQ(ReadTemplateItems(folder, data), TemplateConfigStatus::notLoaded);
    const auto requests = boxes.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].type, MB_OK | MB_ICONERROR);
    EXPECT_FALSE(requests[0].text.empty());
    // One message names the file and gives the reason (the parser's, after the name).
    const std::string path = TemplateConfigPath(folder, c.orientation).str();
    // For orientation 0 the message says there is no configuration. Otherwise it names the path,
    // and the parser's reason follows the colon.
    const std::string named = c.orientation == 0
                                  ? "The template has no configuration for this kind of menu."
                                  : "The template configuration \"" + path + "\" cannot be read: ";
    EXPECT_EQ(requests[0].text.rfind(named, 0), 0u) << requests[0].text;
    if (c.orientation != 0) {
      EXPECT_GT(requests[0].text.size(), named.size()) << "a reason follows";
    }
    if (c.orientation == 1) {
      EXPECT_NE(requests[0].text.find("line 4"), std::string::npos) << requests[0].text;
    }
    // No box appeared beyond the two that were answered.
    EXPECT_EQ(boxes.UnscriptedCount(), 0u);
    // No values were read; the menu still has its sets and one item.
    EXPECT_EQ(settings.stageWidth, 300);
    // The general set holds its default "0" for stageWidth, and the items are the root and one
    // empty item.
    EXPECT_EQ(data.general->GetValue("stageWidth"), "0");
    EXPECT_EQ(data.CountItems(), 2);
  }
}

TEST(TemplateConfig, AFailedItemReadKeepsTheCurrentTree) {
  ScriptedResponder boxes;
  boxes.Answer(IDOK);
  CMenuData data;
  // A read whose file does not exist leaves the tree already present untouched.
  data.root = std::make_unique<CMenuItem>();
  data.root->next = std::make_unique<CMenuItem>();
  data.root->next->text = "Mine";
  EXPECT_EQ(ReadTemplateItems(CString((zentrix::testing::OutputDir() / "none").string()), data),
            TemplateConfigStatus::notLoaded);
  EXPECT_EQ(data.root->next->text, "Mine");
}

TEST(TemplateConfig, MissingPartsAreReported) {
  const CString folder =
      WriteTemplate("Config_V.xml", "<VQZ><Property><General stageWidth=\"50\"/></Property></VQZ>");
  ScriptedResponder boxes;
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  CMenuData data;
  data.orientation = 1;
  CMenuBuilderSettings settings;
  EXPECT_EQ(ReadTemplateSettings(folder, data, settings), TemplateConfigStatus::missingSets);
  EXPECT_EQ(ReadTemplateItems(folder, data), TemplateConfigStatus::noHolder);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].text.find("Root, Sub"), std::string::npos) << requests[0].text;
  EXPECT_EQ(requests[0].type, MB_OK | MB_ICONWARNING);
  // The second box, for the missing item holder, mentions menu items.
  EXPECT_NE(requests[1].text.find("menu items"), std::string::npos) << requests[1].text;
  // The General values that were found are still applied, while the missing sets keep their
  // defaults.
  EXPECT_EQ(settings.stageWidth, 50);
  EXPECT_EQ(data.rootMenu->GetValue("font"), "Arial");
  EXPECT_EQ(data.CountItems(), 2);
}

TEST(TemplateConfig, DefaultItemTreeComparesWithTheMenuReadFromTheSameFile) {
  const CString folder = WriteTemplate("Config_V.xml", kFullConfig);
  ScriptedResponder boxes;
  CMenuData data;
  data.orientation = 1;
  ASSERT_EQ(ReadTemplateItems(folder, data), TemplateConfigStatus::ok);

  // ReadDefaultItemTree reads the same file's items into a separate tree, which IsSameTree
  // compares with the menu's tree.
  const auto defaults = ReadDefaultItemTree(TemplateConfigPath(folder, 1));
  ASSERT_TRUE(defaults);
  EXPECT_TRUE(defaults->IsSameTree(*data.root));
  // Changing the text of Tools, the child of Products, breaks the match, so IsSameTree compares
  // children too.
  data.root->next->next->firstChild->text = "Changed";
  EXPECT_FALSE(defaults->IsSameTree(*data.root));

  boxes.Answer(IDOK);
  // Orientation 0 gives an empty path; reading it shows one box and returns null.
  EXPECT_EQ(ReadDefaultItemTree(TemplateConfigPath(folder, 0)), nullptr);
  EXPECT_EQ(boxes.Requests().size(), 1u);
}

TEST(TemplateConfig, MutatedConfigurationsNeverBreakTheReader) {
  // Bytes replaced, dropped or doubled at random (fixed seed): whatever parses is read, and the
  // menu always ends with its three sets and a root item.
  std::mt19937 random(20261214);
  // Mutations draw from XML's markup characters plus a few letters.
  const std::string pieces = "<>/=\"'&;!-? \n\0aZ";
  // With the same seed, every run repeats the same 3000 mutations, so a failing round can be
  // reproduced.
  for (int round = 0; round < 3000; ++round) {
    std::string xml = kFullConfig;
    zentrix::testing::MutateText(xml, random, pieces);
    msxml::DOMDocument document;
    document.put_async(false);
    CMenuData data;
    CMenuBuilderSettings settings;
    // Text the parser refuses must come with a reason. Text it accepts goes through both reads,
    // which must leave three sets, a root with one item, and finite margins.
    if (document.loadXML(xml)) {
      ReadTemplateSettings(document, data, settings);
      ReadTemplateItems(document, data);
      ASSERT_TRUE(data.general && data.rootMenu && data.subMenu) << xml;
      ASSERT_TRUE(data.root && data.root->next) << xml;
      EXPECT_TRUE(std::isfinite(settings.leftMargin) && std::isfinite(settings.topMargin));
    } else {
      EXPECT_FALSE(document.parseError().reason.empty());
    }
  }
}

// A configuration whose General element has these attributes, read with every box answered.
struct GeneralReading {
  // Holds everything one read produces. boxes is a copy taken while the responder still existed.
  CString folder;
  TemplateConfigStatus status = TemplateConfigStatus::ok;
  std::vector<zentrix::ui::MessageBoxRequest> boxes;
  CMenuData data;
  CMenuBuilderSettings settings;
};

// The same with the attributes of the three set elements.
std::unique_ptr<GeneralReading> ReadSets(const std::string& general, const std::string& root,
                                         const std::string& sub) {
  auto reading = std::make_unique<GeneralReading>();
  // The attribute texts go into the three set elements as given; an empty string gives a bare
  // element.
  reading->folder = WriteTemplate("Config_V.xml", "<VQZ><Property><General " + general + "/><Root " + root +
                                                      "/><Sub " + sub + "/></Property></VQZ>");
  ScriptedResponder boxes;
  // Two answers allow a warning plus one more box; the tests check how many boxes appeared.
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  reading->data.orientation = 1;
  reading->status = ReadTemplateSettings(reading->folder, reading->data, reading->settings);
  // Requests are copied here because the responder is destroyed when ReadSets returns.
  reading->boxes = boxes.Requests();
  return reading;
}

std::unique_ptr<GeneralReading> ReadGeneral(const std::string& attributes) {
  return ReadSets(attributes, "", "");
}

TEST(TemplateConfig, ValuesThatCannotBeUsedAreToldAndReplaced) {
  const struct {
    const char* key;
    const char* given;
    const char* used;
  } cases[] = {
      {"stageWidth", "100000", "300"},  {"stageWidth", "0", "300"}, {"stageHeight", "-40", "400"},
      {"stageHeight", "tall", "400"},   {"leftMargin", "1e9", "0"}, {"topMargin", "px", "0"},
      {"fadeSpeed", "99999999", "300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.given);
    // Each value is out of range or not a number. Each must give one warning that names the file
    // and "key = \"value\"".
    const auto r = ReadGeneral(std::string(c.key) + "=\"" + c.given + "\"");
    EXPECT_EQ(r->status, TemplateConfigStatus::ok);
    ASSERT_EQ(r->boxes.size(), 1u);
    // The configuration is blamed, the key and its value named.
    const std::string& text = r->boxes[0].text;
    EXPECT_NE(text.find(TemplateConfigPath(r->folder, 1).str()), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(c.key) + " = \"" + c.given + "\""), std::string::npos) << text;
    EXPECT_EQ(r->boxes[0].type, MB_OK | MB_ICONWARNING);
    // The set holds the replacement, for example "300" for a stageWidth of 100000.
    EXPECT_EQ(r->data.general->GetValue(c.key), c.used);
    const CMenuBuilderSettings initial;
    // The builder settings keep their defaults: a refused value is never applied to them.
    EXPECT_EQ(r->settings.stageWidth, initial.stageWidth);
    EXPECT_EQ(r->settings.stageHeight, initial.stageHeight);
    EXPECT_EQ(r->settings.leftMargin, 0.0);
    EXPECT_EQ(r->settings.topMargin, 0.0);
  }
  // Values the builder reads as numbers in range pass as they are written.
  for (const char* general :
       {"stageWidth=\"1\" stageHeight=\"2880\"", "stageWidth=\"640px\" leftMargin=\"-3276.7\"",
        "topMargin=\" 12.5 \" fadeSpeed=\"0\""}) {
    SCOPED_TRACE(general);
    // The edge values 1 and 2880, "640px", -3276.7, a padded " 12.5 " and a fadeSpeed of 0 all
    // pass with no box.
    const auto r = ReadGeneral(general);
    EXPECT_EQ(r->status, TemplateConfigStatus::ok);
    EXPECT_TRUE(r->boxes.empty());
  }
}

TEST(TemplateConfig, ABackgroundPictureOutsideTheFolderIsTold) {
  const auto r = ReadGeneral("imgName=\"../secret.png\"");
  EXPECT_EQ(r->status, TemplateConfigStatus::ok);
  ASSERT_EQ(r->boxes.size(), 1u);
  EXPECT_NE(r->boxes[0].text.find("\"../secret.png\""), std::string::npos) << r->boxes[0].text;
  // The message quotes the name and says it leads outside the folder. Both the picture setting and
  // the stored name stay empty.
  EXPECT_NE(r->boxes[0].text.find("not inside the template's folder"), std::string::npos) << r->boxes[0].text;
  EXPECT_TRUE(r->settings.imagePath.IsEmpty());
  EXPECT_TRUE(r->data.general->GetValue("imgName").IsEmpty());
}

// The background picture is a file of the template's folder however the configuration names it:
// by where the name leads, links followed, not by how it is spelt. A name that leads inside is
// taken (an absolute path or a ".." that comes back as the name relative to the folder, which is
// what the builder and saved projects use); one that leads out is told and gives no picture.
// Before, an absolute path inside the folder was refused as "not inside the template's folder",
// and a relative name through a link out of the folder was taken.
TEST(TemplateConfig, ABackgroundPictureIsTakenByWhereItsNameLeads) {
  // The folder is made absolute so that the absolute-name cases can be built from it.
  const std::filesystem::path folder =
      std::filesystem::absolute(std::filesystem::path(WriteTemplate("Config_V.xml", "<VQZ/>").str()));
  // outside is the folder's parent, the place that the "../" names lead to.
  const std::filesystem::path outside = folder.parent_path();
  std::filesystem::create_directories(folder / "pics");
  std::ofstream(folder / "bg.png") << "picture";
  std::ofstream(folder / "pics" / "deep.png") << "picture";
  std::ofstream(outside / "secret.png") << "not the template's";
  // Blue2 is a sibling whose path begins with the folder's path text, so a check by string prefix
  // would take its bg.png; it must be refused.
  std::filesystem::create_directories(outside / "Blue2");
  const auto link = [](const std::filesystem::path& to, const std::filesystem::path& at) {
    // The old entry is removed first so that reruns can create the link again.
    std::filesystem::remove(at);
    std::filesystem::create_symlink(to, at);
  };
  // out.png inside links to a file outside, up links to the parent, BlueLink outside links back
  // into the folder, and loop.png links to itself.
  link(outside / "secret.png", folder / "out.png");
  link(outside, folder / "up");
  link(folder, outside / "BlueLink");
  link(folder / "loop.png", folder / "loop.png");
  // A real file inside the folder whose name holds a colon.
  std::ofstream(folder / "a:b.png") << "picture";
  const std::string f = folder.string();
  const std::string o = outside.string();
  // A path longer than a value's excerpt, whose end names the file.
  std::string longInside = f + "/";
  // 80 "./" steps add 160 characters, making the path longer than an excerpt. The message then
  // shows a cut start, yet the file's name must still appear.
  for (int i = 0; i < 80; ++i) longInside += "./";
  longInside += "loop.png";
  const std::string notInside = "not inside the template's folder";
  const std::string looping = "cannot be followed to a file (Too many levels of symbolic links)";
  const struct {
    std::string name;
    const char* kept;  // the stored name; null: refused and told
    // Most refusals share this reason; the rest name their own.
    std::string why = "which is not inside the template's folder";
  } cases[] = {
      {"bg.png", "bg.png"},
      {"pics/deep.png", "pics/deep.png"},
      {f + "/bg.png", "bg.png"},
      {f + "/pics/deep.png", "pics/deep.png"},
      {f + "/pics/../bg.png", "bg.png"},
      {f + "/missing.png", "missing.png"},  // a missing picture is told when the movie is built
      {o + "/BlueLink/bg.png", "bg.png"},
      {"pics/../bg.png", "bg.png"},
      {"../secret.png", nullptr},
      {"pics/../../secret.png", nullptr},
      {"..\\secret.png", nullptr},
      {"out.png", nullptr},
      {"up/secret.png", nullptr},
      {o + "/secret.png", nullptr},
      {f + "/../secret.png", nullptr},
      {f + "/out.png", nullptr},
      {f + "/up/secret.png", nullptr},
      {o + "/Blue2/bg.png", nullptr},
      {f, nullptr, "which is the template's folder itself"},
      {f + "/", nullptr, "which is the template's folder itself"},
      {"/etc/passwd", nullptr},
      // A link inside that leads round to itself is inside, and is no file.
      {"loop.png", nullptr, "which " + looping},
      {f + "/loop.png", nullptr, "which " + looping},
      {longInside, nullptr, "which " + looping},
      {"loop.png/x.png", nullptr, "which " + looping},
      // A name inside with a colon cannot be kept: the message says so.
      {"a:b.png", nullptr, "whose name holds a \":\", which a template's picture name cannot hold"},
      {f + "/a:b.png", nullptr, "whose name holds a \":\", which a template's picture name cannot hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = ReadGeneral("imgName=\"" + c.name + "\"");
    EXPECT_EQ(r->status, TemplateConfigStatus::ok);
    if (c.kept != nullptr) {
      EXPECT_TRUE(r->boxes.empty()) << r->boxes[0].text;
      EXPECT_EQ(r->data.general->GetValue("imgName").str(), c.kept);
      EXPECT_EQ(r->settings.imagePath.str(), c.kept);
      continue;
    }
    ASSERT_EQ(r->boxes.size(), 1u);
    const std::string& text = r->boxes[0].text;
    // The message holds the quoted excerpt of the name followed by the reason it was refused.
    EXPECT_NE(text.find("\"" + zentrix::ui::PathExcerpt(c.name) + "\", " + c.why), std::string::npos) << text;
    // The file's own name is shown, however long the path.
    const std::string file = c.name.substr(c.name.rfind('/') + 1);
    // The file name appears either right before the closing quote or right before the "(" that
    // starts an excerpt's summary.
    EXPECT_TRUE(text.find(file + "\"") != std::string::npos || text.find(file + " (") != std::string::npos)
        << text;
    // A refusal for another reason must not also claim the name leads outside.
    if (c.why.find(notInside) == std::string::npos) {
      EXPECT_EQ(text.find(notInside), std::string::npos) << text;
    }
    EXPECT_TRUE(r->data.general->GetValue("imgName").IsEmpty());
    EXPECT_TRUE(r->settings.imagePath.IsEmpty());
  }
}

TEST(TemplateConfig, ItemValuesAndColoursThatCannotBeUsedAreToldAndReplaced) {
  // A single read puts unusable values in all three sets, next to usable ones that must survive.
  const auto r =
      ReadSets("bkColor=\"0xGG00ZZ\" stageWidth=\"640\"",
               "width=\"0\" height=\"-5\" alpha=\"1000\" fontSize=\"1e308\" font=\"Verdana\" "
               "fontColor_n=\"0xff8000\" textXoff=\"12.5\"",
               "fontColor_o=\"white\" fontColor_p=\"0x1000000\" spacingY=\"1e9\" offsetRoot_x=\"-3\"");
  EXPECT_EQ(r->status, TemplateConfigStatus::ok);
  // All refusals from the three sets arrive in one warning box.
  ASSERT_EQ(r->boxes.size(), 1u);
  const std::string& text = r->boxes[0].text;
  EXPECT_EQ(r->boxes[0].type, MB_OK | MB_ICONWARNING);
  EXPECT_NE(text.find(TemplateConfigPath(r->folder, 1).str()), std::string::npos) << text;
  const struct {
    CPropertySet* set;
    // Each refused value has its own line starting with "\n": the set name (none for General),
    // key, quoted value, rule and replacement.
    const char* line;  // the message's line for the value
    const char* key;
    const char* used;
  } cases[] = {
      {r->data.general.get(), "\nbkColor = \"0xGG00ZZ\" (it must be a colour 0xRRGGBB): 0xFFFFFF", "bkColor",
       "0xFFFFFF"},
      {r->data.rootMenu.get(), "\nRoot width = \"0\" (it must be a number from 0.05 to 3276.7): 120", "width",
       "120"},
      {r->data.rootMenu.get(), "\nRoot height = \"-5\" (it must be a number from 0.05 to 3276.7): 24",
       "height", "24"},
      {r->data.rootMenu.get(), "\nRoot alpha = \"1000\" (it must be a whole number from 0 to 100): 100",
       "alpha", "100"},
      {r->data.rootMenu.get(), "\nRoot fontSize = \"1e308\" (it must be a whole number from 8 to 96): 15",
       "fontSize", "15"},
      {r->data.subMenu.get(), "\nSub fontColor_o = \"white\" (it must be a colour 0xRRGGBB): 0xFFFFFF",
       "fontColor_o", "0xFFFFFF"},
      {r->data.subMenu.get(), "\nSub fontColor_p = \"0x1000000\" (it must be a colour 0xRRGGBB): 0xFFFFFF",
       "fontColor_p", "0xFFFFFF"},
      {r->data.subMenu.get(), "\nSub spacingY = \"1e9\" (it must be a number from -3276.7 to 3276.7): 0",
       "spacingY", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_EQ(c.set->GetValue(c.key), c.used);
  }
  // Exactly one "\n" per listed value, so the message has no other line breaks and only these
  // eight values were refused.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(std::size(cases)));
  // The background colour the builder uses is the replacement's; usable values stay as given.
  EXPECT_EQ(r->settings.backgroundColor, 0xFFFFFFu);
  EXPECT_EQ(r->settings.stageWidth, 640);
  EXPECT_EQ(r->data.rootMenu->GetValue("font"), "Verdana");
  EXPECT_EQ(r->data.rootMenu->GetValue("fontColor_n"), "0xff8000");
  EXPECT_EQ(r->data.rootMenu->GetValue("textXoff"), "12.5");
  EXPECT_EQ(r->data.subMenu->GetValue("offsetRoot_x"), "-3");
}

// A value no menu can use is refused as an out-of-range number is: a font name longer than any
// font's, a choice the menu does not know (it compares them with case, flags ignoring it), any
// value of the script past its longest. Each is told with its set, key and rule, and replaced.
TEST(TemplateConfig, ValuesNoMenuCanUseAreRefusedWithTheirRow) {
  // A 70000-character font name, far past the 255-byte limit.
  const std::string font70k(70000, 'f');
  // 1 << 20 = 1048576 characters, the count that the message shows.
  const std::string showType1m(1 << 20, 's');
  // "0x", 300 zeros and "FF" make 304 characters: past the length limit, although the value is a
  // valid colour.
  const std::string longColour = "0x" + std::string(300, '0') + "FF";
  // The zeros pad numbers past the length limit without changing their value: "150." plus zeros
  // has 1004 characters and still reads as 150.
  const std::string zeros(1000, '0');
  const struct {
    const char* set;  // "General", "Root" or "Sub"
    const char* key;
    std::string given;
    bool passes;
    const char* told;  // a part of the message's line
    const char* used;
  } cases[] = {
      {"Root", "font", font70k, false, " 70000 characters)\" (it must be a font name of at most 255 bytes)",
       "Arial"},
      {"Sub", "font", std::string(256, 'g'), false, "Sub font = ", "Arial"},
      {"Root", "font", std::string(255, 'g'), true, "", ""},
      {"Root", "font", "Times New Roman", true, "", ""},
      {"General", "showType", showType1m, false,
       " 1048576 characters)\" (it must be one of click, roll over): click", "click"},
      {"General", "showType", "Click", false, "showType = \"Click\"", "click"},
      {"General", "showType", "roll over", true, "", ""},
      {"Root", "subshowPos", "left", false, "(it must be one of down, right): down", "down"},
      {"Sub", "alignX", "middle", false, "(it must be one of left, center, right)", "center"},
      {"Root", "alignY", "bottom", true, "", ""},
      {"Root", "fontBold_n", "TRUE", true, "", ""},  // the menu reads flags ignoring case
      {"Sub", "underline_o", "yes", false, "(it must be one of true, false): false", "false"},
      // Written longer than the script takes, but equal to a value in range: its length is told.
      // Before, 150 followed by a thousand zeros was told "it must be a number from 0.05 to 3276.7".
      {"Root", "fontColor_n", longColour, false, "(it must be at most 255 bytes long and a colour 0xRRGGBB)",
       "0xFFFFFF"},
      {"Root", "width", "150." + zeros, false,
       " 1004 characters)\" (it must be at most 255 bytes long and a number from 0.05 to 3276.7): 120",
       "120"},
      {"Root", "width", zeros + "150", false, "(it must be at most 255 bytes long and a number from 0.05",
       "120"},
      {"Root", "width", "1.5" + zeros + "e2", false, "(it must be at most 255 bytes long and a number",
       "120"},
      {"Sub", "fontSize", zeros + "13", false,
       "(it must be at most 255 bytes long and a whole number from 8 to 96)", "15"},
      {"Root", "alpha", "100." + zeros, false,
       "(it must be at most 255 bytes long and a whole number from 0 to 100)", "100"},
      // Values the script does not take keep their own rules.
      {"General", "transparent", "maybe", true, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + c.key + "=\"" + c.given.substr(0, 40) + "\"");
    const std::string attribute = std::string(c.key) + "=\"" + c.given + "\"";
    const std::string set(c.set);
    // The attribute goes only into the set the case names; the other two elements stay bare.
    const auto r = ReadSets(set == "General" ? attribute : "", set == "Root" ? attribute : "",
                            set == "Sub" ? attribute : "");
    ASSERT_EQ(r->status, TemplateConfigStatus::ok);
    const CPropertySet* values = set == "General" ? static_cast<const CPropertySet*>(r->data.general.get())
                                 : set == "Root"  ? static_cast<const CPropertySet*>(r->data.rootMenu.get())
                                                  : static_cast<const CPropertySet*>(r->data.subMenu.get());
    if (c.passes) {
      EXPECT_TRUE(r->boxes.empty());
      EXPECT_TRUE(values->GetValue(c.key).str() == c.given);
      continue;
    }
    ASSERT_EQ(r->boxes.size(), 1u);
    const std::string& text = r->boxes[0].text;
    // However long the value, the message stays under 1000 bytes.
    EXPECT_LT(text.size(), 1000u);
    EXPECT_NE(text.find(c.told), std::string::npos) << text;
    // On failure the kept value is printed by excerpt, so a megabyte value does not flood the log.
    EXPECT_TRUE(values->GetValue(c.key).str() == c.used) << ValueExcerpt(values->GetValue(c.key).view());
  }
}

// A value the menu script takes unquoted passes the check only as the number the script reads from
// it: the check and the script parse it alike, in the general set and in the item sets.
TEST(TemplateConfig, ScriptValuesPassOnlyAsTheNumberTheScriptReads) {
  // Each row gives a value the script takes unquoted. It passes only when the number the script
  // reads from it lies inside the key's range.
  const struct {
    const char* set;  // "General", "Root" or "Sub"
    const char* key;
    const char* given;
    bool passes;
  } cases[] = {
      {"Root", "textXoff", "0x7fffffff", false},  // the check read 0, the script 2147483647
      {"General", "fadeSpeed", "1e400", false},   // infinity in the script
      {"Root", "fontSize", "12abc", false},       // a string in the script
      {"Sub", "fontSize", "12.5", false},         // no whole number
      {"Root", "width", "Infinity", false},       // a name in the script
      {"Sub", "spacingX", "1e-400", false},       // no number a double tells from 0
      {"General", "fadeSpeed", "300ms", false},   // the check read 300, the script a string
      {"Root", "alpha", "0x65", false},           // 101
      {"Root", "textXoff", "0x10", true},         // 16
      {"Sub", "textYoff", "-0x10", true},         // -16
      {"Root", "fontSize", " 12 ", true},
      {"Root", "fontSize", "1.2e1", true},
      {"Sub", "alpha", "100.0", true},
      {"Root", "width", ".5", true},
      {"Root", "height", "5.", true},
      {"General", "fadeSpeed", "1e3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + c.key + "=\"" + c.given + "\"");
    const std::string attribute = std::string(c.key) + "=\"" + c.given + "\"";
    const std::string set(c.set);
    const auto r = ReadSets(set == "General" ? attribute : "", set == "Root" ? attribute : "",
                            set == "Sub" ? attribute : "");
    ASSERT_EQ(r->status, TemplateConfigStatus::ok);
    const CPropertySet* values = set == "General" ? static_cast<const CPropertySet*>(r->data.general.get())
                                 : set == "Root"  ? static_cast<const CPropertySet*>(r->data.rootMenu.get())
                                                  : static_cast<const CPropertySet*>(r->data.subMenu.get());
    const CString kept = values->GetValue(c.key);
    EXPECT_EQ(r->boxes.empty(), c.passes);
    // A passing value is kept exactly as written, and a refused one is replaced.
    EXPECT_EQ(kept == c.given, c.passes) << kept.GetString();
    // Whatever the set keeps reaches the script as one number literal, and that literal is the
    // number the check accepted.
    const CString script = UnquotedScriptValue(kept);
    EXPECT_TRUE(IsScriptNumberLiteral(script.view())) << script.GetString();
    const PropertyRow* row = FindPropertyRow(values->Rows(), c.key, false);
    ASSERT_NE(row, nullptr);
    // The literal must fit the row's range either way, so a replacement is held to the same rule
    // as a kept value.
    EXPECT_TRUE(ScriptNumberFits(row->rangeType, row->range, script));
  }
  // ScriptNumberValue reads hex with an optional sign and surrounding spaces, and decimals with an
  // exponent. It has no value for overflow, trailing letters or empty text.
  EXPECT_EQ(ScriptNumberValue("0x10"), 16.0);
  EXPECT_EQ(ScriptNumberValue(" -0x10 "), -16.0);
  EXPECT_EQ(ScriptNumberValue("1.2e1"), 12.0);
  EXPECT_EQ(ScriptNumberValue("0x7fffffff"), 2147483647.0);
  EXPECT_FALSE(ScriptNumberValue("1e400"));
  EXPECT_FALSE(ScriptNumberValue("12abc"));
  EXPECT_FALSE(ScriptNumberValue(""));
}

// A refused value is quoted by its start: a value of a megabyte gives a message of a line.
TEST(TemplateConfig, ARefusedValueIsQuotedByAShortExcerpt) {
  const std::string huge(1 << 20, '7');
  // A 1048576-character fontSize in the Root set.
  const auto r = ReadSets("", "fontSize=\"" + huge + "\"", "");
  ASSERT_EQ(r->boxes.size(), 1u);
  const std::string& text = r->boxes[0].text;
  // The message length stays bounded by 400 bytes plus the path, however long the value is.
  EXPECT_LT(text.size(), 400u + TemplateConfigPath(r->folder, 1).GetLength()) << text.size();
  // The excerpt is the first kExcerptCharacters characters, then "...", then a #-marked code and
  // the full character count in parentheses.
  EXPECT_NE(text.find("Root fontSize = \"" + huge.substr(0, kExcerptCharacters) +
                      "... (#f14b68ce1fb40ccec93fb668ca9917dd, 1048576 characters)\""),
            std::string::npos)
      << text.substr(0, 500);
  // The refused size is replaced by the Root default, 15.
  EXPECT_EQ(r->data.rootMenu->GetValue("fontSize"), "15");
  // A picture named outside the folder alike.
  const auto picture = ReadGeneral("imgName=\"../" + huge + "\"");
  ASSERT_EQ(picture->boxes.size(), 1u);
  EXPECT_LT(picture->boxes[0].text.size(), 600u + TemplateConfigPath(picture->folder, 1).GetLength());
  // Characters are counted whole; control characters show by their codes.
  std::string accents;
  // 100 two-byte UTF-8 characters. The excerpt cuts after kExcerptCharacters whole characters,
  // which is 2 × kExcerptCharacters bytes, and counts 100 characters, not 200 bytes.
  for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(ValueExcerpt(accents), accents.substr(0, 2 * kExcerptCharacters) +
                                       "... (#84fe2e03d50dd3a18b630669d7d5e361, 100 characters)");
  // Newline, tab and DEL show as \xNN codes, so a value cannot break the message's lines.
  EXPECT_EQ(ValueExcerpt("a\nb\tc\x7F"), "a\\x0Ab\\x09c\\x7F");
  // A value of exactly kExcerptCharacters characters is shown whole, with no "..." or summary.
  EXPECT_EQ(ValueExcerpt(std::string(kExcerptCharacters, 'x')), std::string(kExcerptCharacters, 'x'));
}

TEST(TemplateConfig, ColourTexts) {
  // Accepted: an optional 0x or 0X, surrounding spaces, no prefix at all, and leading zeros past
  // six digits, as long as the value stays at or below 0xFFFFFF.
  for (const char* colour : {"0xFFFFFF", "0x000000", "0xff8000", "0X12ab34", " 0x1 ", "FF0000", "0x00FFFFFF"})
    EXPECT_TRUE(IsColourText(colour)) << colour;
  // Refused: empty text or a bare prefix, non-hex digits, an inner space, '#', a sign, a trailing
  // ';', and 0x1000000, which exceeds 0xFFFFFF.
  for (const char* colour :
       {"", "0x", "white", "0xGG0000", "0xFF 00", "#FF0000", "0x1000000", "-0xFF", "0xFF;"})
    EXPECT_FALSE(IsColourText(colour)) << colour;
}

}  // namespace
}  // namespace zentrix::menu
