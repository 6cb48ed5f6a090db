#pragma once
// A one-line value that is chosen elsewhere (the font line's face, picked in the font dialog): drawn
// whole when it fits and cut with an ellipsis when it does not, never scrolled. It takes no keys and
// no focus; the line's browse button beside it is the way to change it.
#include <QFrame>
#include <QString>

namespace zentrix::editor {

class CElidedText : public QFrame {
  Q_OBJECT
 public:
  explicit CElidedText(QWidget* parent = nullptr);

  void SetText(const QString& text);
  const QString& Text() const { return text_; }
  // What is drawn at the present width: the text, or its start and an ellipsis.
  QString ShownText() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextRect() const;

  QString text_;
};

}  // namespace zentrix::editor
