/*
 * Adapts QSettings to the IProfileStore interface, keeping each section and entry as one key,
 * either in the user's native settings or in a given INI file; a read of an absent key returns the
 * caller's fallback, and each write is flushed to storage at once.
 */
#include "editor/app/profile_settings.h"

namespace zentrix::editor {

namespace {

// QSettings treats '/' as a group separator, so section "A" and entry "B" become key "B" inside
// group "A".
QString SettingKey(const char* section, const char* entry) {
  return QString::fromUtf8(section) + '/' + QString::fromUtf8(entry);
}

}  // namespace

CQtProfileStore::CQtProfileStore() : settings_(QString::fromUtf8(kProfileKey), QStringLiteral("Zentrix")) {}

CQtProfileStore::CQtProfileStore(const QString& iniPath) : settings_(iniPath, QSettings::IniFormat) {}

CString CQtProfileStore::GetProfileString(const char* section, const char* entry,
                                          const CString& fallback) const {
  const QVariant value = settings_.value(SettingKey(section, entry));
  if (!value.isValid()) return fallback;
  return CString(value.toString().toUtf8().toStdString());
}

void CQtProfileStore::WriteProfileString(const char* section, const char* entry, const CString& value) {
  // An empty value deletes the key rather than storing an empty text, so a later GetProfileString
  // returns its fallback instead of an empty string.
  if (value.IsEmpty())
    settings_.remove(SettingKey(section, entry));
  else
    settings_.setValue(SettingKey(section, entry), QString::fromUtf8(value.GetString()));
  // Kept at once: a program that ends without its static objects still keeps the list.
  settings_.sync();
}

}  // namespace zentrix::editor
