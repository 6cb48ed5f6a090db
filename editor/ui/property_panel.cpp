#include "editor/ui/property_panel.h"

#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "editor/logic/logic_strings.h"
#include "editor/ui/colour_popup.h"
#include "editor/ui/elided_text.h"
#include "editor/ui/font_dialog.h"
#include "editor/ui/picture_dialog.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/value_boxes.h"

namespace zentrix::editor {

namespace {

// The narrowest the two columns get while the bar is dragged or the names are fitted.
constexpr int kMinNameWidth = 20;
constexpr int kMinValueWidth = 80;
// How far from the bar between the columns the pointer may be to drag it.
constexpr int kBarGrip = 4;

// The virtual key of a key press as the grid's key filter knows them: backslash 0xDC, grave
// accent 0xC0; any other key keeps its Qt code (which never equals those two).
int VirtualKeyOf(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Backslash:
      return 0xDC;
    case Qt::Key_QuoteLeft:
      return 0xC0;
    default:
      return key.key() == 0xDC || key.key() == 0xC0 ? 0 : key.key();
  }
}

// The value box of a text line's editor: the editor itself, or the path's box in a picture line's row.
CValueBox* TextBoxOf(QWidget& editor) {
  auto* box = qobject_cast<CValueBox*>(&editor);
  return box != nullptr ? box : editor.findChild<CValueBox*>();
}

}  // namespace

CPropertyPanel::CPropertyPanel(CPropertyView& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
  RegisterEditorLogicStrings();
  setObjectName("propertyPanel");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(new QLabel(QString::fromStdString(ui::LoadString(kIdsPropertyPanelHeading))));
  grid_ = new QTreeWidget;
  grid_->setObjectName("propertyGrid");
  grid_->setColumnCount(2);
  grid_->setHeaderHidden(true);
  grid_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  grid_->header()->setStretchLastSection(true);
  grid_->setColumnWidth(0, 120);
  grid_->setRootIsDecorated(true);
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);
  grid_->viewport()->setMouseTracking(true);
  layout->addWidget(grid_, 1);
  description_ = new QLabel;
  // A template's texts, shown as written.
  description_->setTextFormat(Qt::PlainText);
  description_->setObjectName("propertyDescription");
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  description_->setMinimumHeight(48);
  layout->addWidget(description_);
  connect(grid_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    const PropertyLine* line = LineOfItem(item);
    description_->setText(line ? Q(line->descriptor.description) : QString());
  });
  logic_.SetListener(this);
  logic_.SetTypingHandOver([this] { HandOverTyping(); });
  OnGridReloaded();
}

CPropertyPanel::~CPropertyPanel() {
  logic_.SetListener(nullptr);
  logic_.SetTypingHandOver(nullptr);
  // The grid goes first, while the panel is whole: its editors send their last signals and events
  // as they go, and nothing of them reaches the logic any more.
  filling_ = true;
  ReleaseEditors();
  grid_->viewport()->removeEventFilter(this);
  grid_->removeEventFilter(this);
  editorItems_.clear();
  typed_.clear();
  items_.clear();
  delete grid_;
  grid_ = nullptr;
}

QTreeWidgetItem* CPropertyPanel::ItemOf(const PropertyLine& line) const {
  const auto found = items_.find(&line);
  return found == items_.end() ? nullptr : found->second;
}

QWidget* CPropertyPanel::EditorOf(const PropertyLine& line) const {
  QTreeWidgetItem* item = ItemOf(line);
  return item ? grid_->itemWidget(item, 1) : nullptr;
}

const PropertyLine* CPropertyPanel::LineOfItem(const QTreeWidgetItem* item) const {
  if (item == nullptr) return nullptr;
  for (const auto& [line, shown] : items_)
    if (shown == item) return line;
  return nullptr;
}

void CPropertyPanel::ReleaseEditors() {
  for (const auto& [object, item] : editorItems_) {
    auto* editor = const_cast<QObject*>(object);
    editor->removeEventFilter(this);
    QObject::disconnect(editor, nullptr, this, nullptr);
  }
  editorItems_.clear();
}

void CPropertyPanel::OnGridReloaded() {
  ++reloads_;
  filling_ = true;
  // The grid deletes its old editors later: until then they must neither reach the lines they
  // showed, which are gone, nor the panel.
  ReleaseEditors();
  typed_.clear();
  grid_->clear();
  items_.clear();
  description_->clear();
  for (const auto& group : logic_.Grid().Groups()) AddLine(*group, nullptr);
  filling_ = false;
  FitNameColumn();
}

int CPropertyPanel::CaptionColumnWidth() const {
  const QFontMetrics metrics(grid_->font());
  int widest = 0;
  for (const auto& [line, item] : items_) {
    if (line->kind != PropertyLine::Kind::Value) continue;
    int depth = 1;
    for (const QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) ++depth;
    widest = std::max(widest, depth * grid_->indentation() + metrics.horizontalAdvance(item->text(0)));
  }
  // The item's own margins on both sides of its text.
  return widest + 2 * grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
}

void CPropertyPanel::FitNameColumn() {
  if (userSized_ || items_.empty()) return;
  const int room = grid_->viewport()->width() - kMinValueWidth;
  grid_->setColumnWidth(0, std::max(kMinNameWidth, std::min(CaptionColumnWidth(), room)));
}

void CPropertyPanel::SetNameColumnWidth(int width) {
  const int most = std::max(kMinNameWidth, grid_->viewport()->width() - kMinNameWidth);
  grid_->setColumnWidth(0, std::clamp(width, kMinNameWidth, most));
  userSized_ = true;
}

void CPropertyPanel::WatchEditor(QWidget* editor, QTreeWidgetItem* item) {
  editor->installEventFilter(this);
  editorItems_[editor] = item;
  for (QWidget* child : editor->findChildren<QWidget*>()) {
    child->installEventFilter(this);
    editorItems_[child] = item;
  }
}

bool CPropertyPanel::DragBar(QEvent* event) {
  const int bar = grid_->columnWidth(0) - grid_->header()->offset();
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const int x = static_cast<int>(mouse->position().x());
      if (dragging_) {
        SetNameColumnWidth(x + grid_->header()->offset());
        return true;
      }
      if (std::abs(x - bar) <= kBarGrip)
        grid_->viewport()->setCursor(Qt::SplitHCursor);
      else
        grid_->viewport()->unsetCursor();
      return false;
    }
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton ||
          std::abs(static_cast<int>(mouse->position().x()) - bar) > kBarGrip)
        return false;
      dragging_ = true;
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!dragging_) return false;
      dragging_ = false;
      return true;
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (std::abs(static_cast<int>(mouse->position().x()) - bar) > kBarGrip) return false;
      userSized_ = false;
      FitNameColumn();
      return true;
    }
    case QEvent::Resize:
      FitNameColumn();
      return false;
    default:
      return false;
  }
}

bool CPropertyPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport()) return DragBar(event) || QWidget::eventFilter(watched, event);
  const auto editor = editorItems_.find(watched);
  if (event->type() == QEvent::FocusIn && editor != editorItems_.end()) {
    // Working in a line's editor makes the line current: the description follows it.
    grid_->setCurrentItem(editor->second);
  } else if (event->type() == QEvent::KeyPress && (watched == grid_ || editor != editorItems_.end())) {
    const PropertyLine* selected =
        LineOfItem(editor != editorItems_.end() ? editor->second : grid_->currentItem());
    if (logic_.Grid().SwallowsKey(selected, VirtualKeyOf(*static_cast<QKeyEvent*>(event)))) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CPropertyPanel::AddLine(PropertyLine& line, QTreeWidgetItem* parent) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(grid_);
  item->setText(0, Q(line.name));
  item->setToolTip(0, PlainToolTip(Q(line.descriptor.description)));
  items_[&line] = item;
  if (line.kind != PropertyLine::Kind::Value) {
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    item->setFirstColumnSpanned(true);
    for (auto& child : line.children) AddLine(*child, item);
    item->setExpanded(line.expanded);
    return;
  }
  PropertyLine* target = &line;
  QWidget* editor = nullptr;
  switch (line.descriptor.editorKind) {
    case menu::kEditorChoice: {
      auto* box = new QComboBox;
      for (const CString& option : line.options) box->addItem(Q(option));
      connect(box, &QComboBox::textActivated, this, [this, target](const QString& text) {
        if (!filling_) logic_.SetLineText(*target, C(text));
      });
      editor = box;
      break;
    }
    case menu::kEditorColor: {
      auto* button = new QPushButton;
      connect(button, &QPushButton::clicked, this, [this, target] { PickColour(*target); });
      editor = button;
      break;
    }
    case menu::kEditorFont:
    case menu::kEditorPicture: {
      const bool font = line.descriptor.editorKind == menu::kEditorFont;
      auto* row = new QWidget;
      // A face is chosen in the font dialog: its name is shown, whole or cut with an ellipsis. A
      // picture's path may be typed as well.
      QWidget* value = nullptr;
      if (font)
        value = new CElidedText;
      else
        value = MakeTextEdit(line);
      auto* browse = new QPushButton("...");
      browse->setObjectName("browseButton");
      // Narrow, yet with room for its text inside whatever padding the skin gives buttons.
      browse->setStyleSheet("QPushButton#browseButton { padding: 0px 3px; }");
      browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(browse->text()) + 16);
      auto* rowLayout = new QHBoxLayout(row);
      rowLayout->setContentsMargins(0, 0, 0, 0);
      rowLayout->setSpacing(2);
      rowLayout->addWidget(value, 1);
      rowLayout->addWidget(browse);
      connect(browse, &QPushButton::clicked, this, [this, target, font] {
        if (font)
          BrowseFont(*target);
        else
          BrowsePicture(*target);
      });
      editor = row;
      break;
    }
    default:
      editor = MakeTextEdit(line);
      break;
  }
  editor->setToolTip(PlainToolTip(Q(line.descriptor.description)));
  grid_->setItemWidget(item, 1, editor);
  // The row is as tall as its editor, so that the editor shows its text whole.
  item->setSizeHint(1, QSize(0, editor->sizeHint().height()));
  WatchEditor(editor, item);
  ShowLine(line);
}

CValueBox* CPropertyPanel::MakeTextEdit(PropertyLine& line) {
  auto* edit = new CValueBox;
  PropertyLine* target = &line;
  // A keystroke only notes that the box was typed in: the whole value goes to the line once, when
  // it commits.
  connect(edit, &QLineEdit::textEdited, this, [this, target, edit] {
    if (!filling_) typed_[edit] = target;
  });
  connect(edit, &QLineEdit::editingFinished, this, [this, target, edit] { CommitBox(*target, *edit); });
  connect(edit, &CValueBox::undoPassedOn, this, &CPropertyPanel::undoPassedOn);
  return edit;
}

void CPropertyPanel::CommitBox(PropertyLine& line, CValueBox& box) {
  typed_.erase(&box);
  if (filling_) return;
  // What was typed is the document's to undo from then on.
  box.ForgetEdits();
  const CString value = C(box.Value());
  if (value != line.text) logic_.SetLineText(line, value);
}

void CPropertyPanel::HandOverTyping() {
  // Taken one at a time: a commit may show lines anew.
  while (!typed_.empty()) {
    const auto [box, line] = *typed_.begin();
    CommitBox(*line, *box);
  }
}

void CPropertyPanel::ShowLine(const PropertyLine& line) {
  QTreeWidgetItem* item = ItemOf(line);
  if (item == nullptr) return;
  QWidget* editor = grid_->itemWidget(item, 1);
  if (editor == nullptr) {
    // A group: disabled with every line in it.
    item->setDisabled(!line.enabled);
    return;
  }
  const bool was = filling_;
  filling_ = true;
  editor->setEnabled(line.enabled);
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    box->setCurrentText(Q(line.text));
    const int index = box->findText(Q(line.text));
    if (index >= 0) box->setCurrentIndex(index);
  } else if (auto* button = qobject_cast<QPushButton*>(editor)) {
    const QColor colour = ColourOf(line.colour);
    button->setText(Q(line.text));
    button->setStyleSheet(QString("QPushButton { background: %1; color: %2; border: 1px solid #808080; }")
                              .arg(colour.name(), ReadableTextColour(colour).name()));
  } else if (auto* shown = editor->findChild<CElidedText*>()) {
    shown->SetText(Q(line.text));
  } else if (CValueBox* box = TextBoxOf(*editor)) {
    // The line's value replaces what was typed.
    box->SetValue(Q(line.text));
    typed_.erase(box);
  }
  filling_ = was;
}

void CPropertyPanel::OnLineChanged(const PropertyLine& line) {
  ShowLine(line);
}

void CPropertyPanel::OnEnsureVisible(const PropertyLine& line) {
  QTreeWidgetItem* item = ItemOf(line);
  if (item == nullptr) return;
  // A line inside a collapsed group stays folded away: the grid scrolls to the outermost
  // collapsed group that holds it (scrolling to the line itself would expand its groups).
  for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent())
    if (!up->isExpanded()) item = up;
  grid_->scrollToItem(item);
}

void CPropertyPanel::PickColour(PropertyLine& line) {
  QWidget* button = EditorOf(line);
  auto* popup = new CColourPopup(line.colour, this);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  PropertyLine* target = &line;
  // A menu loaded while the palette is open takes the line away: the colour is dropped then.
  const unsigned reloads = reloads_;
  connect(popup, &CColourPopup::colourChosen, this, [this, target, reloads](unsigned colour) {
    if (reloads_ == reloads) logic_.SetLineColour(*target, colour);
  });
  popup->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

void CPropertyPanel::BrowseFont(PropertyLine& line) {
  auto* font = dynamic_cast<CPropertyFontGridEx*>(&line);
  if (font == nullptr) return;
  // The dialog runs its own event loop: a menu loaded meanwhile takes the line away, and nothing
  // may touch it then.
  const unsigned reloads = reloads_;
  font->OnClickButton([this, reloads](const LogFont& current) -> std::optional<LogFont> {
    CFontDialogEx dialog(current, this);
    if (dialog.exec() != QDialog::Accepted || reloads_ != reloads) return std::nullopt;
    LogFont chosen;
    dialog.GetChosenFont(chosen);
    return chosen;
  });
  // The font line has no editor of its own: the grid takes the focus back.
  if (reloads_ == reloads) grid_->setFocus();
}

void CPropertyPanel::BrowsePicture(PropertyLine& line) {
  auto* file = dynamic_cast<CPropertyFileGridEx*>(&line);
  if (file == nullptr) return;
  const unsigned reloads = reloads_;
  file->OnClickButton([this, reloads](const CString& current) -> std::optional<CString> {
    CFileDlgEx dialog(Q(current), this);
    if (dialog.exec() != QDialog::Accepted || reloads_ != reloads || dialog.ChosenFile().isEmpty())
      return std::nullopt;
    return C(dialog.ChosenFile());
  });
  // The path's box takes the focus back.
  if (reloads_ != reloads) return;
  QWidget* row = EditorOf(line);
  if (auto* edit = row ? row->findChild<QLineEdit*>() : nullptr)
    edit->setFocus();
  else
    grid_->setFocus();
}

}  // namespace zentrix::editor
