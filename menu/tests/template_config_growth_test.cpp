// A template configuration is read in time that grows in a straight line with every pattern its
// XML can repeat, and with no recursion over its nesting (platform/testing/growth_check.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "menu/config/builder_settings.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/repeat_text.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace zentrix::menu {
namespace {

using zentrix::testing::RepeatText;

std::string Numbered(const std::function<std::string(std::size_t)>& unit, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += unit(i);
  return text;
}

// The configuration read from a file, as applying a template reads it; answers the status.
TemplateConfigStatus ReadConfigFile(const std::string& xml) {
  const auto path = zentrix::testing::OutputDir() / "Config_V.xml";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
  const std::unique_ptr<msxml::DOMDocument> document = LoadConfigXml(CString(path.string()));
  if (!document) return TemplateConfigStatus::notLoaded;
  CMenuData data;
  CMenuBuilderSettings settings;
  return ReadTemplateSettings(*document, data, settings);
}

void ReadWhole(const std::string& xml) {
  ASSERT_EQ(ReadConfigFile(xml), TemplateConfigStatus::ok);
}

::testing::GrowthCase Case(std::string name, std::size_t n, std::function<std::string(std::size_t)> make) {
  return {std::move(name), n, std::move(make), ReadWhole};
}

// A configuration with its three sets, then `property` in the property holder.
std::string Config(const std::string& property, const std::string& node) {
  return "<VQZ><Property><General/><Root/><Sub/>" + property + "</Property><Node>" + node + "</Node></VQZ>";
}

TEST(TemplateConfigGrowth, ReadingGrowsInAStraightLineWithEveryRepeatedPattern) {
  const std::vector<::testing::GrowthCase> cases = {
      Case("attributes of one property set", 2000,
           [](std::size_t n) {
             return Config(
                 "<General" +
                     Numbered([](std::size_t i) { return " key" + std::to_string(i) + "=\"1\""; }, n) +
                     " fadeSpeed=\"250\"/>",
                 "<item name=\"a\"/>");
           }),
      Case("the same property again and again", 2000,
           [](std::size_t n) {
             return Config(
                 "<Root" +
                     Numbered([](std::size_t i) { return " font" + std::string(i % 2, 'x') + "=\"A\""; }, 2) +
                     "/>" + RepeatText("<Root font=\"B\" fontSize=\"9\"/>", n),
                 "<item name=\"a\"/>");
           }),
      Case("elements before the holders", 2000,
           [](std::size_t n) {
             return "<VQZ>" + RepeatText("<Other a=\"1\"><x/></Other>", n) +
                    Config("<Sub/>", "<item/>").substr(5);
           }),
      Case("items of one menu", 2000,
           [](std::size_t n) {
             return Config("", RepeatText("<item name=\"Home\" url=\"index.html\" target=\"_self\"/>", n));
           }),
      Case("submenus one inside another", 2000,
           [](std::size_t n) {
             return Config("", RepeatText("<item name=\"d\">", n) + RepeatText("</item>", n));
           }),
      Case("elements nested in a property set", 2000,
           [](std::size_t n) {
             return Config(
                 "<General fadeSpeed=\"1\">" + RepeatText("<x>", n) + RepeatText("</x>", n) + "</General>",
                 "<item/>");
           }),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::ExpectLinearGrowth(c);
  }
}

// Nesting far beyond any real configuration, where items are and where they are not, is read,
// refused when damaged, and freed on a small stack.
TEST(TemplateConfigDepth, DeepConfigurationsAreReadAndFreedOnASmallStack) {
  constexpr std::size_t kDepth = 100000;
  const std::string deepItems = RepeatText("<item name=\"d\">", kDepth) + RepeatText("</item>", kDepth);
  const std::string deepElsewhere = RepeatText("<x a=\"1\">", kDepth) + RepeatText("</x>", kDepth);
  ::testing::RunOnSmallStack([&] {
    EXPECT_EQ(ReadConfigFile(Config("<General fadeSpeed=\"1\"/>", deepItems)), TemplateConfigStatus::ok);
    EXPECT_EQ(ReadConfigFile(Config(deepElsewhere, deepElsewhere)), TemplateConfigStatus::ok);
    EXPECT_EQ(ReadConfigFile("<VQZ>" + deepElsewhere + Config("", deepItems).substr(5)),
              TemplateConfigStatus::ok);
  });
  // Cut short: the damaged-file message, read and freed on a small stack too (the box is answered
  // on this thread).
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  ::testing::RunOnSmallStack([&] {
    EXPECT_EQ(ReadConfigFile(Config("", RepeatText("<item name=\"d\">", kDepth))),
              TemplateConfigStatus::notLoaded);
  });
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].type, MB_OK | MB_ICONERROR);
}

}  // namespace
}  // namespace zentrix::menu
