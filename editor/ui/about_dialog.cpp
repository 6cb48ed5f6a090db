/*
 * Builds the about box's texts and dialog, and checks whether optional parts sit in the program
 * folder. MakeAboutTexts gathers the version, build, notice, address and legal warning; CAboutDlg
 * lays them out as labels, and ShowAboutBox runs it modally. Each installation check looks for
 * fixed files under the folder it is given, or under the running module's folder when it is given
 * none. When asked to report, it shows a warning message box before answering FALSE.
 */
#include "editor/ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "editor/logic/message_boxes.h"
#include "editor/resources/editor_strings.h"
#include "platform/win32/files.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {

namespace {

// A null folder falls back to the running module's folder; any other string is used as given, even
// an empty one.
std::string Folder(const char* programFolder) {
  return programFolder != nullptr ? std::string(programFolder) : GetModuleFolder().str();
}

// Each name is a path relative to the folder and must be a regular file, so a folder or a missing
// entry fails. The error_code form never throws, and an error counts as missing. An empty list
// passes.
bool AllFilesExist(const std::string& folder, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / name, error)) return false;
  }
  return true;
}

}  // namespace

CString GetSpecialBuildString(const char* modulePath) {
  if (modulePath == nullptr) return CString();
  std::error_code error;
  // Both paths are made canonical before they are compared, so a link or a relative path to this
  // program's own file still matches. A copy elsewhere, or a path that cannot be resolved, gives
  // the empty text.
  const auto self = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return CString();
  const auto asked = std::filesystem::canonical(modulePath, error);
  if (error || asked != self) return CString();
  return CString(kSpecialBuild);
}

AboutTexts MakeAboutTexts() {
  // The shell strings are registered before the warning's string id is looked up.
  RegisterEditorShellStrings();
  AboutTexts texts;
  texts.version = "Zentrix Version 1.0";
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  // When the link cannot be read, an empty path is passed, which cannot be made canonical, so the
  // build line ends after its label.
  texts.build = CString("Build : ") + GetSpecialBuildString(error ? "" : self.c_str());
  texts.notice = "Zentrix, the navigation menu editor.";
  texts.link = "https://zentrix.example/";
  texts.warning = ui::LoadString(kIdsLegalWarning).c_str();
  return texts;
}

CAboutDlg::CAboutDlg(QWidget* owner) : QDialog(owner) {
  const AboutTexts texts = MakeAboutTexts();
  setWindowTitle("Zentrix");
  setObjectName("aboutBox");
  auto* layout = new QVBoxLayout(this);
  // The three plain texts go in their fixed order, one label each; adding them to the layout
  // reparents the parentless labels to the dialog.
  for (const CString* text : {&texts.version, &texts.build, &texts.notice})
    layout->addWidget(new QLabel(text->GetString()));
  // The address is both the link target and the visible text, and a click opens it externally
  // instead of needing a handler.
  auto* link = new QLabel(QString("<a href=\"%1\">%1</a>").arg(texts.link.GetString()));
  link->setOpenExternalLinks(true);
  layout->addWidget(link);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* warning = new QLabel(texts.warning.GetString());
  warning->setWordWrap(true);
  layout->addWidget(warning);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(480, 260);
}

void ShowAboutBox(QWidget* owner) {
  CAboutDlg dialog(owner);
  dialog.exec();
}

BOOL CheckEffectsInstalled(BOOL report, const char* programFolder) {
  // Both files must be present; their contents are not looked at.
  if (AllFilesExist(Folder(programFolder), {"Effects/Effects.dll", "Effects/EffectsConfig.xml"})) return TRUE;
  if (report) {
    RegisterEditorShellStrings();
    MessageBoxFmt(MB_ICONEXCLAMATION, kIdsNoEffects, "123");
  }
  return FALSE;
}

BOOL CheckQuorvelInstalled(BOOL report, const char* programFolder) {
  // Works like the effects check with one more file required, and reports with the same message
  // id.
  if (AllFilesExist(Folder(programFolder),
                    {"Effects/Quorvel.dll", "Effects/Effects.dll", "Effects/EffectsConfig.xml"}))
    return TRUE;
  if (report) {
    RegisterEditorShellStrings();
    MessageBoxFmt(MB_ICONEXCLAMATION, kIdsNoEffects, "123");
  }
  return FALSE;
}

BOOL CheckTemplatesInstalled(BOOL report, const char* programFolder) {
  const std::string folder = Folder(programFolder);
  std::error_code error;
  // Wizard.dll must be a file and Templates a folder; the error_code form of is_directory makes an
  // unreadable entry count as missing.
  if (AllFilesExist(folder, {"Wizard.dll"}) &&
      std::filesystem::is_directory(std::filesystem::path(folder) / "Templates", error))
    return TRUE;
  if (report) {
    RegisterEditorShellStrings();
    MessageBoxFmt(MB_ICONEXCLAMATION, kIdsNoTemplates, "123");
  }
  return FALSE;
}

}  // namespace zentrix::editor
