/*
 * Builds the picture list's square thumbnails and manages them as list tiles. Pictures come in two
 * ways: read and scaled at once (InsertThumbnail, AddThumbnail(s)), or taken from a ThumbnailStore
 * that decodes them later (AddKeptThumbnail), in which case a blank tile waits until the store's
 * thumbnailsDecoded signal lets ShowDecodedThumbnails fill it in. Each tile keeps its file path
 * under Qt::UserRole. The current entry is a mark role plus a highlight background, separate from
 * Qt's selection. Arrow keys, clicks and double-clicks are passed out as signals, and drags
 * reorder tiles through the moves that ListMove helpers compute.
 */
#include "editor/ui/thumbnail_list.h"

#include <sys/stat.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <string>

#include "editor/logic/logic_strings.h"
#include "editor/ui/list_moves.h"
#include "editor/ui/picture_reader.h"
#include "editor/ui/thumbnail_store.h"
#include "menu/drawing/picture_frames.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {

namespace {
// The current entry's mark (the list's drop-highlighted state).
constexpr int kMarkedRole = Qt::UserRole + 1;
// A tile on a blank picture, waiting for its thumbnail to be decoded.
constexpr int kAwaitingRole = Qt::UserRole + 2;

// Whether nothing is at `path` (links followed); only looks, never opens.
bool IsMissing(const std::string& path) {
  // Other stat failures, such as permission errors, count as present, so their path still gets a
  // reason.
  struct stat info {};
  return ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}
}  // namespace

// Scales so the longer side fills kThumbnailSize and centres the shorter one. For a 400×200
// picture: width becomes the full size, height half of it, left 0, top a quarter of the size. Zero
// or negative sides give a default placement.
ThumbnailPlacement PlaceThumbnail(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const int longer = height >= width ? height : width;
  ThumbnailPlacement place;
  // The product is taken in long long so that very large sides cannot overflow int before the
  // division.
  place.width = static_cast<int>(static_cast<long long>(width) * kThumbnailSize / longer);
  place.height = static_cast<int>(static_cast<long long>(height) * kThumbnailSize / longer);
  place.left = (kThumbnailSize - place.width) / 2;
  place.top = (kThumbnailSize - place.height) / 2;
  return place;
}

QImage MakeThumbnail(const QImage& picture) {
  // A picture already at the exact size is returned unchanged; any other one is drawn scaled onto
  // a white square.
  if (picture.width() == kThumbnailSize && picture.height() == kThumbnailSize) return picture;
  QImage thumbnail(kThumbnailSize, kThumbnailSize, QImage::Format_ARGB32);
  thumbnail.fill(Qt::white);
  const ThumbnailPlacement place = PlaceThumbnail(picture.width(), picture.height());
  QPainter painter(&thumbnail);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(place.left, place.top, place.width, place.height), picture);
  return thumbnail;
}

// Returns the file name without its last extension, with either slash kind as separator.
// "C:\T\sea.jpg" gives "sea", "a.b.png" gives "a.b", and a name with no dot gives an empty label.
// With no slash, lastIndexOf gives -1, so the whole path is the name.
QString ThumbnailLabel(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
  const QString name = path.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf('.');
  return dot < 0 ? QString() : name.left(dot);
}

CImageListCtr::CImageListCtr(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(kThumbnailSize, kThumbnailSize));
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setWrapping(true);
  setSpacing(6);
  setUniformItemSizes(true);
  // Shown on kept-thumbnail tiles until their picture is decoded.
  QPixmap blank(kThumbnailSize, kThumbnailSize);
  blank.fill(Qt::white);
  blankTile_ = QIcon(blank);
  thumbnails_ = new ThumbnailStore(this);
  connect(thumbnails_, &ThumbnailStore::thumbnailsDecoded, this, &CImageListCtr::ShowDecodedThumbnails);
}

CImageListCtr::~CImageListCtr() = default;

// Tells a failure at once in a message box naming the path, and returns a null image.
QImage CImageListCtr::LoadPicture(const QString& path, int box) {
  const QImage picture = ReadPictureForDisplay(path, box);
  if (picture.isNull()) {
    RegisterEditorLogicStrings();
    // The picture is named: the list shows many, and a missing one is told by its path.
    ui::ShowMessageBox(UnreadablePicturesText({path}), MB_OK | MB_ICONEXCLAMATION);
    return {};
  }
  return picture;
}

std::string CImageListCtr::UnreadablePicturesText(const QStringList& paths) {
  RegisterEditorLogicStrings();
  std::string text = ui::LoadString(kIdsNotAPicture);
  // At most kUnreadablePicturesListed paths are named. The rest are counted: three beyond the
  // limit add "... and 3 more".
  const qsizetype listed = std::min<qsizetype>(paths.size(), kUnreadablePicturesListed);
  for (qsizetype i = 0; i < listed; ++i) {
    const std::string path = paths[i].toStdString();
    text += "\n" + ui::PathExcerpt(path);
    // Whatever is there is told why it gives no picture: not a regular file (a pipe, a device),
    // not a picture, or one too large (a missing file is said by the first line).
    if (IsMissing(path)) continue;
    if (const std::string reason = PictureFailureReason(CString(path)); !reason.empty())
      text += "\n" + reason;
  }
  if (paths.size() > listed) text += "\n... and " + std::to_string(paths.size() - listed) + " more";
  return text;
}

// With `unreadable` given, failures are collected silently; without it, each failure raises its
// own message box through LoadPicture. The given index is returned whether or not a tile was
// added. An index of -1 or one past the end appends.
int CImageListCtr::InsertThumbnail(const QString& path, int index, QStringList* unreadable) {
  const QImage picture =
      unreadable != nullptr ? ReadPictureForDisplay(path, kThumbnailSize) : LoadPicture(path, kThumbnailSize);
  if (picture.isNull()) {
    if (unreadable != nullptr) unreadable->append(path);
    return index;
  }
  auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(MakeThumbnail(picture))), ThumbnailLabel(path));
  item->setData(Qt::UserRole, path);
  if (index < 0 || index > count())
    addItem(item);
  else
    insertItem(index, item);
  return index;
}

void CImageListCtr::AddKeptThumbnail(const QString& path, QStringList& unreadable) {
  // Never reads the file here: a ready icon is used at once, and a pending one leaves a blank tile
  // flagged as awaiting.
  const ThumbnailStore::Thumbnail thumbnail = thumbnails_->Request(path);
  if (thumbnail.state == ThumbnailStore::State::unreadable) {
    unreadable.append(path);
    return;
  }
  const bool ready = thumbnail.state == ThumbnailStore::State::ready;
  auto* item = new QListWidgetItem(ready ? thumbnail.icon : blankTile_, ThumbnailLabel(path));
  item->setData(Qt::UserRole, path);
  item->setData(kAwaitingRole, !ready);
  addItem(item);
}

// Scans every tile still awaiting; those the store still has pending stay blank for a later
// signal. A tile whose decode did not succeed keeps the blank icon and gets an explaining tooltip.
void CImageListCtr::ShowDecodedThumbnails() {
  for (int i = 0; i < count(); ++i) {
    QListWidgetItem* tile = item(i);
    if (!tile->data(kAwaitingRole).toBool()) continue;
    const ThumbnailStore::Thumbnail thumbnail = thumbnails_->Known(tile->data(Qt::UserRole).toString());
    if (thumbnail.state == ThumbnailStore::State::pending) continue;
    tile->setData(kAwaitingRole, false);
    if (thumbnail.state == ThumbnailStore::State::ready)
      tile->setIcon(thumbnail.icon);
    else
      tile->setToolTip("The picture's data cannot be decoded: the file is damaged.");
  }
}

int CImageListCtr::AddThumbnail(const QString& path) {
  // Painting is held off during the insert and the return is always 0; an unreadable picture is
  // still told by a message box.
  setUpdatesEnabled(false);
  InsertThumbnail(path, -1);
  setUpdatesEnabled(true);
  return 0;
}

int CImageListCtr::AddThumbnails(const QStringList& paths) {
  setUpdatesEnabled(false);
  for (const QString& path : paths) InsertThumbnail(path, -1);
  setUpdatesEnabled(true);
  return 0;
}

void CImageListCtr::ClearItemStates() {
  clearSelection();
  for (int i = 0; i < count(); ++i) {
    item(i)->setData(kMarkedRole, false);
    item(i)->setBackground(QBrush());
  }
}

// Other tiles' marks are left as they are; callers clear them first with ClearItemStates. An
// out-of-range index is ignored.
void CImageListCtr::MarkItem(int index) {
  if (index < 0 || index >= count()) return;
  QListWidgetItem* marked = item(index);
  marked->setData(kMarkedRole, true);
  marked->setBackground(palette().highlight());
  scrollToItem(marked);
}

int CImageListCtr::MarkedItem() const {
  for (int i = 0; i < count(); ++i)
    if (item(i)->data(kMarkedRole).toBool()) return i;
  return -1;
}

int CImageListCtr::MoveItem(int index, int distance) {
  // Zero distance counts as success (1) without changing anything; an out-of-range source or
  // target returns 0.
  if (distance == 0) return 1;
  const int target = index + distance;
  if (index < 0 || index >= count() || target < 0 || target >= count()) return 0;
  // The items it passes move one place and lose their mark; the item keeps its own states.
  const int step = distance < 0 ? -1 : 1;
  // Index 2, distance -2: step -1 unmarks items 1 and 0, then the item is taken out and inserted
  // at 0.
  for (int passed = index + step; passed != target + step; passed += step) {
    item(passed)->setData(kMarkedRole, false);
    item(passed)->setBackground(QBrush());
  }
  // Selection is read before takeItem and set again after insertItem, so the moved item keeps it.
  const bool selected = item(index)->isSelected();
  QListWidgetItem* moving = takeItem(index);
  insertItem(target, moving);
  moving->setSelected(selected);
  scrollToItem(moving);
  return 1;
}

int CImageListCtr::MoveItems(const std::vector<int>& indices, bool down) {
  const std::vector<ListMove> moves = StepMoves(count(), indices, down);
  for (const ListMove& move : moves) MoveItem(move.index, move.distance);
  // Counts the moves StepMoves planned, including any MoveItem refused.
  return static_cast<int>(moves.size());
}

int CImageListCtr::MoveSelectedItems(bool down) {
  return MoveItems(SelectedIndices(), down);
}

std::vector<int> CImageListCtr::SelectedIndices() const {
  std::vector<int> indices;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) indices.push_back(i);
  return indices;
}

int CImageListCtr::DeleteSelectedItems() {
  const std::vector<int> selected = SelectedIndices();
  const int before = count();
  // Deleting from the back keeps the earlier indices valid: with {1, 3} selected, removing 1 first
  // would shift 3 to 2.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) delete takeItem(*it);
  const int next = SelectionAfterDelete(before, selected);
  // SelectionAfterDelete works from the count before deletion; -1 leaves nothing selected.
  if (next >= 0) item(next)->setSelected(true);
  return static_cast<int>(selected.size());
}

int CImageListCtr::CellWidth() const {
  if (count() == 0) return 0;
  const QRect bounds = visualItemRect(item(0));
  // The first tile's left offset is counted on both sides as the cell's margin; a negative offset,
  // as when scrolled, counts as none.
  return bounds.width() + 2 * std::max(bounds.left(), 0);
}

void CImageListCtr::mousePressEvent(QMouseEvent* event) {
  // The base handler runs first so that the selection is updated before the click is reported;
  // empty space reports -1.
  QListWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // Ignored while Ctrl, Shift or Alt is held.
  if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) return;
  QListWidgetItem* hit = itemAt(event->position().toPoint());
  emit itemClickedAt(hit != nullptr ? row(hit) : -1);
}

void CImageListCtr::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  // Reports the marked entry, not the tile under the cursor; -1 when none is marked.
  if (event->button() == Qt::LeftButton) emit itemDoubleClickedAt(MarkedItem());
}

void CImageListCtr::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    QListWidget::mouseMoveEvent(event);
    return;
  }
  if (dragImage_) dragImage_->move(event->globalPosition().toPoint());
  // Leaving the widget mid-drag clears the drop target's mark.
  if (!rect().contains(event->position().toPoint()) && dropTarget_ >= 0 && dropTarget_ < count()) {
    item(dropTarget_)->setData(kMarkedRole, false);
    item(dropTarget_)->setBackground(QBrush());
  }
}

void CImageListCtr::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_) {
    QListWidget::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  dragImage_.reset();
  // A release over no tile moves nothing; over a tile, GatherMoves brings the dragged items to
  // that row.
  if (QListWidgetItem* hit = itemAt(event->position().toPoint())) {
    for (const ListMove& move : GatherMoves(count(), dragItems_, row(hit)))
      MoveItem(move.index, move.distance);
  }
}

void CImageListCtr::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // The picker moves the current entry; the list itself never sees arrow keys.
      emit arrowKey(event->key());
      event->accept();
      return;
    default:
      QListWidget::keyPressEvent(event);
  }
}

}  // namespace zentrix::editor
