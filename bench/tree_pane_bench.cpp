// The item tree pane over a large menu, timed on the UI thread (offscreen Qt): one text edit typed
// in the Text box and committed with Enter, one selection change made in the tree, one each of add,
// delete, move up and move down, the undo or redo of some of them, and delete all, each with the
// events it leaves (the shown pane's layout and paint). Wall time per operation (median and 95th
// percentile) and the UI thread's CPU time per operation, at 10,000 and 100,000 items (a tenth of
// them top-level items, each with nine subitems; every tenth top-level item open). The times hold
// the logic's part too (the edit road's undo entry).
//
//   QT_QPA_PLATFORM=offscreen tree_pane_bench [--rounds N] [--items N] [--only "add item"]
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/tests/logic_fixture.h"
#include "editor/ui/item_panes.h"
#include "platform/ui/message_box.h"

namespace {

using namespace zentrix::editor;
using Clock = std::chrono::steady_clock;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Every question (delete, delete all) is answered OK.
class AnswerOk : public zentrix::ui::MessageBoxResponder {
 public:
  int Respond(const zentrix::ui::MessageBoxRequest&) override { return IDOK; }
};

struct Times {
  std::vector<double> wall;
  std::vector<double> cpu;
};

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

// A tenth of the items top-level, each with nine subitems.
std::vector<std::string> MenuOf(int items) {
  std::vector<std::string> entries;
  entries.reserve(static_cast<std::size_t>(items));
  for (int top = 0; top < items / 10; ++top) {
    const std::string name = "Item " + std::to_string(top);
    entries.push_back(name);
    for (int sub = 0; sub < 9; ++sub) entries.push_back(name + "/Sub " + std::to_string(sub));
  }
  return entries;
}

void RunSize(int items, int rounds, const std::string& only) {
  testing::RecordingHost host;
  host.ReplaceMenuData(testing::MakeMenu(MenuOf(items)));
  CMenuEditor editor{host};
  editor.StartHistory();
  CInfoView info;
  CMenuTreeView tree{editor, &info};
  tree.RebuildTree(host.MenuData());
  CMenuTreePane pane(tree);
  CInfoPanel panel(info);
  pane.SetInfoPanel(&panel);
  pane.resize(300, 600);
  pane.show();
  const std::vector<NodeId> tops = tree.Children(tree.Root());
  for (std::size_t i = 0; i < tops.size(); i += 10) tree.SetExpanded(tops[i], true);
  const auto start = Clock::now();
  pane.Refresh();
  std::printf("items %d: pane filled in %.1f ms\n", items,
              std::chrono::duration<double, std::milli>(Clock::now() - start).count());

  // The row of a node: the bench's menu has top-level items and subitems only.
  const auto rowOf = [&](NodeId node) -> QTreeWidgetItem* {
    QTreeWidgetItem* root = pane.Tree()->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
      QTreeWidgetItem* top = root->child(i);
      if (top->data(0, Qt::UserRole).toInt() == node) return top;
      for (int j = 0; j < top->childCount(); ++j)
        if (top->child(j)->data(0, Qt::UserRole).toInt() == node) return top->child(j);
    }
    return nullptr;
  };
  // A top-level item near the middle.
  const auto middle = [&] { return tree.Children(tree.Root())[tree.Children(tree.Root()).size() / 2]; };
  const auto select = [&](NodeId node) { pane.Tree()->setCurrentItem(rowOf(node)); };
  QTreeWidgetItem* next = nullptr;

  struct Operation {
    const char* name;
    std::function<void()> prepare;  // untimed
    std::function<void()> run;      // timed
  };
  int edits = 0;
  const std::vector<Operation> operations = {
      {"text edit (type, Enter)", [&] { select(middle()); },
       [&] {
         QTest::keyClicks(panel.TextBox(), QString::number(edits++ % 10));
         QTest::keyClick(panel.TextBox(), Qt::Key_Return);
       }},
      {"select an item",
       [&] {
         const auto& siblings = tree.Children(tree.Root());
         next = rowOf(siblings[siblings.size() / 2 + static_cast<std::size_t>(edits++ % 7)]);
       },
       [&] { pane.Tree()->setCurrentItem(next); }},
      {"add item", [&] { select(middle()); }, [&] { pane.Button(kIdAddItem)->click(); }},
      {"delete item", [&] { select(middle()); }, [&] { pane.Button(kIdDeleteItem)->click(); }},
      {"move up", [&] { select(middle()); }, [&] { pane.Button(kIdMoveUp)->click(); }},
      {"move down", [&] { select(middle()); }, [&] { pane.Button(kIdMoveDown)->click(); }},
      {"add subitem", [&] { select(tree.Children(middle())[4]); },
       [&] { pane.Button(kIdAddSubitem)->click(); }},
      {"undo a text edit",
       [&] {
         select(middle());
         QTest::keyClicks(panel.TextBox(), QString::number(edits++ % 10));
         QTest::keyClick(panel.TextBox(), Qt::Key_Return);
       },
       [&] { editor.Undo(); }},
      {"redo a text edit",
       [&] {
         select(middle());
         QTest::keyClicks(panel.TextBox(), QString::number(edits++ % 10));
         QTest::keyClick(panel.TextBox(), Qt::Key_Return);
         editor.Undo();
       },
       [&] { editor.Redo(); }},
      {"undo add item",
       [&] {
         select(middle());
         pane.Button(kIdAddItem)->click();
       },
       [&] { editor.Undo(); }},
      {"undo move up",
       [&] {
         select(middle());
         pane.Button(kIdMoveUp)->click();
       },
       [&] { editor.Undo(); }},
      // Each round after the first starts from the menu the last one emptied, brought back by an
      // untimed undo.
      {"delete all",
       [&] {
         if (tree.Children(tree.Root()).empty()) editor.Undo();
         select(middle());
       },
       [&] { pane.Button(kIdDeleteAllItems)->click(); }},
  };
  for (const Operation& operation : operations) {
    if (!only.empty() && only != operation.name) continue;
    Times times;
    for (int round = 0; round < rounds; ++round) {
      operation.prepare();
      QApplication::processEvents();
      host.TakeCalls();
      const auto wall = Clock::now();
      const double cpu = ThreadCpuMs();
      operation.run();
      QApplication::processEvents();  // the view's layout and paint that the change asked for
      times.cpu.push_back(ThreadCpuMs() - cpu);
      times.wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - wall).count());
    }
    std::printf("items %d  %-26s wall median %8.2f ms  p95 %8.2f ms  cpu median %8.2f ms\n", items,
                operation.name, Percentile(times.wall, 0.5), Percentile(times.wall, 0.95),
                Percentile(times.cpu, 0.5));
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  std::vector<int> sizes = {10000, 100000};
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--items") == 0) sizes = {std::max(10, std::atoi(argv[i + 1]))};
    if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
  }
  QApplication app(argc, argv);
  RegisterEditorLogicStrings();
  AnswerOk answers;
  zentrix::ui::SetMessageBoxResponder(&answers);
  for (int items : sizes) RunSize(items, rounds, only);
  zentrix::ui::SetMessageBoxResponder(nullptr);
  return 0;
}
