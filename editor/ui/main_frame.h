#pragma once
// The editor's main window. It owns the open menu's data, the menu builder and (through the menu
// editor) the undo snapshots; it builds the menu bar, toolbar and status bar from the command
// tables, divides its client area into the item tree over the link panel, the template-and-preview
// sheet and the property column, and receives the two private messages: 0x402 (apply the picker's
// template after start-up) and 0x467 (a build job has ended).
#include <QMainWindow>
#include <map>
#include <memory>

#include "editor/logic/edit_host.h"
#include "editor/ui/frame_layout.h"
#include "editor/ui/template_apply.h"
#include "platform/mfc/cstring.h"
#include "platform/ui/posted_messages.h"

class CMenuBuilder;
class CMenuData;
class CSWFExportContext;
class QAction;
class QSplitter;

namespace zentrix::editor {

class CMenuEditor;
class CMenuTreeView;
class CInfoView;
class CPropertyView;
class CPropertyPanel;
class CMenuTreePane;
class CInfoPanel;
class CSelTemplateAndPreviewView;

class CMainFrame : public QMainWindow, public IMenuEditHost, public ITemplateApplyHost {
  Q_OBJECT
 public:
  // `programFolder` holds Templates.xml, the Templates folder and the help file.
  explicit CMainFrame(const CString& programFolder, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // ---- IMenuEditHost ----
  CMenuData& MenuData() override { return *menuData_; }
  void ReplaceMenuData(std::unique_ptr<CMenuData> data) override;
  void MarkModified() override { SetModified(true); }
  void CancelBuilds(int flag) override;
  void ApplyGeneralSettings(const CMenuData& data) override;
  void ApplyBuilderSetting(const CString& key, const CString& value) override;
  bool RegenerateScript(const CMenuData& data) override;
  void DeletePreviewFile() override { RemovePreviewFile(); }
  void RefreshPreview() override;

  // ---- ITemplateApplyHost ----
  bool IsModified() const override { return modified_; }
  void SetModified(bool modified) override;
  int PromptSaveChanges() override;
  void SaveDocument() override { OnFileSave(); }
  void ResetPathName() override;
  int MenuStyle() const override { return style_; }
  void SetTemplateIdentity(int style, int orientation, const CString& templateName) override;
  bool LoadTemplate(const CString& folder, bool reuseCurrentItems) override;
  const CMenuItem* MenuRoot() const override;
  void ShowPreviewPage() override;

  // ---- the frame's own operations ----
  void ResetBuilder();
  // Deletes the builder's current preview file; TRUE when there was one to delete.
  BOOL RemovePreviewFile();
  // Reads a project file and rebuilds the editor from it; false when it cannot be read.
  bool OpenProject(const CString& path);
  // Writes the open menu to a project file; false on a file error (shown).
  bool SaveProject(const CString& path);
  // Runs a command by id (menus, toolbar, keys, tests); false when it is disabled or unknown.
  bool RunCommand(UINT commandId);
  bool IsCommandEnabled(UINT commandId) const;
  // Re-evaluates every command's enable rule.
  void UpdateCommandStates();

  HWND MessageHandle() const { return window_->hwnd(); }
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  CMenuBuilder* Builder() const { return builder_.get(); }
  CMenuEditor& Editor() const { return *editor_; }
  CMenuTreeView& TreeLogic() const { return *treeLogic_; }
  CSelTemplateAndPreviewView* CentreView() const { return centre_; }
  CMenuTreePane* TreePane() const { return treePane_; }
  CPropertyPanel* PropertyPane() const { return propertyPane_; }
  CInfoPanel* InfoPane() const { return infoPane_; }
  CPropertyView& PropertyLogic() const { return *propertyLogic_; }
  QAction* Action(UINT commandId) const;
  const CString& PathName() const { return pathName_; }
  const CString& TemplateFolder() const { return templateFolder_; }
  PaneSizes CurrentPaneSizes() const;

  // Save dialogs of Export and Publish; tests replace them (empty answer: cancelled).
  std::function<QString(const QString& title, const QString& filter, const QString& name)> askSavePath;
  std::function<QString()> askOpenPath;
  // Opens a page or file in the shell (publish jobs, the player's download page).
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
  void OnExportSwf();
  void OnPublish();
  void OnFileNew();
  void OnFileOpen();
  bool OnFileSave();
  bool OnFileSaveAs();
  void OnJobEnded(CSWFExportContext* job);
  void OnApplyTemplateMessage();
  void FocusPane(int step);
  bool RebuildFromData();

  CString programFolder_;
  std::unique_ptr<ui::MessageWindow> window_;
  std::unique_ptr<CMenuData> menuData_;
  std::unique_ptr<CMenuBuilder> builder_;
  std::unique_ptr<CMenuEditor> editor_;
  std::unique_ptr<CInfoView> infoLogic_;
  std::unique_ptr<CMenuTreeView> treeLogic_;
  std::unique_ptr<CPropertyView> propertyLogic_;

  int publishing_ = 0;
  int style_ = 0;
  int orientation_ = 0;
  CString templateName_;
  CString templateFolder_;
  CString htmlPath_;
  CString swfPath_;
  CString pathName_;
  bool modified_ = false;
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
};

}  // namespace zentrix::editor
