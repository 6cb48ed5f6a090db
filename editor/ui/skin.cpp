/*
 * Builds the editor's blue skin as one Qt style sheet covering the main window, dialogs, menus,
 * toolbar, status bar, splitter handles, tabs, group boxes, input widgets and push buttons.
 */
#include "editor/ui/skin.h"

namespace zentrix::editor {

// The splitter bars are (141, 178, 227) framed with (223, 237, 255); panes and bars in the same blues.
QString NormalBlueStyleSheet() {
  // QStringLiteral builds the QString from the raw literal at compile time, and the text is fixed.
  // Splitter handles are 5 pixels across the way they move. The combo box rules also name its
  // popup view, so the list uses the same selection colours. Buttons turn yellow on hover and grey
  // when disabled.
  return QStringLiteral(R"(
QMainWindow, QDialog { background: #dfedff; }
QMenuBar { background: #c4daf7; border-bottom: 1px solid #8db2e3; }
QMenuBar::item:selected { background: #ffe8a6; }
QMenu { background: #fafcff; border: 1px solid #8db2e3; }
QMenu::item:selected { background: #ffe8a6; color: black; }
QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3efff, stop:1 #b1d0f5);
           border-bottom: 1px solid #8db2e3; spacing: 3px; }
QStatusBar { background: #c4daf7; border-top: 1px solid #8db2e3; }
QSplitter::handle { background: #8db2e3; border: 1px solid #dfedff; }
QSplitter::handle:horizontal { width: 5px; }
QSplitter::handle:vertical { height: 5px; }
QTabWidget::pane { border: 1px solid #8db2e3; background: white; }
QTabBar::tab { background: #c4daf7; border: 1px solid #8db2e3; padding: 4px 12px; }
QTabBar::tab:selected { background: white; border-bottom-color: white; }
QGroupBox { border: 1px solid #8db2e3; margin-top: 14px; background: #f4f8fe; }
QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 3px; color: #0a0b93; }
QTreeWidget, QListWidget, QLineEdit, QComboBox { background: white; border: 1px solid #8db2e3; }
QComboBox, QComboBox QAbstractItemView { color: black; selection-background-color: #ffe8a6;
                                         selection-color: black; }
QComboBox QAbstractItemView { background: white; border: 1px solid #8db2e3; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fafcff, stop:1 #c4daf7);
              border: 1px solid #6f97cc; border-radius: 3px; padding: 3px 10px; }
QPushButton:hover { background: #ffe8a6; }
QPushButton:disabled { color: #8a97a8; background: #e8eef6; border-color: #b7c7dc; }
)");
}

}  // namespace zentrix::editor
