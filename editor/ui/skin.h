#pragma once
// The editor's blue skin as a Qt style sheet.
#include <QString>

namespace zentrix::editor {

QString NormalBlueStyleSheet();

}  // namespace zentrix::editor
