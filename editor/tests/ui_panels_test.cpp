// The property grid and the link panel as the user meets them (offscreen): captions that can be
// read and widened, descriptions as tooltips and in the description area, drop-downs that show
// their choice, colour values readable on any colour with the standard palette, the font and
// picture browse buttons storing what their dialogs chose, the grid's key filter, and Ctrl+Z in
// a value box taking back its typing, then the window's Undo once the value is committed.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/logic/property_view.h"
#include "editor/tests/logic_fixture.h"
#include "editor/tests/value_box_checks.h"
#include "editor/ui/colour_popup.h"
#include "editor/ui/command_keys.h"
#include "editor/ui/elided_text.h"
#include "editor/ui/font_dialog.h"
#include "editor/ui/item_panes.h"
#include "editor/ui/picture_dialog.h"
#include "editor/ui/property_panel.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/skin.h"
#include "editor/ui/value_boxes.h"
#include "platform/testing/largest_allocation.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

using testing::MakeMenu;
using testing::RecordingHost;
using testing::Send;
using testing::Words;

class PropertyGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorLogicStrings();
    host.ReplaceMenuData(MakeMenu({"A"}));
    view.LoadProperties(host.MenuData());
    editor.StartHistory();
    panel.resize(360, 700);
    panel.show();
    QApplication::processEvents();
  }
  PropertyLine& Line(int set, const char* key) {
    PropertyLine* line = view.FindLine(set, key);
    EXPECT_NE(line, nullptr) << key;
    return *line;
  }

  RecordingHost host;
  CMenuEditor editor{host};
  CPropertyView view{editor};
  CPropertyPanel panel{view};
};

TEST_F(PropertyGrid, NameColumnFitsTheLongestCaptionAndTheBarCanBeDragged) {
  QTreeWidget* grid = panel.Grid();
  const QFontMetrics metrics(grid->font());
  // Every caption shows whole: "Font to Text Offset(Y)" sits two levels down (set, "Text").
  for (const auto& [set, key] : std::vector<std::pair<int, const char*>>{{1, "stageHeight"},
                                                                         {1, "bkColor"},
                                                                         {2, "fontColor_n"},
                                                                         {2, "fontColor_o"},
                                                                         {3, "fontColor_p"},
                                                                         {3, "textYoff"},
                                                                         {3, "offsetItems_x"}}) {
    QTreeWidgetItem* item = panel.ItemOf(Line(set, key));
    ASSERT_NE(item, nullptr) << key;
    const QRect cell = grid->visualItemRect(item);
    const int textRight = cell.left() + metrics.horizontalAdvance(item->text(0));
    EXPECT_LE(textRight, grid->columnWidth(0)) << key << " " << item->text(0).toStdString();
  }
  EXPECT_LT(grid->columnWidth(0), grid->viewport()->width());

  // The bar between names and values follows the mouse.
  QWidget* viewport = grid->viewport();
  const int bar = grid->columnWidth(0);
  const int y = grid->visualItemRect(panel.ItemOf(Line(1, "stageWidth"))).center().y();
  QTest::mouseMove(viewport, QPoint(bar - 1, y));
  EXPECT_EQ(viewport->cursor().shape(), Qt::SplitHCursor);
  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(bar - 1, y));
  QMouseEvent drag(QEvent::MouseMove, QPointF(bar + 40, y), viewport->mapToGlobal(QPointF(bar + 40, y)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drag);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(bar + 40, y));
  EXPECT_EQ(grid->columnWidth(0), bar + 40);
  // Dragged widths stay inside the grid; a resize no longer refits them.
  panel.SetNameColumnWidth(5000);
  EXPECT_LT(grid->columnWidth(0), viewport->width());
  panel.SetNameColumnWidth(1);
  EXPECT_LE(grid->columnWidth(0), std::max(20, grid->header()->minimumSectionSize()));
}

TEST_F(PropertyGrid, DescriptionsAreTooltipsAndFollowTheLineBeingEdited) {
  PropertyLine& height = Line(1, "stageHeight");
  ASSERT_FALSE(height.descriptor.description.IsEmpty());
  const QString description = QString::fromStdString(height.descriptor.description.str());
  EXPECT_EQ(panel.ItemOf(height)->toolTip(0), description);
  EXPECT_EQ(panel.EditorOf(height)->toolTip(), description);

  // Clicking into a value makes its line current: the description area explains it.
  auto* edit = qobject_cast<QLineEdit*>(panel.EditorOf(height));
  ASSERT_NE(edit, nullptr);
  panel.activateWindow();
  edit->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(panel.Grid()->currentItem(), panel.ItemOf(height));
  EXPECT_EQ(panel.Description()->text(), description);
  panel.Grid()->setCurrentItem(panel.ItemOf(*view.Grid().Groups()[0]));
  EXPECT_EQ(panel.Description()->text(), "");
}

TEST_F(PropertyGrid, DropDownsShowTheirChoiceInARowTallEnoughForIt) {
  // As narrow as the frame makes the property column at its first layout: the value column keeps
  // room for the drop-down's text beside its arrow.
  panel.resize(170, 700);
  QApplication::processEvents();
  for (const auto& [set, key] : std::vector<std::pair<int, const char*>>{
           {1, "showType"}, {1, "imgAlignX"}, {2, "horizontal"}, {2, "alignX"}, {3, "fontBold_n"}}) {
    PropertyLine& line = Line(set, key);
    auto* box = qobject_cast<QComboBox*>(panel.EditorOf(line));
    ASSERT_NE(box, nullptr) << key;
    EXPECT_FALSE(box->currentText().isEmpty()) << key;
    EXPECT_EQ(box->currentText().toStdString(), line.text.str()) << key;
    // The row gives the box its full height, so its text is drawn.
    EXPECT_GE(panel.Grid()->visualItemRect(panel.ItemOf(line)).height(), box->sizeHint().height()) << key;
    EXPECT_GE(box->height(), box->sizeHint().height()) << key;
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance("false")) << key;
  }
}

TEST_F(PropertyGrid, UndoShowsAChangedLineWithoutOpeningItsFoldedGroups) {
  editor.AddListener(&view);
  // A line of the Root Menu's "Text" group, and one of the Submenu set itself.
  PropertyLine& size = Line(2, "fontSize");
  PropertyLine& width = Line(3, "width");
  ASSERT_NE(size.parent, nullptr);
  ASSERT_EQ(size.parent->kind, PropertyLine::Kind::SubGroup);
  QTreeWidgetItem* textGroup = panel.ItemOf(*size.parent);
  QTreeWidgetItem* submenu = panel.ItemOf(*width.parent);
  ASSERT_TRUE(view.SetLineText(size, size.text == "12" ? "14" : "12"));
  ASSERT_TRUE(view.SetLineText(width, width.text == "90" ? "95" : "90"));
  textGroup->setExpanded(false);
  submenu->setExpanded(false);

  ASSERT_TRUE(editor.Undo());
  ASSERT_TRUE(editor.Undo());
  QApplication::processEvents();
  EXPECT_FALSE(textGroup->isExpanded());
  EXPECT_FALSE(submenu->isExpanded());
  EXPECT_TRUE(textGroup->parent()->isExpanded()) << "the open group around it stays open";
  ASSERT_TRUE(editor.Redo());
  EXPECT_FALSE(textGroup->isExpanded());
  editor.RemoveListener(&view);
}

// The largest contrast between the most common colour of a picture (its background) and any
// other pixel of it (its text): 1 when nothing can be read.
double TextContrast(const QImage& picture) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y)];
  if (counts.empty()) return 1;
  const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                          })->first;
  double best = 1;
  for (const auto& [pixel, count] : counts)
    best = std::max(best, ContrastRatio(QColor(background), QColor(pixel)));
  return best;
}

TEST_F(PropertyGrid, TheHighlightedChoiceOfEveryListCanBeRead) {
  // The program's skin, as the editor runs with it.
  qApp->setStyleSheet(NormalBlueStyleSheet());
  QApplication::processEvents();
  for (const auto& [set, key] : std::vector<std::pair<int, const char*>>{
           {1, "transparent"}, {1, "imgAlignX"}, {1, "showType"}, {2, "alignY"}, {3, "fontBold_n"}}) {
    auto* box = qobject_cast<QComboBox*>(panel.EditorOf(Line(set, key)));
    ASSERT_NE(box, nullptr) << key;
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible()) << key;
    for (int row = 0; row < box->count(); ++row) {
      const QModelIndex index = list->model()->index(row, box->modelColumn(), list->rootIndex());
      list->setCurrentIndex(index);
      QApplication::processEvents();
      ASSERT_TRUE(list->selectionModel()->isSelected(index)) << key << " " << row;
      const QImage entry = list->viewport()->grab(list->visualRect(index)).toImage();
      EXPECT_GE(TextContrast(entry), 4.5) << key << ": " << box->itemText(row).toStdString();
    }
    box->hidePopup();
    QApplication::processEvents();
  }
  qApp->setStyleSheet(QString());
}

TEST_F(PropertyGrid, TheBrowseButtonsShowTheirDots) {
  qApp->setStyleSheet(NormalBlueStyleSheet());
  QApplication::processEvents();
  for (const auto& [set, key] :
       std::vector<std::pair<int, const char*>>{{1, "imgName"}, {2, "font"}, {3, "font"}}) {
    QWidget* row = panel.EditorOf(Line(set, key));
    ASSERT_NE(row, nullptr) << key;
    auto* browse = row->findChild<QPushButton*>();
    ASSERT_NE(browse, nullptr) << key;
    // The "..." is drawn: dark pixels on the button's light face.
    const QImage face = browse->grab().toImage();
    int dots = 0;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 2; x < face.width() - 2; ++x)
        if (qGray(face.pixel(x, y)) < 100) ++dots;
    EXPECT_GE(dots, 3) << key << ": " << browse->width() << " pixels wide";
  }
  qApp->setStyleSheet(QString());
}

// The dialog a browse button opened, once it runs; null when none is open.
template <class Dialog>
Dialog* OpenDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<Dialog*>(top); dialog != nullptr && dialog->isVisible()) return dialog;
  return nullptr;
}

TEST_F(PropertyGrid, TheFontButtonStoresTheFaceChosenInTheDialog) {
  PropertyLine& font = Line(2, "font");
  const QString stored = Q(font.text);
  auto* browse = panel.EditorOf(font)->findChild<QPushButton*>();
  ASSERT_NE(browse, nullptr);
  panel.activateWindow();
  // The focus is elsewhere when the button is clicked.
  panel.EditorOf(Line(1, "stageWidth"))->setFocus();
  QApplication::processEvents();
  // Cancelled: nothing changes.
  QTimer::singleShot(0, [] {
    if (auto* dialog = OpenDialog<CFontDialogEx>()) dialog->reject();
  });
  browse->click();
  EXPECT_EQ(Q(font.text), stored);
  EXPECT_EQ(editor.History().Count(), 1);
  // Another face chosen: the line shows it and the menu data holds it, as one edit.
  QString chosen;
  QTimer::singleShot(0, [&chosen, stored] {
    auto* dialog = OpenDialog<CFontDialogEx>();
    if (dialog == nullptr) return;
    CFontPreviewCombo* faces = dialog->Combo();
    for (int row = 0; row < faces->count() && chosen.isEmpty(); ++row)
      if (faces->item(row)->text().compare(stored, Qt::CaseInsensitive) != 0) {
        faces->setCurrentRow(row);
        chosen = faces->item(row)->text();
      }
    dialog->accept();
  });
  browse->click();
  ASSERT_FALSE(chosen.isEmpty()) << "no installed face to choose";
  EXPECT_EQ(Q(font.text), chosen);
  EXPECT_EQ(QString(host.MenuData().rootMenu->GetValue("font").GetString()), chosen);
  EXPECT_EQ(panel.EditorOf(font)->findChild<CElidedText*>()->Text(), chosen);
  EXPECT_EQ(editor.History().Count(), 2);
  // The grid has the focus again.
  QApplication::processEvents();
  EXPECT_EQ(panel.focusWidget(), panel.Grid());
}

TEST_F(PropertyGrid, ThePictureButtonStoresThePictureChosenInTheDialog) {
  const auto folder = zentrix::testing::OutputDir();
  const QString path = QString::fromStdString((folder / "sky.png").string());
  QImage sky(4, 3, QImage::Format_RGB32);
  sky.fill(Qt::blue);
  ASSERT_TRUE(sky.save(path, "PNG"));
  PropertyLine& picture = Line(1, "imgName");
  auto* browse = panel.EditorOf(picture)->findChild<QPushButton*>();
  ASSERT_NE(browse, nullptr);
  panel.activateWindow();
  QApplication::processEvents();
  QTimer::singleShot(0, [path] {
    auto* dialog = OpenDialog<CFileDlgEx>();
    if (dialog == nullptr) return;
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // as its Open button does
  });
  browse->click();
  EXPECT_EQ(Q(picture.text), path);
  EXPECT_EQ(QString(host.MenuData().general->GetValue("imgName").GetString()), path);
  EXPECT_EQ(panel.EditorOf(picture)->findChild<QLineEdit*>()->text(), path);
  EXPECT_EQ(editor.History().Count(), 2);
  // The path's box has the focus again.
  QApplication::processEvents();
  EXPECT_EQ(panel.focusWidget(), panel.EditorOf(picture)->findChild<QLineEdit*>());
}

TEST_F(PropertyGrid, AGridReloadedWhileABrowseDialogIsOpenTakesNoChoice) {
  // A menu loaded while the dialog runs (the lines it was opened for are gone): the choice is
  // dropped.
  const QString picture = QString::fromStdString((zentrix::testing::OutputDir() / "sky.png").string());
  QImage sky(4, 3, QImage::Format_RGB32);
  sky.fill(Qt::blue);
  ASSERT_TRUE(sky.save(picture, "PNG"));
  for (const auto& [set, key] : std::vector<std::pair<int, const char*>>{{2, "font"}, {1, "imgName"}}) {
    SCOPED_TRACE(key);
    auto* browse = panel.EditorOf(Line(set, key))->findChild<QPushButton*>();
    ASSERT_NE(browse, nullptr);
    const int entries = editor.History().Count();
    bool reloaded = false;
    QTimer::singleShot(0, [&, picture] {
      view.LoadProperties(host.MenuData());
      reloaded = true;
      if (auto* dialog = OpenDialog<CFontDialogEx>()) {
        dialog->Combo()->setCurrentRow(dialog->Combo()->count() - 1);
        dialog->accept();
      } else if (auto* files = OpenDialog<CFileDlgEx>()) {
        files->selectFile(picture);
        static_cast<QDialog*>(files)->accept();
      }
    });
    browse->click();
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(editor.History().Count(), entries);
  }
}

TEST(ColourText, BlackOrWhiteReadsOnEveryColour) {
  // Black or white always reaches a contrast of at least 4.5 to 1 against any background.
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 17) {
        const QColor background(r, g, b);
        EXPECT_GE(ContrastRatio(background, ReadableTextColour(background)), 4.5)
            << background.name().toStdString();
      }
  EXPECT_EQ(ReadableTextColour(Qt::white), QColor(Qt::black));
  EXPECT_EQ(ReadableTextColour(Qt::yellow), QColor(Qt::black));
  EXPECT_EQ(ReadableTextColour(QColor(0x1F, 0x4E, 0x79)), QColor(Qt::white));
}

TEST_F(PropertyGrid, ColourValuesAreDrawnReadablyAndThePaletteSetsThem) {
  PropertyLine& colour = Line(2, "fontColor_n");
  auto* button = qobject_cast<QPushButton*>(panel.EditorOf(colour));
  ASSERT_NE(button, nullptr);
  for (unsigned rgb : {0xFFFFFFu, 0xFFFF00u, 0xF4F7FBu, 0x000080u, 0x000000u}) {
    view.SetLineColour(colour, rgb);
    const QImage shot = button->grab().toImage();
    const QColor background = ColourOf(rgb);
    const QColor text = ReadableTextColour(background);
    // The value's text is drawn in the readable colour on the colour itself.
    int textPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (ContrastRatio(shot.pixelColor(x, y), background) >= 3.0 &&
            ContrastRatio(shot.pixelColor(x, y), text) < 2.0)
          ++textPixels;
    EXPECT_GT(textPixels, 20) << background.name().toStdString();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 3), background) << background.name().toStdString();
  }

  // The drop-down: "Default" (white), twenty colours in five columns, "Other...".
  CColourPopup popup(0x800000);
  ASSERT_EQ(popup.Swatches().size(), 20u);
  EXPECT_EQ(popup.DefaultButton()->text(), "Default");
  EXPECT_EQ(popup.OtherButton()->text(), "Other...");
  EXPECT_TRUE(popup.Swatches()[1]->isChecked());
  std::vector<unsigned> chosen;
  QObject::connect(&popup, &CColourPopup::colourChosen, [&](unsigned rgb) { chosen.push_back(rgb); });
  popup.Swatches()[13]->click();
  popup.DefaultButton()->click();
  EXPECT_EQ(chosen, (std::vector<unsigned>{0xFF0000, 0xFFFFFF}));
}

TEST_F(PropertyGrid, AColourPickedAfterTheGridWasReloadedIsDropped) {
  auto* button = qobject_cast<QPushButton*>(panel.EditorOf(Line(1, "bkColor")));
  ASSERT_NE(button, nullptr);
  button->click();
  auto* popup = panel.findChild<CColourPopup*>();
  ASSERT_NE(popup, nullptr);
  const QString stored(host.MenuData().general->GetValue("bkColor").GetString());
  view.LoadProperties(host.MenuData());
  popup->Swatches()[9]->click();
  EXPECT_EQ(QString(host.MenuData().general->GetValue("bkColor").GetString()), stored);
  EXPECT_EQ(editor.History().Count(), 1);
}

TEST_F(PropertyGrid, PaletteLaysOutFiveColumnsAndItsChoiceIsStored) {
  CColourPopup popup(0);
  popup.adjustSize();
  const auto& swatches = popup.Swatches();
  for (int i = 1; i < 5; ++i) EXPECT_EQ(swatches[i]->geometry().top(), swatches[0]->geometry().top());
  EXPECT_GT(swatches[5]->geometry().top(), swatches[0]->geometry().top());
  EXPECT_EQ(swatches[5]->geometry().left(), swatches[0]->geometry().left());

  PropertyLine& background = Line(1, "bkColor");
  QObject::connect(&popup, &CColourPopup::colourChosen,
                   [&](unsigned rgb) { view.SetLineColour(background, rgb); });
  swatches[9]->click();
  EXPECT_EQ(background.text, "0xA6CAF0");
  EXPECT_EQ(host.MenuData().general->GetValue("bkColor"), "0xA6CAF0");
  EXPECT_EQ(qobject_cast<QPushButton*>(panel.EditorOf(background))->text(), "0xA6CAF0");
}

TEST_F(PropertyGrid, KeysNeedASelectedLineAndChoiceLinesRefuseBackslashAndGrave) {
  QTreeWidget* grid = panel.Grid();
  grid->setCurrentItem(nullptr);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentItem(), nullptr);

  // With a choice line selected, backslash and grave accent stop at the grid; other keys pass.
  PropertyLine& choice = Line(1, "showType");
  QWidget* box = panel.EditorOf(choice);
  grid->setCurrentItem(panel.ItemOf(choice));
  QObject& filter = panel;
  QKeyEvent backslash(QEvent::KeyPress, Qt::Key_Backslash, Qt::NoModifier, "\\");
  QKeyEvent grave(QEvent::KeyPress, Qt::Key_QuoteLeft, Qt::NoModifier, "`");
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, "r");
  EXPECT_TRUE(filter.eventFilter(box, &backslash));
  EXPECT_TRUE(filter.eventFilter(box, &grave));
  EXPECT_FALSE(filter.eventFilter(box, &letter));
  // On a text line they are ordinary keys.
  QWidget* text = panel.EditorOf(Line(1, "stageWidth"));
  EXPECT_FALSE(filter.eventFilter(text, &backslash));
  // With a line selected the arrows move through the grid again.
  grid->setCurrentItem(panel.ItemOf(Line(1, "stageWidth")));
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentItem(), panel.ItemOf(Line(1, "stageHeight")));
}

// The value boxes in a window as the main frame has them: Undo and Redo on Ctrl+Z and Ctrl+Y, the
// command keys reaching them from any box, and the panels' undo passed on to them. `ran` lists the
// window's commands as they run.
class ValueBoxUndoKeys : public ::testing::Test {
 protected:
  void Open(std::unique_ptr<CMenuData> menu) {
    RegisterEditorLogicStrings();
    host.ReplaceMenuData(std::move(menu));
    view.LoadProperties(host.MenuData());
    editor.StartHistory();
    tree.RebuildTree(host.MenuData());
    tree.SelectNode(tree.Children(tree.Root())[0]);

    auto* panes = new QWidget;
    auto* layout = new QHBoxLayout(panes);
    // The tree pane shows the link panel anew whenever the tree changes, as in the frame.
    auto* treePane = new CMenuTreePane(tree);
    panel = new CInfoPanel(info);
    treePane->SetInfoPanel(panel);
    grid = new CPropertyPanel(view);
    layout->addWidget(treePane);
    layout->addWidget(panel);
    layout->addWidget(grid);
    window.setCentralWidget(panes);
    window.resize(900, 700);
    const auto command = [this](const char* name, const char* keys, std::function<bool()> run) {
      auto* action = new QAction(name, &window);
      action->setShortcut(QKeySequence(keys));
      QObject::connect(action, &QAction::triggered, [this, name, run] {
        ran.push_back(name);
        run();
      });
      window.addAction(action);
      return action;
    };
    // The window's Undo and Redo take the typing of the link panel and the grid first (edit_commands).
    QAction* undo = command("undo", "Ctrl+Z", [this] {
      info.CommitTyping();
      view.CommitTyping();
      return editor.Undo();
    });
    QAction* redo = command("redo", "Ctrl+Y", [this] {
      info.CommitTyping();
      view.CommitTyping();
      return editor.Redo();
    });
    new CCommandKeys(&window, window.actions());
    const auto passOn = [undo, redo](bool again) { (again ? redo : undo)->trigger(); };
    QObject::connect(panel, &CInfoPanel::undoPassedOn, passOn);
    QObject::connect(grid, &CPropertyPanel::undoPassedOn, passOn);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
  }
  // The first item as the document holds it now (an edit puts a new copy in its place).
  const CMenuItem& Home() { return *host.MenuData().root->next; }
  // The box of a text line of the grid (a picture line's sits beside its browse button).
  CValueBox* GridBox(const char* key) {
    QWidget* editor = grid->EditorOf(*view.FindLine(1, key));
    auto* box = qobject_cast<CValueBox*>(editor);
    return box != nullptr ? box : editor->findChild<CValueBox*>();
  }
  // A box of the link panel or a text line of the grid, as the keys reach it.
  struct BoxCase {
    const char* name;
    QWidget* keys;  // where the keys go (the target box's combo box)
    CValueBox* box;
    std::function<QString()> value;  // the document's
    QString typed;                   // a value to type into it
  };
  // The link panel's three boxes and the stage width's line.
  std::vector<BoxCase> EveryBox() {
    CValueBox* width = GridBox("stageWidth");
    EXPECT_NE(width, nullptr);
    return {
        {"text", panel->TextBox(), panel->TextBox(), [this] { return Q(Home().text); }, "Start"},
        {"link", panel->LinkBox(), panel->LinkBox(), [this] { return Q(Home().link); }, "start.html"},
        {"target", panel->TargetBox(), panel->Box(InfoBox::Target), [this] { return Q(Home().target); },
         "_top"},
        {"grid line", width, width, [this] { return Q(host.MenuData().general->GetValue("stageWidth")); },
         "345"},
    };
  }
  // Focuses `keys` and waits for the focus to arrive.
  static void Focus(QWidget* keys) {
    keys->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(keys->hasFocus());
  }

  RecordingHost host;
  CMenuEditor editor{host};
  CInfoView info;
  CMenuTreeView tree{editor, &info};
  CPropertyView view{editor};
  QMainWindow window;
  CInfoPanel* panel = nullptr;
  CPropertyPanel* grid = nullptr;
  std::vector<std::string> ran;
};

// In each box (the link panel's three, a grid line's), Ctrl+Z takes back what was typed since the
// last commit, in the box alone; once Enter has committed it, Ctrl+Z is the document's Undo and
// Ctrl+Y or Ctrl+Shift+Z its Redo, and the box shows the document's value. Before, the link panel
// committed the typing and undid the document at once, the command keys took Ctrl+Z from the
// grid's box whatever it held, and Ctrl+Shift+Z never reached the document.
TEST_F(ValueBoxUndoKeys, TypingIsTheBoxsToUndoUntilEnterCommitsItThenTheDocumentsUndoAndRedoFollow) {
  Open(MakeMenu({"Home", "News"}));
  const std::vector<BoxCase> cases = EveryBox();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ran.clear();
    c.keys->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(c.keys->hasFocus());
    const QString before = c.value();
    ASSERT_NE(before, c.typed);
    c.box->selectAll();
    QTest::keyClicks(c.keys, c.typed);
    QTest::keyClick(c.keys, Qt::Key_Return);
    EXPECT_EQ(c.value(), c.typed) << "Enter commits";
    // Typing after the commit is the box's own until the next commit.
    QTest::keyClicks(c.keys, "9");
    QTest::keyClick(c.keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(c.box->Value(), c.typed);
    EXPECT_EQ(c.value(), c.typed);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(editor.CanRedo()) << "the typing never reached the document";
    // With no typing of its own left, the box's Undo is the document's.
    QTest::keyClick(c.keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::vector<std::string>{"undo"}));
    EXPECT_EQ(c.value(), before);
    EXPECT_EQ(c.box->Value(), before);
    // Ctrl+Y and Ctrl+Shift+Z alike are the document's Redo.
    for (const QKeyCombination again :
         {Qt::ControlModifier | Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z}) {
      QTest::keyClick(c.keys, again.key(), again.keyboardModifiers());
      EXPECT_EQ(ran.back(), "redo");
      EXPECT_EQ(c.value(), c.typed);
      EXPECT_EQ(c.box->Value(), c.typed);
      QTest::keyClick(c.keys, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(c.value(), before);
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"undo", "redo", "undo", "redo", "undo"}));
    // Ctrl+C stays with the box.
    QTest::keyClick(c.keys, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ran.size(), 5u);
  }
}

// A grid line's own Undo comes back to the value the line had at its commit before it reaches the
// document's. A long paste deleted again (Ctrl+A, Delete) makes more than the steps may keep, and
// the paste's step goes; Ctrl+Z gives the paste back, the next takes the line back to its
// committed value (Redo makes both steps again), and only the one after that undoes the
// document's last commit (the item's text). Before, the bound was taken on the line's present,
// empty value: with the paste's step gone, the second Ctrl+Z emptied the line and undid the item's
// text along with it.
TEST_F(ValueBoxUndoKeys, ALinesOwnUndoComesBackToItsCommittedValueBeforeTheDocumentsUndo) {
  Open(MakeMenu({"Home", "News"}));
  for (const char* key : {"imgName", "stageWidth"}) {
    SCOPED_TRACE(key);
    ran.clear();
    ui::ScriptedResponder told;  // a paste the line commits is refused with a word
    Focus(panel->TextBox());
    QTest::keyClick(panel->TextBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(panel->TextBox(), "ONE");
    QTest::keyClick(panel->TextBox(), Qt::Key_Return);
    ASSERT_EQ(Q(Home().text), "ONE");

    CValueBox* box = GridBox(key);
    ASSERT_NE(box, nullptr);
    Focus(box);
    const QString committed = box->Value();
    // The paste and its deletion hold one character more than the steps keep.
    const QString pasted((CValueBox::kUndoCharacters - committed.size()) / 2 + 1, QChar('G'));
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();  // a long paste gives its ends back to the hidden text
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    ASSERT_EQ(box->Value(), "");

    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_SAME_TEXT(box->Value(), committed + pasted);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->Value(), committed);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(Q(Home().text), "ONE") << "the document's last commit stays";
    EXPECT_FALSE(editor.CanRedo());
    // Redo makes the paste and the deletion again, and Undo takes them back again.
    for (const QString& value : {committed + pasted, QString()}) {
      QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      EXPECT_SAME_TEXT(box->Value(), value);
    }
    for (const QString& value : {committed + pasted, committed}) {
      QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_SAME_TEXT(box->Value(), value);
    }
    EXPECT_TRUE(ran.empty());
    // The line has nothing of its own left: the document's Undo.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::vector<std::string>{"undo"}));
    EXPECT_EQ(Q(Home().text), "Home");
    EXPECT_EQ(box->Value(), committed);
    EXPECT_EQ(told.Texts(), std::vector<std::string>{}) << "nothing the line held was committed";
  }
}

// The Target box's list choices replace its whole value: two of them over a long target make more
// than the steps may keep. Ctrl+Z takes back the second choice, then the first, giving the long
// target back whole; only then does Ctrl+Z reach the document. Before, the bound was taken on the
// short choice shown: the step that held the long target went, and Ctrl+Z stopped at the first
// choice (leaving the box then committed it).
TEST_F(ValueBoxUndoKeys, TheTargetBoxsUndoGivesBackALongTargetReplacedByTwoChoices) {
  const QString target(CValueBox::kUndoCharacters, QChar('t'));
  auto menu = MakeMenu({"Home", "News"});
  menu->root->next->target = C(target);
  Open(std::move(menu));
  QComboBox* combo = panel->TargetBox();
  auto* box = qobject_cast<CValueBox*>(combo->lineEdit());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->ValueLength(), target.size());
  Focus(combo);
  QTest::keyClick(combo, Qt::Key_Down);
  const QString first = box->Value();
  QTest::keyClick(combo, Qt::Key_Down);
  const QString second = box->Value();
  ASSERT_LT(first.size(), 10);
  ASSERT_LT(second.size(), 10);
  ASSERT_NE(first, second);

  QTest::keyClick(combo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box->Value(), first);
  QTest::keyClick(combo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_SAME_TEXT(box->Value(), target);
  EXPECT_TRUE(ran.empty());
  QTest::keyClick(combo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ran, (std::vector<std::string>{"undo"}));
  EXPECT_SAME_TEXT(Q(Home().target), target) << "nothing was committed";
  EXPECT_EQ(editor.History().Count(), 1);
}

// Typing the window committed is the document's to undo, in every box: the window's Redo (as its
// Undo) commits the typing left in a box before it runs, and so does the focus leaving the box for
// another menu (the Edit menu opened and closed); from then on Ctrl+Z in the box is the document's
// Undo and takes the typing back, box and document alike. The box's own menu takes the focus
// without leaving the box: nothing is committed, and its Undo takes the typing back in the box
// alone. Before, the Link and Target boxes kept typing these roads had committed as their own:
// Ctrl+Z took it back in the box while the document kept it; and the box's own menu committed the
// typing its Undo then took back in the box alone.
TEST_F(ValueBoxUndoKeys, TypingTheWindowCommittedIsTheDocumentsToUndoInEveryBox) {
  Open(MakeMenu({"Home", "News"}));
  const std::vector<BoxCase> cases = EveryBox();
  const auto redo = [this] {
    for (QAction* action : window.actions())
      if (action->text() == "redo") action->trigger();
  };
  // Opens a menu of the window over the box and closes it again, choosing nothing.
  const auto otherMenu = [this] {
    QMenu menu(&window);
    menu.addAction("Undo");
    menu.popup(window.mapToGlobal(QPoint(20, 20)));
    QApplication::processEvents();
    menu.close();
    QApplication::processEvents();
    QApplication::setActiveWindow(&window);  // offscreen leaves the window inactive
    QApplication::processEvents();
  };
  // The box's own menu, its Undo chosen.
  const auto ownMenuUndo = [](CValueBox* box) {
    QContextMenuEvent opening(QContextMenuEvent::Keyboard, QPoint(4, 4), box->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(box, &opening);
    QApplication::processEvents();
    auto* menu = box->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>("edit-undo")->trigger();
    menu->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  for (const auto& c : cases) {
    const struct {
      const char* name;
      std::function<void()> run;
      bool commits;
    } roads[] = {
        {"the window's Redo", redo, true},
        {"another menu", otherMenu, true},
        {"the box's own menu", [&] { ownMenuUndo(c.box); }, false},
    };
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(c.name) + ", " + road.name);
      ran.clear();
      Focus(c.keys);
      const QString before = c.value();
      const int entries = editor.History().Count();
      c.box->selectAll();
      QTest::keyClicks(c.keys, c.typed);
      road.run();
      if (!road.commits) {
        EXPECT_EQ(c.value(), before) << "nothing committed";
        EXPECT_EQ(editor.History().Count(), entries);
        EXPECT_NE(c.box->Value(), c.typed) << "the box's Undo took typing back";
        continue;
      }
      ASSERT_EQ(c.value(), c.typed);
      ran.clear();
      Focus(c.keys);
      QTest::keyClick(c.keys, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(ran, (std::vector<std::string>{"undo"}));
      EXPECT_EQ(c.value(), before);
      EXPECT_EQ(c.box->Value(), before);
    }
  }
}

// A line edit cuts what it is given at 32,767 characters unless told otherwise; the menu holds its
// values whole. Each box of the link panel shows a long value whole, takes a character typed at its
// end and a long paste, and commits the whole value.
TEST(LinkPanelBoxes, LongValuesAreShownTypedAtAndCommittedWhole) {
  RegisterEditorLogicStrings();
  const std::string longValue(100000, 'w');
  // The text and link boxes show a long value a piece at a time (CValueBox) and hold the rest.
  const auto whole = [](QLineEdit* box) {
    auto* pieces = dynamic_cast<CValueBox*>(box);
    return pieces != nullptr ? pieces->Value() : box->text();
  };
  const struct {
    const char* name;
    CString CMenuItem::*field;
    QLineEdit* (*box)(CInfoPanel&);
  } cases[] = {
      {"text", &CMenuItem::text, [](CInfoPanel& p) -> QLineEdit* { return p.TextBox(); }},
      {"link", &CMenuItem::link, [](CInfoPanel& p) -> QLineEdit* { return p.LinkBox(); }},
      {"target", &CMenuItem::target, [](CInfoPanel& p) { return p.TargetBox()->lineEdit(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    host.ReplaceMenuData(MakeMenu({"Home", "News"}));
    host.MenuData().root->next.get()->*c.field = longValue.c_str();
    CMenuEditor editor{host};
    CInfoView info;
    CMenuTreeView tree{editor, &info};
    editor.StartHistory();
    tree.RebuildTree(host.MenuData());
    QMainWindow window;
    auto* panel = new CInfoPanel(info);
    window.setCentralWidget(panel);
    window.show();
    QApplication::setActiveWindow(&window);
    tree.SelectNode(tree.Children(tree.Root())[0]);
    panel->Refresh();
    QLineEdit* box = c.box(*panel);
    box->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(whole(box).size(), qsizetype(longValue.size()));
    box->end(false);
    QTest::keyClicks(box, "x");
    EXPECT_EQ(whole(box).size(), qsizetype(longValue.size() + 1));
    // Leaving the box commits it.
    (box == panel->TextBox() ? static_cast<QWidget*>(panel->LinkBox()) : panel->TextBox())->setFocus();
    QApplication::processEvents();
    const CString& stored = host.MenuData().root->next.get()->*c.field;
    EXPECT_TRUE(stored == (longValue + "x").c_str()) << "stored " << stored.GetLength() << " characters";
    // A paste of a long text keeps it whole.
    box->setFocus();
    box->selectAll();
    box->insert(QString(longValue.size() * 2, QChar('p')));
    EXPECT_EQ(whole(box), QString(longValue.size() * 2, QChar('p')));
  }
}

// Qt lays out and shapes a line edit's whole text on every change and paint: a text box given an
// item text of millions of characters took seconds to show it and seconds for every keystroke. The
// box lays out a piece of the value at a time, and keys move through the whole value and edit it:
// arrows and Backspace past the piece's start, Home and End, typing there; a whole selection
// (Ctrl+A) is the whole value for typing, deleting, pasting, copying and cutting. No piece parts a
// surrogate pair.
TEST(LinkPanelBoxes, ALongTextIsLaidOutAPieceAtATimeAndEditedWhole) {
  constexpr qsizetype kPiece = CValueBox::kShownCharacters;
  const auto send = [](QWidget* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       int times = 1) {
    for (int i = 0; i < times; ++i) {
      QKeyEvent press(QEvent::KeyPress, key, modifiers);
      QApplication::sendEvent(box, &press);
    }
  };
  // A value of words, and one of characters outside the basic plane (two UTF-16 units each).
  QString words;
  for (int i = 0; words.size() < 300'000; ++i) words += QString("w%1 ").arg(i);
  QString faces;
  while (faces.size() < 5 * kPiece + 1) faces += QString::fromUtf8("\xF0\x9F\x98\x80");
  for (const QString& value : {words, faces}) {
    SCOPED_TRACE(value.size());
    const qsizetype step = value.front().isHighSurrogate() ? 2 : 1;  // units a key moves over
    CValueBox box;
    box.show();
    const auto shown = [&box] {
      EXPECT_LE(box.text().size(), 2 * kPiece + 2) << "what Qt lays out stays a piece";
      EXPECT_FALSE(!box.text().isEmpty() && box.text().front().isLowSurrogate());
      EXPECT_FALSE(!box.text().isEmpty() && box.text().back().isHighSurrogate());
      return box.Value();
    };
    box.SetValue(value);
    EXPECT_EQ(shown(), value);
    EXPECT_EQ(box.ValueCursor(), value.size());

    // Past the piece's start with the arrow key, then a character typed there.
    const qsizetype back = (kPiece + 2) * step;
    send(&box, Qt::Key_Left, Qt::NoModifier, int(kPiece + 2));
    EXPECT_EQ(box.ValueCursor(), value.size() - back);
    QTest::keyClicks(&box, "Z");
    EXPECT_EQ(shown(), value.left(value.size() - back) + "Z" + value.right(back));
    // Backspace takes the Z, then every character up to the piece's start and two more.
    const int presses = box.cursorPosition() / int(step) + 2;
    send(&box, Qt::Key_Backspace, Qt::NoModifier, presses);
    const QString backspaced = value.left(value.size() - back - (presses - 1) * step) + value.right(back);
    EXPECT_EQ(shown(), backspaced);
    // Home and End reach the value's ends.
    send(&box, Qt::Key_Home);
    EXPECT_EQ(box.ValueCursor(), 0);
    QTest::keyClicks(&box, "A");
    send(&box, Qt::Key_Right, Qt::NoModifier, int(kPiece));
    EXPECT_EQ(box.ValueCursor(), 1 + kPiece * step);
    send(&box, Qt::Key_Delete);
    const QString deleted = "A" + backspaced.left(kPiece * step) + backspaced.mid((kPiece + 1) * step);
    EXPECT_EQ(shown(), deleted);
    send(&box, Qt::Key_End);
    EXPECT_EQ(box.ValueCursor(), box.ValueLength());
    EXPECT_EQ(shown(), deleted);

    // Ctrl+A selects the whole value.
    const QString before = box.Value();
    const struct {
      const char* what;
      std::function<void()> gesture;
      QString value;      // afterwards
      QString clipboard;  // afterwards
    } wholeCases[] = {
        {"copy", [&] { send(&box, Qt::Key_C, Qt::ControlModifier); }, before, before},
        {"type", [&] { QTest::keyClicks(&box, "q"); }, "q", ""},
        {"delete", [&] { send(&box, Qt::Key_Delete); }, "", ""},
        {"cut", [&] { send(&box, Qt::Key_X, Qt::ControlModifier); }, "", before},
        {"paste", [&] { send(&box, Qt::Key_V, Qt::ControlModifier); }, "pasted", "pasted"},
    };
    for (const auto& c : wholeCases) {
      SCOPED_TRACE(c.what);
      box.SetValue(before);
      QApplication::clipboard()->setText(std::string_view(c.what) == "paste" ? "pasted" : "");
      send(&box, Qt::Key_A, Qt::ControlModifier);
      c.gesture();
      EXPECT_EQ(shown(), c.value);
      EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
    }
  }
}

// The grid's text lines show a long value whole, and leaving one unchanged changes nothing.
TEST_F(PropertyGrid, ALongValueIsShownWholeAndLeftAsItWas) {
  ui::ScriptedResponder boxes;
  PropertyLine& picture = Line(1, "imgName");
  const CString longPath = ("/pictures/" + std::string(100000, 'p') + ".png").c_str();
  picture.text = longPath;
  panel.OnLineChanged(picture);
  auto* edit = panel.EditorOf(picture)->findChild<CValueBox*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Value().size(), qsizetype(longPath.GetLength()));
  const int entries = editor.History().Count();
  emit edit->editingFinished();
  EXPECT_TRUE(picture.text == longPath) << "the line holds " << picture.text.GetLength() << " characters";
  EXPECT_EQ(editor.History().Count(), entries);
}

// The link panel in a window, the first item selected; one of its fields holds `value`.
struct LinkPanelWindow {
  LinkPanelWindow(CString CMenuItem::*field, const std::string& value) {
    RegisterEditorLogicStrings();
    host.ReplaceMenuData(MakeMenu({"Home", "News"}));
    host.MenuData().root->next.get()->*field = value.c_str();
    editor.StartHistory();
    tree.RebuildTree(host.MenuData());
    window.setCentralWidget(panel);
    window.show();
    QApplication::setActiveWindow(&window);
    tree.SelectNode(tree.Children(tree.Root())[0]);
    panel->Refresh();
  }
  RecordingHost host;
  CMenuEditor editor{host};
  CInfoView info;
  CMenuTreeView tree{editor, &info};
  QMainWindow window;
  CInfoPanel* panel = new CInfoPanel(info);
};

// What Qt lays out of a box holding a long value stays a piece of it.
void ExpectAPieceShown(const QLineEdit& box, const char* when) {
  EXPECT_LE(box.text().size(), 2 * CValueBox::kShownCharacters + 2) << when;
}

// Ctrl+C copies the selection of each box of the link panel, the Target box as well (its key
// presses reach its combo box first), whether the value is shown whole or a piece at a time, and
// the window's own Ctrl+C does not run instead.
TEST(LinkPanelKeys, CtrlCCopiesTheSelectionOfEveryBox) {
  const struct {
    const char* name;
    CString CMenuItem::*field;
    QWidget* (*focused)(CInfoPanel&);
  } boxes[] = {
      {"text", &CMenuItem::text, [](CInfoPanel& p) -> QWidget* { return p.TextBox(); }},
      {"link", &CMenuItem::link, [](CInfoPanel& p) -> QWidget* { return p.LinkBox(); }},
      {"target", &CMenuItem::target, [](CInfoPanel& p) -> QWidget* { return p.TargetBox(); }},
  };
  for (const auto& b : boxes) {
    for (const std::string& value :
         {std::string("_self"), std::string(3 * CValueBox::kShownCharacters, 'v')}) {
      SCOPED_TRACE(std::string(b.name) + ", " + std::to_string(value.size()) + " characters");
      LinkPanelWindow window(b.field, value);
      int windowCopies = 0;
      auto* copy = new QAction("Copy", &window.window);
      copy->setShortcut(QKeySequence("Ctrl+C"));
      QObject::connect(copy, &QAction::triggered, [&windowCopies] { ++windowCopies; });
      window.window.addAction(copy);
      QWidget* focused = b.focused(*window.panel);
      focused->setFocus();
      QApplication::processEvents();
      ASSERT_TRUE(focused->hasFocus());
      QApplication::clipboard()->setText("old");
      QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
      EXPECT_EQ(QApplication::clipboard()->text().size(), qsizetype(value.size()));
      EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(value));
      EXPECT_EQ(windowCopies, 0);
    }
  }
}

// The clipboard's "Ho", a zero character, "me".
QString TextWithANul() {
  return QString("Ho") + QChar(u'\0') + QString("me");
}

// A value pasted with a zero character (NUL) in it is refused whole when committed, told, and the
// item keeps its value. Before, the value was cut at the character without a word: "Ho" was
// stored for "Ho\0me".
TEST(LinkPanelBoxes, AValueHoldingANulIsRefusedWholeAndTold) {
  const struct {
    InfoBox box;
    CString CMenuItem::*field;
    const char* label;
  } boxes[] = {
      {InfoBox::Text, &CMenuItem::text, "Text"},
      {InfoBox::Link, &CMenuItem::link, "Link"},
      {InfoBox::Target, &CMenuItem::target, "Target"},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.label);
    LinkPanelWindow window(b.field, "_self");
    CValueBox* box = window.panel->Box(b.box);
    // The target box's keys reach its combo box first.
    QWidget* focused = b.box == InfoBox::Target ? static_cast<QWidget*>(window.panel->TargetBox()) : box;
    ui::ScriptedResponder told;
    told.Answer(IDOK);
    focused->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(focused->hasFocus());
    QApplication::clipboard()->setText(TextWithANul());
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_Return);
    const CString& stored = window.host.MenuData().root->next.get()->*b.field;
    EXPECT_EQ(std::string(stored.GetString(), stored.GetLength()), "_self");
    EXPECT_EQ(window.editor.History().Count(), 1);
    ASSERT_EQ(told.Texts().size(), 1u);
    EXPECT_EQ(told.Texts()[0].rfind(
                  std::string(b.label) + ": \"Ho\\x00me\" cannot be used: it holds a zero character (NUL)", 0),
              0u)
        << told.Texts()[0];
    // The box shows what the item holds; leaving it commits nothing and tells nothing more.
    EXPECT_EQ(box->Value(), "_self");
    (b.box == InfoBox::Text ? static_cast<QWidget*>(window.panel->LinkBox()) : window.panel->TextBox())
        ->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(told.Texts().size(), 1u);
    EXPECT_EQ(window.editor.History().Count(), 1);
  }
}

// The grid's text lines alike: a number line and a picture line.
TEST_F(PropertyGrid, AValueHoldingANulIsRefusedWholeAndTold) {
  const QString path = QString::fromStdString((zentrix::testing::OutputDir() / "sea.png").string());
  QImage sea(4, 3, QImage::Format_RGB32);
  sea.fill(Qt::cyan);
  ASSERT_TRUE(sea.save(path, "PNG"));
  const struct {
    const char* key;
    QString typed;  // cut at the NUL, a value the line takes
  } cases[] = {
      {"stageWidth", QString("5") + QChar(u'\0') + QString("00")},
      {"imgName", path + QChar(u'\0') + QString(".old")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    PropertyLine& line = Line(1, c.key);
    const CString before = host.MenuData().general->GetValue(c.key);
    auto* box = panel.EditorOf(line)->findChild<CValueBox*>();
    if (box == nullptr) box = qobject_cast<CValueBox*>(panel.EditorOf(line));
    ASSERT_NE(box, nullptr);
    ui::ScriptedResponder told;
    told.Answer(IDOK);
    box->setFocus();
    QApplication::processEvents();
    QApplication::clipboard()->setText(c.typed);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(host.MenuData().general->GetValue(c.key), before);
    EXPECT_EQ(editor.History().Count(), 1);
    ASSERT_EQ(told.Texts().size(), 1u);
    EXPECT_NE(told.Texts()[0].find(": it holds a zero character (NUL)"), std::string::npos)
        << told.Texts()[0];
    EXPECT_EQ(C(box->Value()), before);
  }
}

// A text line of the grid copies its selection with Ctrl+C too.
TEST_F(PropertyGrid, CtrlCCopiesTheSelectionOfATextLine) {
  PropertyLine& picture = Line(1, "imgName");
  picture.text = "no/such/picture.png";
  panel.OnLineChanged(picture);
  auto* box = panel.EditorOf(picture)->findChild<QLineEdit*>();
  ASSERT_NE(box, nullptr);
  box->setFocus();
  QApplication::processEvents();
  QApplication::clipboard()->setText("old");
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "no/such/picture.png");
}

// The Target box, as the Text box, lays out a piece of a long value at a time: showing, focusing
// and typing into a target of millions of characters cost seconds each when Qt was handed all of
// it. Typed into at its end and left, or committed with Enter, it hands the whole value over; a
// choice from its list replaces the whole value.
TEST(LongValueBoxes, TheTargetBoxShowsAPieceOfALongValueAndCommitsItWhole) {
  constexpr qsizetype kLength = 3'000'000;
  const std::string longValue(kLength, 'w');
  LinkPanelWindow window(&CMenuItem::target, longValue);
  CInfoPanel* panel = window.panel;
  auto* box = qobject_cast<CValueBox*>(panel->TargetBox()->lineEdit());
  ASSERT_NE(box, nullptr) << "the target box's editor holds long values in pieces";
  ExpectAPieceShown(*box, "shown");
  EXPECT_EQ(box->ValueLength(), kLength);
  QComboBox* combo = panel->TargetBox();
  combo->setFocus();
  QApplication::processEvents();
  ExpectAPieceShown(*box, "focused");
  QTest::keyClicks(box, "x");
  ExpectAPieceShown(*box, "typed into");
  panel->TextBox()->setFocus();
  QApplication::processEvents();
  // Each commit makes the items anew.
  const auto stored = [&window]() -> const CString& { return window.host.MenuData().root->next->target; };
  EXPECT_TRUE(stored() == (longValue + "x").c_str()) << "stored " << stored().GetLength() << " characters";
  EXPECT_EQ(window.editor.History().Count(), 2);

  combo->setFocus();
  QApplication::processEvents();
  box->end(false);
  QTest::keyClicks(box, "y");
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_EQ(stored().GetLength(), int(kLength) + 2);
  EXPECT_EQ(window.editor.History().Count(), 3);
  combo->setCurrentIndex(combo->findText("_self"));
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_EQ(std::string(stored().GetString()), "_self");
  EXPECT_EQ(window.editor.History().Count(), 4);
}

// The grid's text lines lay out a piece of a long value at a time too, and hand the whole value
// over when left.
TEST_F(PropertyGrid, ALongTextLineIsLaidOutAPieceAtATimeAndCommittedWhole) {
  ui::ScriptedResponder boxes;
  constexpr qsizetype kLength = 3'000'000;
  const QString path = QString::fromStdString((zentrix::testing::OutputDir() / "sea.png").string());
  QImage sea(4, 3, QImage::Format_RGB32);
  sea.fill(Qt::cyan);
  ASSERT_TRUE(sea.save(path, "PNG"));
  // A path followed by millions of spaces: the line takes the path (the spaces are trimmed) only
  // when handed the whole value, the path far before the piece shown.
  PropertyLine& picture = Line(1, "imgName");
  picture.text = C(path + QString(kLength, QChar(' ')));
  panel.OnLineChanged(picture);
  auto* box = panel.EditorOf(picture)->findChild<QLineEdit*>();
  ASSERT_NE(box, nullptr);
  ExpectAPieceShown(*box, "shown");
  box->setFocus();
  QApplication::processEvents();
  ExpectAPieceShown(*box, "focused");
  box->end(false);
  QTest::keyClicks(box, " ");
  ExpectAPieceShown(*box, "typed into");
  emit box->editingFinished();
  EXPECT_EQ(QString(host.MenuData().general->GetValue("imgName").GetString()), path);
  EXPECT_EQ(boxes.Requests().size(), 0u) << "no message: the path was found";
  EXPECT_EQ(editor.History().Count(), 2);
}

// The box's Undo and Redo take back and make again each edit of the whole value: an edit that
// replaced the hidden text with the piece (a whole selection typed over, deleted, pasted over) gives
// back all of it, not the piece the line edit knew. Typing one run is one step; a text set from
// outside (a combo box's choice) is one too. Ctrl+Z and the context menu's Undo alike.
TEST(LongValueBoxes, UndoAndRedoGiveBackTheWholeValueAsItWasBeforeEachEdit) {
  const QString value = Words(200'000);
  constexpr qsizetype kPiece = CValueBox::kShownCharacters;
  const struct {
    const char* what;
    std::function<void(CValueBox&)> edit;
  } cases[] = {
      {"whole selection typed over",
       [](CValueBox& box) {
         Send(&box, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(&box, "qr");
       }},
      {"whole selection deleted",
       [](CValueBox& box) {
         Send(&box, Qt::Key_A, Qt::ControlModifier);
         Send(&box, Qt::Key_Delete);
       }},
      {"whole selection pasted over",
       [](CValueBox& box) {
         QApplication::clipboard()->setText("pasted");
         Send(&box, Qt::Key_A, Qt::ControlModifier);
         Send(&box, Qt::Key_V, Qt::ControlModifier);
       }},
      {"a run typed at the end", [](CValueBox& box) { QTest::keyClicks(&box, "abc"); }},
      {"a run typed at the start",
       [](CValueBox& box) {
         Send(&box, Qt::Key_Home);
         QTest::keyClicks(&box, "abc");
       }},
      {"Backspace past the piece's start",
       [](CValueBox& box) {
         Send(&box, Qt::Key_Left, Qt::NoModifier, 10);
         Send(&box, Qt::Key_Backspace, Qt::NoModifier, int(kPiece + 10));
       }},
      {"a long paste in the middle",
       [](CValueBox& box) {
         QApplication::clipboard()->setText(QString(3 * kPiece, QChar('p')));
         Send(&box, Qt::Key_Left, Qt::NoModifier, 100);
         Send(&box, Qt::Key_V, Qt::ControlModifier);
       }},
      {"set from outside", [](CValueBox& box) { box.setText("_blank"); }},
  };
  for (const bool menu : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (menu ? " (context menu)" : " (keys)"));
      CValueBox box;
      box.show();
      box.SetValue(value);
      Send(&box, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_SAME_TEXT(box.Value(), value);  // a value shown is no edit to undo
      c.edit(box);
      QApplication::processEvents();  // a long paste gives its ends back to the hidden text
      const QString edited = box.Value();
      ASSERT_NE(edited, value);
      const auto step = [&](bool undo) {
        if (!menu) {
          if (undo)
            Send(&box, Qt::Key_Z, Qt::ControlModifier);
          else
            QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
          return;
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&box, &event);
        auto* popup = box.findChild<QMenu*>();
        ASSERT_NE(popup, nullptr);
        for (QAction* action : popup->actions())
          if (action->objectName() == (undo ? "edit-undo" : "edit-redo")) {
            EXPECT_TRUE(action->isEnabled());
            action->trigger();
          }
        popup->close();
        delete popup;
      };
      step(true);
      EXPECT_SAME_TEXT(box.Value(), value);
      ExpectAPieceShown(box, "undone");
      step(false);
      EXPECT_SAME_TEXT(box.Value(), edited);
      step(true);
      EXPECT_SAME_TEXT(box.Value(), value);
      Send(&box, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_SAME_TEXT(box.Value(), value) << "the edit was one step";
    }
  }
}

// Shift+Home and Shift+End select to the value's start and end: what is typed, deleted, copied
// or cut is all of that, the hidden text beyond the piece's end included; from the piece's very
// start, some of the text before comes into sight, selected. Undo gives it back.
TEST(LongValueBoxes, ShiftHomeAndShiftEndSelectToTheValuesEnds) {
  const QString value = Words(200'000);
  constexpr qsizetype kPiece = CValueBox::kShownCharacters;
  const struct {
    const char* what;
    int moves;  // Left presses from the value's end before the selection
    int key;
    std::function<void(CValueBox&)> act;
    bool toStart;
    const char* typed;  // what replaces the selection
    bool copied;        // the clipboard holds the selection afterwards
  } cases[] = {
      {"Shift+Home, typed over", 100, Qt::Key_Home, [](CValueBox& b) { QTest::keyClicks(&b, "Z"); }, true,
       "Z", false},
      {"Shift+Home, deleted", 100, Qt::Key_Home, [](CValueBox& b) { Send(&b, Qt::Key_Delete); }, true, "",
       false},
      {"Shift+Home, copied", 100, Qt::Key_Home,
       [](CValueBox& b) { Send(&b, Qt::Key_C, Qt::ControlModifier); }, true, nullptr, true},
      {"Shift+Home, cut", 100, Qt::Key_Home, [](CValueBox& b) { Send(&b, Qt::Key_X, Qt::ControlModifier); },
       true, "", true},
      {"Shift+Home from the piece's start", int(kPiece), Qt::Key_Home,
       [](CValueBox& b) { QTest::keyClicks(&b, "Z"); }, true, "Z", false},
      {"Shift+End, typed over", int(kPiece) + 100, Qt::Key_End,
       [](CValueBox& b) { QTest::keyClicks(&b, "Z"); }, false, "Z", false},
      {"Shift+End, cut", int(kPiece) + 100, Qt::Key_End,
       [](CValueBox& b) { Send(&b, Qt::Key_X, Qt::ControlModifier); }, false, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CValueBox box;
    box.show();
    box.SetValue(value);
    QApplication::clipboard()->setText("");
    Send(&box, Qt::Key_Left, Qt::NoModifier, c.moves);
    if (c.key == Qt::Key_End) Send(&box, Qt::Key_Home);  // the end is far beyond the piece then
    const qsizetype at = c.key == Qt::Key_End ? c.moves : value.size() - c.moves;
    if (c.key == Qt::Key_End) Send(&box, Qt::Key_Right, Qt::NoModifier, c.moves);
    ASSERT_EQ(box.ValueCursor(), at);
    Send(&box, c.key, Qt::ShiftModifier);
    ExpectAPieceShown(box, "selected");
    EXPECT_TRUE(box.hasSelectedText());
    const QString selected = c.toStart ? value.left(at) : value.mid(at);
    c.act(box);
    const QString kept = c.toStart ? value.mid(at) : value.left(at);
    if (c.typed != nullptr)
      EXPECT_SAME_TEXT(box.Value(), c.toStart ? c.typed + kept : kept + c.typed);
    else
      EXPECT_SAME_TEXT(box.Value(), value);
    EXPECT_SAME_TEXT(QApplication::clipboard()->text(), c.copied ? selected : QString());
    Send(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_SAME_TEXT(box.Value(), value);
  }
}

// Each edit that replaced a long value kept all of the old value for undo: a value replaced n
// times kept n copies of it. The steps kept hold a few times the value at most, the oldest going
// first, so that what a box holds stays the same after 8 times the edits; the last edit still
// undoes and redoes whole.
TEST(LongValueBoxes, UndoKeepsAFewTimesTheValueHowEverOftenItIsReplaced) {
  const QString first = Words(150'000);
  const QString second = "other " + first;
  const auto replaceTimes = [&](int times) {
    CValueBox box;
    box.show();
    box.SetValue(first);
    const auto held = zentrix::testing::AllocationsDuring([&] {
      for (int i = 0; i < times; ++i) {
        box.setText(i % 2 == 0 ? second : first);  // as a combo box's choice does
        QApplication::processEvents();             // the piece gives the rest back to the hidden text
      }
    });
    const QString last = box.Value();
    const QString before = last == first ? second : first;
    Send(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_SAME_TEXT(box.Value(), before);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_SAME_TEXT(box.Value(), last);
    return held.peak;
  };
  const std::size_t few = replaceTimes(8);
  const std::size_t many = replaceTimes(64);
  if (zentrix::testing::LargestAllocationWatched()) {
    EXPECT_LT(many, 2 * few) << "8 replacements held at most " << few << " bytes, 64 held " << many;
  }
}

// Short edits are all kept: a short value typed into at 300 places undoes back to where it began.
TEST(LongValueBoxes, UndoKeepsEveryStepOfAShortValue) {
  CValueBox box;
  box.show();
  box.SetValue("start");
  for (int i = 0; i < 300; ++i) {
    QTest::keyClicks(&box, "a");
    Send(&box, Qt::Key_Left, Qt::NoModifier, 2);  // the next character is an edit of its own
  }
  ASSERT_EQ(box.ValueLength(), 305);
  for (int i = 0; i < 300; ++i) Send(&box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Value(), "start");
  EXPECT_FALSE(box.CanUndo());
}

// A piece edited down to a few characters while text is hidden around it takes in more of the
// value: a completer reads the line edit's text as the whole value, and the target list's inline
// completion turned a long target ending in "_" typed "b" into one ending in "_blank".
TEST(LongValueBoxes, AShortPieceIsNeverTakenForTheWholeValue) {
  const QString value = QString(20'000, QChar('x')) + "_";
  LinkPanelWindow window(&CMenuItem::target, value.toStdString());
  auto* box = dynamic_cast<CValueBox*>(window.panel->TargetBox()->lineEdit());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->Value(), value);
  window.panel->TargetBox()->setFocus();
  QApplication::processEvents();
  // All of the piece but its last character, then Delete: the piece would hold "_" alone.
  const qsizetype hidden = box->ValueLength() - box->text().size();
  box->setSelection(0, int(box->text().size()) - 1);
  Send(box, Qt::Key_Delete);
  EXPECT_GE(box->text().size(), CValueBox::kShownCharacters / 4);
  Send(box, Qt::Key_End);
  QTest::keyClicks(box, "b");
  EXPECT_SAME_TEXT(box->Value(), value.left(hidden) + "_b");
}

}  // namespace
}  // namespace zentrix::editor
