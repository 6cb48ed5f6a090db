#include "editor/ui/template_picker.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "editor/resources/editor_strings.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_apply.h"
#include "editor/ui/thumbnail_list.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/win32/path.h"

namespace zentrix::editor {

namespace {

constexpr int kNodeRole = Qt::UserRole;
// A path that names no movie: the picker's player keeps the fallback movie.
constexpr const char* kNoMovie = "...123";

QString Text(UINT id) {
  return QString::fromStdString(ui::LoadString(id));
}

QString NativePath(const CString& path) {
  return QString::fromStdString(win32::ToNativePath(path.str()));
}

}  // namespace

CSelTemplate::CSelTemplate(const CString& programFolder, ITemplateApplyHost* host, QWidget* parent)
    : QWidget(parent), programFolder_(programFolder), host_(host) {
  RegisterEditorShellStrings();
  setObjectName("templatePicker");

  auto* categoryBox = new QGroupBox(Text(kIdsCategory));
  tree_ = new QTreeWidget;
  tree_->setObjectName("categoryTree");
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  (new QVBoxLayout(categoryBox))->addWidget(tree_);

  auto* pictureBox = new QGroupBox(Text(kIdsPictureList));
  auto* filterRow = new QHBoxLayout;
  filterRow->addStretch(1);
  filterRow->addWidget(new QLabel(Text(kIdsShowType)));
  showAll_ = new QRadioButton(Text(kIdsShowAll));
  showHorizontal_ = new QRadioButton(Text(kIdsShowHorizontal));
  showVertical_ = new QRadioButton(Text(kIdsShowVertical));
  for (QRadioButton* button : {showAll_, showHorizontal_, showVertical_}) filterRow->addWidget(button);
  showAll_->setChecked(true);
  list_ = new CImageListCtr;
  list_->setObjectName("thumbnailList");
  auto* pictureLayout = new QVBoxLayout(pictureBox);
  pictureLayout->addLayout(filterRow);
  pictureLayout->addWidget(list_);

  auto* previewBox = new QGroupBox(Text(kIdsPreviewGroup));
  player_ = new flashplayer::FlashPlayerControl;
  player_->setObjectName("pickerPlayer");
  (new QVBoxLayout(previewBox))->addWidget(player_);

  auto* right = new QSplitter(Qt::Vertical);
  right->addWidget(pictureBox);
  right->addWidget(previewBox);
  right->setChildrenCollapsible(false);
  pictureBox->setMinimumHeight(150);
  previewBox->setMinimumHeight(150);
  auto* columns = new QSplitter(Qt::Horizontal);
  columns->addWidget(categoryBox);
  columns->addWidget(right);
  columns->setChildrenCollapsible(false);
  categoryBox->setMinimumWidth(70);
  right->setMinimumWidth(320);
  columns->setStretchFactor(1, 1);
  columns->setSizes({220, 600});

  apply_ = new QPushButton("OK");
  apply_->setObjectName("applyTemplate");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(apply_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(columns, 1);
  layout->addLayout(buttons);

  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshPictureList(); });
  connect(tree_, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { item->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon)); });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
  });
  connect(showAll_, &QRadioButton::clicked, this, [this] { SetFilter(kShowAll); });
  connect(showHorizontal_, &QRadioButton::clicked, this, [this] { SetFilter(kShowHorizontal); });
  connect(showVertical_, &QRadioButton::clicked, this, [this] { SetFilter(kShowVertical); });
  connect(apply_, &QPushButton::clicked, this, [this] { ApplyTemplate(); });
  connect(list_, &CImageListCtr::itemClickedAt, this, [this](int index) { SetCurrentEntry(index); });
  connect(list_, &CImageListCtr::itemDoubleClickedAt, this, [this](int) { ApplyTemplate(); });
  connect(list_, &CImageListCtr::arrowKey, this, [this](int key) { MoveCurrentEntry(key); });
}

CSelTemplate::~CSelTemplate() = default;

bool CSelTemplate::LoadTemplateCatalogue() {
  CTemplateCatalogue catalogue;
  // The catalogue lies in the program folder; the bundled set keeps its copy in the Templates
  // folder, which is read when the program folder has none.
  CString path = programFolder_ + "/Templates.xml";
  const std::string bundled = win32::ToNativePath((programFolder_ + "/Templates/Templates.xml").str());
  if (!std::filesystem::exists(win32::ToNativePath(path.str())) && std::filesystem::exists(bundled))
    path = bundled.c_str();
  if (editor::LoadTemplateCatalogue(path, catalogue) == 0) return false;
  catalogue_ = std::move(catalogue);
  FillTree();
  if (tree_->topLevelItemCount() > 0) {
    tree_->scrollToItem(tree_->topLevelItem(0));
    tree_->setCurrentItem(tree_->topLevelItem(0));
  }
  return true;
}

void CSelTemplate::FillTree() {
  const QSignalBlocker block(tree_);
  tree_->clear();
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  // Iterative walk: the catalogue may nest to any depth.
  std::vector<std::pair<const CatalogueNode*, QTreeWidgetItem*>> pending;
  for (const CatalogueNode* node : catalogue_.TopLevel()) pending.emplace_back(node, nullptr);
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty()) {
    auto [node, parent] = pending.back();
    pending.pop_back();
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, QString::fromStdString(node->name.str()));
    item->setIcon(0, closed);
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
      pending.emplace_back(*child, item);
  }
}

const CatalogueNode* CSelTemplate::SelectedNode() const {
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  if (selected.isEmpty()) return nullptr;
  return reinterpret_cast<const CatalogueNode*>(selected.front()->data(0, kNodeRole).value<quintptr>());
}

void CSelTemplate::SelectNode(const CatalogueNode* node) {
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    if (reinterpret_cast<const CatalogueNode*>((*it)->data(0, kNodeRole).value<quintptr>()) == node) {
      tree_->setCurrentItem(*it);
      return;
    }
  }
  tree_->clearSelection();
}

void CSelTemplate::RefreshPictureList() {
  entries_.clear();
  list_->clear();
  current_ = -1;
  list_->setUpdatesEnabled(false);
  // A picture that cannot be loaded adds no item and no entry.
  for (const TemplateEntry& entry : CollectTemplateEntries(SelectedNode(), filter_)) {
    const int before = list_->count();
    list_->InsertThumbnail(NativePath(TemplatesFilePath(programFolder_, entry.picturePath)), -1);
    if (list_->count() > before) entries_.push_back(entry);
  }
  list_->setUpdatesEnabled(true);
  list_->ClearItemStates();
  SetCurrentEntry(entries_.empty() ? -1 : 0);
}

void CSelTemplate::SetFilter(int filter) {
  PlayTemplateMovie(kFallbackMovie);
  filter_ = filter;
  const QSignalBlocker a(showAll_), b(showHorizontal_), c(showVertical_);
  showAll_->setChecked(filter == kShowAll);
  showHorizontal_->setChecked(filter == kShowHorizontal);
  showVertical_->setChecked(filter == kShowVertical);
  RefreshPictureList();
}

void CSelTemplate::SetCurrentEntry(int index) {
  list_->ClearItemStates();
  if (index < 0 || index >= static_cast<int>(entries_.size())) {
    current_ = -1;
    PlayTemplateMovie(kNoMovie);
    return;
  }
  current_ = index;
  list_->MarkItem(index);
  PlayTemplateMovie(
      NativePath(TemplatesFilePath(programFolder_, entries_[static_cast<std::size_t>(index)].moviePath)));
}

void CSelTemplate::MoveCurrentEntry(int key) {
  EntryMove move = EntryMove::left;
  switch (key) {
    case Qt::Key_Left:
      move = EntryMove::left;
      break;
    case Qt::Key_Right:
      move = EntryMove::right;
      break;
    case Qt::Key_Up:
      move = EntryMove::up;
      break;
    case Qt::Key_Down:
      move = EntryMove::down;
      break;
    default:
      return;
  }
  const int count = static_cast<int>(entries_.size());
  const int row = RowLength(list_->viewport()->width(), list_->CellWidth());
  const int next = editor::MoveCurrentEntry(current_, count, row, move);
  if (next != current_) SetCurrentEntry(next);
}

void CSelTemplate::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    OpenHelpTopic(this, kTopicSelectStyles);
    return;
  }
  QWidget::keyPressEvent(event);
}

void CSelTemplate::PlayTemplateMovie(const QString& path) {
  playedMovie_ = path;
  player_->SetBackgroundColor(-1);
  player_->SetMovie(kFallbackMovie);
  player_->SetMovie(path);
}

bool CSelTemplate::ApplyTemplate() {
  if (host_ == nullptr) return false;
  const TemplateEntry* entry = current_ >= 0 && current_ < static_cast<int>(entries_.size())
                                   ? &entries_[static_cast<std::size_t>(current_)]
                                   : nullptr;
  return ApplyTemplateEntry(entry, applyWithoutAsking_, programFolder_, *host_);
}

}  // namespace zentrix::editor
