// The template picker over the deepest catalogue the reader accepts (offscreen): its tree holds a
// row for every level, and the picker's end frees those rows without a recursion on the depth,
// which no stack holds there; and it opens no more levels than the view's layout can recurse over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "editor/tests/catalogue_shapes.h"
#include "editor/ui/template_picker.h"
#include "editor/ui/tree_rows.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

// The picker over a catalogue nested `depth` deep, shown, its catalogue read.
std::unique_ptr<CSelTemplate> PickerOver(std::size_t depth) {
  const auto folder = zentrix::testing::OutputDir();
  std::ofstream(folder / "Templates.xml", std::ios::binary | std::ios::trunc)
      << testing::NestedCatalogue(depth);
  auto picker = std::make_unique<CSelTemplate>(CString(folder.string()), nullptr);
  picker->resize(640, 480);
  picker->show();
  EXPECT_TRUE(picker->LoadTemplateCatalogue());
  QApplication::processEvents();
  return picker;
}

TEST(TemplatePickerDepth, TheDeepestCatalogueFillsAndFreesThePickersTree) {
  const std::size_t depth = testing::DeepestCatalogueNesting();
  ui::ScriptedResponder boxes;  // the deep template's folder is missing: told once
  std::unique_ptr<CSelTemplate> picker = PickerOver(depth);
  // A row per category, and the template's below the innermost.
  std::size_t rows = 0;
  const QTreeWidgetItem* row = picker->Tree()->topLevelItem(0);
  for (; row->childCount() > 0; row = row->child(0)) ++rows;
  EXPECT_EQ(rows, depth);
  EXPECT_EQ(row->text(0), "Deep");
  picker.reset();
}

// "*" on the top category opens every row below it, down to the bound: the view's layout, one
// call per open level, stays shallow. (A few times the bound deep: the rows below it are closed
// again one by one, as at any depth.)
TEST(TemplatePickerDepth, RowsOpenNoDeeperThanTheBound) {
  ui::ScriptedResponder boxes;
  std::unique_ptr<CSelTemplate> picker = PickerOver(5 * kMaxOpenLevels);
  QTreeWidget* tree = picker->Tree();
  tree->setCurrentItem(tree->topLevelItem(0));
  QKeyEvent openAll(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, "*");
  QApplication::sendEvent(tree, &openAll);
  QApplication::processEvents();
  tree->viewport()->repaint();
  const QTreeWidgetItem* lastOpen = tree->topLevelItem(0);
  for (int level = 0; level < kMaxOpenLevels - 1; ++level) lastOpen = lastOpen->child(0);
  EXPECT_TRUE(lastOpen->isExpanded());
  EXPECT_FALSE(lastOpen->child(0)->isExpanded());
}

}  // namespace
}  // namespace zentrix::editor
