// The property panel: the grid's groups and lines from the descriptor lists, the road of a changed
// value (check, standard form, dependencies, one undo entry, the builder's setters), and the
// refresh after undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/property_view.h"
#include "editor/tests/logic_fixture.h"
#include "menu/data/menu_snapshot.h"
#include "menu/properties/property_table.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_table.h"

namespace zentrix::editor {
namespace {

using testing::MakeMenu;
using testing::RecordingHost;

// The value lines of the three sets: one per property.
std::size_t PropertyLineCount() {
  return menu::GeneralPropertyRows().size() + menu::RootPropertyRows().size() +
         menu::SubPropertyRows().size();
}

struct GridRecorder : IPropertyViewListener {
  void OnGridReloaded() override {
    ++reloads;
    if (onReload) onReload();
  }
  void OnLineChanged(const PropertyLine& line) override {
    shown[line.descriptor.key.GetString()] = line.text.GetString();
  }
  void OnEnsureVisible(const PropertyLine& line) override {
    scrolledTo.push_back(line.descriptor.key.GetString());
  }
  int reloads = 0;
  std::vector<std::string> scrolledTo;
  std::map<std::string, std::string> shown;  // what the widget last showed of each key
  std::function<void()> onReload;
};

class PropertyPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorLogicStrings();
    host.ReplaceMenuData(MakeMenu({"A"}));
    // Values that the template gives: a picture, and root items in a row.
    host.MenuData().general->SetValue("imgName", "bg.png");
    view.SetListener(&grid);
    view.SetPictureLoader([](const CString& path) { return path.Right(4) == ".png"; });
    view.LoadProperties(host.MenuData());
    editor.StartHistory();
    host.TakeCalls();
    host.modified = false;
  }
  PropertyLine& Line(int set, const char* key) {
    PropertyLine* line = view.FindLine(set, key);
    EXPECT_NE(line, nullptr) << key;
    return *line;
  }
  // The value in the menu data, as its set and its descriptor give it.
  std::string Stored(int set, const char* key) {
    CPropertySet* s = set == 1   ? static_cast<CPropertySet*>(host.MenuData().general.get())
                      : set == 2 ? static_cast<CPropertySet*>(host.MenuData().rootMenu.get())
                                 : static_cast<CPropertySet*>(host.MenuData().subMenu.get());
    const std::string value = s->GetValue(key).GetString();
    const auto d = s->Descriptor(Line(set, key).descriptor.index);
    EXPECT_EQ(d->value, value.c_str()) << key;
    return value;
  }
  int Entries() { return editor.History().Count(); }

  RecordingHost host;
  CMenuEditor editor{host};
  CPropertyView view{editor};
  GridRecorder grid;
};

TEST_F(PropertyPanel, GroupsSubGroupsAndCaptions) {
  ASSERT_EQ(view.Grid().Groups().size(), 3u);
  EXPECT_EQ(view.Grid().Groups()[0]->name, "General");
  EXPECT_EQ(view.Grid().Groups()[1]->name, "Root Menu");
  EXPECT_EQ(view.Grid().Groups()[2]->name, "Submenu");
  std::string general;
  for (const auto& line : view.Grid().Groups()[0]->children) {
    general += std::string(line->name.GetString()) + ";";
    if (line->kind == PropertyLine::Kind::SubGroup) {
      EXPECT_EQ(line->descriptor.editorKind, zentrix::menu::kEditorSubGroupMarker);
      EXPECT_EQ(line->descriptor.index, -1);
      general += "[";
      for (const auto& inner : line->children) general += std::string(inner->name.GetString()) + ";";
      general += "]";
    }
  }
  EXPECT_EQ(
      general,
      "Stage Width;Stage Height;Left Margin;Top Margin;Background Color;Transparent;Background Image;[Image "
      "Name;Image Stretch(X);Image Stretch(Y);Image Align(X);Image Align(Y);]Show Type;Timer of fade;");
  EXPECT_EQ(view.Grid().Groups()[0]->descriptor.editorKind, zentrix::menu::kEditorSetGroupMarker);
  EXPECT_EQ(view.Grid().Groups()[1]->children.size(), 8u);  // 7 lines and the "Text" sub-group
  EXPECT_EQ(view.Grid().Groups()[2]->children.size(), 12u);
  EXPECT_EQ(Line(1, "transparent").options, (std::vector<CString>{"true", "false"}));
  EXPECT_EQ(Line(2, "fontColor_n").colour, 0xFFFFFFu);
  // 3 groups, 3 sub-groups ("Background Image", the root menu's and the submenu's "Text"), a line
  // per property of each set.
  EXPECT_EQ(view.DescriptorCopyCount(), 3u + 3u + PropertyLineCount());
  EXPECT_EQ(PropertyCaption("STAGEWIDTH"), "Stage Width");
  EXPECT_EQ(PropertyCaption("unknown"), "");
}

TEST_F(PropertyPanel, LoadingAgainOrEmptyListsReplacesTheGrid) {
  view.LoadProperties(host.MenuData());
  EXPECT_EQ(view.Grid().Groups().size(), 3u);
  EXPECT_EQ(view.DescriptorCopyCount(), 3u + 3u + PropertyLineCount());
  CPropertyView::DescriptorList none;
  EXPECT_TRUE(view.LoadProperties(none, none, none));
  EXPECT_TRUE(view.Grid().Groups().empty());
  EXPECT_EQ(grid.reloads, 3);
}

// One value typed into a line: what is stored, what the line shows, whether a message was shown
// and an undo entry recorded.
struct Typed {
  int set;
  const char* key;
  const char* typed;
  const char* stored;
  const char* shown;
  bool message;
  bool recorded;
};

TEST_F(PropertyPanel, TypedValueTable) {
  const Typed cases[] = {
      {1, "stageWidth", "1", "1", "1", false, true},
      {1, "stageWidth", "2880", "2880", "2880", false, true},
      {1, "stageWidth", "0", "0", "0", true, false},
      {1, "stageWidth", "2881", "0", "0", true, false},
      {1, "leftMargin", "-3276.7", "0", "0", true, false},
      {1, "leftMargin", "-3276.6", "-3276.6", "-3276.6", false, true},
      {2, "fontSize", " 12 ", "12", "12", false, true},
      {2, "fontSize", " 15 ", "15", "15", false, false},  // the stored value again
      {2, "width", "12.0", "12", "12", false, true},
      {3, "width", "12.34", "12.3", "12.3", false, true},
      {2, "textXoff", "-0.0", "0", "0", false, false},
      {2, "alpha", "-", "0", "0", false, true},
      {2, "alignX", "left", "left", "left", false, true},
      {2, "font", "arial", "Arial", "arial", false, false},  // font faces compare ignoring case
      {2, "font", "Verdana", "Verdana", "Verdana", false, true},
      {3, "offsetRoot_x", "4.25", "4.2", "4.2", false, true},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " <- '" + c.typed + "'");
    SetUp();
    ui::ScriptedResponder boxes;
    if (c.message) boxes.Answer(IDOK);
    PropertyLine& line = Line(c.set, c.key);
    EXPECT_EQ(view.SetLineText(line, c.typed), c.recorded);
    EXPECT_EQ(Stored(c.set, c.key), c.stored);
    EXPECT_EQ(line.text, c.shown);
    EXPECT_EQ(line.descriptor.value, c.stored);
    EXPECT_EQ(boxes.Requests().size(), c.message ? 1u : 0u);
    EXPECT_EQ(Entries(), c.recorded ? 2 : 1);
    EXPECT_EQ(host.modified, c.recorded);
  }
}

// A value no menu can use is refused as an out-of-range number is: the line goes back to its value,
// nothing is recorded, and one box names the line by its caption and quotes an excerpt.
TEST_F(PropertyPanel, ValuesNoMenuCanUseAreRefusedNamingTheLine) {
  const struct {
    int set;
    const char* key;
    std::string typed;
    bool refused;
    const char* kept;  // stored afterwards
    const char* told;  // a part of the box's text
  } cases[] = {
      {2, "font", std::string(70000, 'f'), true, "Arial",
       " 70000 characters)\" cannot be used: it must be a font name"},
      {3, "font", std::string(256, 'g'), true, "Arial", " 256 characters)"},
      {3, "font", std::string(255, 'g'), false, "", ""},
      {1, "showType", "fade", true, "click", "\"fade\" cannot be used: it must be one of click, roll over."},
      {1, "showType", "roll over", false, "roll over", ""},
      {2, "subshowPos", "Right", true, "down", "one of down, right"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " <- '" + c.typed.substr(0, 20) + "'");
    SetUp();
    ui::ScriptedResponder boxes;
    if (c.refused) boxes.Answer(IDOK);
    PropertyLine& line = Line(c.set, c.key);
    EXPECT_EQ(view.SetLineText(line, c.typed.c_str()), !c.refused);
    EXPECT_EQ(Entries(), c.refused ? 1 : 2);
    if (!c.refused) {
      EXPECT_TRUE(Stored(c.set, c.key) == c.typed);
      EXPECT_TRUE(boxes.Requests().empty());
      continue;
    }
    EXPECT_EQ(Stored(c.set, c.key), c.kept);
    EXPECT_EQ(line.text, c.kept);
    EXPECT_FALSE(host.modified);
    const auto requests = boxes.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& text = requests[0].text;
    EXPECT_LT(text.size(), 300u) << text;
    const std::string caption = ui::LoadString(static_cast<UINT>(menu::PropertyCaptionId(c.key)));
    ASSERT_FALSE(caption.empty());
    EXPECT_EQ(text.rfind(caption + ": \"", 0), 0u) << text;
    EXPECT_NE(text.find(c.told), std::string::npos) << text;
  }
  // The font button refuses a face no menu can use the same way.
  SetUp();
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  auto& font = dynamic_cast<CPropertyFontGridEx&>(Line(2, "font"));
  EXPECT_FALSE(font.OnClickButton([](const LogFont&) {
    return std::optional<LogFont>(LogFont{12, 0, false, std::string(300, 'h')});
  }));
  EXPECT_EQ(Stored(2, "font"), "Arial");
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(boxes.Requests().size(), 1u);
}

TEST_F(PropertyPanel, AChangeRunsTheRoadOnceAndReachesTheBuilder) {
  view.SetLineText(Line(1, "stageWidth"), "640");
  EXPECT_EQ(host.TakeCalls(),
            (std::vector<std::string>{"set stageWidth=640", "modified", "cancel 1", "script", "preview"}));
  // Keys without a builder setter go to the data only.
  view.SetLineText(Line(2, "alpha"), "50");
  EXPECT_EQ(host.TakeCalls(), (std::vector<std::string>{"modified", "cancel 1", "script", "preview"}));
  EXPECT_EQ(Stored(2, "alpha"), "50");
  EXPECT_EQ(Stored(3, "alpha"), "100");  // the submenu keeps its own
}

TEST_F(PropertyPanel, ColoursAreStoredInTheirStandardForm) {
  PropertyLine& colour = Line(1, "bkColor");
  EXPECT_TRUE(view.SetLineColour(colour, 0xFF0000));
  EXPECT_EQ(Stored(1, "bkColor"), "0xFF0000");
  EXPECT_EQ(colour.text, "0xFF0000");
  EXPECT_EQ(host.calls.front(), "set bkColor=0xFF0000");
  EXPECT_FALSE(view.SetLineColour(colour, 0xFF0000));  // the colour already stored
  EXPECT_TRUE(view.SetLineColour(colour, 0x00000A));
  EXPECT_EQ(Stored(1, "bkColor"), "0x00000A");
  EXPECT_EQ(Entries(), 3);
}

TEST_F(PropertyPanel, ShowTypeForcesTheFadeTimer) {
  PropertyLine& fade = Line(1, "fadeSpeed");
  // The template's "click" disables the timer at load, showing its forced value.
  EXPECT_FALSE(fade.enabled);
  EXPECT_EQ(fade.text, "300");
  view.SetLineText(Line(1, "showType"), "roll over");
  EXPECT_TRUE(fade.enabled);
  EXPECT_EQ(fade.text, "300");
  view.SetLineText(fade, "500");
  EXPECT_EQ(Stored(1, "fadeSpeed"), "500");
  view.SetLineText(Line(1, "showType"), "click");
  EXPECT_FALSE(fade.enabled);
  EXPECT_EQ(fade.text, "300");
  EXPECT_EQ(Stored(1, "fadeSpeed"), "300");
  EXPECT_EQ(Entries(), 4);  // one per gesture, the forced value included in its gesture's entry
  editor.Undo();
  EXPECT_EQ(Stored(1, "fadeSpeed"), "500");
  EXPECT_EQ(fade.text, "500");
  // Back at "roll over": the timer can be edited again.
  EXPECT_EQ(Line(1, "showType").text, "roll over");
  EXPECT_TRUE(fade.enabled);
  editor.Redo();
  EXPECT_FALSE(fade.enabled);
  EXPECT_EQ(fade.text, "300");
  EXPECT_EQ(Entries(), 4);
}

TEST_F(PropertyPanel, EmptyingThePictureForcesStretchAndAlignment) {
  for (const char* key : {"imgStretchX", "imgStretchY", "imgAlignX", "imgAlignY"})
    EXPECT_TRUE(Line(1, key).enabled);
  host.TakeCalls();
  EXPECT_TRUE(view.SetLineText(Line(1, "imgName"), ""));
  const struct {
    const char* key;
    const char* value;
  } forced[] = {
      {"imgStretchX", "true"}, {"imgStretchY", "true"}, {"imgAlignX", "left"}, {"imgAlignY", "top"}};
  for (const auto& f : forced) {
    EXPECT_FALSE(Line(1, f.key).enabled) << f.key;
    EXPECT_EQ(Line(1, f.key).text, f.value);
    EXPECT_EQ(Stored(1, f.key), f.value);
  }
  const auto calls = host.TakeCalls();
  for (const char* expected : {"set imgStretchX=true", "set imgStretchY=true", "set imgAlignX=left",
                               "set imgAlignY=top", "set imgName="})
    EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "preview"), 1);
  EXPECT_EQ(Entries(), 2);
}

TEST_F(PropertyPanel, HorizontalRootItemsForceDirectionAndSpacing) {
  view.SetLineText(Line(2, "spacingY"), "5");
  view.SetLineText(Line(2, "horizontal"), "true");
  EXPECT_FALSE(Line(2, "subshowPos").enabled);
  EXPECT_EQ(Line(2, "subshowPos").text, "down");
  EXPECT_FALSE(Line(2, "spacingY").enabled);
  EXPECT_EQ(Stored(2, "spacingY"), "0");
  EXPECT_TRUE(Line(2, "spacingX").enabled);
  view.SetLineText(Line(2, "horizontal"), "false");
  EXPECT_TRUE(Line(2, "spacingY").enabled);
  EXPECT_FALSE(Line(2, "spacingX").enabled);
  EXPECT_EQ(Stored(2, "spacingX"), "0");
  // The submenu's own rules stay apart.
  EXPECT_TRUE(Line(3, "spacingY").enabled);
}

TEST_F(PropertyPanel, PicturesBelowTheProgramFolder) {
  const auto folder = zentrix::testing::OutputDir();
  zentrix::testing::WriteFile(folder / "sky.png", {1});
  view.SetProgramFolder(folder.string().c_str());
  PropertyLine& picture = Line(1, "imgName");
  EXPECT_TRUE(view.SetLineText(picture, ".\\sky.png"));
  EXPECT_EQ(Stored(1, "imgName"), (folder / "sky.png").string());
  EXPECT_EQ(picture.text, ".\\sky.png");  // the line keeps what was entered
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  EXPECT_FALSE(view.SetLineText(picture, "\\sky.png"));
  EXPECT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(picture.text, (folder / "sky.png").string().c_str());
  EXPECT_EQ(Entries(), 2);
}

TEST_F(PropertyPanel, EveryLineAndGroupIsEnabledOrDisabledAtOnce) {
  const auto states = [&] {
    std::vector<bool> all;
    std::vector<const PropertyLine*> pending;
    for (const auto& group : view.Grid().Groups()) pending.push_back(group.get());
    while (!pending.empty()) {
      const PropertyLine* line = pending.back();
      pending.pop_back();
      all.push_back(line->enabled);
      for (const auto& child : line->children) pending.push_back(child.get());
    }
    return all;
  };
  const std::size_t count = view.DescriptorCopyCount();
  view.DisableAllProperties();
  EXPECT_EQ(states(), std::vector<bool>(count, false));
  // A disabled line takes no value; nothing is recorded.
  EXPECT_FALSE(view.SetLineText(Line(1, "stageWidth"), "640"));
  EXPECT_EQ(Entries(), 1);
  // Enabling reaches the lines the dependency rules had disabled as well (the fade timer, forced
  // by the show type), and the sub-groups' lines.
  view.EnableAllProperties();
  EXPECT_EQ(states(), std::vector<bool>(count, true));
  EXPECT_TRUE(view.SetLineText(Line(1, "fadeSpeed"), "100"));
  EXPECT_TRUE(view.SetLineText(Line(2, "textYoff"), "3"));
}

TEST_F(PropertyPanel, FreeingTheDescriptorCopiesEmptiesTheGrid) {
  ASSERT_GT(view.DescriptorCopyCount(), PropertyLineCount());
  const std::size_t copies = view.DescriptorCopyCount();
  const int reloads = grid.reloads;
  // The widget hears of it while the grid is empty already, so that it shows no line that goes.
  std::size_t linesWhenTold = copies;
  grid.onReload = [&] { linesWhenTold = view.DescriptorCopyCount(); };
  view.FreeDescriptorCopies();
  EXPECT_EQ(linesWhenTold, 0u);
  grid.onReload = nullptr;
  EXPECT_EQ(view.DescriptorCopyCount(), 0u);
  EXPECT_TRUE(view.Grid().Groups().empty());
  EXPECT_EQ(view.FindLine(1, "stageWidth"), nullptr);
  EXPECT_EQ(grid.reloads, reloads + 1);  // the widget lets go of its lines
  // Loading again fills it anew, with no sub-group left over from before.
  view.LoadProperties(host.MenuData());
  EXPECT_EQ(view.Grid().Groups().size(), 3u);
  EXPECT_EQ(view.DescriptorCopyCount(), copies);
}

TEST_F(PropertyPanel, ApplyAndRegenerateStoresTheValueAndBuildsFromIt) {
  CPropertyInf width = Line(1, "stageWidth").descriptor;
  width.value = "720";
  ASSERT_TRUE(view.ApplyAndRegenerate(width));
  EXPECT_EQ(std::string(host.MenuData().general->GetValue("stageWidth").GetString()), "720");
  EXPECT_EQ(host.TakeCalls(),
            (std::vector<std::string>{"set stageWidth=720", "modified", "cancel 1", "script", "preview"}));
  ASSERT_NE(host.scriptSource, nullptr);
  EXPECT_EQ(std::string(host.scriptSource->ToData()->general->GetValue("stageWidth").GetString()), "720");
  // A root-menu key written from the submenu's descriptor goes to the submenu only.
  CPropertyInf alpha = Line(3, "alpha").descriptor;
  alpha.value = "40";
  ASSERT_TRUE(view.ApplyAndRegenerate(alpha));
  EXPECT_EQ(std::string(host.MenuData().subMenu->GetValue("alpha").GetString()), "40");
  EXPECT_EQ(std::string(host.MenuData().rootMenu->GetValue("alpha").GetString()), "100");
  EXPECT_EQ(std::string(host.scriptSource->ToData()->subMenu->GetValue("alpha").GetString()), "40");
  EXPECT_EQ(Entries(), 3);
  // Undo takes it back as any edit.
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(std::string(host.MenuData().subMenu->GetValue("alpha").GetString()), "100");
  // Without a loaded menu nothing is written.
  editor.ResetHistory();
  EXPECT_FALSE(view.ApplyAndRegenerate(alpha));
}

TEST_F(PropertyPanel, DisabledAndGroupLinesDoNotChange) {
  PropertyLine& fade = Line(1, "fadeSpeed");
  EXPECT_FALSE(view.SetLineText(fade, "100"));
  EXPECT_FALSE(view.Grid().OnPropertyChanged(*view.Grid().Groups()[0]));
  EXPECT_EQ(Entries(), 1);
}

TEST_F(PropertyPanel, UndoRefreshesTheShownValuesAndScrollsToChangedOnes) {
  view.SetLineText(Line(1, "stageWidth"), "640");
  view.SetLineColour(Line(2, "fontColor_o"), 0x123456);
  grid.scrolledTo.clear();
  editor.Undo();
  EXPECT_EQ(Line(2, "fontColor_o").text, "0xFFFFFF");
  EXPECT_EQ(Line(2, "fontColor_o").colour, 0xFFFFFFu);
  EXPECT_EQ(grid.scrolledTo, (std::vector<std::string>{"fontColor_o"}));
  editor.Undo();
  EXPECT_EQ(Line(1, "stageWidth").text, "0");
  EXPECT_EQ(grid.scrolledTo.back(), "stageWidth");
}

TEST_F(PropertyPanel, RefreshComparesColoursIgnoringCaseAndSkipsUnknownIndices) {
  auto data = MakeMenu({"A"});
  data->rootMenu->SetDescriptorValue(7, "0xffffff");  // fontColor_n, as shown but lower case
  data->rootMenu->SetDescriptorValue(5, "arial");     // font, differing in case
  grid.scrolledTo.clear();
  view.RefreshProperties({}, data->rootMenu->Descriptors(), {});
  EXPECT_EQ(grid.scrolledTo, (std::vector<std::string>{"font"}));
  // A shorter list leaves the lines beyond it alone.
  CPropertyView::DescriptorList shortList;
  auto horizontal = data->subMenu->Descriptor(0)->Clone();
  horizontal->value = "true";
  shortList.push_back(std::move(horizontal));
  view.RefreshProperties({}, {}, shortList);
  EXPECT_EQ(Line(3, "horizontal").text, "true");
  EXPECT_EQ(Line(3, "offsetRoot_y").text, "0");
}

TEST_F(PropertyPanel, FontAndPictureLinesHaveTheirOwnClasses) {
  auto* font = dynamic_cast<CPropertyFontGridEx*>(&Line(2, "font"));
  ASSERT_NE(font, nullptr);
  EXPECT_NE(dynamic_cast<CPropertyFileGridEx*>(&Line(1, "imgName")), nullptr);
  EXPECT_EQ(dynamic_cast<CPropertyFontGridEx*>(&Line(1, "stageWidth")), nullptr);
  EXPECT_EQ(dynamic_cast<CPropertyFileGridEx*>(&Line(1, "stageWidth")), nullptr);
  // The font record as made: all zero but a height of 12, the stored face as its name; the line
  // shows the face name alone.
  EXPECT_EQ(font->Font(), (LogFont{12, 0, false, Stored(2, "font")}));
  EXPECT_EQ(font->FormatProperty(), Stored(2, "font").c_str());
  EXPECT_EQ(font->text, font->FormatProperty());
  // A typed face and a refresh after undo both reach the record.
  ASSERT_TRUE(view.SetLineText(*font, "Verdana"));
  EXPECT_EQ(font->Font().faceName, "Verdana");
  EXPECT_EQ(font->FormatProperty(), "Verdana");
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(font->Font().faceName, Stored(2, "font"));
  EXPECT_EQ(font->FormatProperty(), Stored(2, "font").c_str());
}

TEST_F(PropertyPanel, TheFontButtonStoresTheChosenFace) {
  struct Case {
    const char* what;
    std::optional<LogFont> chosen;  // nothing: the chooser was cancelled
    bool recorded;
    const char* stored;
    const char* shown;  // by the line and the widget
  };
  const Case cases[] = {
      {"cancelled", std::nullopt, false, "Arial", "Arial"},
      {"another face", LogFont{12, 0, false, "Verdana"}, true, "Verdana", "Verdana"},
      {"another size of the same face", LogFont{20, 700, true, "Arial"}, false, "Arial", "Arial"},
      {"the same face in other letters", LogFont{12, 0, false, "ARIAL"}, false, "Arial", "ARIAL"},
      {"no face", LogFont{12, 0, false, ""}, false, "Arial", "Arial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    auto& font = dynamic_cast<CPropertyFontGridEx&>(Line(2, "font"));
    ASSERT_EQ(Stored(2, "font"), "Arial");
    std::vector<LogFont> offered;
    EXPECT_EQ(font.OnClickButton([&](const LogFont& current) {
      offered.push_back(current);
      return c.chosen;
    }),
              c.recorded);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (LogFont{12, 0, false, "Arial"}));  // the chooser opens on the line's font
    EXPECT_EQ(Stored(2, "font"), c.stored);
    EXPECT_EQ(Entries(), c.recorded ? 2 : 1);
    EXPECT_EQ(host.modified, c.recorded);
    EXPECT_EQ(font.FormatProperty(), c.shown);
    if (c.chosen && !c.chosen->faceName.empty()) {
      EXPECT_EQ(grid.shown["font"], c.shown);
    }
  }
  // A disabled line's button opens nothing.
  SetUp();
  auto& font = dynamic_cast<CPropertyFontGridEx&>(Line(2, "font"));
  view.DisableAllProperties();
  bool opened = false;
  EXPECT_FALSE(font.OnClickButton([&](const LogFont&) {
    opened = true;
    return std::optional<LogFont>(LogFont{12, 0, false, "Verdana"});
  }));
  EXPECT_FALSE(opened);
  EXPECT_EQ(Stored(2, "font"), "Arial");
}

TEST_F(PropertyPanel, ThePictureButtonStoresAChosenPictureOnly) {
  const auto folder = zentrix::testing::OutputDir();
  zentrix::testing::WriteFile(folder / "sky.png", {1});
  zentrix::testing::WriteFile(folder / "notes.txt", {1});
  const std::string sky = (folder / "sky.png").string();
  auto& picture = dynamic_cast<CPropertyFileGridEx&>(Line(1, "imgName"));
  std::vector<std::string> offered;
  const auto choose = [&](std::optional<CString> chosen) {
    return [&offered, chosen](const CString& current) {
      offered.push_back(current.GetString());
      return chosen;
    };
  };
  // Cancelled: nothing happens.
  EXPECT_FALSE(picture.OnClickButton(choose(std::nullopt)));
  EXPECT_EQ(Stored(1, "imgName"), "bg.png");
  EXPECT_EQ(Entries(), 1);
  // A picture is stored, reaches the builder and makes one undo entry.
  EXPECT_TRUE(picture.OnClickButton(choose(CString(sky.c_str()))));
  EXPECT_EQ(Stored(1, "imgName"), sky);
  EXPECT_EQ(picture.text, sky.c_str());
  EXPECT_EQ(grid.shown["imgName"], sky);
  EXPECT_EQ(Entries(), 2);
  const std::vector<std::string> calls = host.TakeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "set imgName=" + sky), calls.end());
  // A file that is no picture is refused with its message; the line shows the stored path again.
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  EXPECT_FALSE(picture.OnClickButton(choose(CString((folder / "notes.txt").string().c_str()))));
  EXPECT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(Stored(1, "imgName"), sky);
  EXPECT_EQ(picture.text, sky.c_str());
  EXPECT_EQ(grid.shown["imgName"], sky);
  EXPECT_EQ(Entries(), 2);
  // The chooser opened on the line's current path each time.
  EXPECT_EQ(offered, (std::vector<std::string>{"bg.png", "bg.png", sky}));
  // A disabled line's button opens nothing.
  view.DisableAllProperties();
  EXPECT_FALSE(picture.OnClickButton(choose(CString(sky.c_str()))));
  EXPECT_EQ(offered.size(), 3u);
}

TEST_F(PropertyPanel, KeysWithoutALineOrOnChoiceLines) {
  EXPECT_TRUE(view.Grid().SwallowsKey(nullptr, 'A'));
  EXPECT_TRUE(view.Grid().SwallowsKey(&Line(1, "transparent"), 0xDC));
  EXPECT_TRUE(view.Grid().SwallowsKey(&Line(1, "transparent"), 0xC0));
  EXPECT_FALSE(view.Grid().SwallowsKey(&Line(1, "transparent"), 'A'));
  EXPECT_FALSE(view.Grid().SwallowsKey(&Line(1, "stageWidth"), 0xDC));
}

}  // namespace
}  // namespace zentrix::editor
