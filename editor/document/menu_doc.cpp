#include "editor/document/menu_doc.h"

#include <sys/stat.h>

#include <memory>
#include <string>

#include "editor/commands/frame_strings.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/commands/save_folders.h"
#include "editor/commands/save_paths.h"
#include "editor/document/recent_files.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/nul_values.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_item.h"
#include "menu/jobs/left_behind.h"
#include "menu/jobs/unplaced_file.h"
#include "menu/project/project_file.h"
#include "menu/project/project_values.h"
#include "menu/strings/menu_strings.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_table.h"
#include "platform/win32/linked_file.h"
#include "platform/win32/path.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {

static_assert(menu::kMaxProjectTextBytes == 16 * 1024 * 1024, "kProjectTextTooLong names the bound");
static_assert(CMenuItem::kMaxItemsInFile == 1'000'000, "kProjectTooManyItems names the bound");

namespace {

// Why a project file could not be read or written when it is past one of the bounds a project
// keeps to; null for any other archive fault.
const char* ProjectBoundReason(int archiveCause) {
  switch (archiveCause) {
    case CArchiveException::textTooLong:
      return kProjectTextTooLong;
    case CArchiveException::tooManyItems:
      return kProjectTooManyItems;
    default:
      return nullptr;
  }
}

}  // namespace

void CMenuDoc::SetPathName(const CString& path, bool addToRecentFiles) {
  pathName_ = path;
  if (addToRecentFiles && recentFiles_ != nullptr) recentFiles_->Add(path);
  frame_.Window().StateChanged();
}

void CMenuDoc::SetModifiedFlag(bool modified) {
  modified_ = modified;
  frame_.Window().StateChanged();
}

CString CMenuDoc::GetTitle() const {
  if (pathName_.IsEmpty()) return CString(ui::LoadString(kIdsFrameUntitled));
  return CString(std::string(win32::NativeFileName(pathName_.view())));
}

// ---- reading and writing ----

bool CMenuDoc::OnOpenDocument(const CString& path) {
  // The file is read whole into new data before anything of the open menu changes.
  std::unique_ptr<CMenuData> data;
  try {
    CFile file(path, CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    data = menu::ReadProjectFile(archive);
    archive.Close();
  } catch (CArchiveException* error) {
    const char* reason = ProjectBoundReason(error->m_cause);
    error->Delete();
    // The framework's text, and the file it is about; and why, when more can be said.
    std::string text =
        ui::LoadString(ui::AFX_IDP_FAILED_INVALID_FORMAT) + "\n" + ui::PathExcerpt(path.view());
    if (reason != nullptr) text += std::string("\n\n") + reason;
    ui::ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
  } catch (CException* error) {
    error->ReportError();
    error->Delete();
    return false;
  }
  // Values the menu cannot use are told and replaced before anything is built from them.
  menu::ReplaceUnusableProjectValues(*data, path);
  // A stop while rebuilding (a missing template) has shown its messages; the file is open.
  frame_.LoadProject(std::move(data));
  SetPathName(path);
  SetModifiedFlag(false);
  return true;
}

namespace {

// The sentence that names the private file a failed save could not remove; empty when none stays.
std::string LeftBehindText(const CReplacingFile& file) {
  if (file.LeftBehindPath().empty()) return std::string();
  return menu::LeftBehindText({{file.LeftBehindPath(), file.LeftBehindError()}});
}

// The failure's own message, and after it `leftBehind` (LeftBehindText's sentence) when not empty.
void ReportNotSaved(CException* error, const std::string& leftBehind) {
  CString why;
  if (leftBehind.empty() || !error->GetErrorMessage(why)) {
    error->ReportError();
    return;
  }
  ui::ShowMessageBox(why.str() + "\n\n" + leftBehind, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

bool CMenuDoc::OnSaveDocument(const CString& path) {
  if (!frame_.MenuData().root) {
    ui::ShowMessageBox(kNothingToSave, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // A folder that takes no new project (the devices folder, the system's own, one that cannot be
  // written) is told before anything is written: the folder the file is written in, through the
  // path's symbolic links. A link to what is not a regular file is refused as not a file, by the
  // path given, when it is written.
  const std::string linked = win32::LinkedFilePath(path.str());
  const std::string written = linked.empty() ? path.str() : linked;
  struct stat target {};
  const bool notAFile = ::stat(written.c_str(), &target) == 0 && !S_ISREG(target.st_mode);
  if (!notAFile && TellFolderTakesNoFile(CString(written), kSavedWord)) return false;
  // Where the saved menu is when a file shared with other hard links failed while written over.
  CString keptCopy;
  // The sentence naming the private file a failed save could not remove (a folder where files are
  // made but never renamed or removed); empty when none stays.
  std::string leftBehind;
  // The file was made and written, but could not take the place of the one the path leads to;
  // the folder, not that file, refused when it would not let the written file go either.
  bool placingFailed = false;
  bool folderRefused = false;
  try {
    // The old file stays whole until the new one is complete.
    CReplacingFile file(path);
    try {
      CArchive archive(&file, CArchive::store);
      menu::WriteProjectFile(archive, frame_.MenuData());
      archive.Close();
      file.Commit();
    } catch (CException*) {
      keptCopy = file.KeptCopyPath();
      placingFailed = file.PlacingFailed();
      file.Abort();
      folderRefused = file.FolderRefusedPlacing();
      leftBehind = LeftBehindText(file);
      throw;
    }
  } catch (CArchiveException* error) {
    const char* reason = ProjectBoundReason(error->m_cause);
    if (reason == nullptr) {
      ReportNotSaved(error, leftBehind);
      error->Delete();
      return false;
    }
    error->Delete();
    // The file as it was stays: nothing was put in its place.
    std::string text = std::string(kProjectNotSaved) + ui::PathExcerpt(path.view()) + ".\n\n" + reason;
    if (!leftBehind.empty()) text += "\n\n" + leftBehind;
    ui::ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
  } catch (CFileException* error) {
    const int osError = static_cast<int>(error->m_lOsError);
    if (!keptCopy.IsEmpty() || !leftBehind.empty()) {
      CString why;
      error->GetErrorMessage(why);
      error->Delete();
      // A file that could not be put in place is told by the step and by what refused it.
      if (placingFailed) why = menu::UnplacedFileSentence(written, osError, folderRefused).c_str();
      std::string text = std::string(kProjectNotSaved) + ui::PathExcerpt(path.view()) + ".\n\n" + why.str();
      if (!keptCopy.IsEmpty())
        text += std::string("\n\n") + kProjectKeptCopy + ui::PathExcerpt(keptCopy.view()) + ".";
      if (!leftBehind.empty()) text += "\n\n" + leftBehind;
      ui::ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    // The folder took the new file: the file it was to replace refused (an unchangeable one), and
    // is named as what refused.
    if (placingFailed) TellUnplacedSaveFile(path, osError, folderRefused);
    // A folder removed since the project was opened is told as the save dialog tells it, not as a
    // file that was not found; a file this user may not write, in a folder that takes files, is
    // named as what refused; a folder that takes no file (not the user's, a system's) is named.
    else if (!TellMissingSaveFolder(path) && !TellUnwritableSaveFile(path, osError) &&
             !TellUnwritableSaveFolder(path, osError))
      error->ReportError();
    error->Delete();
    return false;
  } catch (CException* error) {
    ReportNotSaved(error, leftBehind);
    error->Delete();
    return false;
  }
  SetPathName(path);
  SetModifiedFlag(false);
  return true;
}

// ---- commands ----

bool CMenuDoc::SaveModified() {
  if (!modified_) return true;
  const std::string text =
      ui::FormatIndexed(ui::LoadString(ui::AFX_IDP_ASK_TO_SAVE), {ui::PathExcerpt(GetTitle().view())});
  switch (ui::ShowMessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
      return false;
    case IDYES:
      return OnFileSave();
    default:
      return true;
  }
}

bool CMenuDoc::OnFileSave() {
  if (pathName_.IsEmpty()) return OnFileSaveAs();
  return OnSaveDocument(pathName_);
}

bool CMenuDoc::OnFileSaveAs() {
  // Told before the user picks a name for a file that would not be written.
  if (!frame_.MenuData().root) {
    ui::ShowMessageBox(kNothingToSave, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  FileDialogRequest request;
  request.filter = kProjectFilter;
  request.initialName = GetTitle();
  request.defaultExtension = kProjectExtension;
  const CString chosen = frame_.Window().AskSavePath(request);
  if (chosen.IsEmpty()) return false;
  return OnSaveDocument(WithDefaultExtension(chosen, request.defaultExtension));
}

bool CMenuDoc::OpenDocumentFile(const CString& path) {
  return SaveModified() && OnOpenDocument(path);
}

bool CMenuDoc::OpenDroppedFile(const CString& address, const CString& path) {
  return !RefusedDroppedForNul(address, path) && OpenDocumentFile(path);
}

void CMenuDoc::OnFileOpen() {
  if (!SaveModified()) return;
  FileDialogRequest request;
  request.filter = kProjectFilter;
  request.defaultExtension = kProjectExtension;
  const CString chosen = frame_.Window().AskOpenPath(request);
  if (!chosen.IsEmpty()) OnOpenDocument(chosen);
}

void CMenuDoc::OnFileNew() {
  if (frame_.TemplateFolder().IsEmpty() || !frame_.MenuData().root) {
    // No template has been applied yet: there are no defaults to return to; the picker is the
    // way to a new menu.
    frame_.Window().ShowPickerPage();
    return;
  }
  const CString configPath = menu::TemplateConfigPath(frame_.TemplateFolder(), frame_.Orientation());
  // The template's default item tree. When its configuration cannot be read they are unknown, and
  // resetting would leave the menu empty: nothing changes, and one message says why.
  const std::unique_ptr<CMenuItem> defaults =
      menu::ReadDefaultItemTree(configPath, "\nThe menu keeps its items and values.");
  if (!defaults) return;
  if (modified_) {
    const int answer = frame_.PromptSaveChanges();
    if (answer == IDCANCEL) return;
    if (answer == IDYES) OnFileSave();
    SetModifiedFlag(false);
  }
  // Counted from the template on show: applying another one continues the history, but leaves
  // nothing to return to until it is edited.
  const std::size_t snapshots = static_cast<std::size_t>(frame_.Editor().History().SnapshotsSinceLoad());
  if (menu::IsAtTemplateDefaults(snapshots, frame_.MenuData(), *defaults)) {
    AfxMessageBox(menu::kIdsAlreadyTemplateDefaults, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (AfxMessageBox(menu::kIdsConfirmResetToTemplate, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  SetPathName(CString());
  // New starts the menu's history again (applying another template continues it).
  frame_.Editor().ResetHistory();
  frame_.LoadTemplate(frame_.TemplateFolder(), false);
}

}  // namespace zentrix::editor
