#pragma once
// The menu document: the project file's path, the modified mark and the file commands over the
// main frame's menu data. It holds no menu of its own: Open reads a project file into new data
// that the frame puts in place and rebuilds the editor from; Save writes the frame's data; New
// returns the open menu to its template's initial state in place.
#include "platform/mfc/cstring.h"

namespace zentrix::editor {

class CMainFrameLogic;
class CRecentFileList;

class CMenuDoc {
 public:
  explicit CMenuDoc(CMainFrameLogic& frame) : frame_(frame) {}

  // ---- the document's state ----
  const CString& GetPathName() const { return pathName_; }
  // The path of the file the document is saved in (empty: untitled). With `addToRecentFiles`, a
  // file's path goes first in the recent-file list (an untitled document adds nothing).
  void SetPathName(const CString& path, bool addToRecentFiles = true);
  // The program's recent-file list that opened and saved files go to (not owned; null: none).
  void SetRecentFileList(CRecentFileList* list) { recentFiles_ = list; }
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true);
  // The title: the file name, or "Untitled".
  CString GetTitle() const;

  // ---- reading and writing ----
  // Reads a project file and rebuilds the editor from it. A file that cannot be read (missing,
  // wrong magic or version, damaged or cut short) is reported and leaves the open menu as it
  // was: false. A file read whole counts as opened even when the rebuild stops at a missing
  // template (its messages have been shown).
  bool OnOpenDocument(const CString& path);
  // Writes the frame's menu data to a project file, replacing an existing file only with a
  // complete one; false (reported) on a file error, which leaves the old file whole, or when no
  // menu has been made yet.
  bool OnSaveDocument(const CString& path);

  // ---- commands ----
  // A file named on the command line or dropped on the window: the save question when modified,
  // then the file; false when the user cancelled or the file cannot be read.
  bool OpenDocumentFile(const CString& path);
  // A file dropped on the window as an address, `path` the file it names: as OpenDocumentFile, but
  // a path holding a zero character (the address held %00) names no file and is refused whole and
  // told, naming the address, before anything is asked or opened; false then.
  bool OpenDroppedFile(const CString& address, const CString& path);
  // File/New (57600): back to the template's defaults after the save and reset questions.
  void OnFileNew();
  // File/Open (57601): the save question when modified, the open dialog, then the file.
  void OnFileOpen();
  // File/Save (57603): to the document's file, or as File/Save As when it has none.
  bool OnFileSave();
  // File/Save As (57604): the save dialog, then the file.
  bool OnFileSaveAs();
  // The framework's question before the document is closed or replaced ("Save changes to %1?"):
  // true when the caller may go on (No, or Yes and saved).
  bool SaveModified();

 private:
  CMainFrameLogic& frame_;
  CString pathName_;
  bool modified_ = false;
  CRecentFileList* recentFiles_ = nullptr;
};

}  // namespace zentrix::editor
