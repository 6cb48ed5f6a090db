/*
 * Draws one line of text in a styled frame, cut with a trailing ellipsis to fit the frame's inner
 * width. SetText stores the text and asks for a repaint. paintEvent then draws ShownText, which
 * elides the text to TextRect, the contents less a margin on each side.
 */
#include "editor/ui/elided_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace zentrix::editor {

namespace {

// Room left and right of the text, as a line edit leaves it.
constexpr int kTextMargin = 3;

}  // namespace

CElidedText::CElidedText(QWidget* parent) : QFrame(parent) {
  setObjectName("elidedText");
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::NoFocus);
  // Any width will do: the text is cut to it.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void CElidedText::SetText(const QString& text) {
  // An unchanged text skips the repaint.
  if (text == text_) return;
  text_ = text;
  update();
}

QRect CElidedText::TextRect() const {
  return contentsRect().adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString CElidedText::ShownText() const {
  // A frame narrower than its two margins would give a negative width, which is clamped to 0.
  return fontMetrics().elidedText(text_, Qt::ElideRight, std::max(TextRect().width(), 0));
}

QSize CElidedText::sizeHint() const {
  // The preferred width fits the whole text plus both margins and the frame; narrower widths are
  // still accepted because the horizontal size policy is Ignored.
  const int frame = 2 * frameWidth();
  return {fontMetrics().horizontalAdvance(text_) + 2 * kTextMargin + frame,
          fontMetrics().height() + 4 + frame};
}

QSize CElidedText::minimumSizeHint() const {
  // The minimum width leaves room for the margins and frame only, with no text.
  return {2 * kTextMargin + 2 * frameWidth(), sizeHint().height()};
}

void CElidedText::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  style()->drawItemText(&painter, TextRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                        ShownText(), QPalette::Text);
}

}  // namespace zentrix::editor
