// The help window (offscreen): every topic opens its own page of the help, pages link only to
// pages that exist, the commands page names every command with its keys, and a topic the help has
// no page for is said so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <string>

#include "editor/publish/player_folder.h"
#include "editor/resources/editor_commands.h"
#include "editor/ui/help_viewer.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

QString PageText(const QString& resource) {
  QFile file(resource);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << resource.toStdString();
  return QString::fromUtf8(file.readAll());
}

TEST(HelpViewer, EveryTopicOpensItsPageInOneWindow) {
  ui::ScriptedResponder responder;
  struct Case {
    const char* topic;
    const char* page;
    const char* heading;
  };
  const Case cases[] = {
      {kTopicWelcome, "qrc:/help/welcome.htm", "Welcome to Zentrix"},
      {kTopicSelectStyles, "qrc:/help/select styles.htm", "Select Styles"},
      {kTopicItems, "qrc:/help/items.htm", "Menu items"},
      {kTopicProperties, "qrc:/help/properties.htm", "Menu properties"},
      {kTopicWorkingArea, "qrc:/help/workingarea.htm", "Working Area"},
  };
  CHelpViewer* first = nullptr;
  for (const Case& c : cases) {
    CHelpViewer* viewer = OpenHelpTopic(nullptr, c.topic);
    ASSERT_NE(viewer, nullptr) << c.topic;
    if (first == nullptr) first = viewer;
    EXPECT_EQ(viewer, first) << "one help window: " << c.topic;
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->CurrentPage(), QUrl(c.page)) << c.topic;
    EXPECT_TRUE(viewer->Browser()->toPlainText().startsWith(c.heading))
        << c.topic << ": " << viewer->Browser()->toPlainText().left(80).toStdString();
    EXPECT_TRUE(viewer->windowTitle().startsWith("Zentrix Help - ")) << viewer->windowTitle().toStdString();
  }
  EXPECT_TRUE(responder.Texts().empty());
  // Links lead from page to page (Tab to the first link, Enter follows it); Back returns.
  QTextBrowser* browser = first->Browser();
  browser->setFocus();
  QTest::keyClick(browser, Qt::Key_Tab);
  QTest::keyClick(browser, Qt::Key_Return);
  EXPECT_EQ(first->CurrentPage(), QUrl("qrc:/help/select styles.htm"));
  EXPECT_TRUE(browser->toPlainText().startsWith("Select Styles"));
  browser->backward();
  EXPECT_EQ(first->CurrentPage(), QUrl("qrc:/help/workingarea.htm"));
  delete first;
  // Closed, the next topic makes the window again.
  CHelpViewer* again = OpenHelpTopic(nullptr, kTopicWelcome);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->CurrentPage(), QUrl("qrc:/help/welcome.htm"));
  delete again;
}

TEST(HelpViewer, AWindowsHelpClosesWithIt) {
  auto* owner = new QWidget;
  QWidget* inner = new QWidget(owner);
  CHelpViewer* viewer = OpenHelpTopic(inner, kTopicWelcome);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->parentWidget(), owner);
  EXPECT_TRUE(viewer->isWindow());
  delete owner;
  // The owner took its help window along: the next topic opens a new one.
  CHelpViewer* next = OpenHelpTopic(nullptr, kTopicWorkingArea);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->parentWidget(), nullptr);
  delete next;
}

// F1 or Help with the help window minimised brings it back as it was before (also maximised),
// showing the topic; before, it stayed minimised and the key seemed to do nothing.
TEST(HelpViewer, AMinimisedWindowComesBack) {
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised before" : "normal before");
    CHelpViewer* viewer = OpenHelpTopic(nullptr, kTopicWelcome);
    ASSERT_NE(viewer, nullptr);
    if (maximised) viewer->showMaximized();
    viewer->showMinimized();
    ASSERT_TRUE(viewer->isMinimized());
    EXPECT_EQ(OpenHelpTopic(nullptr, kTopicItems), viewer);
    EXPECT_FALSE(viewer->isMinimized());
    EXPECT_EQ(viewer->isMaximized(), maximised);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->CurrentPage(), QUrl("qrc:/help/items.htm"));
    delete viewer;
  }
}

TEST(HelpViewer, ATopicWithoutAPageIsSaidSo) {
  ui::ScriptedResponder responder;
  for (const char* topic : {"::/nosuch.htm", "::/../welcome.htm", "welcome.htm", "::/"})
    EXPECT_EQ(OpenHelpTopic(nullptr, topic), nullptr) << topic;
  ASSERT_EQ(responder.Texts().size(), 4u);
  EXPECT_EQ(responder.Texts()[0], "The help has no page on \"nosuch\".");
}

TEST(HelpPages, LinksLeadToPagesOfTheHelp) {
  const QRegularExpression link("href=\"([^\"]+)\"");
  int pages = 0;
  int links = 0;
  for (QDirIterator it(":/help"); it.hasNext();) {
    const QString page = it.next();
    ++pages;
    const QString text = PageText(page);
    EXPECT_TRUE(text.contains("<title>")) << page.toStdString();
    for (auto match = link.globalMatch(text); match.hasNext();) {
      const QString target = match.next().captured(1);
      ++links;
      EXPECT_TRUE(QFile::exists(":/help/" + target)) << page.toStdString() << " -> " << target.toStdString();
    }
  }
  EXPECT_GE(pages, 6);
  EXPECT_GT(links, 0);
}

TEST(HelpPages, TheCommandsPageNamesEveryCommandWithItsKeys) {
  const QString text = PageText(":/help/commands.htm");
  for (const CommandInfo& command : Commands()) {
    const QString row = QString("<td>%1</td><td>%2</td>").arg(command.menuText, command.keys);
    EXPECT_TRUE(text.contains(row)) << row.toStdString();
  }
  for (const MenuPopup& popup : MenuLayout())
    EXPECT_TRUE(text.contains(QString("<h2>%1</h2>").arg(popup.title))) << popup.title;
  // A published page plays only with what the publish wrote beside it: the page names them.
  const qsizetype publish = text.indexOf("<td>Publish</td>");
  const QString entry = text.mid(publish, text.indexOf("</tr>", publish) - publish);
  EXPECT_TRUE(entry.contains(kPagePlayerFolder)) << entry.toStdString();
  EXPECT_TRUE(entry.contains(".swf.js")) << entry.toStdString();
}

}  // namespace
}  // namespace zentrix::editor
