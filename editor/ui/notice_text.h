#pragma once
// A notice that stands over a page (the preview page's): its text as written, wrapped at its blanks
// and, where a word (a path, say) is wider than the page, inside the word; a text taller than the
// page shows the lines that fit, the last one cut with an ellipsis to show that the text goes on.
// Nothing is cut silently at the page's edges, and no long word pushes the rest out of sight.
#include <QLabel>
#include <QStringList>

class QFont;

namespace zentrix::editor {

// The lines of `text` in `width` x `height` pixels of `font`: each paragraph (a line of the text)
// wrapped at blanks, or inside a word wider than `width`; when they take more than the height, the
// lines that fit (at least one), the last one ending in an ellipsis ("…"). Lays out at most what
// that area can show, however long the text.
QStringList NoticeLines(const QString& text, const QFont& font, int width, int height);

// A label that draws its text as NoticeLines lays it out, centred; text() is the whole text.
class CNoticeText : public QLabel {
  Q_OBJECT
 public:
  explicit CNoticeText(const QString& text, QWidget* parent = nullptr);
  // The lines drawn at the present size.
  QStringList ShownLines() const;
  // Any size will do: the text is laid out to it.
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextRect() const;
};

}  // namespace zentrix::editor
