#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "editor/resources/editor_strings.h"
#include "editor/tests/ui_fixture.h"
#include "editor/ui/font_dialog.h"
#include "editor/ui/picture_dialog.h"
#include "editor/ui/qt_platform.h"
#include "editor/ui/thumbnail_list.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_table.h"
#include "swf/fonts/system_font_list.h"

namespace zentrix::editor {
namespace {

TEST(PictureDialog, PreviewRectFitsOrCentresThePicture) {
  // Smaller in both directions: unscaled in the middle.
  EXPECT_EQ(PicturePreviewRect(50, 40, 109, 147), QRect(29, 53, 50, 40));
  // Twice as wide as the panel and exactly as high: full width, centred vertically.
  EXPECT_EQ(PicturePreviewRect(218, 147, 109, 147), QRect(0, 36, 109, 73));
  // Taller than wide: full height.
  EXPECT_EQ(PicturePreviewRect(100, 400, 109, 147), QRect(36, 0, 36, 147));
  // As wide as the panel: fitted, not centred unscaled.
  EXPECT_EQ(PicturePreviewRect(109, 20, 109, 147), QRect(0, 63, 109, 20));
  EXPECT_EQ(PicturePreviewRect(0, 20, 109, 147), QRect());
}

TEST(PictureDialog, PanelFollowsTheSelectionAndTheCheckBox) {
  RegisterEditorShellStrings();
  const auto dir = zentrix::testing::OutputDir();
  testing::WritePicture(dir / "small.png", 50, 40, QColor(Qt::red));
  testing::WriteText(dir / "broken.png", "no picture");
  {
    CFileDlgEx dialog;
    EXPECT_EQ(dialog.windowTitle(), kPictureDialogTitle);
    EXPECT_EQ(dialog.PreviewArea()->text().toStdString(), ui::LoadString(kIdsPreviewHint));
    dialog.OnSelectionChanged(QString::fromStdString((dir / "small.png").string()));
    EXPECT_EQ(dialog.WidthValue()->text(), "50");
    EXPECT_EQ(dialog.HeightValue()->text(), "40");
    const QRect drawn = dialog.DrawnRect();
    EXPECT_EQ(drawn.size(), QSize(50, 40));
    // A file that is no picture shows no picture and no size (not the last picture's); a folder is
    // not taken.
    dialog.OnSelectionChanged(QString::fromStdString((dir / "broken.png").string()));
    EXPECT_EQ(dialog.WidthValue()->text(), "0");
    EXPECT_EQ(dialog.HeightValue()->text(), "0");
    EXPECT_TRUE(dialog.PreviewArea()->pixmap().isNull());
    EXPECT_EQ(dialog.PreviewArea()->text().toStdString(), ui::LoadString(kIdsPreviewUnavailable));
    dialog.OnSelectionChanged(QString::fromStdString(dir.string()));
    EXPECT_EQ(CurrentPictureFile().toStdString(), (dir / "broken.png").string());
    dialog.NotShow()->setChecked(true);
    EXPECT_EQ(dialog.PreviewArea()->text().toStdString(), ui::LoadString(kIdsPreviewUnavailable));
    EXPECT_EQ(dialog.WidthValue()->text(), "0");
    dialog.OnSelectionChanged(QString::fromStdString((dir / "small.png").string()));
    dialog.NotShow()->setChecked(false);
    EXPECT_EQ(dialog.WidthValue()->text(), "50");
  }
  // The next dialog starts with the hint and no current file.
  EXPECT_TRUE(CurrentPictureFile().isEmpty());
  CFileDlgEx next;
  EXPECT_EQ(next.PreviewArea()->text().toStdString(), ui::LoadString(kIdsPreviewHint));
}

// The widgets that read a picture file to show it (the picture dialog's preview, the template
// thumbnails), given what is not a picture file: a pipe with no writer, a device, a folder, a file that
// vanished, a sparse file of 20 GB. Each answers at once (a watchdog lets a blocked open go after
// 20 s, so that the test ends) and shows no picture; the thumbnail list names the file.
TEST(PictureWidgets, FilesThatAreNotPicturesAreRefusedAtOnce) {
  RegisterEditorShellStrings();
  const auto dir = zentrix::testing::OutputDir() / "shapes";
  const std::vector<std::pair<std::string, std::function<void(const std::filesystem::path&)>>> shapes = {
      {"pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }},
      {"vanished", [](const std::filesystem::path&) {}},
      {"sparse",
       [](const std::filesystem::path& p) {
         std::ofstream(p, std::ios::binary).put('x');
         std::filesystem::resize_file(p, std::uintmax_t(20) << 30);
       }},
  };
  for (const auto& [name, make] : shapes) {
    SCOPED_TRACE(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / (name + ".png");
    make(file);
    const QString path = QString::fromStdString(file.string());
    // Lets every blocked open of the pipe go after 20 s: a writer comes and goes.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (std::chrono::steady_clock::now() < deadline) continue;
        const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
      }
    });
    const auto start = std::chrono::steady_clock::now();
    {
      CFileDlgEx dialog;
      testing::WritePicture(dir / "small.png", 50, 40, QColor(Qt::red));
      EXPECT_TRUE(dialog.PicturePreviewDraw(QString::fromStdString((dir / "small.png").string())));
      EXPECT_FALSE(dialog.PicturePreviewDraw(path));
      EXPECT_EQ(dialog.WidthValue()->text(), "0");
      EXPECT_TRUE(dialog.PreviewArea()->pixmap().isNull());
    }
    {
      ui::ScriptedResponder boxes;
      boxes.Answer(IDOK);
      CImageListCtr list;
      EXPECT_EQ(list.AddThumbnail(path), 0);
      EXPECT_EQ(list.count(), 0);
      ASSERT_EQ(boxes.Texts().size(), 1u);
      EXPECT_NE(boxes.Texts()[0].find(file.string()), std::string::npos) << boxes.Texts()[0];
    }
    const auto took = std::chrono::steady_clock::now() - start;
    done = true;
    watchdog.join();
    EXPECT_LT(took, std::chrono::seconds(10));
  }
}

// Shows a box through the installed responder and, once it is up, hands it to `then` (which must
// close it); answers the box's answer.
int ShowBoxAndThen(const std::string& text, UINT type, const std::function<void(QMessageBox&)>& then) {
  QTimer watcher;
  watcher.setInterval(10);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    watcher.stop();
    then(*box);
  });
  watcher.start();
  return ui::ShowMessageBox(text, type);
}

// A Yes/No question has no button for "no answer": closed with Escape or its close button it answers
// Cancel, never No, so that its caller changes nothing. A box with Cancel answers Cancel; an OK box OK.
TEST(MessageBoxes, AQuestionClosedWithoutAnAnswerAnswersCancel) {
  QtMessageBoxResponder responder;
  const struct {
    UINT type;
    bool escape;  // else its close button
    int answer;
  } cases[] = {
      {MB_YESNO | MB_ICONQUESTION, true, IDCANCEL},       {MB_YESNO | MB_ICONQUESTION, false, IDCANCEL},
      {MB_YESNOCANCEL | MB_ICONQUESTION, true, IDCANCEL}, {MB_OKCANCEL, false, IDCANCEL},
      {MB_OK | MB_ICONINFORMATION, true, IDOK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.escape ? " Escape" : " close"));
    // Closes the box once it is up.
    const int answer = ShowBoxAndThen("Keep the items?", c.type, [&c](QMessageBox& box) {
      if (c.escape)
        QTest::keyClick(&box, Qt::Key_Escape);
      else
        box.close();
    });
    EXPECT_EQ(answer, c.answer);
  }
}

// A path or a name quoted in a message shows as typed: never taken for markup that turns part of it
// bold or cuts the message at '<'.
TEST(MessageBoxes, TextShowsAsTyped) {
  QtMessageBoxResponder responder;
  const std::string texts[] = {
      "The movie could not be written to /tmp/x/lt<b>bold</b>x.swf.",
      "The movie could not be written to /tmp/x/q'b\\s<script>x\u2028y\u2029z.swf.\n\nNo such file or "
      "directory",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    ShowBoxAndThen(text, MB_OK | MB_ICONERROR, [&](QMessageBox& box) {
      format = box.textFormat();
      shown = box.text();
      box.close();
    });
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown.toStdString(), text);
  }
}

// Every box fits the screen with its buttons on it, whatever it says: a list of many lines
// scrolls inside the box, and a long run without a blank (a quoted excerpt, a path) wraps inside
// it instead of running past its edge. The box's text stays whole.
TEST(MessageBoxes, ABoxFitsTheScreenAndWrapsLongRuns) {
  QtMessageBoxResponder responder;
  std::string list =
      "The project file \"all_bad_values.vqz\" gives values that cannot be used; these are used "
      "instead:";
  for (int i = 0; i < 67; ++i)
    list += "\nitem" + std::to_string(i) + " = \"-" + std::to_string(i) +
            "\" (it must be a number from 0 to 255): 0 (the row \"Caption " + std::to_string(i) + "\")";
  const std::string run = "The value \"" + std::string(60, 'W') +
                          "...\" (1000010 characters) of the row \"Image "
                          "Name\" cannot be used.";
  const std::string path =
      "The movie could not be written to /" + std::string(150, 'x') + "/" + std::string(48, 'y') + ".swf.";
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const std::string& text : {list, run, path}) {
    SCOPED_TRACE(text.substr(0, 60));
    QRect box;
    QRect ok;
    QString shown;
    QString copied;
    int textWidth = 0;
    int viewWidth = 0;
    ShowBoxAndThen(text, MB_OK | MB_ICONWARNING, [&](QMessageBox& b) {
      box = b.frameGeometry();
      QAbstractButton* button = b.buttons().value(0);
      ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
      shown = b.text();
      if (auto* view = b.findChild<QTextEdit*>("messageText"); view != nullptr && view->isVisible()) {
        copied = view->toPlainText();
        textWidth = static_cast<int>(view->document()->idealWidth());
        viewWidth = view->viewport()->width();
      }
      b.close();
    });
    EXPECT_LE(box.height(), screen.height());
    EXPECT_LE(box.width(), screen.width());
    EXPECT_TRUE(screen.contains(ok)) << "the OK button is off the screen";
    EXPECT_TRUE(shown.toStdString() == text);
    EXPECT_TRUE(copied.toStdString() == text) << "the text is not in a view that wraps and scrolls";
    EXPECT_LE(textWidth, viewWidth) << "the text runs past the box's edge";
  }
  // A short message stays in the box's own label.
  ShowBoxAndThen("Keep the items?", MB_YESNO, [](QMessageBox& b) {
    EXPECT_EQ(b.findChild<QTextEdit*>("messageText"), nullptr);
    b.close();
  });
}

void WriteFontFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> FontWithTables(std::initializer_list<const char*> tags, uint16_t count) {
  std::vector<uint8_t> bytes = {
      0, 1, 0, 0, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count), 0, 0, 0, 0, 0, 0};
  for (const char* tag : tags) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(tag[i]));
    bytes.insert(bytes.end(), 12, 0);
  }
  return bytes;
}

TEST(FontDialog, SignatureTableIsFoundInTheTableDirectory) {
  const auto dir = zentrix::testing::OutputDir();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int expected;
  };
  const Case cases[] = {
      {"signed.ttf", FontWithTables({"cmap", "DSIG", "head"}, 3), 1},
      {"lower.ttf", FontWithTables({"dsig"}, 1), 1},
      {"unsigned.ttf", FontWithTables({"cmap", "head"}, 2), 0},
      {"after-count.ttf", FontWithTables({"cmap", "DSIG"}, 1), 0},
      {"zero-tag.ttf", FontWithTables({"cmap", "\0abc", "DSIG"}, 3), 0},
      {"short.ttf", FontWithTables({"cmap"}, 40), 0},
      {"otto.otf", {'O', 'T', 'T', 'O', 0, 1, 0, 0, 0, 0, 0, 0, 'D', 'S', 'I', 'G'}, 0},
      {"tiny.ttf", {0, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    WriteFontFile(dir / c.name, c.bytes);
    EXPECT_EQ(HasSignatureTable((dir / c.name).c_str()), c.expected) << c.name;
  }
  EXPECT_EQ(HasSignatureTable((dir / "missing.ttf").c_str()), 0);
  EXPECT_EQ(HasSignatureTable(nullptr), 0);
}

TEST(FontDialog, TypingFindsTheFirstFaceAfterTheFirstItem) {
  const std::vector<std::string> names = {"Arial", "Arial Black", "Courier", "DejaVu Sans"};
  EXPECT_EQ(FindTypedFace(names, "ar"), 1);
  EXPECT_EQ(FindTypedFace(names, "arial "), 1);
  EXPECT_EQ(FindTypedFace(names, "dej"), 3);
  EXPECT_EQ(FindTypedFace(names, "Arial"), 1);
  EXPECT_EQ(FindTypedFace({"Arial", "Courier"}, "ari"), 0);
  EXPECT_EQ(FindTypedFace(names, "zzz"), -1);
  EXPECT_EQ(FindTypedFace({}, "a"), -1);
  char name[64];
  int code = -1;
  EXPECT_EQ(GetWindowsVersionName(name, sizeof name, &code), 1);
  EXPECT_STREQ(name, "unknown Windows version");
  EXPECT_EQ(code, 0);
}

TEST(FontDialog, InitialFaceIsSelectedByExactNameAndOkNeedsASelection) {
  LogFont initial;
  initial.faceName = "Arial";
  CFontDialogEx dialog(initial);
  dialog.Combo()->FillFaces({{"Arial Black", 4}, {"Arial", 4 | 0x10}, {"Courier", 0}});
  LogFont chosen;
  ASSERT_EQ(dialog.Combo()->GetSelectedFont(chosen), 1);
  EXPECT_EQ(chosen.faceName, "Arial");
  EXPECT_EQ(dialog.Combo()->FontType(dialog.Combo()->currentRow()), 4 | 0x10);
  dialog.Combo()->SelectTyped("cou");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  dialog.GetChosenFont(chosen);
  EXPECT_EQ(chosen.faceName, "Courier");
  // Nothing matches: nothing selected, and OK ends the dialog as cancelled.
  dialog.Combo()->SelectTyped("zz");
  EXPECT_EQ(dialog.Combo()->GetSelectedFont(chosen), 0);
  EXPECT_TRUE(chosen.faceName.empty());
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(FontDialog, TheInstalledFaceThatStandsInForTheCurrentFontIsSelected) {
  // The menus' default face is not installed here; the list of installed faces selects the family
  // that draws it.
  CSystemFontList* fonts = CSystemFontList::GetInstance();
  ASSERT_NE(fonts, nullptr);
  const FontFamilyEntry* standIn = fonts->FindFamily("Arial");
  if (standIn == nullptr || fonts->FindExactFamily("Arial") != nullptr)
    GTEST_SKIP() << "no stand-in for Arial here";
  for (const char* face : {"Arial", "arial"}) {
    LogFont initial;
    initial.faceName = face;
    CFontDialogEx dialog(initial);
    dialog.Combo()->FillFonts();
    LogFont chosen;
    ASSERT_EQ(dialog.Combo()->GetSelectedFont(chosen), 1) << face;
    EXPECT_EQ(chosen.faceName, standIn->name) << face;
  }
  // Letter case alone does not keep a face from being found.
  LogFont initial;
  initial.faceName = "courier";
  CFontDialogEx dialog(initial);
  dialog.Combo()->FillFaces({{"Arial", 4}, {"Courier", 0}});
  LogFont chosen;
  ASSERT_EQ(dialog.Combo()->GetSelectedFont(chosen), 1);
  EXPECT_EQ(chosen.faceName, "Courier");
}

TEST(FontDialog, InstalledFacesAreFoundByPrefix) {
  char display[64];
  char file[512];
  EXPECT_EQ(FindFontFile("", display, sizeof display, file, sizeof file), 0);
  EXPECT_EQ(FindFontFile("No Such Face At All", display, sizeof display, file, sizeof file), 0);
  EXPECT_STREQ(file, "");
  CFontPreviewCombo combo;
  combo.FillFonts();
  if (combo.count() == 0) GTEST_SKIP() << "no fonts installed";
  const std::string first = combo.item(0)->text().toStdString();
  ASSERT_EQ(FindFontFile(first.substr(0, 3).c_str(), display, sizeof display, file, sizeof file), 1);
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  char tiny[4];
  ASSERT_EQ(FindFontFile(first.c_str(), tiny, sizeof tiny, file, sizeof file), 1);
  EXPECT_EQ(std::strlen(tiny), std::min<std::size_t>(3, std::strlen(display)));
}

}  // namespace
}  // namespace zentrix::editor
