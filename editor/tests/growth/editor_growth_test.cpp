// Growth checks of what the editor makes of a file (platform/testing/growth_check.h): the template
// catalogue read by the catalogue reader and filled into the picker's tree, and a menu filled into
// the item tree pane, each in every shape a file can repeat, at n and at 8n in one run. The
// widgets live offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "editor/catalogue/template_catalogue.h"
#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/tests/catalogue_shapes.h"
#include "editor/tests/logic_fixture.h"
#include "editor/ui/item_panes.h"
#include "editor/ui/template_picker.h"
#include "editor/ui/tree_rows.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

using ::testing::ExpectLinearGrowth;
using ::testing::GrowthCase;

struct CatalogueShape {
  const char* name;
  std::string (*make)(std::size_t);
  std::size_t n;        // for the reader
  std::size_t pickerN;  // for the picker, which also lists the thumbnails of the first category
};

const CatalogueShape kCatalogueShapes[] = {
    {"categories", &testing::ManyCategoriesCatalogue, 2000, 1000},
    {"templates in one category", &testing::ManyTemplatesCatalogue, 800, 300},
    {"items in one template", &testing::ManyItemsCatalogue, 1500, 500},
    {"nested categories", &testing::NestedCatalogue, 2000, 1000},
};

// A program folder holding the catalogue of a shape at a size; answers the folder.
std::string CatalogueFolder(const CatalogueShape& shape, std::size_t n) {
  const auto folder = zentrix::testing::OutputDir() / (std::string(shape.name) + " " + std::to_string(n));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Templates.xml", std::ios::binary) << shape.make(n);
  return folder.string();
}

TEST(EditorGrowth, CatalogueReader) {
  for (const CatalogueShape& shape : kCatalogueShapes) {
    ExpectLinearGrowth(
        GrowthCase{std::string("catalogue: ") + shape.name, shape.n,
                   [&shape](std::size_t n) { return CatalogueFolder(shape, n); },
                   [](const std::string& folder) {
                     CTemplateCatalogue catalogue;
                     ASSERT_EQ(LoadTemplateCatalogue(CString(folder + "/Templates.xml"), catalogue), 1);
                   }});
  }
}

// The picker reads the catalogue, fills its tree, selects the first category (which lists its
// thumbnails) and frees its rows at its end.
TEST(EditorGrowth, TemplatePickerTree) {
  ui::ScriptedResponder boxes;  // templates whose folders are missing are told
  for (const CatalogueShape& shape : kCatalogueShapes) {
    ExpectLinearGrowth(GrowthCase{std::string("picker tree: ") + shape.name, shape.pickerN,
                                  [&shape](std::size_t n) { return CatalogueFolder(shape, n); },
                                  [](const std::string& folder) {
                                    CSelTemplate picker(CString(folder), nullptr);
                                    ASSERT_TRUE(picker.LoadTemplateCatalogue());
                                    ASSERT_GT(picker.Tree()->topLevelItemCount(), 0);
                                  }});
  }
}

// The view's key "*" on the top category opens every category below it; each row drawn asks for
// its open or closed picture.
TEST(EditorGrowth, TemplatePickerOpenAll) {
  ui::ScriptedResponder boxes;
  const CatalogueShape shape{"categories in one category", &testing::CategoriesInOneCategoryCatalogue, 0,
                             300};
  ExpectLinearGrowth(GrowthCase{"picker tree: \"*\" over categories in one category", shape.pickerN,
                                [&shape](std::size_t n) { return CatalogueFolder(shape, n); },
                                [](const std::string& folder) {
                                  CSelTemplate picker(CString(folder), nullptr);
                                  picker.resize(400, 300);
                                  picker.show();
                                  ASSERT_TRUE(picker.LoadTemplateCatalogue());
                                  QTreeWidget* tree = picker.Tree();
                                  tree->setCurrentItem(tree->topLevelItem(0));
                                  QKeyEvent openAll(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, "*");
                                  QApplication::sendEvent(tree, &openAll);
                                  QApplication::processEvents();
                                  tree->viewport()->repaint();
                                  ASSERT_TRUE(tree->topLevelItem(0)->child(0)->isExpanded());
                                }});
}

enum class MenuShape { kTopItems, kSubmenuSiblings, kDeep };

// A menu of n items: top-level items, one item whose submenu holds the rest, or a chain of
// submenus n deep.
std::unique_ptr<CMenuData> MenuOf(MenuShape shape, std::size_t n) {
  std::unique_ptr<CMenuData> data = testing::MakeMenu({"Top"});
  CMenuItem* top = data->root->next.get();
  std::unique_ptr<CMenuItem>* slot = shape == MenuShape::kTopItems ? &top->next : &top->firstChild;
  for (std::size_t i = 1; i < n; ++i) {
    *slot = std::make_unique<CMenuItem>();
    (*slot)->text = ("Item " + std::to_string(i)).c_str();
    slot = shape == MenuShape::kDeep ? &(*slot)->firstChild : &(*slot)->next;
  }
  return data;
}

// The item tree pane, shown, filled again from a menu of each shape: the logic's tree is rebuilt
// and the pane makes its rows, lays them out and hands the old ones to its freeing thread.
TEST(EditorGrowth, ItemTreePane) {
  RegisterEditorLogicStrings();
  const struct {
    const char* name;
    MenuShape shape;
    std::size_t n;
  } cases[] = {
      {"item tree pane: top items", MenuShape::kTopItems, 1500},
      {"item tree pane: siblings in a submenu", MenuShape::kSubmenuSiblings, 1500},
      {"item tree pane: submenu levels", MenuShape::kDeep, 1500},
  };
  for (const auto& c : cases) {
    testing::RecordingHost host;
    CMenuEditor editor{host};
    CInfoView info;
    CMenuTreeView tree{editor, &info};
    CMenuTreePane pane(tree);
    pane.resize(240, 400);
    pane.show();
    std::map<std::string, std::unique_ptr<CMenuData>> menus;
    ExpectLinearGrowth(GrowthCase{c.name, c.n,
                                  [&](std::size_t n) {
                                    const std::string key = std::to_string(n);
                                    menus[key] = MenuOf(c.shape, n);
                                    return key;
                                  },
                                  [&](const std::string& key) {
                                    tree.RebuildTree(*menus.at(key));
                                    QApplication::processEvents();
                                    ASSERT_EQ(tree.NodeCount(), std::stoul(key) + 1);
                                  }});
  }
}

// A menu shown in the item tree pane.
struct ShownMenu {
  explicit ShownMenu(std::unique_ptr<CMenuData> data) {
    host.ReplaceMenuData(std::move(data));
    editor.StartHistory();
    tree.RebuildTree(host.MenuData());
    pane.resize(240, 400);
    pane.show();
    QApplication::processEvents();
  }
  // Presses the pane's Clear button and answers its question with OK.
  void Clear(ui::ScriptedResponder& answers) {
    answers.Answer(IDOK);
    pane.Button(kIdDeleteAllItems)->click();
    QApplication::processEvents();
  }
  testing::RecordingHost host;
  CMenuEditor editor{host};
  CInfoView info;
  CMenuTreeView tree{editor, &info};
  CMenuTreePane pane{tree};
};

// A menu shown in the item tree pane and cleared with the pane's Clear button, waiting for Undo.
struct ClearedMenu : ShownMenu {
  ClearedMenu(std::unique_ptr<CMenuData> data, ui::ScriptedResponder& answers) : ShownMenu(std::move(data)) {
    Clear(answers);
  }
};

// Undo after Clear brings every item of a list back: the pane is told that the list's children
// changed and makes a row for each, opened or left closed as the logic marks it. The probe takes
// the rows away behind the pane's back (the pane as Clear leaves it) and tells it so: only the
// pane's part of Undo is measured, since the rest of Undo, linear and many times slower under the
// sanitizers, hides a square in the pane's part until hundreds of thousands of items.
TEST(EditorGrowth, ItemTreePaneRowsBroughtBack) {
  RegisterEditorLogicStrings();
  ui::ScriptedResponder answers;  // the Clear question
  std::map<std::string, std::unique_ptr<ClearedMenu>> menus;
  ExpectLinearGrowth(GrowthCase{"item tree pane: rows brought back, top items", 12000,
                                [&](std::size_t n) {
                                  const std::string key = std::to_string(n);
                                  menus[key] =
                                      std::make_unique<ClearedMenu>(MenuOf(MenuShape::kTopItems, n), answers);
                                  EXPECT_TRUE(menus[key]->editor.Undo());
                                  QApplication::processEvents();
                                  return key;
                                },
                                [&](const std::string& key) {
                                  ClearedMenu& menu = *menus.at(key);
                                  QTreeWidgetItem* root = menu.pane.Tree()->topLevelItem(0);
                                  for (QTreeWidgetItem* row : root->takeChildren()) DeleteRowTree(row);
                                  menu.pane.OnChildrenChanged(menu.tree.Root());
                                  QApplication::processEvents();
                                  ASSERT_EQ(root->childCount(), std::stoi(key));
                                }});
}

// The pane's Clear button over a menu of top items, answered OK: the logic drops every node and
// the pane every row, the editor takes the menu's snapshot for Undo. Each measure clears a menu
// of its own, made beforehand.
TEST(EditorGrowth, ItemTreePaneClear) {
  RegisterEditorLogicStrings();
  ui::ScriptedResponder answers;  // the Clear question
  // Each size is cleared at most six times: warming, three or two measures, the bytes.
  std::map<std::string, std::vector<std::unique_ptr<ShownMenu>>> menus;
  ExpectLinearGrowth(GrowthCase{"item tree pane: Clear of top items", 6000,
                                [&](std::size_t n) {
                                  const std::string key = std::to_string(n);
                                  auto& ready = menus[key];
                                  ready.clear();
                                  for (int i = 0; i < 6; ++i)
                                    ready.push_back(
                                        std::make_unique<ShownMenu>(MenuOf(MenuShape::kTopItems, n)));
                                  return key;
                                },
                                [&](const std::string& key) {
                                  auto& ready = menus.at(key);
                                  ASSERT_FALSE(ready.empty());
                                  std::unique_ptr<ShownMenu> menu = std::move(ready.back());
                                  ready.pop_back();
                                  menu->Clear(answers);
                                  ASSERT_EQ(menu->tree.NodeCount(), 1u);
                                  ASSERT_EQ(menu->pane.Tree()->topLevelItem(0)->childCount(), 0);
                                  // Freed outside the measure, with the next one's setup.
                                  ready.insert(ready.begin(), std::move(menu));
                                }});
}

// Delete all over a menu, its Undo, its Redo and Undo again, each against filling the pane with the
// menu once (the logic's tree made again and the pane's rows with it), in CPU time of this thread,
// the least of three runs: top items, and a chain of submenus. Each gesture makes or drops every
// row once, as the filling does; taking the rows out or putting them in one at a time (each a
// signal of the widget's model) cost several times the filling.
TEST(EditorGrowth, ItemTreePaneDeleteAllAndUndoAgainstFilling) {
  RegisterEditorLogicStrings();
  ui::ScriptedResponder answers;  // the Delete all questions
  constexpr std::size_t kItems = 20000;
  constexpr double kTimesTheFillingAtMost = 4.0;
  const auto seconds = [](const std::function<void()>& work) {
    const double start = ::testing::ThreadCpuSeconds();
    work();
    QApplication::processEvents();
    return ::testing::ThreadCpuSeconds() - start;
  };
  const struct {
    const char* name;
    MenuShape shape;
  } shapes[] = {{"top items", MenuShape::kTopItems}, {"submenu levels", MenuShape::kDeep}};
  const char* const gestures[] = {"delete all", "undo", "redo", "undo again"};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    double fill = 1e300;
    double least[4] = {1e300, 1e300, 1e300, 1e300};
    for (int run = 0; run < 3; ++run) {
      ShownMenu menu(MenuOf(shape.shape, kItems));
      fill = std::min(fill, seconds([&] { menu.tree.RebuildTree(menu.host.MenuData()); }));
      const std::function<void()> steps[] = {
          [&] { menu.Clear(answers); },
          [&] { ASSERT_TRUE(menu.editor.Undo()); },
          [&] { ASSERT_TRUE(menu.editor.Redo()); },
          [&] { ASSERT_TRUE(menu.editor.Undo()); },
      };
      for (int i = 0; i < 4; ++i) least[i] = std::min(least[i], seconds(steps[i]));
      ASSERT_EQ(menu.tree.NodeCount(), kItems + 1);
    }
    fill = std::max(fill, 1e-3);
    std::printf("item tree pane, %-14s n=%-6zu filling %8.4f s", shape.name, kItems, fill);
    for (int i = 0; i < 4; ++i) std::printf("  %s %5.2f", gestures[i], least[i] / fill);
    std::printf("\n");
    std::fflush(stdout);
    for (int i = 0; i < 4; ++i)
      EXPECT_LE(least[i] / fill, kTimesTheFillingAtMost) << gestures[i] << " of " << kItems << " items";
  }
}

}  // namespace
}  // namespace zentrix::editor
