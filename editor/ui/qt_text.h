#pragma once
// Text between the model's CString (UTF-8) and Qt's QString, for the widgets.
#include <QString>
#include <QTextDocument>

#include "platform/mfc/cstring.h"
#include "platform/ui/excerpt.h"

namespace zentrix::editor {

inline QString Q(const CString& text) {
  return QString::fromStdString(text.str());
}
// The whole text: a zero character stays in it (a C string would end there, and the rest of the
// text would be lost without a word); the logic refuses or names it.
inline CString C(const QString& text) {
  return CString(text.toStdString());
}

// A value of the menu (an item's text, a link) as a row of a tree or a list shows it: an excerpt
// (ui::ShownValue), while the model keeps the whole value.
inline QString Shown(const CString& value) {
  return QString::fromStdString(ui::ShownValue(value.view()));
}

// A tooltip that shows a value as typed: Qt takes a tooltip that looks like markup for rich text.
inline QString PlainToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  return "<p style='white-space:pre-wrap'>" + text.toHtmlEscaped() + "</p>";
}

}  // namespace zentrix::editor
