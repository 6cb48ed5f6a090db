// The generated movies in the player: the fallback movie, the preview movies (the menu drawn by
// the template's classes, submenus opening on the mouse, links followed), and a menu built here
// from a template whose items report their labels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "authoring/frame.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/timeline.h"
#include "menu/builder/menu_builder.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "menu/emitter/swf_emitter.h"
#include "platform/flashplayer/playback/playback.h"
#include "platform/testing/test_output.h"
#include "templates/generator/preview_movies.h"
#include "templates/tests/template_set_fixture.h"

namespace {

using namespace zentrix::templates;
using namespace zentrix::templates::testing;
using zentrix::playback::Rgba;

// Within a few steps of the colour on each channel (the player smooths scaled edges).
bool Near(const Rgba& pixel, unsigned rgb, int tolerance = 10) {
  const auto close = [&](int value, int shift) {
    return std::abs(value - static_cast<int>((rgb >> shift) & 0xFF)) <= tolerance;
  };
  return close(pixel.r, 16) && close(pixel.g, 8) && close(pixel.b, 0);
}

// An await step of the mouse script: until the stage shows `rgb` at (x, y) within `tolerance`, or
// with `unlike` a colour off it by more.
std::string Await(int x, int y, unsigned rgb, int tolerance, bool unlike = false) {
  char colour[8];
  std::snprintf(colour, sizeof colour, "%06X", rgb & 0xFFFFFF);
  return "await " + std::to_string(x) + " " + std::to_string(y) + " " + (unlike ? "!" : "") + colour + " " +
         std::to_string(tolerance);
}

// What the player reported besides its notes on device fonts: the menus label their items in device
// fonts, and the web player has none of its own, so it notes each font it stands in for.
std::vector<std::string> Faults(const zentrix::playback::PlaybackResult& result) {
  std::vector<std::string> faults;
  for (const auto& error : result.errors)
    if (error.message.find("Unknown device font") == std::string::npos)
      faults.push_back(error.kind + ": " + error.message);
  return faults;
}

TEST(TemplateMovies, FallbackMoviePlays) {
  zentrix::playback::PlaybackOptions options;
  options.movie = ProgramFolder() / "invalide_preview.swf";
  options.png = zentrix::testing::OutputDir() / "invalide_preview.png";
  const auto result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(Faults(result).empty()) << result.Describe();
  EXPECT_EQ(result.stage_width, 200);
  EXPECT_EQ(result.stage_height, 150);
  EXPECT_TRUE(Near(result.PixelAt(5, 5), kFallbackBackground))
      << zentrix::playback::ToString(result.PixelAt(5, 5));
  EXPECT_TRUE(Near(result.PixelAt(20, 75), kFallbackPanel))
      << zentrix::playback::ToString(result.PixelAt(20, 75));
  EXPECT_TRUE(Near(result.PixelAt(100, 75), kFallbackBackground));
}

// Where the preview movie of a template shows its parts, in stage pixels.
struct MoviePoints {
  const char* name;
  int orientation;
  int homeX, homeY;          // inside "Home"
  int productsX, productsY;  // inside "Products" (which has a submenu), off its label
  int stripeX, stripeY;      // on the accent stripe of the submenu's first item
  const char* open;          // the mouse step that opens a submenu
};

constexpr MoviePoints kMovies[] = {
    {"Ocean", 1, 85, 24, 85, 54, 165, 52, "move"},
    {"Ocean", 2, 70, 24, 232, 24, 135, 52, "move"},
    {"Ember", 2, 74, 28, 258, 28, 200, 69, "click"},
    {"Ember", 1, 82, 28, 146, 64, 216, 69, "click"},
};

std::string Name(const MoviePoints& m) {
  return std::string(m.name) + (m.orientation == 1 ? "_V" : "_H");
}

TEST(TemplateMovies, PreviewMoviesDrawTheMenuAndOpenSubmenus) {
  for (const MoviePoints& m : kMovies) {
    SCOPED_TRACE(Name(m));
    const TemplateLook& look = LookNamed(m.name);
    zentrix::playback::PlaybackOptions options;
    options.movie = TemplateFolder(look) / kPreviewMovies[m.orientation];
    options.png = zentrix::testing::OutputDir() / (Name(m) + "_closed.png");
    auto closed = zentrix::playback::Play(options);
    ASSERT_TRUE(closed.loaded) << closed.Describe();
    EXPECT_TRUE(Faults(closed).empty()) << closed.Describe();
    // The items are made by the menu's classes at run time: the base clip itself draws nothing.
    EXPECT_TRUE(Near(closed.PixelAt(m.productsX, m.productsY), look.main.face, 40) ||
                Near(closed.PixelAt(m.productsX, m.productsY), look.main.gloss, 40))
        << zentrix::playback::ToString(closed.PixelAt(m.productsX, m.productsY));
    const Rgba background = closed.PixelAt(m.stripeX, m.stripeY);
    EXPECT_FALSE(Near(background, look.child.accent, 40)) << zentrix::playback::ToString(background);

    options.png = zentrix::testing::OutputDir() / (Name(m) + "_open.png");
    // The submenu fades in over frames: the picture is taken once it shows (a busy machine plays
    // fewer frames in a given time).
    options.mouse = std::string(m.open) + " " + std::to_string(m.productsX) + " " +
                    std::to_string(m.productsY) + "; " + Await(m.stripeX, m.stripeY, look.child.accent, 40);
    auto open = zentrix::playback::Play(options);
    ASSERT_TRUE(open.loaded) << open.Describe();
    EXPECT_TRUE(Faults(open).empty()) << open.Describe();
    EXPECT_TRUE(Near(open.PixelAt(m.stripeX, m.stripeY), look.child.accent, 40))
        << zentrix::playback::ToString(open.PixelAt(m.stripeX, m.stripeY));

    if (std::string(m.open) == "move") {
      // A submenu opened by roll over closes once the pointer has left the menu.
      options.png = zentrix::testing::OutputDir() / (Name(m) + "_left.png");
      options.mouse += "; move " + std::to_string(closed.stage_width - 2) + " " +
                       std::to_string(closed.stage_height - 2) + "; " +
                       Await(m.stripeX, m.stripeY, look.child.accent, 40, true);
      auto left = zentrix::playback::Play(options);
      ASSERT_TRUE(left.loaded) << left.Describe();
      EXPECT_TRUE(Faults(left).empty()) << left.Describe();
      EXPECT_FALSE(Near(left.PixelAt(m.stripeX, m.stripeY), look.child.accent, 40))
          << zentrix::playback::ToString(left.PixelAt(m.stripeX, m.stripeY));
    }

    options.png.clear();
    options.milliseconds = 300;
    options.mouse = "click " + std::to_string(m.homeX) + " " + std::to_string(m.homeY);
    auto clicked = zentrix::playback::Play(options);
    ASSERT_TRUE(clicked.loaded) << clicked.Describe();
    ASSERT_EQ(clicked.links.size(), 1u) << clicked.Describe();
    EXPECT_TRUE(clicked.links[0].url.ends_with("index.html")) << clicked.links[0].url;
    EXPECT_EQ(clicked.links[0].target, "_self");
  }
}

// Builds a menu movie from a bundled template the editor's way (settings, items, descriptors,
// script, movie), its script extended by `check`; `edit` may change the data first.
template <typename Edit>
void BuildAppliedMovie(const TemplateLook& look, int style, int orientation, const std::string& check,
                       const std::filesystem::path& movie, Edit edit) {
  CMenuBuilder builder;
  CMenuData data;
  data.style = style;
  data.orientation = orientation;
  const CString folder(TemplateFolder(look).string());
  builder.SetTemplateFolder(folder);
  ASSERT_EQ(zentrix::menu::ReadTemplateSettings(folder, data, builder.Settings()),
            zentrix::menu::TemplateConfigStatus::ok);
  ASSERT_EQ(zentrix::menu::ReadTemplateItems(folder, data), zentrix::menu::TemplateConfigStatus::ok);
  edit(data);
  data.CreateDescriptors();
  builder.GenerateMenuScript(data);
  builder.BuildMenuMovie();
  ASSERT_NE(builder.GetBaseElement(), nullptr);
  CFrame* scriptFrame = builder.GetMovie()->scenes->layers->GetFrame(1);
  ASSERT_NE(scriptFrame, nullptr);
  scriptFrame->actions = builder.GetScript() + "\n" + check.c_str();
  CSWFEmitter emitter(builder.GetMovie(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  ASSERT_TRUE(emitter.CompileFailures().empty()) << emitter.CompileFailures()[0].messages;
  ASSERT_EQ(emitter.WriteSwf(movie.string().c_str()), 1);
}

// A template applied the editor's way, its script extended by a check that lists what the base clip
// built: the size and place of the items, the labels of the top-level items and of an opened
// submenu. In a style other than 1 the script passes no look at all, and the classes' defaults
// apply.
TEST(TemplateMovies, AppliedTemplateBuildsItsItemsWithTheirTexts) {
  struct Case {
    int style;
    const char* layout;  // first item's look, "widthxheight", and the second item's y
  };
  for (const Case& c : {Case{1, "150x28 30"}, Case{2, "120x24 24"}}) {
    SCOPED_TRACE(c.style);
    const auto movie = zentrix::testing::OutputDir() / ("applied_style" + std::to_string(c.style) + ".swf");
    BuildAppliedMovie(LookNamed("Ocean"), c.style, 1,
                      "trace(base instanceof CMenuBase);\n"
                      "trace(base.menu.root0.bg._width + \"x\" + base.menu.root0.bg._height + \" \" + "
                      "base.menu.root1._y);\n"
                      "for (var i = 0; base.menu[\"root\" + i] != undefined; i++) "
                      "trace(base.menu[\"root\" + i].label.text);\n"
                      "base.OpenSubmenu(base.menu.root1);\n"
                      "for (var j = 0; base.menu.sub1[\"item\" + j] != undefined; j++) trace(\"  \" + "
                      "base.menu.sub1[\"item\" + j].label.text);\n",
                      movie, [](CMenuData& data) { data.root->next->text = "Start \"here\""; });
    if (HasFatalFailure()) return;

    zentrix::playback::PlaybackOptions options;
    options.movie = movie;
    options.png = zentrix::testing::OutputDir() / ("applied_style" + std::to_string(c.style) + ".png");
    const auto result = zentrix::playback::Play(options);
    ASSERT_TRUE(result.loaded) << result.Describe();
    EXPECT_TRUE(Faults(result).empty()) << result.Describe();
    EXPECT_EQ(result.traces,
              (std::vector<std::string>{"true", c.layout, "Start \"here\"", "Products", "Support", "Contact",
                                        "  Software", "  Hardware", "  Services"}));
  }
}

// Long values (the root and submenu fonts of 100 and 80 characters, past the length the script
// writes into each item line) are set once and passed by name: every item still gets them, whole,
// and the menu is built with its labels.
TEST(TemplateMovies, LongValuesSetOnceReachEveryItem) {
  const auto movie = zentrix::testing::OutputDir() / "long_values.swf";
  BuildAppliedMovie(LookNamed("Ocean"), 1, 1,
                    "trace(RootItem[0].font.length + \" \" + RootItem[1].font.length + \" \" + "
                    "(RootItem[0].font == RootItem[3].font) + \" \" + RootItem[1].subs[0].font.length + "
                    "\" \" + RootItem[1].subs[0].font.charAt(79));\n"
                    "for (var i = 0; base.menu[\"root\" + i] != undefined; i++) "
                    "trace(base.menu[\"root\" + i].label.text);\n",
                    movie, [](CMenuData& data) {
                      data.rootMenu->SetValue("font", std::string(100, 'r').c_str());
                      data.subMenu->SetValue("font", (std::string(79, 's') + "t").c_str());
                    });
  if (HasFatalFailure()) return;
  zentrix::playback::PlaybackOptions options;
  options.movie = movie;
  const auto result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(Faults(result).empty()) << result.Describe();
  EXPECT_EQ(result.traces,
            (std::vector<std::string>{"100 100 true 80 t", "Home", "Products", "Support", "Contact"}));
}

// Items share the look read from their values only when the values are the same one by one: "16"
// and 16 read as different colours (hexadecimal text, a number), though both print as "16".
TEST(TemplateMovies, ItemsShareALookOnlyForTheSameValues) {
  const auto movie = zentrix::testing::OutputDir() / "shared_looks.swf";
  BuildAppliedMovie(
      LookNamed("Ocean"), 2, 1,
      "var look = [\"click\", 0, false, \"down\", 100, 120, 24, \"Arial\", 12];\n"
      "var text = new CCurItems(1, 1, 0, \"a\", \"\", \"\", look[0], look[1], look[2], look[3], "
      "look[4], look[5], look[6], look[7], look[8], \"16\");\n"
      "var number = new CCurItems(2, 1, 0, \"b\", \"\", \"\", look[0], look[1], look[2], look[3], "
      "look[4], look[5], look[6], look[7], look[8], 16);\n"
      "var again = text.MakingSub(\"c\", \"\", \"\", look[0], look[1], look[2], look[3], look[4], "
      "look[5], look[6], look[7], look[8], \"16\");\n"
      "var none = new CCurItems(4, 1, 0, \"d\", \"\", \"\");\n"
      "trace(text.fontColor_n + \" \" + number.fontColor_n + \" \" + again.fontColor_n + \" \" + "
      "none.fontColor_n);\n"
      "trace(again.showType + \" \" + none.showType + \" \" + (again instanceof CCurItems) + \" \" + "
      "again.parentItem.text + \" \" + text.subs.length);\n",
      movie, [](CMenuData&) {});
  if (HasFatalFailure()) return;
  zentrix::playback::PlaybackOptions options;
  options.movie = movie;
  const auto result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_TRUE(Faults(result).empty()) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"22 16 22 0", "click roll over true a 1"}));
}

// A menu of 20,000 items (200 top-level items with 99 sub items each) is made in the first frame's
// script, which the player stops after 15 seconds: it must be done well within that, or the stage
// stays empty. The script lists the items it made and opens the last submenu.
TEST(TemplateMovies, AMenuOfTwentyThousandItemsIsMadeWithinThePlayersLimit) {
  const auto movie = zentrix::testing::OutputDir() / "items_20000.swf";
  BuildAppliedMovie(LookNamed("Ocean"), 1, 1,
                    "var sub = 0;\n"
                    "for (var i = 0; i < RootItem.length; i++) sub += RootItem[i].subs.length;\n"
                    "trace(RootItem.length + \" \" + sub);\n"
                    "base.OpenSubmenu(base.menu.root199);\n"
                    "trace(base.menu.root199.label.text + \": \" + base.menu.sub1.item98.label.text);\n",
                    movie, [](CMenuData& data) {
                      CMenuItem* last = data.root.get();
                      last->next.reset();
                      for (int i = 1; i <= 200; ++i) {
                        last->next = std::make_unique<CMenuItem>();
                        last = last->next.get();
                        last->text = ("Section " + std::to_string(i)).c_str();
                        std::unique_ptr<CMenuItem>* slot = &last->firstChild;
                        for (int j = 1; j <= 99; ++j) {
                          *slot = std::make_unique<CMenuItem>();
                          (*slot)->text = ("Page " + std::to_string(i) + "." + std::to_string(j)).c_str();
                          (*slot)->link = "http://example.com/page.html";
                          slot = &(*slot)->next;
                        }
                      }
                    });
  if (HasFatalFailure()) return;
  zentrix::playback::PlaybackOptions options;
  options.movie = movie;
  options.await_traces = 2;
  const auto result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_FALSE(result.HasError("script")) << result.Describe();
  EXPECT_TRUE(Faults(result).empty()) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"200 19800", "Section 200: Page 200.99"}));
}

// Where an item shows its look: on its accent stripe when it has one, else on its body (lower
// half, off the label), in stage pixels; and the colour expected there.
struct LookPoint {
  int x, y;
  unsigned rgb;
};
LookPoint PointOfLook(const ItemBox& box, const ItemLook& look) {
  if (look.bar == AccentBar::left)
    return {static_cast<int>(box.x + 3), static_cast<int>(box.y + box.height / 2), look.accent};
  if (look.bar == AccentBar::bottom)
    return {static_cast<int>(box.x + box.width - 5), static_cast<int>(box.y + box.height * 21.5 / 24),
            look.accent};
  return {static_cast<int>(box.x + box.width - 5), static_cast<int>(box.y + box.height * 3 / 4), look.face};
}

std::string Centre(const ItemBox& box) {
  return std::to_string(static_cast<int>(box.x + box.width / 2)) + " " +
         std::to_string(static_cast<int>(box.y + box.height / 2));
}

// Every bundled template in both orientations, one playback each: the movie lists its top-level
// labels; a click on "Home" asks for its link; "Products" and then "Hardware" open their submenus
// by the template's gesture (roll over or click), and the picture shows the top level, the second
// and the third level in their looks, all on the stage. Each gesture waits until the submenu
// before it has faded in.
TEST(TemplateMovies, EveryTemplateLabelsItsItemsOpensThreeLevelsAndFollowsLinks) {
  for (const ConfigCase& c : kConfigCases) {
    const std::string name = std::string(c.name) + (c.orientation == 1 ? "_V" : "_H");
    SCOPED_TRACE(name);
    const TemplateLook& look = LookNamed(c.name);
    const auto movie = zentrix::testing::OutputDir() / (name + ".swf");
    std::vector<NamedBox> boxes;  // the menu data is gone once the movie is built
    BuildAppliedMovie(look, 1, c.orientation,
                      "for (var i = 0; base.menu[\"root\" + i] != undefined; i++) "
                      "trace(base.menu[\"root\" + i].label.text);\n",
                      movie, [&](CMenuData& data) { boxes = NameBoxes(LayOutMenu(data)); });
    if (HasFatalFailure()) return;

    const std::string gesture = std::string(c.showType) == "click" ? "click " : "move ";
    const auto shown = [&](const char* text, const ItemLook& item) {
      const LookPoint point = PointOfLook(BoxNamed(boxes, text), item);
      return Await(point.x, point.y, point.rgb, 24);
    };
    zentrix::playback::PlaybackOptions options;
    options.movie = movie;
    options.png = zentrix::testing::OutputDir() / (name + ".png");
    options.mouse = "click " + Centre(BoxNamed(boxes, "Home")) + "; wait 200; " + gesture +
                    Centre(BoxNamed(boxes, "Products")) + "; " + shown("Software", look.child) + "; " +
                    gesture + Centre(BoxNamed(boxes, "Hardware")) + "; " + shown("Desktops", look.child) +
                    "; " + shown("Notebooks", look.child);
    options.milliseconds = 300;
    const auto result = zentrix::playback::Play(options);
    ASSERT_TRUE(result.loaded) << result.Describe();
    EXPECT_TRUE(Faults(result).empty()) << result.Describe();
    EXPECT_EQ(result.stage_width, c.stageWidth);
    EXPECT_EQ(result.traces, (std::vector<std::string>{"Home", "Products", "Support", "Contact"}));
    ASSERT_EQ(result.links.size(), 1u) << result.Describe();
    EXPECT_TRUE(result.links[0].url.ends_with("index.html")) << result.links[0].url;

    // Each level in its look, where the stage shows its background otherwise.
    for (const auto& [text, item] :
         {std::pair{"Contact", &look.main}, std::pair{"Software", &look.child},
          std::pair{"Desktops", &look.child}, std::pair{"Notebooks", &look.child}}) {
      const LookPoint point = PointOfLook(BoxNamed(boxes, text), *item);
      const Rgba stage{static_cast<std::uint8_t>(c.background >> 16),
                       static_cast<std::uint8_t>(c.background >> 8), static_cast<std::uint8_t>(c.background),
                       255};
      if (Near(stage, point.rgb, 48)) {
        ADD_FAILURE() << text << ": the look cannot be told from the stage";
        continue;
      }
      EXPECT_TRUE(Near(result.PixelAt(point.x, point.y), point.rgb, 24))
          << text << " at " << point.x << "," << point.y << ": "
          << zentrix::playback::ToString(result.PixelAt(point.x, point.y));
    }
  }
}

}  // namespace
