#include "editor/ui/property_panel.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/logic/logic_strings.h"
#include "editor/ui/font_dialog.h"
#include "editor/ui/picture_dialog.h"

namespace zentrix::editor {

namespace {

QString Q(const CString& text) {
  return QString::fromStdString(text.str());
}
CString C(const QString& text) {
  return CString(text.toUtf8().constData());
}

// Editor kinds of the descriptors.
constexpr int kEditChoice = 1;
constexpr int kEditColour = 4;
constexpr int kEditFont = 5;
constexpr int kEditPicture = 9;

// A colour line's colour (red in the high byte) as a QColor.
QColor ColourOf(unsigned colour) {
  return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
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
  layout->addWidget(grid_, 1);
  description_ = new QLabel;
  description_->setWordWrap(true);
  description_->setMinimumHeight(48);
  layout->addWidget(description_);
  connect(grid_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    description_->clear();
    for (const auto& [line, shown] : items_)
      if (shown == item) description_->setText(Q(line->descriptor.description));
  });
  logic_.SetListener(this);
  OnGridReloaded();
}

CPropertyPanel::~CPropertyPanel() {
  logic_.SetListener(nullptr);
}

QTreeWidgetItem* CPropertyPanel::ItemOf(const PropertyLine& line) const {
  const auto found = items_.find(&line);
  return found == items_.end() ? nullptr : found->second;
}

void CPropertyPanel::OnGridReloaded() {
  filling_ = true;
  grid_->clear();
  items_.clear();
  for (const auto& group : logic_.Groups()) AddLine(*group, nullptr);
  filling_ = false;
}

void CPropertyPanel::AddLine(PropertyLine& line, QTreeWidgetItem* parent) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(grid_);
  item->setText(0, Q(line.name));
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
    case kEditChoice: {
      auto* box = new QComboBox;
      for (const CString& option : line.options) box->addItem(Q(option));
      connect(box, &QComboBox::textActivated, this, [this, target](const QString& text) {
        if (!filling_) logic_.SetLineText(*target, C(text));
      });
      editor = box;
      break;
    }
    case kEditColour: {
      auto* button = new QPushButton;
      connect(button, &QPushButton::clicked, this, [this, target] { PickColour(*target); });
      editor = button;
      break;
    }
    case kEditFont:
    case kEditPicture: {
      auto* row = new QWidget;
      auto* edit = new QLineEdit;
      auto* browse = new QPushButton("...");
      browse->setFixedWidth(28);
      auto* rowLayout = new QHBoxLayout(row);
      rowLayout->setContentsMargins(0, 0, 0, 0);
      rowLayout->setSpacing(2);
      rowLayout->addWidget(edit, 1);
      rowLayout->addWidget(browse);
      connect(edit, &QLineEdit::editingFinished, this, [this, target, edit] {
        if (!filling_ && C(edit->text()) != target->text) logic_.SetLineText(*target, C(edit->text()));
      });
      const bool font = line.descriptor.editorKind == kEditFont;
      connect(browse, &QPushButton::clicked, this, [this, target, font] {
        if (font)
          BrowseFont(*target);
        else
          BrowsePicture(*target);
      });
      editor = row;
      break;
    }
    default: {
      auto* edit = new QLineEdit;
      connect(edit, &QLineEdit::editingFinished, this, [this, target, edit] {
        if (!filling_ && C(edit->text()) != target->text) logic_.SetLineText(*target, C(edit->text()));
      });
      editor = edit;
      break;
    }
  }
  grid_->setItemWidget(item, 1, editor);
  ShowLine(line);
}

void CPropertyPanel::ShowLine(const PropertyLine& line) {
  QTreeWidgetItem* item = ItemOf(line);
  if (item == nullptr) return;
  QWidget* editor = grid_->itemWidget(item, 1);
  if (editor == nullptr) return;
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
    button->setStyleSheet(QString("background: %1; color: %2;")
                              .arg(colour.name(), colour.lightness() > 128 ? "black" : "white"));
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(Q(line.text));
  } else if (auto* inner = editor->findChild<QLineEdit*>()) {
    inner->setText(Q(line.text));
  }
  filling_ = was;
}

void CPropertyPanel::OnLineChanged(const PropertyLine& line) {
  ShowLine(line);
}

void CPropertyPanel::OnEnsureVisible(const PropertyLine& line) {
  if (QTreeWidgetItem* item = ItemOf(line)) grid_->scrollToItem(item);
}

void CPropertyPanel::PickColour(PropertyLine& line) {
  const QColor chosen = QColorDialog::getColor(ColourOf(line.colour), this);
  if (!chosen.isValid()) return;
  const unsigned colour = (static_cast<unsigned>(chosen.red()) << 16) |
                          (static_cast<unsigned>(chosen.green()) << 8) | static_cast<unsigned>(chosen.blue());
  logic_.SetLineColour(line, colour);
}

void CPropertyPanel::BrowseFont(PropertyLine& line) {
  LogFont initial;
  initial.faceName = line.text.str();
  CFontDialogEx dialog(initial, this);
  if (dialog.exec() != QDialog::Accepted) return;
  LogFont chosen;
  dialog.GetChosenFont(chosen);
  if (!chosen.faceName.empty()) logic_.SetLineText(line, CString(chosen.faceName.c_str()));
}

void CPropertyPanel::BrowsePicture(PropertyLine& line) {
  CFileDlgEx dialog(Q(line.text), this);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  logic_.SetLineText(line, C(dialog.selectedFiles().front()));
}

}  // namespace zentrix::editor
