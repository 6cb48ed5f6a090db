#include "editor/ui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "authoring/movie.h"
#include "editor/logic/info_view.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/logic/property_view.h"
#include "editor/publish/html_page.h"
#include "editor/resources/editor_commands.h"
#include "editor/resources/editor_strings.h"
#include "editor/ui/about_dialog.h"
#include "editor/ui/command_rules.h"
#include "editor/ui/item_panes.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/property_panel.h"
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

QString Q(const CString& text) {
  return QString::fromStdString(text.str());
}
CString C(const QString& text) {
  return CString(text.toUtf8().constData());
}
QString Text(UINT id) {
  return QString::fromStdString(ui::LoadString(id));
}

// "Text(*.a;*.b)|*.a;*.b||" as a file dialog's filter: "Text(*.a;*.b) (*.a *.b)".
QString DialogFilter(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return filters.join(";;");
}

// The chosen path with the default extension ("*.swf") added when it has none.
QString WithDefaultExtension(const QString& path, const std::string& defaultExtension) {
  const QString name = path.section('/', -1);
  if (name.contains('.')) return path;
  return path + QString::fromStdString(defaultExtension).remove('*');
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
  window_ = std::make_unique<ui::MessageWindow>(
      [this](UINT message, WPARAM wParam, LPARAM lParam) { return OnMessage(message, wParam, lParam); });
  menu::SetBuildMessageWindow(window_->hwnd());

  menuData_ = std::make_unique<CMenuData>();
  builder_ = std::make_unique<CMenuBuilder>();
  editor_ = std::make_unique<CMenuEditor>(*this);
  infoLogic_ = std::make_unique<CInfoView>();
  treeLogic_ = std::make_unique<CMenuTreeView>(*editor_, infoLogic_.get());
  infoLogic_->SetTreeView(treeLogic_.get());
  editor_->AddListener(treeLogic_.get());
  propertyLogic_ = std::make_unique<CPropertyView>(*editor_);
  propertyLogic_->SetProgramFolder(programFolder_);
  editor_->AddListener(propertyLogic_.get());

  setMinimumSize(kFrameMinWidth, kFrameMinHeight);
  setWindowIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
  CreatePanes();
  CreateCommandBars();
  askSavePath = [this](const QString& title, const QString& filter, const QString& name) {
    return QFileDialog::getSaveFileName(this, title, name, filter);
  };
  askOpenPath = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), "Zentrix Project(.vqz) (*.vqz)");
  };
  openInShell = [](const QString&) {};
  UpdateCommandStates();
  UpdateTitle();
  // The picker reads the catalogue once, when its page is made; a missing or broken catalogue
  // has been reported and leaves the picker empty.
  centre_->Picker()->LoadTemplateCatalogue();
}

CMainFrame::~CMainFrame() {
  if (menu::GetBuildMessageWindow() == window_->hwnd()) menu::SetBuildMessageWindow(nullptr);
  editor_->RemoveListener(treeLogic_.get());
  editor_->RemoveListener(propertyLogic_.get());
  // The panes refer to the logic: they go first.
  delete takeCentralWidget();
}

// ---- layout ----

void CMainFrame::CreatePanes() {
  treePane_ = new CMenuTreePane(*treeLogic_);
  infoPane_ = new CInfoPanel(*infoLogic_);
  treePane_->SetInfoPanel(infoPane_);
  centre_ = new CSelTemplateAndPreviewView(programFolder_, this);
  propertyPane_ = new CPropertyPanel(*propertyLogic_);

  treePane_->setMinimumSize(kTreeMinWidth, kTreeMinHeight);
  treePane_->setMaximumWidth(kTreeMaxWidth);
  infoPane_->setMinimumHeight(kLinkPanelMinHeight);
  infoPane_->setMaximumWidth(kTreeMaxWidth);
  centre_->setMinimumWidth(kTemplateViewMinWidth);
  propertyPane_->setMinimumWidth(kPropertyMinWidth);
  propertyPane_->setMaximumWidth(kPropertyMaxWidth);

  leftSplitter_ = new QSplitter(Qt::Vertical);
  leftSplitter_->setObjectName("leftSplitter");
  leftSplitter_->addWidget(treePane_);
  leftSplitter_->addWidget(infoPane_);
  centreSplitter_ = new QSplitter(Qt::Horizontal);
  centreSplitter_->setObjectName("centreSplitter");
  centreSplitter_->addWidget(centre_);
  centreSplitter_->addWidget(propertyPane_);
  // Moving the outer bar leaves the property column's width alone.
  centreSplitter_->setStretchFactor(0, 1);
  centreSplitter_->setStretchFactor(1, 0);
  outer_ = new QSplitter(Qt::Horizontal);
  outer_->setObjectName("outerSplitter");
  outer_->addWidget(leftSplitter_);
  outer_->addWidget(centreSplitter_);
  outer_->setStretchFactor(0, 0);
  outer_->setStretchFactor(1, 1);
  for (QSplitter* splitter : {leftSplitter_, centreSplitter_, outer_})
    splitter->setChildrenCollapsible(false);
  setCentralWidget(outer_);

  connect(treePane_, &CMenuTreePane::stateChanged, this, [this] { UpdateCommandStates(); });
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
  status->showMessage("Ready");
}

QAction* CMainFrame::Action(UINT commandId) const {
  const auto found = actions_.find(commandId);
  return found == actions_.end() ? nullptr : found->second;
}

bool CMainFrame::IsCommandEnabled(UINT commandId) const {
  CommandState state;
  state.undoCount = editor_->History().Count();
  state.undoIndex = editor_->History().Index();
  state.treeButtonEnabled = [this](int button) { return treeLogic_->IsButtonEnabled(button); };
  return editor::IsCommandEnabled(commandId, state);
}

void CMainFrame::UpdateCommandStates() {
  for (auto& [id, action] : actions_) action->setEnabled(IsCommandEnabled(id));
}

bool CMainFrame::RunCommand(UINT commandId) {
  if (FindCommand(commandId) == nullptr || !IsCommandEnabled(commandId)) return false;
  switch (commandId) {
    case ID_FILE_NEW:
      OnFileNew();
      break;
    case ID_FILE_OPEN:
      OnFileOpen();
      break;
    case ID_FILE_SAVE:
      OnFileSave();
      break;
    case ID_FILE_SAVE_AS:
      OnFileSaveAs();
      break;
    case ID_EXPORT_SWF:
      OnExportSwf();
      break;
    case ID_PUBLISH:
      OnPublish();
      break;
    case ID_APP_EXIT:
      close();
      break;
    case ID_ADD_NEW_ITEM:
      treeLogic_->OnAddItem();
      break;
    case ID_ADD_SUBITEM:
      treeLogic_->OnAddSubitem();
      break;
    case ID_DELETE_ITEM:
      treeLogic_->OnDeleteItem();
      break;
    case ID_DELETE_ALL_ITEMS:
      treeLogic_->OnDeleteAllItems();
      break;
    case ID_MOVE_ITEM_UP:
      treeLogic_->OnMoveUp();
      break;
    case ID_MOVE_ITEM_DOWN:
      treeLogic_->OnMoveDown();
      break;
    case ID_EDIT_UNDO:
      editor_->Undo();
      break;
    case ID_EDIT_REDO:
      editor_->Redo();
      break;
    case ID_HELP_TOPICS:
      OpenHelpTopic(this, kTopicWelcome);
      break;
    case ID_APP_ABOUT:
      ShowAboutBox(this);
      break;
    default:
      return false;
  }
  UpdateCommandStates();
  return true;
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

// ---- the edit host ----

void CMainFrame::ReplaceMenuData(std::unique_ptr<CMenuData> data) {
  if (data) menuData_ = std::move(data);
}

void CMainFrame::CancelBuilds(int flag) {
  if (builder_) builder_->CancelJobsOfKind(flag);
}

void CMainFrame::ApplyGeneralSettings(const CMenuData& data) {
  if (builder_) builder_->ApplyGeneralSettings(data);
}

void CMainFrame::ApplyBuilderSetting(const CString& key, const CString& value) {
  if (!builder_) return;
  const std::string& k = key.str();
  if (k == "stageWidth")
    builder_->SetStageWidth(value);
  else if (k == "stageHeight")
    builder_->SetStageHeight(value);
  else if (k == "leftMargin")
    builder_->SetLeftMargin(value);
  else if (k == "topMargin")
    builder_->SetTopMargin(value);
  else if (k == "bkColor")
    builder_->SetBackgroundColor(value);
  else if (k == "imgName")
    builder_->SetBackgroundImage(value);
  else if (k == "imgAlignX")
    builder_->SetImageAlignX(value);
  else if (k == "imgAlignY")
    builder_->SetImageAlignY(value);
  else if (k == "imgStretchX")
    builder_->SetImageStretchX(value);
  else if (k == "imgStretchY")
    builder_->SetImageStretchY(value);
}

bool CMainFrame::RegenerateScript(const CMenuData& data) {
  if (!builder_) return false;
  if (!builder_->GenerateMenuScript(data)) return false;
  builder_->ApplyScriptToMovie();
  return true;
}

void CMainFrame::RefreshPreview() {
  if (builder_) builder_->RefreshPreview();
}

BOOL CMainFrame::RemovePreviewFile() {
  if (!builder_ || builder_->GetPreviewPath().IsEmpty()) return FALSE;
  RemoveFile(builder_->GetPreviewPath(), true);
  return TRUE;
}

// ---- the document ----

void CMainFrame::SetModified(bool modified) {
  modified_ = modified;
  UpdateTitle();
}

void CMainFrame::ResetPathName() {
  pathName_.Empty();
  UpdateTitle();
}

void CMainFrame::UpdateTitle() {
  const CString title =
      pathName_.IsEmpty() ? CString(ui::LoadString(kIdsUntitled).c_str()) : GetFileNameFromPath(pathName_);
  setWindowTitle(QString("Zentrix - %1%2").arg(Q(title), modified_ ? "*" : ""));
}

int CMainFrame::PromptSaveChanges() {
  const CString title =
      pathName_.IsEmpty() ? CString(ui::LoadString(kIdsUntitled).c_str()) : GetFileTitleFromPath(pathName_);
  return ui::ShowMessageBox(ui::FormatText(ui::LoadString(kIdsSaveChanges).c_str(), title.GetString()),
                            MB_YESNOCANCEL | MB_ICONQUESTION);
}

bool CMainFrame::OnFileSave() {
  if (pathName_.IsEmpty()) return OnFileSaveAs();
  return SaveProject(pathName_);
}

bool CMainFrame::OnFileSaveAs() {
  const QString chosen =
      askSavePath(QString(), "Zentrix Project(.vqz) (*.vqz)", Q(GetFileNameFromPath(pathName_)));
  if (chosen.isEmpty()) return false;
  return SaveProject(C(WithDefaultExtension(chosen, "*.vqz")));
}

bool CMainFrame::SaveProject(const CString& path) {
  if (!editor_->HasMenu()) {
    ui::ShowMessageBox("There is no menu to save yet: choose a template first.", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  try {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive archive(&file, CArchive::store);
    menu::WriteProjectFile(archive, *menuData_);
    archive.Close();
    file.Close();
  } catch (CException* error) {
    error->ReportError();
    error->Delete();
    return false;
  }
  pathName_ = path;
  SetModified(false);
  return true;
}

bool CMainFrame::OpenProject(const CString& path) {
  std::unique_ptr<CMenuData> data;
  try {
    CFile file(path, CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    data = menu::ReadProjectFile(archive);
  } catch (CArchiveException* error) {
    error->Delete();
    AfxMessageBox(ui::AFX_IDP_FAILED_INVALID_FORMAT, MB_OK | MB_ICONEXCLAMATION);
    return false;
  } catch (CException* error) {
    error->ReportError();
    error->Delete();
    return false;
  }
  ResetBuilder();
  menuData_ = std::move(data);
  SetTemplateIdentity(menuData_->style, menuData_->orientation, menuData_->templateName);
  templateFolder_ = menu::TemplateFolderPath(programFolder_.str(), menuData_->templateName).string().c_str();
  builder_->SetTemplateFolder(templateFolder_);
  pathName_ = path;
  SetModified(false);
  menuData_->CreateDescriptors();
  if (!builder_->GenerateMenuScript(*menuData_)) return true;
  if (!builder_->BuildMenuMovie()) return true;
  builder_->ApplyGeneralSettings(*menuData_);
  if (!treeLogic_->RebuildTree(*menuData_)) return true;
  propertyLogic_->LoadProperties(*menuData_);
  editor_->StartHistory();
  builder_->RefreshPreview();
  UpdateCommandStates();
  return true;
}

void CMainFrame::OnFileOpen() {
  if (modified_) {
    const int answer = PromptSaveChanges();
    if (answer == IDCANCEL) return;
    if (answer == IDYES && !OnFileSave()) return;
  }
  const QString chosen = askOpenPath();
  if (!chosen.isEmpty()) OpenProject(C(chosen));
}

void CMainFrame::OnFileNew() {
  if (templateFolder_.IsEmpty()) {
    // No template has been applied yet: the picker is the way to a new menu.
    centre_->SetActivePage(kPickerPage);
    return;
  }
  const CString configPath = menu::TemplateConfigPath(templateFolder_, orientation_);
  std::unique_ptr<CMenuItem> defaults =
      configPath.IsEmpty() ? nullptr : menu::ReadDefaultItemTree(configPath);
  if (modified_) {
    const int answer = PromptSaveChanges();
    if (answer == IDCANCEL) return;
    if (answer == IDYES) OnFileSave();
    SetModified(false);
  }
  if (defaults && menuData_->root &&
      menu::IsAtTemplateDefaults(static_cast<std::size_t>(editor_->History().Count()), *menuData_,
                                 *defaults)) {
    AfxMessageBox(menu::kIdsAlreadyTemplateDefaults, MB_ICONINFORMATION);
    return;
  }
  if (AfxMessageBox(menu::kIdsConfirmResetToTemplate, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  ResetPathName();
  LoadTemplate(templateFolder_, false);
}

// ---- templates ----

void CMainFrame::SetTemplateIdentity(int style, int orientation, const CString& templateName) {
  style_ = style;
  orientation_ = orientation;
  templateName_ = templateName;
}

const CMenuItem* CMainFrame::MenuRoot() const {
  return menuData_ ? menuData_->root.get() : nullptr;
}

void CMainFrame::ShowPreviewPage() {
  centre_->SetActivePage(kPreviewPage);
}

void CMainFrame::ResetBuilder() {
  menuData_ = std::make_unique<CMenuData>();
  builder_ = std::make_unique<CMenuBuilder>();
  editor_->ResetHistory();
  UpdateCommandStates();
}

bool CMainFrame::LoadTemplate(const CString& folder, bool reuseCurrentItems) {
  templateFolder_ = folder;
  std::unique_ptr<CMenuItem> kept;
  if (reuseCurrentItems && menuData_->root) {
    // The root with its children, then every following item with its children, in order.
    kept = menuData_->root->Clone();
    CMenuItem* last = kept.get();
    for (const CMenuItem* item = menuData_->root->next.get(); item != nullptr; item = item->next.get()) {
      last->next = item->Clone();
      last = last->next.get();
    }
  }
  ResetBuilder();
  menuData_->style = style_;
  menuData_->orientation = orientation_;
  menuData_->templateName = templateName_;
  builder_->SetTemplateFolder(folder);
  menu::ReadTemplateSettings(folder, *menuData_, builder_->Settings());
  if (kept)
    menuData_->root = std::move(kept);
  else
    menu::ReadTemplateItems(folder, *menuData_);
  menuData_->CreateDescriptors();
  const bool loaded = builder_->GenerateMenuScript(*menuData_) && builder_->BuildMenuMovie() &&
                      treeLogic_->RebuildTree(*menuData_) && propertyLogic_->LoadProperties(*menuData_);
  if (loaded) {
    editor_->StartHistory();
    builder_->RefreshPreview();
  }
  UpdateCommandStates();
  return loaded;
}

// ---- export and publish ----

void CMainFrame::OnExportSwf() {
  if (publishing_) {
    builder_->StartBuild(kBuildPublish, swfPath_);
    return;
  }
  const QString chosen = askSavePath(Text(kIdsExportTitle), DialogFilter(ui::LoadString(kIdsExportFilter)),
                                     Text(kIdsExportDefaultName));
  if (chosen.isEmpty()) return;
  builder_->StartBuild(kBuildExport, C(WithDefaultExtension(chosen, ui::LoadString(kIdsExportDefaultExt))));
}

void CMainFrame::OnPublish() {
  const QString chosen =
      askSavePath(Text(kIdsPublishTitle), DialogFilter(ui::LoadString(kIdsPublishFilter)), QString());
  if (chosen.isEmpty()) return;
  htmlPath_ = C(WithDefaultExtension(chosen, ui::LoadString(kIdsPublishDefaultExt)));
  swfPath_ = ReplaceFileExtension(htmlPath_, "swf");
  publishing_ = 1;
  HtmlPageSource source;
  source.swfPath = swfPath_;
  if (const CMovie* movie = builder_->GetMovie()) {
    source.stageWidth = movie->width;
    source.stageHeight = movie->height;
    source.backgroundColor = movie->backgroundColour;
  }
  if (menuData_->general) source.transparent = menuData_->general->GetValue("transparent");
  // The movie is built whether or not the page could be written.
  WriteHtmlPage(htmlPath_, source);
  OnExportSwf();
  publishing_ = 0;
}

// ---- messages ----

LRESULT CMainFrame::OnMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message == 0x402) {
    OnApplyTemplateMessage();
    return 1;
  }
  if (message == kBuildJobEndedMessage) {
    OnJobEnded(reinterpret_cast<CSWFExportContext*>(lParam));
    return 0;
  }
  return 0;
}

void CMainFrame::OnApplyTemplateMessage() {
  CSelTemplate* picker = centre_->Picker();
  picker->SetApplyWithoutAsking(true);
  picker->ApplyTemplate();
  UpdateCommandStates();
}

void CMainFrame::OnJobEnded(CSWFExportContext* job) {
  if (job == nullptr) return;
  const auto& jobs = builder_->Jobs();
  // A job of a builder that has since been replaced is only freed.
  const bool ours = std::find(jobs.begin(), jobs.end(), job) != jobs.end();
  if (ours && !job->IsCancelled()) {
    if (job->IsPublish()) {
      openInShell(Q(htmlPath_));
    } else if (const CMovie* movie = job->GetMovie()) {
      ShowPreviewPage();
      const CString colour = menuData_->general ? menuData_->general->GetValue("bkColor") : CString();
      centre_->Preview()->ShowPreviewMovie(Q(job->GetOutputPath()), Q(colour), movie->width, movie->height);
    }
  }
  builder_->FinishBuildJob(job);
}

// ---- closing and dropping ----

void CMainFrame::closeEvent(QCloseEvent* event) {
  RemovePreviewFile();
  if (modified_) {
    const CString title =
        pathName_.IsEmpty() ? CString(ui::LoadString(kIdsUntitled).c_str()) : GetFileNameFromPath(pathName_);
    const int answer =
        ui::ShowMessageBox(ui::FormatIndexed(ui::LoadString(ui::AFX_IDP_ASK_TO_SAVE), {title.str()}),
                           MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL || (answer == IDYES && !OnFileSave())) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  if (modified_) {
    const int answer = PromptSaveChanges();
    if (answer == IDCANCEL || (answer == IDYES && !OnFileSave())) return;
  }
  OpenProject(C(urls.front().toLocalFile()));
  event->acceptProposedAction();
}

}  // namespace zentrix::editor
