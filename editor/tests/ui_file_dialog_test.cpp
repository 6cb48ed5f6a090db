// The save and open dialogs give the file named in their name box, every character of it: a quote
// is part of a file name, never the start of a list of names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/tests/ui_fixture.h"
#include "editor/ui/file_dialog.h"
#include "editor/ui/picture_dialog.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

QString QPath(const fs::path& path) {
  return QString::fromStdString(path.string());
}

// What the user does in the dialog once it is up: types `typed` in its name box (which has the
// focus, as when typing) and presses Enter. `atButton` sees the Save or Open button before Enter.
struct Entry {
  QString typed;
  std::function<void(QPushButton*)> atButton;
};

// Runs `ask` (a modal dialog) and plays the entries into the dialog, one each time it is up; a
// dialog still up after the last entry is cancelled. Answers what `ask` answered.
QString PlayIntoDialog(const std::function<QString()>& ask, const std::vector<Entry>& entries) {
  std::size_t next = 0;
  QTimer player;
  player.setInterval(20);
  QObject::connect(&player, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    if (next == entries.size()) {
      dialog->reject();
      return;
    }
    auto* box = dialog->findChild<QLineEdit*>("fileNameEdit");
    dialog->activateWindow();
    if (box == nullptr || !QTest::qWaitForWindowActive(dialog)) {
      ADD_FAILURE() << "no name box, or the dialog is not active";
      dialog->reject();
      return;
    }
    box->setFocus();
    EXPECT_TRUE(box->hasFocus());
    box->setText(entries[next].typed);
    if (entries[next].atButton) {
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QPushButton* button = buttons->button(QDialogButtonBox::Save);
      if (button == nullptr) button = buttons->button(QDialogButtonBox::Open);
      entries[next].atButton(button);
    }
    ++next;
    QTest::keyClick(box, Qt::Key_Return);
  });
  player.start();
  return ask();
}

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = zentrix::testing::OutputDir() / "folder";
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "sub");
    // What the toolkit's reading of a quoted name would answer.
    testing::WriteText(folder_ / "z.vqz", "decoy");
    testing::WriteText(folder_ / "b.vqz", "decoy");
  }
  fs::path folder_;
};

TEST_F(FileDialogs, TheSaveDialogGivesTheNameAsTyped) {
  const struct {
    std::string typed;
    fs::path chosen;  // in the folder
  } cases[] = {
      {"q\"z.vqz", "q\"z.vqz"},                        // the text after the quote names a file there
      {"q\"x.vqz", "q\"x.vqz"},                        // ... and one that is not there
      {"\"a.vqz\" \"b.vqz\"", "\"a.vqz\" \"b.vqz\""},  // the toolkit's form of a list of names
      {"a\\b.vqz", "a\\b.vqz"},
      {"q\"a'b\u2028c<script>x.html", "q\"a'b\u2028c<script>x.html"},
      {"\"", "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Typed with the whole path, and in the dialog's folder.
    for (const QString& typed :
         {QPath(folder_) + "/" + QString::fromStdString(c.typed), QString::fromStdString(c.typed)}) {
      const QString chosen = PlayIntoDialog(
          [&] { return AskSaveFile(nullptr, "Save As", QPath(folder_ / "Untitled.vqz"), "Project (*.vqz)"); },
          {{typed, [](QPushButton* save) { EXPECT_TRUE(save->isEnabled()); }}});
      EXPECT_EQ(chosen.toStdString(), (folder_ / c.chosen).string()) << typed.toStdString();
    }
  }
}

TEST_F(FileDialogs, AFolderTypedOpensThereAndTheNameAfterItIsInIt) {
  const QString chosen = PlayIntoDialog(
      [&] { return AskSaveFile(nullptr, "Export", QPath(folder_ / "menu.swf"), "Movie (*.swf)"); },
      {{"sub", nullptr}, {"q\"z.swf", nullptr}});
  EXPECT_EQ(chosen.toStdString(), (folder_ / "sub" / "q\"z.swf").string());
  // Cancelled: nothing.
  EXPECT_TRUE(
      PlayIntoDialog([&] { return AskSaveFile(nullptr, "Export", QPath(folder_), "Movie (*.swf)"); }, {})
          .isEmpty());
}

TEST_F(FileDialogs, TheOpenDialogOpensTheFileTypedOrSaysItIsNotThere) {
  testing::WriteText(folder_ / "q\"z.vqz", "project");
  testing::WriteText(folder_ / "only\"one.vqz", "project");
  EXPECT_EQ(PlayIntoDialog([&] { return AskOpenFile(nullptr, "Project (*.vqz)"); },
                           {{QPath(folder_ / "q\"z.vqz"), nullptr}})
                .toStdString(),
            (folder_ / "q\"z.vqz").string());
  // What the toolkit reads in it ("one.vqz") is not there: Open is no less available.
  EXPECT_EQ(PlayIntoDialog([&] { return AskOpenFile(nullptr, "Project (*.vqz)"); },
                           {{QPath(folder_ / "only\"one.vqz"),
                             [](QPushButton* open) { EXPECT_TRUE(open->isEnabled()); }}})
                .toStdString(),
            (folder_ / "only\"one.vqz").string());

  // A name that is not there, though the toolkit's reading of it ("b.vqz") is: the dialog stays,
  // saying which file it did not find.
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  EXPECT_TRUE(PlayIntoDialog([&] { return AskOpenFile(nullptr, "Project (*.vqz)"); },
                             {{QPath(folder_ / "\"a.vqz\" \"b.vqz\""), nullptr}})
                  .isEmpty());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find((folder_ / "\"a.vqz\" \"b.vqz\"").string()), std::string::npos)
      << boxes.Texts()[0];
  EXPECT_NE(boxes.Texts()[0].find("not found"), std::string::npos) << boxes.Texts()[0];
}

// A name ending in '/' whose folder is not there, and a file to save in a folder that is not there,
// keep the dialog up with a message that names the missing folder: not "a folder, not a file" nor
// "not found" for the file, which a save does not need.
TEST_F(FileDialogs, AMissingFolderIsToldAsMissing) {
  const std::string at = folder_.string();
  const struct {
    bool save;
    QString typed;
    std::string said;
  } cases[] = {
      {true, QPath(folder_ / "none") + "/", "The folder " + at + "/none/ does not exist."},
      {true, "none/", "The folder " + at + "/none/ does not exist."},
      {true, "none/deeper/", "The folder " + at + "/none/deeper/ does not exist."},
      {false, QPath(folder_ / "none") + "/", "The folder " + at + "/none/ does not exist."},
      {true, QPath(folder_ / "none" / "x.vqz"),
       at + "/none/x.vqz cannot be saved: the folder " + at + "/none does not exist."},
      {true, "none/x.vqz", at + "/none/x.vqz cannot be saved: the folder " + at + "/none does not exist."},
      {true, "z.vqz/x.vqz", at + "/z.vqz/x.vqz cannot be saved: " + at + "/z.vqz is not a folder."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    const QString chosen = PlayIntoDialog(
        [&] {
          return c.save ? AskSaveFile(nullptr, "Save As", QPath(folder_ / "Untitled.vqz"), "Project (*.vqz)")
                        : AskOpenFile(nullptr, "Project (*.vqz)");
        },
        {{c.typed, nullptr}});
    EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], c.said);
    EXPECT_FALSE(fs::exists(folder_ / "none"));
  }
}

// A name holding a zero character (NUL) keeps the dialog up with a message: the system would end
// the path there. Before, the save dialog gave the whole name and the file written was "Ho".
TEST_F(FileDialogs, ANameHoldingANulIsRefused) {
  const QString typed = QString("Ho") + QChar(u'\0') + QString("me.vqz");
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "save" : "open");
    ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    const QString chosen = PlayIntoDialog(
        [&] {
          return save ? AskSaveFile(nullptr, "Save As", QPath(folder_ / "Untitled.vqz"), "Project (*.vqz)")
                      : AskOpenFile(nullptr, "Project (*.vqz)");
        },
        {{typed, nullptr}});
    EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0],
              "The name \"Ho\\x00me.vqz\" holds a zero character (NUL), which no file name can hold.");
  }
}

TEST_F(FileDialogs, ThePictureDialogGivesThePictureTyped) {
  testing::WritePicture(folder_ / "sky\"blue.png", 4, 3, QColor(Qt::blue));
  testing::WritePicture(folder_ / "blue.png", 4, 3, QColor(Qt::green));
  QString chosen;
  PlayIntoDialog(
      [&] {
        CFileDlgEx dialog(QPath(folder_ / "blue.png"));
        dialog.exec();
        chosen = dialog.ChosenFile();
        return chosen;
      },
      {{"sky\"blue.png", nullptr}});
  EXPECT_EQ(chosen.toStdString(), (folder_ / "sky\"blue.png").string());
}

TEST(TypedDialogPath, NamesTheFileTyped) {
  const fs::path folder = zentrix::testing::OutputDir() / "typed";
  fs::create_directories(folder);
  testing::WriteText(folder / "~", "a file named ~");
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", "/home/someone");
  const struct {
    QString typed;
    QString path;
  } cases[] = {
      {"/tmp/q\"z.vqz", "/tmp/q\"z.vqz"},
      {"q\"z.vqz", QPath(folder) + "/q\"z.vqz"},
      {" lead and trail ", QPath(folder) + "/ lead and trail "},
      {"a\\b.vqz", QPath(folder) + "/a\\b.vqz"},
      {"~/x.vqz", "/home/someone/x.vqz"},
      {"~", QPath(folder) + "/~"},  // a file of that name is in the folder
      {"~x.vqz", QPath(folder) + "/~x.vqz"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TypedDialogPath(QPath(folder), c.typed), c.path) << c.typed.toStdString();
  EXPECT_EQ(TypedDialogPath("/", "a"), "/a");
  qputenv("HOME", home);
}

}  // namespace
}  // namespace zentrix::editor
