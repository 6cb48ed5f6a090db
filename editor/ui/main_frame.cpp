#include "editor/ui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSessionManager>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <utility>

#include "authoring/movie.h"
#include "editor/commands/dropped_files.h"
#include "editor/commands/frame_commands.h"
#include "editor/commands/frame_strings.h"
#include "editor/commands/main_frame_logic.h"
#include "editor/commands/save_paths.h"
#include "editor/document/menu_doc.h"
#include "editor/logic/info_view.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/logic/property_view.h"
#include "editor/publish/html_page.h"
#include "editor/resources/editor_commands.h"
#include "editor/resources/editor_strings.h"
#include "editor/ui/about_dialog.h"
#include "editor/ui/command_keys.h"
#include "editor/ui/dropped_addresses.h"
#include "editor/ui/file_dialog.h"
#include "editor/ui/frame_splitters.h"
#include "editor/ui/help_viewer.h"
#include "editor/ui/item_panes.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/property_panel.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/template_picker.h"
#include "editor/ui/template_preview_view.h"
#include "menu/builder/menu_builder.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "menu/jobs/build_jobs.h"
#include "menu/jobs/export_context.h"
#include "menu/project/project_file.h"
#include "menu/strings/menu_strings.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/ui/message_box.h"
#include "platform/win32/path.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {

namespace {

// How long the item tree's notices stand in the status bar.
constexpr int kTreeNoticeMilliseconds = 10000;

// "Text(*.a;*.b)|*.a;*.b||" as a file dialog's filter: "Text(*.a;*.b) (*.a *.b)".
QString DialogFilter(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return filters.join(";;");
}

QIcon CommandIcon(QStyle* style, UINT id) {
  switch (id) {
    case ID_FILE_NEW:
      return style->standardIcon(QStyle::SP_FileIcon);
    case ID_FILE_OPEN:
      return style->standardIcon(QStyle::SP_DialogOpenButton);
    case ID_FILE_SAVE:
      return style->standardIcon(QStyle::SP_DialogSaveButton);
    case ID_EXPORT_SWF:
      return style->standardIcon(QStyle::SP_ArrowRight);
    case ID_PUBLISH:
      return style->standardIcon(QStyle::SP_DriveNetIcon);
    case ID_EDIT_UNDO:
      return style->standardIcon(QStyle::SP_ArrowBack);
    case ID_EDIT_REDO:
      return style->standardIcon(QStyle::SP_ArrowForward);
    case ID_APP_ABOUT:
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
    default:
      return {};
  }
}

}  // namespace

CMainFrame::CMainFrame(const CString& programFolder, QWidget* parent)
    : QMainWindow(parent), programFolder_(programFolder) {
  RegisterEditorShellStrings();
  menu::RegisterMenuStrings();
  setObjectName("mainFrame");
  // The dialog asks nothing about an existing name: AskSavePath does, knowing a file from a pipe.
  askSavePath = [this](const QString& title, const QString& filter, const QString& name) {
    return AskSaveFile(this, title, name, filter);
  };
  askOpenPath = [this] { return AskOpenFile(this, "Zentrix Project(.vqz) (*.vqz)"); };
  openInShell = [](const QString&) {};
  logic_ = std::make_unique<CMainFrameLogic>(*this, programFolder_);
  logic_->PropertyView().SetProgramFolder(programFolder_);

  setMinimumSize(kFrameMinWidth, kFrameMinHeight);
  setWindowIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
  CreatePanes();
  CreateCommandBars();
  UpdateCommandStates();
  // The picker reads the catalogue once, when its page is made; a missing or broken catalogue
  // has been reported and leaves the picker empty.
  centre_->Picker()->LoadTemplateCatalogue();
  connect(qApp, &QGuiApplication::commitDataRequest, this, &CMainFrame::CommitSessionData,
          Qt::DirectConnection);
  connect(qApp, &QApplication::focusChanged, this, &CMainFrame::OnFocusChanged);
}

CMainFrame::~CMainFrame() {
  // The focus leaves the panes as they go: no longer heard.
  disconnect(qApp, &QApplication::focusChanged, this, &CMainFrame::OnFocusChanged);
  // The panes refer to the logic: they go first.
  delete takeCentralWidget();
}

HWND CMainFrame::MessageHandle() const {
  return logic_->MessageHandle();
}
CMenuData& CMainFrame::MenuData() const {
  return logic_->MenuData();
}
CMenuBuilder* CMainFrame::Builder() const {
  return logic_->Builder();
}
CMenuEditor& CMainFrame::Editor() const {
  return logic_->Editor();
}
CMenuTreeView& CMainFrame::TreeLogic() const {
  return logic_->TreeView();
}
CPropertyView& CMainFrame::PropertyLogic() const {
  return logic_->PropertyView();
}

// ---- layout ----

void CMainFrame::CreatePanes() {
  treePane_ = new CMenuTreePane(logic_->TreeView());
  infoPane_ = new CInfoPanel(logic_->InfoView());
  treePane_->SetInfoPanel(infoPane_);
  centre_ = new CSelTemplateAndPreviewView(programFolder_, this);
  centre_->Preview()->SetReloadSource([this] { return logic_->CurrentPreviewMovie(); });
  propertyPane_ = new CPropertyPanel(logic_->PropertyView());

  const FrameSplitters splitters = MakeFrameSplitters(treePane_, infoPane_, centre_, propertyPane_);
  outer_ = splitters.outer;
  centreSplitter_ = splitters.centre;
  leftSplitter_ = splitters.left;
  setCentralWidget(outer_);

  connect(treePane_, &CMenuTreePane::stateChanged, this, [this] { UpdateCommandStates(); });
  // Undo and Redo in a value box with no edit of its own since its commit are the window's.
  const auto undoPassedOn = [this](bool redo) { RunCommand(redo ? ID_EDIT_REDO : ID_EDIT_UNDO); };
  connect(infoPane_, &CInfoPanel::undoPassedOn, this, undoPassedOn);
  connect(propertyPane_, &CPropertyPanel::undoPassedOn, this, undoPassedOn);
  // Why a row did not open stands in the status bar for a while, then "Ready" again.
  connect(treePane_, &CMenuTreePane::statusMessage, this,
          [this](const QString& text) { statusBar()->showMessage(text, kTreeNoticeMilliseconds); });
  const PaneSizes initial = CreationLayout(1280, 800);
  ApplyPaneSizes(initial);
}

void CMainFrame::ApplyPaneSizes(const PaneSizes& sizes) {
  const int leftTotal = std::max(leftSplitter_->height(), sizes.treeHeight + kLinkPanelMinHeight);
  leftSplitter_->setSizes({sizes.treeHeight, std::max(leftTotal - sizes.treeHeight, 0)});
  const int total = std::max(outer_->width(), sizes.leftWidth + sizes.templateWidth);
  outer_->setSizes({sizes.leftWidth, std::max(total - sizes.leftWidth, 0)});
  const int property = sizes.propertyWidth > 0 ? sizes.propertyWidth
                                               : std::max(total - sizes.leftWidth - sizes.templateWidth, 0);
  centreSplitter_->setSizes({sizes.templateWidth, property});
}

PaneSizes CMainFrame::CurrentPaneSizes() const {
  PaneSizes sizes;
  sizes.treeHeight = leftSplitter_->sizes().value(0);
  sizes.leftWidth = outer_->sizes().value(0);
  sizes.templateWidth = centreSplitter_->sizes().value(0);
  sizes.propertyWidth = centreSplitter_->sizes().value(1);
  return sizes;
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  // The pane shares are those of the previous size; the new sizes keep them.
  PaneProportions proportions;
  if (lastWidth_ > 0 && lastHeight_ > 0) {
    const PaneSizes now = CurrentPaneSizes();
    proportions.treeWidth = static_cast<double>(now.leftWidth) / lastWidth_;
    proportions.treeHeight = static_cast<double>(now.treeHeight) / UsableHeight(lastHeight_);
    proportions.templateWidth = static_cast<double>(now.templateWidth) / lastWidth_;
    proportions.propertyWidth = static_cast<double>(now.propertyWidth) / lastWidth_;
  }
  QMainWindow::resizeEvent(event);
  // The client area as the frame's layout counts it: the central area plus the command bars.
  const int clientWidth = centralWidget()->width();
  const int clientHeight = centralWidget()->height() + kCommandBarsHeight;
  if (isMinimized() || clientWidth <= 0) return;
  if (firstResize_) {
    firstResize_ = false;
    ApplyPaneSizes(FirstResizeLayout(clientWidth, clientHeight));
  } else {
    PaneSizes sizes;
    if (ProportionalLayout(clientWidth, clientHeight, proportions, sizes)) ApplyPaneSizes(sizes);
  }
  lastWidth_ = clientWidth;
  lastHeight_ = clientHeight;
}

// ---- command bars ----

void CMainFrame::CreateCommandBars() {
  for (const CommandInfo& command : Commands()) {
    auto* action = new QAction(QString::fromUtf8(command.menuText), this);
    action->setData(command.id);
    if (command.keys[0] != '\0') action->setShortcut(QKeySequence(QString::fromUtf8(command.keys)));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setStatusTip(QString::fromUtf8(command.prompt));
    if (command.tooltip[0] != '\0') action->setToolTip(QString::fromUtf8(command.tooltip));
    action->setIcon(CommandIcon(style(), command.id));
    connect(action, &QAction::triggered, this, [this, id = command.id] { RunCommand(id); });
    actions_[command.id] = action;
    addAction(action);
  }
  // Publish is listed twice in the key table; its second entry adds nothing in Qt.
  for (const Accelerator& accelerator : AcceleratorTable()) {
    if (accelerator.command != ID_NEXT_PANE && accelerator.command != ID_PREV_PANE) continue;
    auto* action = new QAction(this);
    action->setShortcut(QKeySequence(QString::fromUtf8(accelerator.keys)));
    connect(action, &QAction::triggered, this,
            [this, id = accelerator.command] { FocusPane(id == ID_NEXT_PANE ? 1 : -1); });
    addAction(action);
  }

  // Their keys run them wherever the focus is, also from boxes that have a use of their own for them.
  QList<QAction*> commandActions;
  for (const auto& [id, action] : actions_) commandActions.push_back(action);
  new CCommandKeys(this, commandActions);

  QMenuBar* bar = menuBar();
  bar->setObjectName("Menubar");
  for (const MenuPopup& popup : MenuLayout()) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(popup.title));
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
    for (UINT id : popup.commands) {
      if (id == kSeparator)
        menu->addSeparator();
      else
        menu->addAction(actions_.at(id));
    }
  }
  QToolBar* toolbar = addToolBar(QString());
  toolbar->setObjectName("toolbar");
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  toolbar->setIconSize(QSize(24, 24));
  for (UINT id : ToolbarLayout()) {
    if (id == kSeparator)
      toolbar->addSeparator();
    else
      toolbar->addAction(actions_.at(id));
  }
  QStatusBar* status = statusBar();
  status->setObjectName("statusBar");
  for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
    auto* label = new QLabel(indicator);
    label->setEnabled(false);
    status->addPermanentWidget(label);
  }
  // "Ready" stands whenever no other message (a command's prompt) is shown, and no export or publish
  // is under way (its progress stands then).
  connect(status, &QStatusBar::messageChanged, this, [this, status](const QString& message) {
    if (message.isEmpty())
      status->showMessage(buildStatus_.isEmpty() ? QString::fromUtf8(kIdleMessage) : buildStatus_);
  });
  status->showMessage(QString::fromUtf8(kIdleMessage));
}

QAction* CMainFrame::Action(UINT commandId) const {
  const auto found = actions_.find(commandId);
  return found == actions_.end() ? nullptr : found->second;
}

bool CMainFrame::IsCommandEnabled(UINT commandId) const {
  return IsFrameCommandEnabled(*logic_, commandId);
}

void CMainFrame::UpdateCommandStates() {
  for (auto& [id, action] : actions_) action->setEnabled(IsCommandEnabled(id));
  UpdateTitle();
}

bool CMainFrame::RunCommand(UINT commandId) {
  if (FindCommand(commandId) == nullptr) return false;
  const bool ran = RunFrameCommand(*logic_, commandId);
  UpdateCommandStates();
  return ran;
}

void CMainFrame::FocusPane(int step) {
  const QWidget* panes[] = {treePane_, infoPane_, centre_, propertyPane_};
  int current = -1;
  for (int i = 0; i < 4; ++i)
    if (panes[i]->isAncestorOf(QApplication::focusWidget())) current = i;
  const int next = ((current < 0 ? 0 : current + step) % 4 + 4) % 4;
  const_cast<QWidget*>(panes[next])->setFocus();
  if (QWidget* child = const_cast<QWidget*>(panes[next])->nextInFocusChain();
      child && panes[next]->isAncestorOf(child))
    child->setFocus();
}

void CMainFrame::OnFocusChanged(QWidget* old, QWidget* now) {
  const QWidget* picker = centre_->Picker();
  const auto inPicker = [picker](const QWidget* widget) {
    return widget != nullptr && (widget == picker || picker->isAncestorOf(widget));
  };
  if (inPicker(old) == inPicker(now)) return;
  // The box the focus left has committed its typing by now (its focus-out comes first), and the
  // edit's preview is under way.
  const CMenuBuilder* builder = logic_->Builder();
  previewKeepsPicker_ =
      builder != nullptr && inPicker(now) && centre_->ActivePage() == kPickerPage &&
      std::any_of(builder->Jobs().begin(), builder->Jobs().end(),
                  [](const CSWFExportContext* job) { return job->IsPreview() && !job->IsCancelled(); });
}

// ---- the logic's requests ----

CString CMainFrame::AskSavePath(const FileDialogRequest& request) {
  const QString chosen =
      askSavePath(Q(request.title), DialogFilter(request.filter.str()), Q(request.initialName));
  if (chosen.isEmpty()) return CString();
  // The name the command will write, its extension added: a file is replaced only when the user
  // says so, and what is not a file is refused by name.
  if (!ConfirmSaveTarget(WithDefaultExtension(C(chosen), request.defaultExtension))) return CString();
  return C(chosen);
}

CString CMainFrame::AskOpenPath(const FileDialogRequest&) {
  return C(askOpenPath());
}

void CMainFrame::OpenInShell(const CString& path) {
  openInShell(Q(path));
}

void CMainFrame::ShowPreviewMovie(const PreviewMovie& movie) {
  // A preview of what was committed as the focus came to the picker leaves the picker on show.
  if (!std::exchange(previewKeepsPicker_, false) || centre_->ActivePage() != kPickerPage) ShowPreviewPage();
  centre_->Preview()->ShowPreviewMovie(Q(movie.path), Q(movie.colourText), movie.width, movie.height,
                                       movie.faces);
}

void CMainFrame::ShowPreviewNotice(const CString& text) {
  centre_->Preview()->ShowPreviewNotice(Q(text));
}

void CMainFrame::ShowPickerPage() {
  centre_->SetActivePage(kPickerPage);
}

void CMainFrame::ApplySelectedTemplate() {
  CSelTemplate* picker = centre_->Picker();
  picker->SetApplyWithoutAsking(true);
  // With no template applied there is no menu: the picker, which says so, stays on show, and so
  // does the preview page when the user turns to it.
  if (!picker->ApplyTemplate() && !logic_->HasMenu()) {
    ShowPreviewNotice(kNoPreviewWithoutTemplate);
    ShowPickerPage();
  }
  UpdateCommandStates();
}

void CMainFrame::ShowHelp() {
  // F1 reaches the frame's Help command wherever the focus is: the pane that has it picks the topic.
  const QWidget* focus = QApplication::focusWidget();
  const auto within = [focus](const QWidget* pane) {
    return focus != nullptr && (focus == pane || pane->isAncestorOf(focus));
  };
  if (within(centre_->Picker()))
    OpenHelpTopic(this, kTopicSelectStyles);
  else if (within(centre_))
    OpenHelpTopic(this, kTopicWorkingArea);
  else if (within(treePane_) || within(infoPane_))
    OpenHelpTopic(this, kTopicItems);
  else if (within(propertyPane_))
    OpenHelpTopic(this, kTopicProperties);
  else
    OpenHelpTopic(this, kTopicWelcome);
}

void CMainFrame::ShowAboutBox() {
  editor::ShowAboutBox(this);
}

void CMainFrame::DestroyWindow() {
  // The logic has asked its questions already.
  destroying_ = true;
  close();
}

void CMainFrame::StateChanged() {
  UpdateCommandStates();
}

void CMainFrame::ShowBuildStatus(const CString& text, bool underWay) {
  buildStatus_ = underWay ? Q(text) : QString();
  // The result stays until another message (a command's prompt) replaces it; "Ready" then follows.
  statusBar()->showMessage(Q(text));
}

void CMainFrame::UpdateTitle() {
  setWindowTitle(QString("Zentrix - %1%2").arg(Q(logic_->Document().GetTitle()), IsModified() ? "*" : ""));
}

// ---- the picker's apply ----

bool CMainFrame::IsModified() const {
  return logic_->Document().IsModified();
}
void CMainFrame::SetModified(bool modified) {
  logic_->Document().SetModifiedFlag(modified);
}
int CMainFrame::PromptSaveChanges() {
  return logic_->PromptSaveChanges();
}
void CMainFrame::SaveDocument() {
  logic_->Document().OnFileSave();
}
void CMainFrame::DeletePreviewFile() {
  logic_->RemovePreviewFile();
}
void CMainFrame::ResetPathName() {
  logic_->Document().SetPathName(CString());
}
int CMainFrame::MenuStyle() const {
  return logic_->Style();
}
void CMainFrame::SetTemplateIdentity(int style, int orientation, const CString& templateName) {
  logic_->SetTemplateIdentity(style, orientation, templateName);
}
bool CMainFrame::LoadTemplate(const CString& folder, bool reuseCurrentItems) {
  const bool loaded = logic_->LoadTemplate(folder, reuseCurrentItems);
  UpdateCommandStates();
  return loaded;
}
const CMenuItem* CMainFrame::MenuRoot() const {
  return logic_->MenuData().root.get();
}
void CMainFrame::ShowPreviewPage() {
  centre_->SetActivePage(kPreviewPage);
}

// ---- projects ----

bool CMainFrame::OpenProject(const CString& path) {
  const bool opened = logic_->Document().OnOpenDocument(path);
  UpdateCommandStates();
  return opened;
}

bool CMainFrame::SaveProject(const CString& path) {
  const bool saved = logic_->Document().OnSaveDocument(path);
  UpdateCommandStates();
  return saved;
}

// ---- closing and dropping ----

namespace {

class QtSessionEndRequest final : public ISessionEndRequest {
 public:
  explicit QtSessionEndRequest(QSessionManager& manager) : manager_(manager) {}
  bool AllowsInteraction() override { return manager_.allowsInteraction(); }
  void ReleaseInteraction() override { manager_.release(); }
  void CancelEnd() override { manager_.cancel(); }

 private:
  QSessionManager& manager_;
};

}  // namespace

void CMainFrame::CommitSessionData(QSessionManager& manager) {
  QtSessionEndRequest request(manager);
  logic_->OnSessionEnd(request);
  UpdateCommandStates();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (destroying_ || logic_->OnClose()) {
    destroying_ = false;
    event->accept();
    return;
  }
  event->ignore();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // The address as dropped names the file in a refusal: its control characters stay encoded.
  OpenDroppedFiles(logic_->Document(), DroppedAddresses(*event->mimeData()));
  UpdateCommandStates();
  event->acceptProposedAction();
}

}  // namespace zentrix::editor
