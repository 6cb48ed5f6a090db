#pragma once
// The template picker's thumbnail list: each template picture as a 96 x 96 thumbnail (the picture
// scaled so that its longer side fills the square, centred on white) with the file's name as label.
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace zentrix::editor {

inline constexpr int kThumbnailSize = 96;
// Pictures named at most in one message about pictures that cannot be read; the rest are counted.
inline constexpr int kUnreadablePicturesListed = 10;

// Where a picture of w x h goes inside the thumbnail.
struct ThumbnailPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ThumbnailPlacement&) const = default;
};
ThumbnailPlacement PlaceThumbnail(int width, int height);
// The thumbnail of a picture: exactly 96 x 96, the picture itself when it is 96 x 96 already.
QImage MakeThumbnail(const QImage& picture);
// The label of a picture file: the text after the last separator ('\' or '/'), cut before its last
// "."; empty for a name without a dot.
QString ThumbnailLabel(const QString& path);

class ThumbnailStore;

class CImageListCtr : public QListWidget {
  Q_OBJECT
 public:
  explicit CImageListCtr(QWidget* parent = nullptr);
  ~CImageListCtr() override;

  // Loads a picture (scaled into a `box` square when above 0); a null image after string 134 when it
  // cannot be read.
  static QImage LoadPicture(const QString& path, int box = 0);
  // Inserts the picture's thumbnail as item `index` (-1: at the end); returns the index, also when
  // nothing was inserted. A picture that cannot be read is told (LoadPicture), or, given
  // `unreadable`, added there for the caller to tell with the others (UnreadablePicturesText).
  int InsertThumbnail(const QString& path, int index, QStringList* unreadable = nullptr);
  // Adds the picture's thumbnail at the end from the thumbnails the list keeps (ThumbnailStore): one
  // decoded before is shown at once, another waits on a blank tile until a worker has decoded it. A
  // file whose header names no picture to show adds nothing and is added to `unreadable`.
  void AddKeptThumbnail(const QString& path, QStringList& unreadable);
  ThumbnailStore& Thumbnails() const { return *thumbnails_; }
  // One message for pictures that cannot be read: string 134, then the files (the first ten, the
  // rest counted), each with why it gives no picture.
  static std::string UnreadablePicturesText(const QStringList& paths);
  // Inserts at the end with redrawing off; 0.
  int AddThumbnail(const QString& path);
  // The same for every path of the list, in order; 0.
  int AddThumbnails(const QStringList& paths);
  // Clears the selected and the current-entry mark of every item.
  void ClearItemStates();
  // Marks one item as the current entry (the drop-highlighted state); -1 marks none.
  void MarkItem(int index);
  int MarkedItem() const;
  // Moves one item by `distance` places, with its selection and mark; the items it passes lose
  // their mark. 1, or 0 when the index or the target is outside the list.
  int MoveItem(int index, int distance);
  // One place up (towards the first item) or down; as MoveItem.
  int MoveItemUp(int index) { return MoveItem(index, -1); }
  int MoveItemDown(int index) { return MoveItem(index, 1); }
  // Moves each listed item one place (StepMoves: descending order when moving down, ascending when
  // up; an item blocked at an end holds back those of the set behind it). The number moved.
  int MoveItems(const std::vector<int>& indices, bool down);
  // MoveItems over the selected items.
  int MoveSelectedItems(bool down);
  // Deletes the selected items, then selects the item that took the place of the last one deleted,
  // or the new last item. The number deleted.
  int DeleteSelectedItems();
  // The selected items' indices, ascending.
  std::vector<int> SelectedIndices() const;
  // Remembers the selected items' indices for a drag.
  void RememberSelection() { dragItems_ = SelectedIndices(); }
  const std::vector<int>& RememberedItems() const { return dragItems_; }
  bool IsDragging() const { return dragging_; }
  // Cell width for the arrow keys' rows.
  int CellWidth() const;

 signals:
  void itemClickedAt(int index);
  void itemDoubleClickedAt(int index);
  void arrowKey(int key);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // While a drag runs: the drag image follows the cursor, and the drop target loses its mark when
  // the cursor leaves the list. The release ends the drag and gathers the remembered items into
  // one run at the item under the cursor. Nothing starts a drag: the list's own handling runs.
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Gives the tiles waiting on their thumbnails those decoded since.
  void ShowDecodedThumbnails();

  ThumbnailStore* thumbnails_ = nullptr;
  QIcon blankTile_;
  bool dragging_ = false;
  int dropTarget_ = -1;
  std::unique_ptr<QLabel> dragImage_;
  std::vector<int> dragItems_;
};

}  // namespace zentrix::editor
