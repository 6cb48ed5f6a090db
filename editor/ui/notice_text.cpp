#include "editor/ui/notice_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace zentrix::editor {

namespace {

// Room around the text, so that no line touches the page's edges.
constexpr int kNoticeMargin = 8;

}  // namespace

QStringList NoticeLines(const QString& text, const QFont& font, int width, int height) {
  const QFontMetrics metrics(font);
  width = std::max(width, 1);
  const int most = std::max(height / std::max(metrics.lineSpacing(), 1), 1);
  // No character is narrower than a pixel: the lines that fit hold no more characters than this.
  const qsizetype shown = static_cast<qsizetype>(most) * (width + 1);
  const QStringList paragraphs = text.left(shown + 1).split(u'\n');
  const bool textGoesOn = text.size() > shown + 1;
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QStringList lines;
  for (qsizetype at = 0; at < paragraphs.size(); ++at) {
    const QString& paragraph = paragraphs[at];
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      if (lines.size() + 1 < most) {
        lines << paragraph.mid(line.textStart(), line.textLength());
        continue;
      }
      // The last line there is room for: the rest of the text, cut to the width when more follows.
      QString rest = paragraph.mid(line.textStart());
      for (qsizetype next = at + 1; next < paragraphs.size() && rest.size() <= shown; ++next)
        rest += u' ' + paragraphs[next];
      if (textGoesOn) rest += QStringLiteral(" …");
      lines << metrics.elidedText(rest.left(shown), Qt::ElideRight, width);
      layout.endLayout();
      return lines;
    }
    layout.endLayout();
  }
  return lines;
}

CNoticeText::CNoticeText(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // Notices may quote a path or a player's message: shown as written.
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
}

QRect CNoticeText::TextRect() const {
  return contentsRect().adjusted(kNoticeMargin, kNoticeMargin, -kNoticeMargin, -kNoticeMargin);
}

QStringList CNoticeText::ShownLines() const {
  const QRect area = TextRect();
  return NoticeLines(text(), font(), area.width(), area.height());
}

void CNoticeText::paintEvent(QPaintEvent* event) {
  // The frame and the background as the label draws them; the text as laid out here.
  QFrame::paintEvent(event);
  const QRect area = TextRect();
  const QStringList lines = ShownLines();
  const int lineHeight = fontMetrics().lineSpacing();
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.setClipRect(area);
  int top = area.top() + std::max((area.height() - lineHeight * static_cast<int>(lines.size())) / 2, 0);
  for (const QString& line : lines) {
    painter.drawText(QRect(area.left(), top, area.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop,
                     line);
    top += lineHeight;
  }
}

}  // namespace zentrix::editor
