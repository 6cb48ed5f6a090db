#pragma once
// The template picker's thumbnail list: each template picture as a 96 x 96 thumbnail (the picture
// scaled so that its longer side fills the square, centred on white) with the file's name as label.
#include <QImage>
#include <QListWidget>
#include <QString>

namespace zentrix::editor {

inline constexpr int kThumbnailSize = 96;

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

class CImageListCtr : public QListWidget {
  Q_OBJECT
 public:
  explicit CImageListCtr(QWidget* parent = nullptr);

  // Loads a picture; a null image after string 134 when it cannot be read.
  static QImage LoadPicture(const QString& path);
  // Inserts the picture's thumbnail as item `index` (-1: at the end); returns the index, also when
  // nothing was inserted.
  int InsertThumbnail(const QString& path, int index);
  // Inserts at the end with redrawing off; 0.
  int AddThumbnail(const QString& path);
  // Clears the selected and the current-entry mark of every item.
  void ClearItemStates();
  // Marks one item as the current entry (the drop-highlighted state); -1 marks none.
  void MarkItem(int index);
  int MarkedItem() const;
  // Moves one item by `distance` places; 1, or 0 when the index or the target is outside the list.
  int MoveItem(int index, int distance);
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
};

}  // namespace zentrix::editor
