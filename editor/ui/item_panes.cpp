#include "editor/ui/item_panes.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/ui/item_tree_widget.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_rows.h"
#include "editor/ui/value_boxes.h"
#include "platform/win32/same_ends.h"

namespace zentrix::editor {

namespace {

constexpr int kNodeRole = Qt::UserRole;

// Whether the focus leaves `box` for the box's own menu (as a line edit tells its editing finished).
bool OwnMenuOpens(const QWidget& box, const QFocusEvent& leaving) {
  const QWidget* popup = QApplication::activePopupWidget();
  return leaving.reason() == Qt::PopupFocusReason && popup != nullptr && popup->parentWidget() == &box;
}

// Up to this many rows taken out and put in, a list's rows change one at a time.
constexpr std::size_t kRowsChangedOneByOne = 16;

QString Text(UINT id) {
  return QString::fromStdString(ui::LoadString(id));
}

struct ButtonSpec {
  int id;
  const char* text;
  UINT tip;
};
constexpr ButtonSpec kButtons[] = {
    {kIdAddItem, "Add", kIdsTipAddItem},      {kIdAddSubitem, "Sub", kIdsTipAddSubitem},
    {kIdDeleteItem, "Delete", kIdsTipDelete}, {kIdDeleteAllItems, "Clear", kIdsTipDeleteAll},
    {kIdMoveUp, "Up", kIdsTipMoveUp},         {kIdMoveDown, "Down", kIdsTipMoveDown},
};

}  // namespace

CMenuTreePane::CMenuTreePane(CMenuTreeView& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
  RegisterEditorLogicStrings();
  setObjectName("menuTreePane");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(new QLabel(Text(kIdsTreeHeading)));
  auto* tree = new CItemTreeWidget;
  tree->onTooDeepToOpen = [this] { TellTooDeep(); };
  tree_ = tree;
  tree_->setObjectName("menuTree");
  tree_->setHeaderHidden(true);
  // Every row is one line of text: the view then measures one row, not every row above the one it
  // scrolls to or selects (seconds in a large menu).
  tree_->setUniformRowHeights(true);
  layout->addWidget(tree_, 1);
  auto* grid = new QGridLayout;
  int position = 0;
  for (const ButtonSpec& spec : kButtons) {
    auto* button = new QPushButton(spec.text);
    button->setToolTip(Text(spec.tip));
    button->setObjectName(QString("treeButton%1").arg(spec.id));
    grid->addWidget(button, position / 2, position % 2);
    ++position;
    buttons_.emplace_back(spec.id, button);
    connect(button, &QPushButton::clicked, this, [this, id = spec.id] {
      switch (id) {
        case kIdAddItem:
          logic_.OnAddItem();
          break;
        case kIdAddSubitem:
          logic_.OnAddSubitem();
          break;
        case kIdDeleteItem:
          logic_.OnDeleteItem();
          break;
        case kIdDeleteAllItems:
          logic_.OnDeleteAllItems();
          break;
        case kIdMoveUp:
          logic_.OnMoveUp();
          break;
        case kIdMoveDown:
          logic_.OnMoveDown();
          break;
        default:
          break;
      }
      emit stateChanged();
    });
  }
  layout->addLayout(grid);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (refreshing_ || item == nullptr) return;
    logic_.SelectNode(item->data(0, kNodeRole).toInt());
  });
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (CloseIfTooDeep(*item)) {
      if (!refreshing_) TellTooDeep();
      return;
    }
    if (!refreshing_) logic_.SetExpanded(item->data(0, kNodeRole).toInt(), true);
  });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (!refreshing_) logic_.SetExpanded(item->data(0, kNodeRole).toInt(), false);
  });
  logic_.SetListener(this);
  Refresh();
}

CMenuTreePane::~CMenuTreePane() {
  logic_.SetListener(nullptr);
  refreshing_ = true;
  // The widget would delete its rows one level deeper per level of the menu: they go first.
  if (tree_->topLevelItemCount() > 0) freeing_.Free(std::make_unique<CRowTree>(tree_->takeTopLevelItem(0)));
  DeleteAllRows(*tree_);
}

void CMenuTreePane::TellTooDeep(const QString& text) {
  // The view's "*" tries every row below the current one: the rows at the bound are told once.
  if (!tooDeepText_.isEmpty()) return;
  tooDeepText_ = text;
  QTimer::singleShot(0, this, [this] {
    const QString told = std::exchange(tooDeepText_, QString());
    emit statusMessage(told);
  });
}

QPushButton* CMenuTreePane::Button(int buttonId) const {
  for (const auto& [id, button] : buttons_)
    if (id == buttonId) return button;
  return nullptr;
}

void CMenuTreePane::Refresh() {
  refreshing_ = true;
  // The rows of a large menu are many: they are taken out at once and freed off the UI thread.
  if (tree_->topLevelItemCount() > 0) freeing_.Free(std::make_unique<CRowTree>(tree_->takeTopLevelItem(0)));
  tree_->clear();
  rows_.clear();
  if (logic_.Root() != 0) {
    QTreeWidgetItem* root = MakeRows(logic_.Root(), 0);
    tree_->addTopLevelItem(root);
    ApplyExpansion(tree_->model()->index(0, 0));
  }
  SelectItemOf(logic_.Selected());
  refreshing_ = false;
  UpdateButtons();
}

QTreeWidgetItem* CMenuTreePane::MakeRows(NodeId top, int level) {
  QTreeWidgetItem* made = nullptr;
  // Iterative: a menu may be deep.
  struct Pending {
    NodeId node;
    QTreeWidgetItem* parent;
    int level;
  };
  std::vector<Pending> pending{{top, nullptr, level}};
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    auto* row = new CFolderRow;
    row->setText(0, Shown(logic_.Text(next.node)));
    row->setData(0, kNodeRole, next.node);
    row->setData(0, kRowLevelRole, next.level);
    rows_.insert(next.node, row);
    if (next.parent != nullptr)
      next.parent->addChild(row);
    else
      made = row;
    const auto& children = logic_.Children(next.node);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      pending.push_back({*child, row, next.level + 1});
  }
  return made;
}

void CMenuTreePane::ApplyExpansion(const QModelIndex& top) {
  // Walked by the model's indexes, each made from its parent's: a row asked for its own index
  // searches its parent's list of rows for it, so a list of rows each asked once costs the square
  // of its length (seconds when Undo brings back a menu's 100,000 items).
  const QAbstractItemModel* model = tree_->model();
  std::vector<QModelIndex> pending{top};
  while (!pending.empty()) {
    const QModelIndex index = pending.back();
    pending.pop_back();
    const QTreeWidgetItem* row = tree_->itemFromIndex(index);
    if (row == nullptr) continue;
    const NodeId node = row->data(0, kNodeRole).toInt();
    const bool open = MayOpen(*row) && (node == logic_.Root() || logic_.IsExpanded(node));
    if (tree_->isExpanded(index) != open) tree_->setExpanded(index, open);
    for (int i = row->childCount() - 1; i >= 0; --i) pending.push_back(model->index(i, 0, index));
  }
}

void CMenuTreePane::ForgetRows(QTreeWidgetItem* top) {
  std::vector<QTreeWidgetItem*> pending{top};
  while (!pending.empty()) {
    QTreeWidgetItem* row = pending.back();
    pending.pop_back();
    rows_.remove(row->data(0, kNodeRole).toInt());
    for (int i = 0; i < row->childCount(); ++i) pending.push_back(row->child(i));
  }
}

void CMenuTreePane::SelectItemOf(NodeId node) {
  QTreeWidgetItem* row = rows_.value(node);
  if (row == nullptr) return;
  tree_->setCurrentItem(row);
  // Below a row that may not open (an item added under the deepest open row), the selected item
  // has no row in sight: the user is told why.
  if (row->data(0, kRowLevelRole).toInt() > kMaxOpenLevels) TellTooDeep(SelectionTooDeepText());
}

void CMenuTreePane::UpdateButtons() {
  for (const auto& [id, button] : buttons_) button->setEnabled(logic_.IsButtonEnabled(id));
  if (infoPanel_ != nullptr) infoPanel_->Refresh();
  emit stateChanged();
}

void CMenuTreePane::OnTreeChanged() {
  Refresh();
}

void CMenuTreePane::OnNodeTextChanged(NodeId node) {
  QTreeWidgetItem* row = rows_.value(node);
  if (row == nullptr) return Refresh();
  row->setText(0, Shown(logic_.Text(node)));
  UpdateButtons();
}

namespace {

// Whether the subtrees of the rows of `up` outside [from, to) hold at most `most` rows.
bool KeptRowsAtMost(const QTreeWidgetItem& up, int from, int to, std::size_t most) {
  std::vector<const QTreeWidgetItem*> pending;
  for (int i = 0; i < up.childCount(); ++i)
    if (i < from || i >= to) pending.push_back(up.child(i));
  std::size_t count = 0;
  while (!pending.empty()) {
    if (++count > most) return false;
    const QTreeWidgetItem* row = pending.back();
    pending.pop_back();
    for (int i = 0; i < row->childCount(); ++i) pending.push_back(row->child(i));
  }
  return true;
}

}  // namespace

void CMenuTreePane::OnChildrenChanged(NodeId parent) {
  QTreeWidgetItem* up = rows_.value(parent);
  if (up == nullptr) return Refresh();
  refreshing_ = true;
  const std::vector<NodeId>& nodes = logic_.Children(parent);
  const int wanted = static_cast<int>(nodes.size());
  const int shown = up->childCount();
  // The rows that still show the children at the front and at the back stay; those between are
  // taken out and put back in the logic's order, made for new nodes, deleted for nodes gone.
  const win32::SameEnds ends = win32::CountSameEnds(
      static_cast<std::size_t>(shown), nodes.size(), [&](std::size_t row, std::size_t at) {
        return up->child(static_cast<int>(row))->data(0, kNodeRole).toInt() == nodes[at];
      });
  const int front = static_cast<int>(ends.front);
  const int back = static_cast<int>(ends.back);
  const int end = shown - back;
  // Each row taken out or put in on its own is a signal of the widget's model, with the work of its
  // view, selection and accessibility behind it, and each one put in moves every row behind it.
  // Past a few rows, the whole list is taken out at once and put back at once, the rows kept with
  // the others; those are then opened again as the logic marks them, which walks their subtrees:
  // done while that walk is short beside what the rows that change would cost one at a time.
  const auto changed = static_cast<std::size_t>(end - front + wanted - back - front);
  const bool whole =
      changed > kRowsChangedOneByOne &&
      KeptRowsAtMost(*up, front, end, changed * (kRowsChangedOneByOne + static_cast<std::size_t>(back) / 64));
  QList<QTreeWidgetItem*> all;
  if (whole) all = up->takeChildren();
  QHash<NodeId, QTreeWidgetItem*> taken;
  for (int row = end - 1; row >= front; --row) {
    QTreeWidgetItem* item = whole ? all[row] : up->takeChild(row);
    taken.insert(item->data(0, kNodeRole).toInt(), item);
  }
  QList<QTreeWidgetItem*> middle;
  for (int at = front; at < wanted - back; ++at) {
    const NodeId node = nodes[static_cast<std::size_t>(at)];
    QTreeWidgetItem* row = taken.take(node);
    middle.append(row != nullptr ? row : MakeRows(node, up->data(0, kRowLevelRole).toInt() + 1));
  }
  const int first = whole ? 0 : front;
  if (whole) {
    QList<QTreeWidgetItem*> rows = all.first(front);
    rows.append(middle);
    rows.append(all.sliced(end));
    middle = std::move(rows);
  }
  up->insertChildren(first, middle);
  const QModelIndex upIndex = tree_->indexFromItem(up);
  for (int at = first; at < first + static_cast<int>(middle.size()); ++at)
    ApplyExpansion(tree_->model()->index(at, 0, upIndex));
  if (!taken.isEmpty()) {
    QList<QTreeWidgetItem*> gone = taken.values();
    for (QTreeWidgetItem* row : std::as_const(gone)) ForgetRows(row);
    // Freed off the UI thread, as a refill's rows are.
    freeing_.Free(std::make_unique<CRowTree>(std::move(gone)));
  }
  tree_->setExpanded(upIndex, MayOpen(*up) && (parent == logic_.Root() || logic_.IsExpanded(parent)));
  SelectItemOf(logic_.Selected());
  refreshing_ = false;
  UpdateButtons();
}

void CMenuTreePane::OnSelectionChanged(NodeId node) {
  if (!refreshing_) {
    refreshing_ = true;
    SelectItemOf(node);
    refreshing_ = false;
  }
  UpdateButtons();
}

CInfoPanel::CInfoPanel(CInfoView& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
  RegisterEditorLogicStrings();
  setObjectName("infoPanel");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(new QLabel(Text(kIdsItemPanelHeading)));
  auto* form = new QFormLayout;
  text_ = new CValueBox;
  link_ = new CValueBox;
  target_ = new QComboBox;
  target_->setEditable(true);
  targetBox_ = new CValueBox;
  target_->setLineEdit(targetBox_);
  for (const char* target : CInfoView::SortedTargetList()) target_->addItem(target);
  form->addRow(Text(kIdsLabelText), text_);
  form->addRow(Text(kIdsLabelLink), link_);
  form->addRow(Text(kIdsLabelTarget), target_);
  layout->addLayout(form);
  description_ = new QLabel;
  description_->setTextFormat(Qt::PlainText);
  description_->setWordWrap(true);
  description_->setObjectName("infoDescription");
  layout->addWidget(description_, 1, Qt::AlignTop);
  for (QWidget* box :
       {static_cast<QWidget*>(text_), static_cast<QWidget*>(link_), static_cast<QWidget*>(target_)})
    box->installEventFilter(this);
  // A keystroke only notes that the box was typed in: the whole value goes to the logic once, when
  // it commits (a value of millions of characters was copied twice on every keystroke).
  connect(text_, &QLineEdit::textEdited, this, [this] { textTyped_ = true; });
  connect(link_, &QLineEdit::textEdited, this, [this] { linkTyped_ = true; });
  // The target box's text changes by typing and by a choice from its list alike.
  connect(targetBox_, &QLineEdit::textChanged, this, [this] { targetTyped_ = true; });
  for (CValueBox* box : {text_, link_, targetBox_})
    connect(box, &CValueBox::undoPassedOn, this, &CInfoPanel::undoPassedOn);
  // The logic may outlive the panel (the window's members go before its child widgets).
  logic_.SetTypingHandOver([panel = QPointer<CInfoPanel>(this)] {
    if (panel) panel->HandOverTyping();
  });
  logic_.SetPutBackShown([panel = QPointer<CInfoPanel>(this)](InfoBox box) {
    if (panel) panel->ShowPutBack(box);
  });
  Refresh();
}

void CInfoPanel::HandOverTyping() {
  for (const InfoBox box : {InfoBox::Text, InfoBox::Link, InfoBox::Target}) {
    if (!std::exchange(Typed(box), false)) continue;
    // The logic asks for the typing as it commits it, whatever the road (Enter, leaving the box,
    // the window's Undo and Redo), or as it shows its values anew (Refresh): the box's edits are
    // the document's to undo from then on, as a grid line's are once committed.
    Box(box)->ForgetEdits();
    logic_.OnBoxEdited(box, C(Box(box)->Value()));
  }
}

bool& CInfoPanel::Typed(InfoBox box) {
  return box == InfoBox::Text ? textTyped_ : box == InfoBox::Link ? linkTyped_ : targetTyped_;
}

void CInfoPanel::Refresh() {
  // The logic's boxes are shown: what was typed and not yet handed over is among them.
  HandOverTyping();
  const QSignalBlocker a(text_), b(link_), c(target_), d(targetBox_);
  text_->SetValue(Q(logic_.BoxText(InfoBox::Text)));
  link_->SetValue(Q(logic_.BoxText(InfoBox::Link)));
  targetBox_->SetValue(Q(logic_.BoxText(InfoBox::Target)));
  for (QWidget* box :
       {static_cast<QWidget*>(text_), static_cast<QWidget*>(link_), static_cast<QWidget*>(target_)})
    box->setEnabled(logic_.BoxesEnabled());
  text_->setToolTip(PlainToolTip(Shown(logic_.Tooltip(InfoBox::Text))));
  link_->setToolTip(PlainToolTip(Shown(logic_.Tooltip(InfoBox::Link))));
  description_->setText(Q(logic_.Description()));
}

void CInfoPanel::ShowPutBack(InfoBox box) {
  const QSignalBlocker quiet(Box(box));
  Box(box)->SetValue(Q(logic_.BoxText(box)));
}

CValueBox* CInfoPanel::Box(InfoBox box) const {
  return box == InfoBox::Text ? text_ : box == InfoBox::Link ? link_ : targetBox_;
}

bool CInfoPanel::Commit(InfoBox box) {
  switch (box) {
    case InfoBox::Text:
      return logic_.OnKillFocusText();
    case InfoBox::Link:
      return logic_.OnKillFocusLink();
    case InfoBox::Target:
      return logic_.OnKillFocusTarget();
  }
  return false;
}

bool CInfoPanel::eventFilter(QObject* watched, QEvent* event) {
  const InfoBox box = watched == text_ ? InfoBox::Text : watched == link_ ? InfoBox::Link : InfoBox::Target;
  switch (event->type()) {
    case QEvent::FocusIn:
      logic_.OnSetFocus(box);
      description_->setText(Q(logic_.Description()));
      break;
    case QEvent::FocusOut:
      // Leaving the box commits its value; the box's own menu, which takes the focus while it is
      // open, does not leave it: its Undo acts on the typing not yet committed.
      if (!OwnMenuOpens(*Box(box), *static_cast<QFocusEvent*>(event))) Commit(box);
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool ctrl = key->modifiers() & Qt::ControlModifier;
      int code = key->key();
      if (code == Qt::Key_Return || code == Qt::Key_Enter) code = CInfoView::kKeyEnter;
      const InfoKeyAction action = logic_.RouteKey(box, code, ctrl);
      if (action == InfoKeyAction::Commit) return true;
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zentrix::editor
