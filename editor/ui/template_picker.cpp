#include "editor/ui/template_picker.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <filesystem>

#include "editor/catalogue/template_links.h"
#include "editor/commands/frame_strings.h"
#include "editor/resources/editor_strings.h"
#include "editor/ui/help_viewer.h"
#include "editor/ui/picker_layout.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/slow_movie.h"
#include "editor/ui/splitter_bar.h"
#include "editor/ui/template_apply.h"
#include "editor/ui/thumbnail_list.h"
#include "editor/ui/tree_rows.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/movie_file_check.h"
#include "platform/flashplayer/player_files.h"
#include "platform/flashplayer/player_properties.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "platform/win32/path.h"

namespace zentrix::editor {

namespace {

constexpr int kPickerNodeRole = Qt::UserRole;
// A path that names no movie: the picker's player keeps the fallback movie.
constexpr const char* kNoMovie = "...123";

QString PickerText(UINT id) {
  return QString::fromStdString(ui::LoadString(id));
}

QString NativePath(const CString& path) {
  return QString::fromStdString(path.str());
}

}  // namespace

CSelTemplate::CSelTemplate(const CString& programFolder, ITemplateApplyHost* host, QWidget* parent,
                           const PlayerMaker& makePlayer)
    : QWidget(parent), programFolder_(programFolder), host_(host) {
  RegisterEditorShellStrings();
  setObjectName("templatePicker");

  // Every control is a child of the page; LayoutControls places them from the two bar positions.
  categoryBox_ = new QGroupBox(PickerText(kIdsCategory), this);
  pictureBox_ = new QGroupBox(PickerText(kIdsPictureList), this);
  previewBox_ = new QGroupBox(PickerText(kIdsPreviewGroup), this);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName("categoryTree");
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  showType_ = new QLabel(PickerText(kIdsShowType), this);
  showAll_ = new QRadioButton(PickerText(kIdsShowAll), this);
  showHorizontal_ = new QRadioButton(PickerText(kIdsShowHorizontal), this);
  showVertical_ = new QRadioButton(PickerText(kIdsShowVertical), this);
  showAll_->setChecked(true);
  list_ = new CImageListCtr(this);
  list_->setObjectName("thumbnailList");
  player_ = makePlayer
                ? makePlayer(this).release()
                : flashplayer::CreatePlayerControl(this, flashplayer::FlashPlayerControl::PageStart::kLater)
                      .release();
  player_->setObjectName("pickerPlayer");
  movieNotice_ = new QLabel(this);
  movieNotice_->setObjectName("pickerMovieNotice");
  movieNotice_->setAlignment(Qt::AlignCenter);
  movieNotice_->setWordWrap(true);
  movieNotice_->setStyleSheet("QLabel { background: #ffffff; color: #404040; }");
  movieNotice_->hide();
  connect(player_, &flashplayer::FlashPlayerControl::movieFailed, this,
          [this](const QString&, const QString& problem) {
            slowTold_ = false;
            if (tellMovieFailure_) ShowMovieNotice(problem);
          });
  // A template's movie late to show (the player held up) is told being prepared over the blank
  // player until it is on show.
  slow_ = std::make_unique<CSlowMovieWatch>(player_, [this] {
    slowTold_ = true;
    ShowNotice(kPreviewComing);
  });
  connect(player_, &flashplayer::FlashPlayerControl::movieShown, this, [this] {
    if (!slowTold_) return;
    slowTold_ = false;
    movieNotice_->hide();
  });
  pictureNotice_ = new QLabel(this);
  pictureNotice_->setObjectName("pickerPictureNotice");
  pictureNotice_->setWordWrap(true);
  pictureNotice_->setStyleSheet("QLabel { background: #ffffe0; color: #404040; }");
  pictureNotice_->hide();
  apply_ = new QPushButton("OK", this);
  apply_->setObjectName("applyTemplate");

  measures_.labelHeight = std::max({showType_->sizeHint().height(), showAll_->sizeHint().height(), 16});
  measures_.labelWidth = showType_->sizeHint().width();
  measures_.allWidth = showAll_->sizeHint().width();
  measures_.horizontalWidth = showHorizontal_->sizeHint().width();
  measures_.verticalWidth = showVertical_->sizeHint().width();
  measures_.buttonWidth = std::max(apply_->sizeHint().width(), 75);
  measures_.buttonHeight = apply_->sizeHint().height();
  verticalBar_ =
      new CSplitterCtrlEx(CSplitterCtrlEx::kVertical, QRect(0, 0, kBarThickness, 10), this, kVerticalBarId);
  horizontalBar_ = new CSplitterCtrlEx(CSplitterCtrlEx::kHorizontal, QRect(0, 0, 10, kBarThickness), this,
                                       kHorizontalBarId);
  measures_.barWidth = kBarThickness;
  measures_.barHeight = kBarThickness;
  connect(verticalBar_, &CSplitterCtrlEx::barMoved, this, &CSelTemplate::OnBarMoved);
  connect(horizontalBar_, &CSplitterCtrlEx::barMoved, this, &CSelTemplate::OnBarMoved);

  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshPictureList(); });
  connect(tree_, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) { CloseIfTooDeep(*item); });
  connect(showAll_, &QRadioButton::clicked, this, &CSelTemplate::OnShowAll);
  connect(showHorizontal_, &QRadioButton::clicked, this, &CSelTemplate::OnShowHorizontal);
  connect(showVertical_, &QRadioButton::clicked, this, &CSelTemplate::OnShowVertical);
  connect(apply_, &QPushButton::clicked, this, [this] { ApplyTemplate(); });
  connect(list_, &CImageListCtr::itemClickedAt, this, &CSelTemplate::OnNMClickPictureList);
  connect(list_, &CImageListCtr::itemDoubleClickedAt, this, [this](int) { ApplyTemplate(); });
  connect(list_, &CImageListCtr::arrowKey, this, [this](int key) { MoveCurrentEntry(key); });
}

CSelTemplate::~CSelTemplate() {
  const QSignalBlocker block(tree_);
  // The widget would delete its rows one level deeper per level of the catalogue: they go first.
  DeleteAllRows(*tree_);
}

void CSelTemplate::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (width() > 0 && height() > 0) LayoutControls();
}

void CSelTemplate::LayoutControls() {
  const PickerRects r = LayoutPicker(rect(), verticalFraction_, horizontalFraction_, measures_);
  list_->setUpdatesEnabled(false);
  verticalBar_->setGeometry(r.verticalBar);
  horizontalBar_->setGeometry(r.horizontalBar);
  categoryBox_->setGeometry(r.categoryBox);
  tree_->setGeometry(r.tree);
  pictureBox_->setGeometry(r.pictureBox);
  showType_->setGeometry(r.label);
  showAll_->setGeometry(r.all);
  showHorizontal_->setGeometry(r.horizontal);
  showVertical_->setGeometry(r.vertical);
  list_->setGeometry(r.list);
  previewBox_->setGeometry(r.previewBox);
  player_->setGeometry(r.player);
  movieNotice_->setGeometry(r.player);
  apply_->setGeometry(r.applyButton);
  for (QWidget* above :
       {static_cast<QWidget*>(tree_), static_cast<QWidget*>(list_), static_cast<QWidget*>(player_),
        static_cast<QWidget*>(showType_), static_cast<QWidget*>(showAll_),
        static_cast<QWidget*>(showHorizontal_), static_cast<QWidget*>(showVertical_)})
    above->raise();
  movieNotice_->raise();
  // The picture notice takes the foot of the list.
  const int noticeHeight = std::min(r.list.height(), 2 * measures_.labelHeight + 4);
  pictureNotice_->setGeometry(r.list.left(), r.list.bottom() + 1 - noticeHeight, r.list.width(),
                              noticeHeight);
  pictureNotice_->raise();
  // A page too small for the minimums (while it is still being made) leaves the fractions alone,
  // so that the bars come back to their places once it has its size.
  if (width() >= kPickerMinLeft + kPickerMinRight + measures_.barWidth)
    verticalFraction_ = r.verticalFraction;
  verticalEdge_ = r.verticalBar.left();
  horizontalEdge_ = r.horizontalBar.top();
  if (height() >= kPickerMinTop + kPickerMinBottom + measures_.barHeight + measures_.buttonHeight + 10)
    horizontalFraction_ = r.horizontalFraction;
  verticalBar_->SetRange(r.verticalBefore, r.verticalAfter);
  horizontalBar_->SetRange(r.horizontalBefore, r.horizontalAfter);
  if (current_ >= 0) list_->MarkItem(current_);
  list_->setUpdatesEnabled(true);
}

void CSelTemplate::OnBarMoved(int controlId, int distance) {
  // The bar's edge at the last layout plus the distance it was dragged, over the page's size.
  if (controlId == kVerticalBarId && width() > 0)
    verticalFraction_ = static_cast<double>(verticalEdge_ + distance) / width();
  if (controlId == kHorizontalBarId && height() > 0)
    horizontalFraction_ = static_cast<double>(horizontalEdge_ + distance) / height();
  LayoutControls();
}

bool CSelTemplate::LoadCatalogueFile(CTemplateCatalogue& catalogue) const {
  // The catalogue lies in the program folder; the bundled set keeps its copy in the Templates
  // folder, which is read when the program folder has none.
  CString path = programFolder_ + "/Templates.xml";
  const std::string bundled = (programFolder_ + "/Templates/Templates.xml").str();
  if (!std::filesystem::exists(path.str()) && std::filesystem::exists(bundled)) path = bundled.c_str();
  return editor::LoadTemplateCatalogue(path, catalogue) != 0;
}

bool CSelTemplate::LoadTemplateCatalogue() {
  CTemplateCatalogue catalogue;
  if (!LoadCatalogueFile(catalogue)) return false;
  catalogue_ = std::move(catalogue);
  // Every template and picture is checked now, and what cannot be used is told in one message
  // with what the first selection finds: a selection later tells none of it again.
  const CatalogueCheck check = CheckCatalogue(catalogue_, programFolder_, toldMissing_);
  QStringList pictures;
  for (const std::string& picture : check.badPictures)
    if (toldUnreadable_.insert(picture).second) pictures.append(QString::fromStdString(picture));
  FillTree();
  firstFillPictures_ = &pictures;
  if (tree_->topLevelItemCount() > 0) {
    tree_->scrollToItem(tree_->topLevelItem(0));
    tree_->setCurrentItem(tree_->topLevelItem(0));
  }
  firstFillPictures_ = nullptr;
  std::string text = check.unusable.empty() ? std::string() : MissingTemplatesText(check.unusable);
  if (!pictures.isEmpty())
    text += (text.empty() ? "" : "\n\n") + CImageListCtr::UnreadablePicturesText(pictures);
  if (!text.empty()) ui::ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return true;
}

void CSelTemplate::FillTree() {
  const QSignalBlocker block(tree_);
  DeleteAllRows(*tree_);
  // Iterative walk: the catalogue may nest to any depth. The rows are made outside the widget and
  // given to it at the end, so that it hears of each row once, not of every row and field made.
  std::vector<std::pair<const CatalogueNode*, QTreeWidgetItem*>> pending;
  for (const CatalogueNode* node : catalogue_.TopLevel()) pending.emplace_back(node, nullptr);
  std::reverse(pending.begin(), pending.end());
  QList<QTreeWidgetItem*> top;
  while (!pending.empty()) {
    auto [node, parent] = pending.back();
    pending.pop_back();
    auto* item = new CFolderRow;
    item->setData(0, kRowLevelRole, parent ? parent->data(0, kRowLevelRole).toInt() + 1 : 0);
    item->setText(0, QString::fromStdString(node->name.str()));
    item->setData(0, kPickerNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    if (parent)
      parent->addChild(item);
    else
      top.append(item);
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
      pending.emplace_back(*child, item);
  }
  tree_->addTopLevelItems(top);
}

const CatalogueNode* CSelTemplate::SelectedNode() const {
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  if (selected.isEmpty()) return nullptr;
  return reinterpret_cast<const CatalogueNode*>(selected.front()->data(0, kPickerNodeRole).value<quintptr>());
}

void CSelTemplate::SelectNode(const CatalogueNode* node) {
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    if (reinterpret_cast<const CatalogueNode*>((*it)->data(0, kPickerNodeRole).value<quintptr>()) == node) {
      tree_->setCurrentItem(*it);
      return;
    }
  }
  tree_->clearSelection();
}

void CSelTemplate::RefreshPictureList() {
  pictureNotice_->hide();
  entries_.clear();
  list_->clear();
  current_ = -1;
  FillPictureList();
  list_->ClearItemStates();
  SetCurrentEntry(entries_.empty() ? -1 : 0);
}

void CSelTemplate::FillPictureList() {
  list_->setUpdatesEnabled(false);
  // A picture whose header names none to show adds no item and no entry; a template whose folder is
  // missing shows no thumbnail. Each is told once, all of a refill in one message. The thumbnails
  // are decoded once, off this thread: a refill shows those kept and blank tiles for the others.
  QStringList unreadable;
  for (const TemplateEntry& entry : InstalledTemplateEntries(CollectTemplateEntries(SelectedNode(), filter_),
                                                             programFolder_, toldMissing_)) {
    const int before = list_->count();
    list_->AddKeptThumbnail(NativePath(TemplatesFilePath(programFolder_, entry.picturePath)), unreadable);
    if (list_->count() > before) entries_.push_back(entry);
  }
  list_->setUpdatesEnabled(true);
  QStringList untold;
  for (const QString& path : unreadable)
    if (toldUnreadable_.insert(path.toStdString()).second) untold.append(path);
  // The first selection's are told with the catalogue's message. Later, a picture found unreadable
  // only then is told by the notice under the list, not by a box for every selection; the notice
  // names every picture the selection leaves out.
  if (firstFillPictures_ != nullptr) firstFillPictures_->append(untold);
  ShowPictureNotice(unreadable);
}

void CSelTemplate::ShowPictureNotice(const QStringList& unreadable) {
  if (unreadable.isEmpty()) {
    pictureNotice_->hide();
    return;
  }
  const QString text =
      unreadable.size() == 1
          ? "A picture of this selection cannot be shown: " +
                QString::fromStdString(ui::PathExcerpt(unreadable.front().toStdString()))
          : QString::number(unreadable.size()) + " pictures of this selection cannot be shown.";
  pictureNotice_->setText(text);
  pictureNotice_->setToolTip(QString::fromStdString(CImageListCtr::UnreadablePicturesText(unreadable)));
  pictureNotice_->show();
  pictureNotice_->raise();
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
  const TemplateEntry& entry = entries_[static_cast<std::size_t>(index)];
  // A link made since the catalogue was read that takes a file of the template out of the Templates
  // folder: its movie is not played, and the preview says why.
  const std::string leaves = TemplateLeavesText(programFolder_, entry);
  if (!leaves.empty()) {
    PlayTemplateMovie(kNoMovie);
    ShowNotice(QString::fromStdString(leaves));
    return;
  }
  PlayTemplateMovie(NativePath(TemplatesFilePath(programFolder_, entry.moviePath)), true);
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

void CSelTemplate::PlayTemplateMovie(const QString& path, bool tellFailure) {
  playedMovie_ = path;
  slow_->Stop();
  slowTold_ = false;
  movieNotice_->hide();
  tellMovieFailure_ = false;
  player_->SetBackgroundColor(flashplayer::kMovieBackground);
  player_->SetMovie(kFallbackMovie);
  // The player checks the file before it takes it (a pipe or a device is refused at once, never
  // read): a failure is told over the fallback movie left on show, naming the file. A template's
  // movie is first held to the preview bound, which the player does not know.
  if (tellFailure) {
    const flashplayer::MovieFileCheck check =
        flashplayer::CheckMovieFile(flashplayer::ResolveMoviePath(path).toStdString(), kMaxPreviewMovieBytes);
    if (!check.ok) {
      ShowMovieNotice(QString::fromStdString(check.problem));
      return;
    }
  }
  tellMovieFailure_ = tellFailure;
  player_->SetMovie(path);
  if (tellFailure) slow_->Start();
}

void CSelTemplate::ShowMovieNotice(const QString& problem) {
  // The file by its path, quoted by an excerpt however long it is.
  ShowNotice("The template's preview movie cannot be played: " + QuoteMovieProblem(problem, playedMovie_));
}

void CSelTemplate::ShowNotice(const QString& text) {
  movieNotice_->setText(text);
  movieNotice_->setToolTip(text);
  movieNotice_->show();
  movieNotice_->raise();
}

bool CSelTemplate::ApplyTemplate() {
  if (host_ == nullptr) return false;
  const TemplateEntry* entry = current_ >= 0 && current_ < static_cast<int>(entries_.size())
                                   ? &entries_[static_cast<std::size_t>(current_)]
                                   : nullptr;
  // At start-up, a selection with no template to apply leaves no menu: the page says so, and what
  // to do, where the template's movie would play.
  if (entry == nullptr && applyWithoutAsking_) ShowNotice(kNoPreviewWithoutTemplate);
  return ApplyTemplateEntry(entry, applyWithoutAsking_, programFolder_, *host_);
}

}  // namespace zentrix::editor
