#pragma once
// The about box and the checks for optional installed parts.
#include <QDialog>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

namespace zentrix::editor {

// The build text of this program's version information.
inline constexpr const char* kSpecialBuild = "100824";

// The SpecialBuild text of a module's version information. Only this program carries one (its
// version information is compiled in); any other file gives an empty text.
CString GetSpecialBuildString(const char* modulePath);

// The texts the about box shows.
struct AboutTexts {
  CString version;  // "Zentrix Version 1.0"
  CString build;    // "Build : " and the build text
  CString notice;
  CString link;
  CString warning;  // string 32
};
AboutTexts MakeAboutTexts();

// The about box: version, build, the maker's notice and address, and the legal warning, each from
// MakeAboutTexts, with an OK button.
class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* owner = nullptr);
};

// Shows a CAboutDlg modally.
void ShowAboutBox(QWidget* owner);

// TRUE when <program folder>/Effects holds Effects.dll and EffectsConfig.xml; else, when asked,
// string 132 with "123" and the exclamation icon, and FALSE.
BOOL CheckEffectsInstalled(BOOL report, const char* programFolder = nullptr);
// The same, also asking for Effects/Quorvel.dll.
BOOL CheckQuorvelInstalled(BOOL report, const char* programFolder = nullptr);
// TRUE when Wizard.dll is a file and Templates a folder of the program folder; else string 133.
BOOL CheckTemplatesInstalled(BOOL report, const char* programFolder = nullptr);

}  // namespace zentrix::editor
