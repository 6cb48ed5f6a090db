#pragma once
// Text between the model's CString (UTF-8) and Qt's QString, for the widgets.
#include <QString>

#include "platform/mfc/cstring.h"

namespace zentrix::editor {

inline QString Q(const CString& text) {
  return QString::fromStdString(text.str());
}
inline CString C(const QString& text) {
  return CString(text.toUtf8().constData());
}

}  // namespace zentrix::editor
