// Files dropped on the main window (offscreen): the address dropped names the file to open.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/commands/main_frame_logic.h"
#include "editor/document/menu_doc.h"
#include "editor/logic/menu_editor.h"
#include "editor/tests/frame_fixture.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/qt_text.h"
#include "menu/data/menu_data.h"
#include "platform/flashplayer/testing/dragged_list.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::editor {
namespace {

// Drops the address on the window.
void Drop(CMainFrame& frame, const QUrl& address) {
  QMimeData dropped;
  dropped.setUrls({address});
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  // Straight to the window's handler: the application passes a drop on only while a drag runs.
  QObject& window = frame;
  window.event(&drop);
}

// Drops a list of addresses on the window as another program's drag brings it: its lines as written.
void DropList(CMainFrame& frame, const QByteArray& list) {
  flashplayer::testing::DraggedList dropped(list);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QObject& window = frame;
  window.event(&drop);
}

class FrameDrop : public testing::MenuWindowTest {
 protected:
  // Saves the window's menu as menu.vqz in the test's folder, unmodified; the project's address.
  QByteArray SavedProjectAddress() {
    project_ = zentrix::testing::OutputDir() / "menu.vqz";
    EXPECT_TRUE(Frame().Logic().Document().OnSaveDocument(CString(project_.string())));
    Frame().SetModified(false);
    return QUrl::fromLocalFile(QString::fromStdString(project_.string())).toEncoded();
  }
  std::filesystem::path project_;
};

// An address whose file name holds %00 decodes to a path holding a zero character (NUL), which the
// system would take as the path's end: the project "menu" beside it would open in its place. The
// drop is refused whole and told, naming the address as dropped (its head and its end when it is
// long); nothing is asked or opened. An address without one opens its file. Before, "menu" opened
// without a word.
TEST_F(FrameDrop, ADroppedAddressHoldingANulIsRefusedAndTold) {
  CMainFrame& frame = Frame();
  const std::filesystem::path project = zentrix::testing::OutputDir() / "menu";
  ASSERT_TRUE(frame.Logic().Document().OnSaveDocument(CString(project.string())));
  frame.SetModified(false);
  const QString folder =
      QUrl::fromLocalFile(QString::fromStdString(project.parent_path().string())).toString();

  const struct {
    QString address;
    bool refused;
    CString opened;  // the document's file after the drop
  } cases[] = {
      {folder + "/menu%00.vqz", true, CString()},
      {folder + "/menu%00", true, CString()},
      // A long address is named by its head and its end, the file's name.
      {folder + "/" + QString(5000, QChar('d')) + "/menu%00.vqz", true, CString()},
      {folder + "/menu", false, CString(project.string())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    frame.Logic().Document().SetPathName(CString(), false);
    ui::ScriptedResponder told;
    Drop(frame, QUrl(c.address));
    EXPECT_EQ(frame.Logic().Document().GetPathName(), c.opened);
    if (!c.refused) continue;
    ASSERT_EQ(told.Texts().size(), 1u);
    EXPECT_EQ(told.Texts()[0].rfind("The dropped address \"file://", 0), 0u) << told.Texts()[0];
    EXPECT_NE(told.Texts()[0].find("menu%00"), std::string::npos) << told.Texts()[0];
    EXPECT_NE(told.Texts()[0].find("zero character (NUL)"), std::string::npos);
    EXPECT_LT(told.Texts()[0].size(), 500u);
  }
}

// Addresses that name no file here (invalid ones: a host holding %00 or a space, an IPv6 host left
// open; another scheme's), alone or after a good one: the drop is refused whole and told once,
// naming the first refused address; nothing is opened. Two good ones open the first, as before.
// Before, an invalid address went without a word, and so did a bad one after a good one (the good
// one opened).
TEST_F(FrameDrop, ADropWithAnAddressThatNamesNoFileIsRefusedAndTold) {
  CMainFrame& frame = Frame();
  const QByteArray good = SavedProjectAddress();
  const char* const noFile = "is not the address of a file";
  const char* const nul = "zero character (NUL)";
  const struct {
    QByteArray list;
    const char* named;  // the address the message names; null: opened, nothing told
    const char* reason;
  } cases[] = {
      {"file://ho%00st/x.vqz\r\n", "file://ho%00st/x.vqz", noFile},
      {"file://ho st/x.vqz\r\n", "file://ho st/x.vqz", noFile},
      {"http://[::1/x.vqz\r\n", "http://[::1/x.vqz", noFile},
      {"http://example.com/x.vqz\r\n", "http://example.com/x.vqz", noFile},
      {good + "\r\nfile://ho%00st/x.vqz\r\n", "file://ho%00st/x.vqz", noFile},
      {good + "\r\n" + good + "%00.vqz\r\n", "menu.vqz%00.vqz", nul},
      {"# a comment\r\n" + good + "\r\n" + good + "\r\n", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.toStdString());
    frame.Logic().Document().SetPathName(CString(), false);
    ui::ScriptedResponder told;
    DropList(frame, c.list);
    if (c.named == nullptr) {
      EXPECT_EQ(frame.Logic().Document().GetPathName(), CString(project_.string()));
      for (const std::string& text : told.Texts())
        EXPECT_EQ(text.find("dropped address"), std::string::npos) << text;
      continue;
    }
    EXPECT_EQ(frame.Logic().Document().GetPathName(), CString()) << "nothing is opened";
    ASSERT_EQ(told.Texts().size(), 1u);
    EXPECT_NE(told.Texts()[0].find(c.named), std::string::npos) << told.Texts()[0];
    EXPECT_NE(told.Texts()[0].find(c.reason), std::string::npos) << told.Texts()[0];
  }
}

// What a real X11 drag brings when the dragging program could not pass an address on: a Qt program
// that puts the list into its QMimeData keeps it as URLs and sends an invalid one as an empty line
// ("http://[::1" then a good file arrives as "\r\n" then the good file); a list with no address
// at all (empty, comments only). Such a drop is told once and opens nothing. Before, the good file
// after the lost address opened without a word, and a drop of no address was taken and nothing told.
TEST_F(FrameDrop, ADropThatBringsNoUsableAddressIsTold) {
  CMainFrame& frame = Frame();
  const QByteArray good = SavedProjectAddress();
  const char* const lost = "A dropped item holds no address";
  const char* const none = "The dropped items hold no file this program can open.";
  const struct {
    QByteArray list;
    const char* told;  // the start of the one message; null: the good file opens, the drop untold
  } cases[] = {
      {"\r\n" + good + "\r\n", lost},  // an invalid address, then a good one, from a Qt program
      {good + "\r\n\r\n", lost},       // a good one, then an invalid one
      {"\r\n", lost},                  // an invalid one alone
      {"", none},
      {"# a comment\r\n", none},
      {"  \r\n", lost},
      {good + "\r\n", nullptr},  // the list's last line break ends the last address
      {good, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.toPercentEncoding().toStdString());
    frame.Logic().Document().SetPathName(CString(), false);
    ui::ScriptedResponder told;
    DropList(frame, c.list);
    if (c.told == nullptr) {
      EXPECT_EQ(frame.Logic().Document().GetPathName(), CString(project_.string()));
      for (const std::string& text : told.Texts())  // the opened file's own notices aside
        EXPECT_EQ(text.find("dropped"), std::string::npos) << text;
      continue;
    }
    EXPECT_EQ(frame.Logic().Document().GetPathName(), CString()) << "nothing is opened";
    EXPECT_EQ(told.Texts().size(), 1u);
    if (!told.Texts().empty()) {
      EXPECT_EQ(told.Texts()[0].rfind(c.told, 0), 0u) << told.Texts()[0];
    }
  }
}

}  // namespace
}  // namespace zentrix::editor
