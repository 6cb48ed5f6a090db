#pragma once
// The main frame without its widgets: it owns the open menu's data, the menu builder, the menu
// document and the editing logic of the panes (the menu editor with the undo snapshots, the item
// tree, the link panel and the property view), and carries the frame's commands and its two
// private messages: 0x402 (apply the picker's template after start-up) and 0x467 (a build job has
// ended). The Qt window implements IFrameWindow and forwards its commands, messages and close here;
// tests drive it with a scripted window and a manual message queue.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "editor/commands/frame_window.h"
#include "editor/commands/session_end.h"
#include "editor/logic/builder_edit_host.h"
#include "editor/logic/edit_commands.h"
#include "editor/publish/page_publish.h"
#include "platform/mfc/cstring.h"
#include "platform/ui/posted_messages.h"
#include "platform/win32/types.h"

class CMenuBuilder;
class CMenuData;
class CSWFExportContext;
class CWorkContext;

namespace zentrix::editor {

class CMenuEditor;
class CMenuTreeView;
class CInfoView;
class CPropertyView;
class CMenuDoc;

// Posted once after a start-up without a file: apply the template that the picker has selected.
inline constexpr UINT kApplySelectedTemplateMessage = 0x402;

class CMainFrameLogic : public CBuilderEditHost, public IEditCommandContext {
 public:
  // How long closing waits for the builds that are still running to stop.
  static constexpr std::chrono::milliseconds kBuildStopLimit{10000};

  // `programFolder` holds the Templates folder. Registers the frame's strings, makes an empty menu
  // data and builder and becomes the window that build jobs post their end message to.
  CMainFrameLogic(IFrameWindow& window, const CString& programFolder);
  // Cancels the builds still running and waits for them (kBuildStopLimit), frees every job and
  // deletes the shown preview.
  ~CMainFrameLogic() override;
  CMainFrameLogic(const CMainFrameLogic&) = delete;
  CMainFrameLogic& operator=(const CMainFrameLogic&) = delete;

  // ---- IMenuEditHost ----
  CMenuData& MenuData() override { return *data_; }
  void ReplaceMenuData(std::unique_ptr<CMenuData> data) override;
  void MarkModified() override;
  void UndoStateChanged() override;
  // Tells, in a message box, that the edit just made cannot be undone, and why.
  void EditNotUndoable() override;
  void DeletePreviewFile() override { RemovePreviewFile(); }

  // ---- IEditCommandContext ----
  CMenuEditor& Editor() override { return *editor_; }
  CMenuTreeView& TreeView() override { return *tree_; }
  CPropertyView& PropertyView() override { return *properties_; }

  // ---- the frame's operations ----
  // A new empty menu data and builder, no undo snapshots.
  void ResetBuilder();
  // Turns a template folder into fresh menu data (its default items, or a copy of the current
  // items when `reuseCurrentItems`), a built template movie, a rebuilt tree and property view, an
  // undo snapshot and a first preview build. Applied over an open menu, the new template is one
  // more undo step: Undo brings the earlier template back with its settings and items; a template
  // whose configuration cannot be read or whose movie lacks its menu parts is refused there, told
  // once, and changes nothing (false). With no menu open, false at the first failing step: the
  // new data and builder stay, with no snapshot; also false when the configuration cannot be read
  // (the editor then holds the defaults). The template identity is set before.
  bool LoadTemplate(const CString& folder, bool reuseCurrentItems);
  // The equivalent after a project file has been read: the data is put in place of a reset
  // builder's, the template folder comes from its template name, and the editor is rebuilt
  // from it. False when the rebuild stopped (the steps report their own errors). A project whose
  // template folder is not there opens with its items and settings, after one message that names
  // the template and its folder; it has no movie: nothing is previewed, and Export and Publish
  // refuse (false).
  bool LoadProject(std::unique_ptr<CMenuData> data);
  // A menu was loaded in place of the one whose preview is on show: the window takes that preview
  // away and says whether the new menu's is on its way (a preview build runs) or why none comes;
  // its file goes.
  void ReplacePreviewOnShow();
  // Deletes the preview file last shown in the window (the player keeps what it has loaded);
  // TRUE when there was one. Previews that are not shown are deleted when their job ends.
  BOOL RemovePreviewFile();
  // The preview file last shown in the window; "" when none is.
  const CString& ShownPreview() const { return shownPreview_; }
  // What the preview page shows again when it is asked to reload (0x401): the builder's current
  // preview path at its template movie's stage size, on the general set's "bkColor". None while
  // there is no template movie (nothing has been built to show).
  std::optional<PreviewMovie> CurrentPreviewMovie() const;
  // The save question (string 6) with the document's file title or "Untitled": IDYES, IDNO or IDCANCEL.
  int PromptSaveChanges();

  void SetTemplateIdentity(int style, int orientation, const CString& templateName);
  int Style() const { return style_; }
  int Orientation() const { return orientation_; }
  const CString& TemplateName() const { return templateName_; }
  const CString& TemplateFolder() const { return templateFolder_; }
  const CString& ProgramFolder() const { return programFolder_; }
  // Whether a template or project has loaded completely (Export and Publish need one).
  bool HasMenu() const;
  // Whether the menu's movie holds its template's parts (the base clip and the item symbols). False
  // when the template's folder is missing or its files could not be read: Export and Publish then
  // refuse with a message rather than write a movie without a menu.
  bool HasMenuMovie() const;

  // ---- commands ----
  void OnExportSwf();
  void OnPublish();
  // The close handler (WM_CLOSE and Exit): takes the typing left in the boxes (TakeTyping; a refused
  // typing keeps the window, false); deletes the preview file; when an export or publish is
  // still being written, asks whether to close anyway (closing abandons it); then the document's
  // save question. True when the window may be destroyed.
  bool OnClose();
  // The desktop session is ending: the typing left in the boxes is taken; with unsaved changes or an export
  // or publish still being written, the questions of OnClose are asked when the session manager lets the
  // program ask (nothing is asked when it does not); a cancelled question cancels the end. Once answered, the
  // menu counts as unmodified, so the close that ends the program does not ask again. True when
  // the program may end.
  bool OnSessionEnd(ISessionEndRequest& request);
  // 0x467: shows the movie of an export or preview, opens the page of a publish, or says why the
  // movie was not written, unless the job was cancelled (only previews are); also for jobs of a
  // menu that has since been replaced. Deletes preview files that are not shown, and the one
  // shown before a new one. A preview of the open menu that failed takes the one on show away
  // (it is of the menu before the edit) and the page says why there is none. A movie written
  // with scripts that failed to compile is shown or opened, and the compiler's messages are told
  // (for previews, a failure once until it changes). Then frees the job.
  void OnJobEnded(CSWFExportContext* job);
  // 0x468: an export or publish has moved on; the window's status bar says how far it has come.
  // A job that is not one of this frame's (any more) is left alone.
  void OnJobProgress(const CWorkContext* context);
  // 0x402: the picker applies its selected template.
  void OnApplySelectedTemplate();

  // The messages of the frame's window (0x402, 0x467, 0x468); others answer 0.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The handle that 0x402 is posted to and that build jobs post 0x467 to.
  HWND MessageHandle() const { return messageWindow_->hwnd(); }

  const CString& PublishedPagePath() const { return htmlPath_; }
  const CString& PublishedMoviePath() const { return swfPath_; }
  int IsPublishing() const { return publishing_; }

  CMenuBuilder* Builder() const { return builder_.get(); }
  CMenuDoc& Document() { return *document_; }
  CInfoView& InfoView() { return *info_; }
  IFrameWindow& Window() { return window_; }

 private:
  // False when an export or publish is still being written and the user keeps the window.
  bool ConfirmCloseWhileWriting() const;
  // The first export or publish still being written (of this menu or one replaced since); null
  // when there is none.
  const CSWFExportContext* JobBeingWritten() const;
  // Steps shared by a template and a project once the data is in place and its descriptors are
  // built: script, movie, (project: general settings), tree, properties, snapshot, preview.
  // `continueHistory`: the loaded data is pushed after the earlier menu's snapshots instead of
  // starting the history anew.
  // `buildMovie` false (the template is missing): the tree and properties only, no movie, no preview.
  bool RebuildEditor(bool applyGeneralSettings, bool continueHistory = false, bool buildMovie = true);
  // False, after a message naming the template and why ("exported", "published"), when the menu
  // has no movie to build.
  bool CheckMenuMovie(const char* action) const;
  // What the publish of htmlPath_ and swfPath_ is made of: the page's stage, colour and window
  // mode, the player files and the faces of the menu's labels, as they are now.
  PagePublish PublishRequest() const;
  // A new empty menu data and builder; the undo history stays.
  void ReplaceBuilder();
  // A template that cannot be applied over the open menu: the identity goes back to the menu's,
  // and one message gives the reason and says the menu is unchanged. False.
  bool RefuseTemplate(const std::string& reason);
  // A template whose configuration cannot be read, picked while no menu is open (at start-up): no
  // menu is made of it; one message gives the reason and says to pick another template. False.
  bool RefuseFirstTemplate(const std::string& reason);
  // Undo and Redo across a template applied over the open menu give the document back the file name
  // it had on that side: the project before the apply, "Untitled" (or the name it was saved under)
  // after it.
  void SnapshotRestored(const CMenuSnapshot& left, const CMenuSnapshot& restored) override;
  // The status bar's text of an export or publish (IFrameWindow::ShowBuildStatus); forgotten (the
  // bar emptied) when another menu takes the open one's place, so that it never speaks of a file
  // of the menu before as this one's.
  void ShowBuildStatus(const CString& text, bool underWay);
  void ForgetBuildStatus();
  // The title of the document ("big.vqz", "Untitled") an export or publish was started from is
  // noted with the job; its status texts name it once another menu has taken its menu's place.
  void NoteJobDocument(const CSWFExportContext& job);
  // The noted title for a job of a builder since replaced; empty for a job of the open menu.
  CString DocumentOfReplacedJob(const CSWFExportContext& job) const;
  // Undo or redo reached a snapshot of another template: the builder is made anew for the
  // snapshot's template, as a project of that template would be opened; when that template's files
  // cannot be read, the preview on show (the other template's) goes and the page says why.
  void SwitchTemplateFor(const CMenuData& data);

  IFrameWindow& window_;
  CString programFolder_;
  std::unique_ptr<CMenuData> data_;
  std::unique_ptr<CMenuBuilder> builder_;
  std::unique_ptr<CMenuEditor> editor_;
  std::unique_ptr<CInfoView> info_;
  std::unique_ptr<CMenuTreeView> tree_;
  std::unique_ptr<CPropertyView> properties_;
  std::unique_ptr<CMenuDoc> document_;
  std::unique_ptr<ui::MessageWindow> messageWindow_;

  int publishing_ = 0;
  int style_ = 0;
  int orientation_ = 0;
  CString templateName_;
  CString templateFolder_;
  CString htmlPath_;
  CString swfPath_;
  CString shownPreview_;
  // No preview of the menu open has been shown since it was loaded; one is being built.
  bool awaitingPreview_ = false;
  bool buildStatusShown_ = false;
  // The document each export or publish under way was started from, until its end message; by the
  // job's serial number, which no later job is given (a later job may be given a freed one's
  // address).
  std::map<std::uint64_t, CString> jobDocuments_;
  // The templates applied over an open menu that are still in the history: the snapshots on either
  // side of the apply and the document's file name on each side.
  struct AppliedTemplate {
    std::weak_ptr<const CMenuSnapshot> before;
    std::weak_ptr<const CMenuSnapshot> applied;
    CString pathBefore;
    CString pathAfter;  // the apply makes the document "Untitled"
  };
  std::vector<AppliedTemplate> appliedTemplates_;
  CString toldPreviewCompileMessages_;  // the compile failure of previews last told
  CString toldPreviewBuildWarnings_;    // what previews last told they left out
  CString toldPreviewFailure_;          // the failure of previews last told, until one is written
};

}  // namespace zentrix::editor
