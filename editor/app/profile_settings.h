#pragma once
// The program's settings store over QSettings: the user's settings of the organisation "Velko"
// and the application "Zentrix" (on Linux ~/.config/Velko/Zentrix.conf), or an INI file of its own.
#include <QSettings>
#include <QString>

#include "editor/document/recent_files.h"

namespace zentrix::editor {

class CQtProfileStore : public IProfileStore {
 public:
  // The program's own settings.
  CQtProfileStore();
  // The settings kept in an INI file (tests).
  explicit CQtProfileStore(const QString& iniPath);

  CString GetProfileString(const char* section, const char* entry, const CString& fallback) const override;
  void WriteProfileString(const char* section, const char* entry, const CString& value) override;

 private:
  QSettings settings_;
};

}  // namespace zentrix::editor
