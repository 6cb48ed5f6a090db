// File-type icons: the type from the name through shared-mime-info, the picture from the icon
// theme, the small/large size and the link emblem.
#include <gtest/gtest.h>

#include <QColor>

#include "platform/shell/shell_icon.h"
#include "platform/shell/tests/gui_app.h"

namespace {

using zentrix::shell::ChooseShellIcon;

TEST(ShellIcon, TypeAndIconNamesComeFromTheName) {
  struct Case {
    const char* path;
    const char* mimeType;
    const char* firstIcon;
  };
  const Case cases[] = {
      {"C:\\dir\\Image.PNG", "image/png", "image-png"},
      {"/tmp/notes.txt", "text/plain", "text-plain"},
      {"menu.swf", "application/vnd.adobe.flash.movie", "application-vnd.adobe.flash.movie"},
      {"page.htm", "text/html", "text-html"},
      {"/no/such/folder/README", "text/x-readme", "text-x-readme"},  // a missing file: by its name
      {"/no/such/folder/data.zzqq", "application/octet-stream", "application-octet-stream"},
      {"", "application/octet-stream", "application-octet-stream"},
  };
  for (const Case& c : cases) {
    const auto choice = ChooseShellIcon(c.path, 0, 0, 0);
    EXPECT_EQ(choice.mimeType.toStdString(), c.mimeType) << c.path;
    ASSERT_FALSE(choice.iconNames.isEmpty()) << c.path;
    EXPECT_EQ(choice.iconNames.front().toStdString(), c.firstIcon) << c.path;
    // The type's generic icon, then a plain document, without repeats.
    EXPECT_EQ(choice.iconNames.back().toStdString(), "text-x-generic") << c.path;
    QStringList unique = choice.iconNames;
    EXPECT_EQ(unique.removeDuplicates(), 0) << c.path;
  }
  EXPECT_EQ(ChooseShellIcon("a.png", 0, 0, 0).iconNames,
            (QStringList{"image-png", "image-x-generic", "text-x-generic"}));
  EXPECT_EQ(ChooseShellIcon(nullptr, 0, 0, 0).mimeType.toStdString(), "application/octet-stream");

  const auto small = ChooseShellIcon("a.png", 1, 1, 1);
  EXPECT_EQ(small.size, 16);
  EXPECT_TRUE(small.selected);
  EXPECT_TRUE(small.linkOverlay);
  const auto large = ChooseShellIcon("a.png", 0, 0, 0);
  EXPECT_EQ(large.size, 32);
  EXPECT_FALSE(large.selected);
  EXPECT_FALSE(large.linkOverlay);
}

TEST(ShellIcon, NoIconWithoutAGuiApplicationOrATheme) {
  // Before the program made its QGuiApplication nothing can be drawn.
  if (QCoreApplication::instance() == nullptr) {
    EXPECT_TRUE(GetShellIcon("a.png", 0, 0, 0).isNull());
  }
}

TEST(ShellIcon, IconsAreDrawnFromTheThemeAtTheirSize) {
  shell_test::GuiApp();
  const QImage large = GetShellIcon("C:\\dir\\photo.png", 0, 0, 0);
  if (large.isNull()) GTEST_SKIP() << "no icon theme with file-type icons is installed";
  EXPECT_EQ(large.size(), QSize(32, 32));
  EXPECT_EQ(GetShellIcon("photo.png", 1, 0, 0).size(), QSize(16, 16));
  EXPECT_EQ(GetShellIcon("never_seen.zzqq", 1, 1, 0).size(), QSize(16, 16));  // a generic icon
  int opaque = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) opaque += qAlpha(large.pixel(x, y)) > 0;
  EXPECT_GT(opaque, 100);  // a picture, not an empty canvas

  // The link emblem covers part of the lower-left quarter and nothing else.
  const QImage linked = GetShellIcon("photo.png", 0, 0, 1);
  ASSERT_EQ(linked.size(), QSize(32, 32));
  int changedInside = 0, changedOutside = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (linked.pixel(x, y) != large.pixel(x, y)) (x < 16 && y >= 16 ? changedInside : changedOutside)++;
  EXPECT_GT(changedInside, 0);
  EXPECT_EQ(changedOutside, 0);
}

}  // namespace
