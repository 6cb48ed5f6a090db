#pragma once
// The editor's main window: a thin Qt window over the main frame's logic (CMainFrameLogic), which
// owns the open menu's data, the builder, the document and the panes' logic and carries the
// commands and the messages 0x402 and 0x467. The window builds the menu bar, toolbar and status
// bar from the command tables, divides its client area into the item tree over the link panel, the
// template-and-preview sheet and the property column, and answers the logic's requests (dialogs,
// shell, preview, picker, help, about box).
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

#include "editor/commands/frame_window.h"
#include "editor/ui/frame_layout.h"
#include "editor/ui/template_apply.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

class CMenuBuilder;
class CMenuData;
class QAction;
class QSessionManager;
class QSplitter;

namespace zentrix::editor {

class CMainFrameLogic;
class CMenuEditor;
class CMenuTreeView;
class CPropertyView;
class CMenuTreePane;
class CInfoPanel;
class CPropertyPanel;
class CSelTemplateAndPreviewView;

class CMainFrame : public QMainWindow, public IFrameWindow, public ITemplateApplyHost {
  Q_OBJECT
 public:
  // `programFolder` holds the catalogue, the Templates folder and the help file.
  explicit CMainFrame(const CString& programFolder, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // ---- IFrameWindow ----
  CString AskSavePath(const FileDialogRequest& request) override;
  CString AskOpenPath(const FileDialogRequest& request) override;
  void OpenInShell(const CString& path) override;
  void ShowPreviewMovie(const PreviewMovie& movie) override;
  void ShowPreviewNotice(const CString& text) override;
  void ShowPickerPage() override;
  void ApplySelectedTemplate() override;
  void ShowHelp() override;
  void ShowAboutBox() override;
  void DestroyWindow() override;
  void StateChanged() override;
  void ShowBuildStatus(const CString& text, bool underWay) override;

  // ---- ITemplateApplyHost (the picker's apply) ----
  bool IsModified() const override;
  void SetModified(bool modified) override;
  int PromptSaveChanges() override;
  void SaveDocument() override;
  void DeletePreviewFile() override;
  void ResetPathName() override;
  int MenuStyle() const override;
  void SetTemplateIdentity(int style, int orientation, const CString& templateName) override;
  bool LoadTemplate(const CString& folder, bool reuseCurrentItems) override;
  const CMenuItem* MenuRoot() const override;
  void ShowPreviewPage() override;

  // ---- the window's own ----
  // Reads a project file into the editor; false when it cannot be read (reported).
  bool OpenProject(const CString& path);
  // Writes the open menu to a project file; false when it cannot be written (reported).
  bool SaveProject(const CString& path);
  // Runs a command by id (menus, toolbar, keys, tests); false when it is disabled or unknown.
  bool RunCommand(UINT commandId);
  bool IsCommandEnabled(UINT commandId) const;
  // Re-evaluates every command's enable rule and the title.
  void UpdateCommandStates();
  // The session manager's end request (QGuiApplication::commitDataRequest): the close questions,
  // when there is work to lose (CMainFrameLogic::OnSessionEnd).
  void CommitSessionData(QSessionManager& manager);

  HWND MessageHandle() const;
  CMainFrameLogic& Logic() const { return *logic_; }
  CMenuData& MenuData() const;
  CMenuBuilder* Builder() const;
  CMenuEditor& Editor() const;
  CMenuTreeView& TreeLogic() const;
  CPropertyView& PropertyLogic() const;
  CSelTemplateAndPreviewView* CentreView() const { return centre_; }
  CMenuTreePane* TreePane() const { return treePane_; }
  CPropertyPanel* PropertyPane() const { return propertyPane_; }
  CInfoPanel* InfoPane() const { return infoPane_; }
  QAction* Action(UINT commandId) const;
  PaneSizes CurrentPaneSizes() const;

  // Save dialogs of Export, Publish and Save As, and the shell; tests replace them (empty answer:
  // cancelled).
  std::function<QString(const QString& title, const QString& filter, const QString& name)> askSavePath;
  std::function<QString()> askOpenPath;
  std::function<void(const QString& path)> openInShell;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateCommandBars();
  void CreatePanes();
  void ApplyPaneSizes(const PaneSizes& sizes);
  void UpdateTitle();
  void FocusPane(int step);
  // Notes whether the focus has come to the picker on show while a preview is being built.
  void OnFocusChanged(QWidget* old, QWidget* now);

  CString programFolder_;
  std::unique_ptr<CMainFrameLogic> logic_;
  bool destroying_ = false;
  bool firstResize_ = true;
  int lastWidth_ = 0;
  int lastHeight_ = 0;

  QSplitter* outer_ = nullptr;
  QSplitter* centreSplitter_ = nullptr;
  QSplitter* leftSplitter_ = nullptr;
  CMenuTreePane* treePane_ = nullptr;
  CInfoPanel* infoPane_ = nullptr;
  CSelTemplateAndPreviewView* centre_ = nullptr;
  CPropertyPanel* propertyPane_ = nullptr;
  std::map<UINT, QAction*> actions_;
  // The status of the export or publish under way: shown in place of "Ready" until it ends.
  QString buildStatus_;
  // The focus came to the picker on show while a preview was being built (typing committed as the
  // focus left its box): that preview leaves the picker on show, where the user is choosing.
  bool previewKeepsPicker_ = false;
};

}  // namespace zentrix::editor
