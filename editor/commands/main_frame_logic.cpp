#include "editor/commands/main_frame_logic.h"

#include <algorithm>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "editor/commands/build_status.h"
#include "editor/commands/frame_strings.h"
#include "editor/commands/nul_items.h"
#include "editor/commands/save_folders.h"
#include "editor/commands/save_paths.h"
#include "editor/commands/template_messages.h"
#include "editor/document/menu_doc.h"
#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/menu_tree_view.h"
#include "editor/logic/property_view.h"
#include "editor/logic/undo_history.h"
#include "editor/publish/label_faces.h"
#include "editor/publish/page_publish.h"
#include "editor/publish/player_folder.h"
#include "menu/builder/menu_builder.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_snapshot.h"
#include "menu/jobs/build_jobs.h"
#include "menu/jobs/build_worker.h"
#include "menu/jobs/export_context.h"
#include "menu/project/project_file.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_table.h"
#include "platform/win32/files.h"
#include "platform/win32/path.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {

CMainFrameLogic::CMainFrameLogic(IFrameWindow& window, const CString& programFolder)
    : window_(window), programFolder_(programFolder) {
  RegisterFrameStrings();
  RegisterEditorLogicStrings();
  data_ = std::make_unique<CMenuData>();
  builder_ = std::make_unique<CMenuBuilder>();
  SetBuilder(builder_.get());
  editor_ = std::make_unique<CMenuEditor>(*this);
  info_ = std::make_unique<CInfoView>();
  tree_ = std::make_unique<CMenuTreeView>(*editor_, info_.get());
  info_->SetTreeView(tree_.get());
  properties_ = std::make_unique<CPropertyView>(*editor_);
  properties_->SetProgramFolder(programFolder_);
  editor_->AddListener(tree_.get());
  editor_->AddListener(properties_.get());
  document_ = std::make_unique<CMenuDoc>(*this);
  messageWindow_ = std::make_unique<ui::MessageWindow>(
      [this](UINT message, WPARAM wParam, LPARAM lParam) { return HandleMessage(message, wParam, lParam); });
  menu::SetBuildMessageWindow(messageWindow_->hwnd());
}

CMainFrameLogic::~CMainFrameLogic() {
  if (menu::GetBuildMessageWindow() == messageWindow_->hwnd()) menu::SetBuildMessageWindow(nullptr);
  editor_->RemoveListener(tree_.get());
  editor_->RemoveListener(properties_.get());
  // No build may outlive the window: what is left is cancelled and waited for, within a bound.
  const bool stopped = menu::StopBuildWorker(kBuildStopLimit);
  // Their end messages can no longer arrive; the jobs are freed here instead.
  messageWindow_.reset();
  SetBuilder(nullptr);
  builder_.reset();
  if (stopped) menu::ReleaseOrphanJobs();
  if (!shownPreview_.IsEmpty()) RemoveFile(shownPreview_.GetString(), true);
}

// ---- the edit host ----

void CMainFrameLogic::ReplaceMenuData(std::unique_ptr<CMenuData> data) {
  if (!data) return;
  const bool otherTemplate = data->templateName != data_->templateName ||
                             data->orientation != data_->orientation || data->style != data_->style;
  data_ = std::move(data);
  if (otherTemplate) SwitchTemplateFor(*data_);
}

void CMainFrameLogic::SwitchTemplateFor(const CMenuData& data) {
  SetTemplateIdentity(data.style, data.orientation, data.templateName);
  templateFolder_ = menu::TemplateFolderPath(programFolder_.str(), data.templateName).string().c_str();
  // The previews of the template left are of no use any more.
  builder_->CancelJobsOfKind(kCancelPreviews);
  builder_ = std::make_unique<CMenuBuilder>();
  SetBuilder(builder_.get());
  builder_->SetTemplateFolder(templateFolder_);
  // The snapshot's script and general settings go into the movie as the undo road goes on.
  builder_->SetScriptSource(CMenuSnapshot::Take(data));
  builder_->BuildMenuMovie();
  // The grid's lines follow the template's property sets.
  properties_->LoadProperties(*data_);
  // The preview on show is of the template left. One whose files could not be read has no
  // preview to take its place (none is built of it): it goes now, and the page says why. Otherwise
  // it stays until the preview that the undo road starts replaces it, as after an edit.
  if (!builder_->HasMenuParts()) ReplacePreviewOnShow();
}

std::optional<PreviewMovie> CMainFrameLogic::CurrentPreviewMovie() const {
  const CMovie* movie = builder_->GetMovie();
  if (movie == nullptr) return std::nullopt;
  PreviewMovie preview;
  preview.path = builder_->GetPreviewPath();
  if (data_->general) preview.colourText = data_->general->GetValue("bkColor");
  preview.width = movie->width;
  preview.height = movie->height;
  preview.faces = MenuLabelFaces(*data_);
  return preview;
}

void CMainFrameLogic::MarkModified() {
  document_->SetModifiedFlag(true);
}

void CMainFrameLogic::UndoStateChanged() {
  window_.StateChanged();
}

static_assert(CUndoHistory::kMaxUndoItems == 2'000'000, "kEditNotUndoable names the bound");

void CMainFrameLogic::EditNotUndoable() {
  ui::ShowMessageBox(kEditNotUndoable, MB_OK | MB_ICONINFORMATION);
}

// ---- templates and projects ----

void CMainFrameLogic::SetTemplateIdentity(int style, int orientation, const CString& templateName) {
  style_ = style;
  orientation_ = orientation;
  templateName_ = templateName;
}

bool CMainFrameLogic::HasMenu() const {
  return editor_->HasMenu();
}

bool CMainFrameLogic::HasMenuMovie() const {
  return builder_->GetMovie() != nullptr && builder_->HasMenuParts();
}

bool CMainFrameLogic::CheckMenuMovie(const char* action) const {
  if (HasMenuMovie()) return true;
  const bool folderPresent = !templateFolder_.IsEmpty() && win32::IsFolder(templateFolder_.str());
  ui::ShowMessageBox(TemplateUnavailableText(action, templateName_, templateFolder_, folderPresent),
                     MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void CMainFrameLogic::ResetBuilder() {
  ReplaceBuilder();
  editor_->ResetHistory();
}

void CMainFrameLogic::ReplaceBuilder() {
  // The old menu's previews are of no use any more; its exports and publishes go on.
  builder_->CancelJobsOfKind(kCancelPreviews);
  data_ = std::make_unique<CMenuData>();
  builder_ = std::make_unique<CMenuBuilder>();
  SetBuilder(builder_.get());
}

bool CMainFrameLogic::LoadTemplate(const CString& folder, bool reuseCurrentItems) {
  // Over an open menu the history goes on: the earlier template stays one Undo away.
  const bool overOpenMenu = editor_->HasMenu();
  const bool keepsItems = reuseCurrentItems && data_->root;
  // The template is made ready beside the open menu, which it replaces only once its settings are
  // read and its movie has its menu: a template that cannot be applied over an open menu changes
  // nothing of it (its data, builder, history and template identity stay).
  auto data = std::make_unique<CMenuData>();
  data->style = style_;
  data->orientation = orientation_;
  data->templateName = templateName_;
  auto builder = std::make_unique<CMenuBuilder>();
  builder->SetTemplateFolder(folder);
  // A configuration that cannot be read applies nothing of the template: one message says which
  // file, why, and what became of the menu.
  std::string unreadable;
  const bool configured = menu::ReadTemplateSettings(folder, *data, builder->Settings(), &unreadable) !=
                          menu::TemplateConfigStatus::notLoaded;
  const std::string configFailure =
      configured
          ? std::string()
          : menu::ConfigLoadFailureText(menu::TemplateConfigPath(folder, data->orientation), unreadable);
  if (!configured) return overOpenMenu ? RefuseTemplate(configFailure) : RefuseFirstTemplate(configFailure);
  if (keepsItems) {
    // The root with its children, then every following item with its children, in order.
    data->root = data_->root->Clone();
    CMenuItem* last = data->root.get();
    for (const CMenuItem* item = data_->root->next.get(); item != nullptr; item = item->next.get()) {
      last->next = item->Clone();
      last = last->next.get();
    }
  } else {
    menu::ReadTemplateItems(folder, *data);
  }
  data->CreateDescriptors();
  // The movie gets its script layer now; its script is made on the build worker.
  builder->SetScriptSource(CMenuSnapshot::Take(*data));
  // Component files that cannot be read are told with what became of the menu, in one message
  // naming them: over an open menu, that the template was not applied; the first template (no menu
  // open) makes no menu, as when its configuration cannot be read.
  const std::string componentFailures = builder->BuildMenuMovieTellingNothing();
  if (!builder->HasMenuParts()) {
    const std::string reason =
        componentFailures.empty()
            ? "The files of the template in " + ui::PathExcerpt(folder.view()) + " could not be read."
            : componentFailures + "\n";
    return overOpenMenu ? RefuseTemplate(reason) : RefuseFirstTemplate(reason);
  }
  if (!componentFailures.empty()) ui::ShowMessageBox(componentFailures, MB_OK | MB_ICONERROR);

  // The old menu's previews are of no use any more; its exports and publishes go on.
  builder_->CancelJobsOfKind(kCancelPreviews);
  templateFolder_ = folder;
  data_ = std::move(data);
  builder_ = std::move(builder);
  SetBuilder(builder_.get());
  if (!overOpenMenu) editor_->ResetHistory();
  const std::shared_ptr<const CMenuSnapshot> before = editor_->History().CurrentShared();
  // What the status bar said was about the menu that went.
  ForgetBuildStatus();
  const bool rebuilt = RebuildEditor(false, overOpenMenu, false);
  if (rebuilt) builder_->RefreshPreview();
  const bool loaded = rebuilt && configured;
  if (loaded && overOpenMenu && before) {
    // Templates whose apply has left the history are forgotten.
    std::erase_if(appliedTemplates_, [](const AppliedTemplate& applied) {
      return applied.before.expired() || applied.applied.expired();
    });
    appliedTemplates_.push_back(
        {before, editor_->History().CurrentShared(), document_->GetPathName(), CString()});
  }
  // A template that failed to load with its own items leaves nothing to go back from.
  if (!loaded && !keepsItems) editor_->ResetHistory();
  ReplacePreviewOnShow();
  window_.StateChanged();
  return loaded;
}

void CMainFrameLogic::SnapshotRestored(const CMenuSnapshot& left, const CMenuSnapshot& restored) {
  for (AppliedTemplate& applied : appliedTemplates_) {
    const std::shared_ptr<const CMenuSnapshot> beforeApply = applied.before.lock();
    const std::shared_ptr<const CMenuSnapshot> afterApply = applied.applied.lock();
    if (!beforeApply || !afterApply) continue;
    if (&left == afterApply.get() && &restored == beforeApply.get()) {
      applied.pathAfter = document_->GetPathName();
      document_->SetPathName(applied.pathBefore, false);
      return;
    }
    if (&left == beforeApply.get() && &restored == afterApply.get()) {
      applied.pathBefore = document_->GetPathName();
      document_->SetPathName(applied.pathAfter, false);
      return;
    }
  }
}

void CMainFrameLogic::ShowBuildStatus(const CString& text, bool underWay) {
  buildStatusShown_ = true;
  window_.ShowBuildStatus(text, underWay);
}

void CMainFrameLogic::ForgetBuildStatus() {
  if (!buildStatusShown_) return;
  buildStatusShown_ = false;
  window_.ShowBuildStatus(CString(), false);
}

bool CMainFrameLogic::RefuseTemplate(const std::string& reason) {
  // The identity set for the template goes back to the open menu's.
  SetTemplateIdentity(data_->style, data_->orientation, data_->templateName);
  ui::ShowMessageBox(reason + "\nThe template was not applied: the menu is unchanged.", MB_OK | MB_ICONERROR);
  window_.StateChanged();
  return false;
}

bool CMainFrameLogic::RefuseFirstTemplate(const std::string& reason) {
  // Without its configuration the template has neither stage, settings nor items: an empty item
  // under a stage of 0x0 would stand as if it were the template's menu. No menu is made; the
  // picker is on show for another choice, and the preview page says why it is empty.
  SetTemplateIdentity(data_->style, data_->orientation, data_->templateName);
  ui::ShowMessageBox(reason + kFirstTemplateNotApplied, MB_OK | MB_ICONERROR);
  window_.ShowPreviewNotice(kNoPreviewWithoutTemplate);
  window_.ShowPickerPage();
  window_.StateChanged();
  return false;
}

bool CMainFrameLogic::LoadProject(std::unique_ptr<CMenuData> data) {
  if (!data) return false;
  ResetBuilder();
  ForgetBuildStatus();
  data_ = std::move(data);
  SetTemplateIdentity(data_->style, data_->orientation, data_->templateName);
  templateFolder_ = menu::TemplateFolderPath(programFolder_.str(), data_->templateName).string().c_str();
  builder_->SetTemplateFolder(templateFolder_);
  data_->CreateDescriptors();
  // Without its template the menu has no movie: one message says which template is missing,
  // instead of one per component file it would fail to read and a preview without a menu.
  const bool templatePresent = !templateFolder_.IsEmpty() && win32::IsFolder(templateFolder_.str());
  if (!templatePresent)
    ui::ShowMessageBox(MissingTemplateText(data_->templateName, templateFolder_), MB_OK | MB_ICONEXCLAMATION);
  const bool loaded = RebuildEditor(true, false, templatePresent) && templatePresent;
  ReplacePreviewOnShow();
  window_.StateChanged();
  return loaded;
}

bool CMainFrameLogic::RebuildEditor(bool applyGeneralSettings, bool continueHistory, bool buildMovie) {
  // The movie gets its script layer now; its script is made on the build worker.
  builder_->SetScriptSource(CMenuSnapshot::Take(*data_));
  if (buildMovie) {
    // Component files that cannot be read are told with what becomes of the project: without the
    // menu's parts its movie shows no menu, and no preview is built of it.
    const std::string failures = builder_->BuildMenuMovieTellingNothing();
    if (!failures.empty())
      ui::ShowMessageBox(failures + (builder_->HasMenuParts() ? "" : kProjectWithoutMenuParts),
                         MB_OK | MB_ICONERROR);
  }
  if (applyGeneralSettings) builder_->ApplyGeneralSettings(*data_);
  if (!tree_->RebuildTree(*data_)) return false;
  if (!properties_->LoadProperties(*data_)) return false;
  if (continueHistory)
    editor_->PushLoaded();
  else
    editor_->StartHistory();
  // The loaded menu as the properties left it (their rules may have forced values into it).
  builder_->SetScriptSource(editor_->History().CurrentShared());
  if (buildMovie && builder_->HasMenuParts()) builder_->RefreshPreview();
  return true;
}

void CMainFrameLogic::ReplacePreviewOnShow() {
  // The preview on show is of the menu before: it goes now, not when the new menu's first preview
  // is on show, which a large menu takes a while to build.
  const auto& jobs = builder_->Jobs();
  awaitingPreview_ = std::any_of(jobs.begin(), jobs.end(), [](const CSWFExportContext* job) {
    return job->IsPreview() && !job->IsCancelled();
  });
  // A template that is there but whose files could not be read is told apart from a missing one.
  const bool partsUnread = builder_->GetMovie() != nullptr && !builder_->HasMenuParts();
  window_.ShowPreviewNotice(awaitingPreview_ ? kPreviewComing
                            : partsUnread    ? kNoPreviewWithoutMenuParts
                                             : kNoPreviewWithoutMovie);
  RemovePreviewFile();
}

BOOL CMainFrameLogic::RemovePreviewFile() {
  if (shownPreview_.IsEmpty()) return FALSE;
  RemoveFile(shownPreview_.GetString(), true);
  shownPreview_.Empty();
  return TRUE;
}

int CMainFrameLogic::PromptSaveChanges() {
  const CString& path = document_->GetPathName();
  const CString title = path.IsEmpty() ? CString(ui::LoadString(kIdsFrameUntitled).c_str())
                                       : CString(ui::PathExcerpt(win32::NativeFileTitle(path.view())));
  const std::string format = ui::LoadString(kIdsFrameSaveChanges);
  return ui::ShowMessageBox(ui::FormatText(format.c_str(), title), MB_YESNOCANCEL | MB_ICONQUESTION);
}

// ---- export and publish ----

void CMainFrameLogic::OnExportSwf() {
  if (!publishing_ && !CheckMenuMovie("exported")) return;
  if (publishing_) {
    // The page, the movie's script and the web player are made on the build worker once the movie
    // is written, and placed with it as one set: a publish that fails leaves the old one whole.
    const auto publishPage = [request = PublishRequest()](win32::SiblingTempFile& movie, const CString&,
                                                          CString& problem) {
      return PublishPage(request, movie, problem);
    };
    // The page goes with its job: a later publish does not change what this one opens.
    if (builder_->StartBuild(kBuildPublish, swfPath_, publishPage)) {
      builder_->Jobs().back()->SetPagePath(htmlPath_);
      NoteJobDocument(*builder_->Jobs().back());
      ShowBuildStatus(BuildProgressText(*builder_->Jobs().back()), true);
    }
    return;
  }
  FileDialogRequest request;
  request.title = ui::LoadString(kIdsFrameExportTitle).c_str();
  request.filter = ui::LoadString(kIdsFrameExportFilter).c_str();
  request.initialName = ui::LoadString(kIdsFrameExportName).c_str();
  request.defaultExtension = ui::LoadString(kIdsFrameExportExt).c_str();
  const CString chosen = window_.AskSavePath(request);
  if (chosen.IsEmpty()) return;
  const CString output = WithDefaultExtension(chosen, request.defaultExtension);
  // A folder that takes no file is told before the movie is built.
  if (TellFolderTakesNoFile(output, kExportedWord)) return;
  if (builder_->StartBuild(kBuildExport, output)) {
    NoteJobDocument(*builder_->Jobs().back());
    ShowBuildStatus(BuildProgressText(*builder_->Jobs().back()), true);
  }
}

void CMainFrameLogic::NoteJobDocument(const CSWFExportContext& job) {
  // Jobs freed without their end message (their window gone) are forgotten here.
  const auto alive = [](const std::vector<CSWFExportContext*>& jobs, std::uint64_t serial) {
    return std::any_of(jobs.begin(), jobs.end(),
                       [serial](const CSWFExportContext* live) { return live->GetSerial() == serial; });
  };
  std::erase_if(jobDocuments_, [&](const auto& noted) {
    return !alive(builder_->Jobs(), noted.first) && !alive(menu::OrphanBuildJobs(), noted.first);
  });
  jobDocuments_[job.GetSerial()] = document_->GetTitle();
}

CString CMainFrameLogic::DocumentOfReplacedJob(const CSWFExportContext& job) const {
  const auto& jobs = builder_->Jobs();
  if (std::find(jobs.begin(), jobs.end(), &job) != jobs.end()) return CString();
  const auto noted = jobDocuments_.find(job.GetSerial());
  return noted != jobDocuments_.end() ? noted->second : CString();
}

PagePublish CMainFrameLogic::PublishRequest() const {
  PagePublish request;
  request.htmlPath = htmlPath_;
  request.page.swfPath = swfPath_;
  if (const CMovie* movie = builder_->GetMovie()) {
    request.page.stageWidth = movie->width;
    request.page.stageHeight = movie->height;
    request.page.backgroundColor = movie->backgroundColour;
  }
  if (data_->general) request.page.transparent = data_->general->GetValue("transparent");
  // The web player beside the page, for browsers without a plug-in.
  request.playerFiles = PlayerFilesFolder();
  request.faces = MenuLabelFaces(*data_);
  return request;
}

void CMainFrameLogic::OnPublish() {
  if (!CheckMenuMovie("published")) return;
  FileDialogRequest request;
  request.title = ui::LoadString(kIdsFramePublishTitle).c_str();
  request.filter = ui::LoadString(kIdsFramePublishFilter).c_str();
  request.defaultExtension = ui::LoadString(kIdsFramePublishExt).c_str();
  const CString chosen = window_.AskSavePath(request);
  if (chosen.IsEmpty()) return;
  const CString page = WithDefaultExtension(chosen, request.defaultExtension);
  // The movie and the files that go with the page are written beside it: a folder that takes no
  // file is told before anything is built.
  if (TellFolderTakesNoFile(page, kPublishedWord)) return;
  htmlPath_ = page;
  swfPath_ = ReplaceFileExtension(htmlPath_.GetString(), "swf");
  publishing_ = 1;
  OnExportSwf();
  publishing_ = 0;
}

// ---- messages ----

LRESULT CMainFrameLogic::HandleMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message == kApplySelectedTemplateMessage) {
    OnApplySelectedTemplate();
    return 1;
  }
  if (message == kBuildJobEndedMessage) {
    OnJobEnded(reinterpret_cast<CSWFExportContext*>(lParam));
    return 0;
  }
  if (message == kBuildJobProgressMessage) {
    OnJobProgress(reinterpret_cast<const CWorkContext*>(lParam));
    return 0;
  }
  return 0;
}

void CMainFrameLogic::OnApplySelectedTemplate() {
  window_.ApplySelectedTemplate();
  window_.StateChanged();
}

namespace {

// At most this many lines of the compiler's messages go into the message box.
constexpr int kMaxToldCompileLines = 20;

// Whether a job's text is to be told: when it is not empty, and for a preview (built after every
// edit) only when it differs from the one its previews told last.
bool ToBeTold(const CSWFExportContext& job, const CString& text, CString& toldForPreviews) {
  if (job.IsPreview()) {
    if (text == toldForPreviews) return false;
    toldForPreviews = text;
  }
  return !text.IsEmpty();
}

// A written movie whose scripts did not all compile: the compiler's messages are told.
void TellCompileFailure(const CSWFExportContext& job, CString& toldForPreviews) {
  const CString& messages = job.GetCompileMessages();
  if (!ToBeTold(job, messages, toldForPreviews)) return;
  // Items whose texts hold a NUL are what the user can mend: they are named in place of the
  // compiler's words about its temporary file, layers and "\x00".
  if (const std::shared_ptr<const CMenuSnapshot>& source = job.GetScriptSource()) {
    const std::vector<std::string> nulItems = NulItemLines(*source);
    if (!nulItems.empty()) {
      ui::ShowMessageBox(NulItemsText(nulItems, job.IsPreview() ? std::string() : job.GetOutputPath().str()),
                         MB_OK | MB_ICONWARNING);
      return;
    }
  }
  std::string shown;
  int lines = 0;
  std::size_t at = 0;
  const std::string& all = messages.str();
  while (at < all.size() && lines < kMaxToldCompileLines) {
    std::size_t end = all.find('\n', at);
    end = end == std::string::npos ? all.size() : end + 1;
    shown.append(all, at, end - at);
    at = end;
    ++lines;
  }
  if (at < all.size()) shown += "...\n";
  const std::string text =
      ui::FormatText("The movie written to %s does not run all of its scripts: they could not be compiled.",
                     ui::PathExcerpt(job.GetOutputPath().view()).c_str()) +
      "\n\n" + shown;
  ui::ShowMessageBox(text, MB_OK | MB_ICONWARNING);
}

// A written movie that leaves out part of what the menu holds (a hit area cut at its bound, clips
// nested too deep): told by item, for previews once, and again only when it changes.
void TellBuildWarnings(const CSWFExportContext& job, CString& toldForPreviews) {
  const CString& warnings = job.GetBuildWarnings();
  if (!ToBeTold(job, warnings, toldForPreviews)) return;
  ui::ShowMessageBox(ui::FormatText("The movie written to %s leaves out part of the menu.",
                                    ui::PathExcerpt(job.GetOutputPath().view()).c_str()) +
                         "\n\n" + warnings.str(),
                     MB_OK | MB_ICONWARNING);
}

// A picture whose pixels did not decode when the job wrote its movie (its file's structure is
// whole, so only the decoding finds it): the movie holds a plain fill in its place. Told once for
// each picture, naming its file.
void TellUndecodedPictures(const CSWFExportContext& job) {
  const CMovie* movie = job.GetMovie();
  if (!movie) return;
  for (const CGImage* image = movie->images; image; image = image->next) {
    if (!image->Deferred() || !image->Deferred()->TakeUntoldDecodeFailure()) continue;
    ui::ShowMessageBox(
        ui::FormatText(kPictureImportFailedFormat, ui::PathExcerpt(image->sourcePath.view()).c_str()),
        MB_OK | MB_ICONWARNING);
  }
}

}  // namespace

void CMainFrameLogic::OnJobEnded(CSWFExportContext* job) {
  if (job == nullptr) return;
  const auto& jobs = builder_->Jobs();
  // A job of a builder that has since been replaced (a template applied, a project opened) still
  // ends as the user asked: its movie is written and its page opened, and the status bar says so
  // with the document it was made from. Only its previews were given up, and its movie never takes
  // the preview of the document open now.
  const bool ours = std::find(jobs.begin(), jobs.end(), job) != jobs.end();
  const CString output = job->GetOutputPath();
  const bool wanted = !job->IsCancelled();
  // The status bar speaks of the menu open now: a job of one replaced since says whose it is.
  const CString fromDocument = DocumentOfReplacedJob(*job);
  jobDocuments_.erase(job->GetSerial());
  if (wanted && job->GetResult() != 1) {
    // The open menu's latest preview failed (a newer one would have cancelled it): the page says
    // why there is none, instead of that it is coming, and the movie on show, of the menu before
    // the edit or Undo that failed, goes from the page and its file with it, before the box below
    // is shown over the page.
    if (ours && job->IsPreview()) {
      awaitingPreview_ = false;
      CString notice(kPreviewNotBuilt);
      if (!job->GetFailure().IsEmpty()) notice += CString("\n(") + job->GetFailure() + ")";
      window_.ShowPreviewNotice(notice);
      RemovePreviewFile();
    }
    // The movie was never written: say so rather than show or open a file that is not there.
    // Previews are built after every edit: the same failure of theirs is told once, and again only
    // when it changes (or after one that was written).
    if (!job->IsPreview() || job->GetFailure() != toldPreviewFailure_) {
      // A publish whose movie was made but one of the files that go with it could not be written
      // (its failure names that file and why) places none of them; a movie refused for what the
      // menu holds is told as not built, its failure naming what to change.
      CString text = BuildFailureHead(*job);
      if (!job->GetFailure().IsEmpty()) text += CString("\n\n") + job->GetFailure();
      ui::ShowMessageBox(text.view(), MB_OK | MB_ICONERROR);
    }
    if (job->IsPreview()) toldPreviewFailure_ = job->GetFailure();
  } else if (wanted && job->IsPublish()) {
    window_.OpenInShell(job->GetPagePath());
  } else if (const CMovie* movie = job->GetMovie(); wanted && movie && ours) {
    CString colour;
    if (data_->general)
      colour = data_->general->GetValue("bkColor");
    else
      colour.Format("0x%06X",
                    static_cast<unsigned>(CMenuBuilder::ColourToBgr(movie->backgroundColour) & 0xFFFFFF));
    window_.ShowPreviewMovie({output, colour, movie->width, movie->height, MenuLabelFaces(*data_)});
    awaitingPreview_ = false;
    if (job->IsPreview()) {
      // The preview shown before is replaced now; until then the player may still read it.
      if (!shownPreview_.IsEmpty() && shownPreview_ != output) RemoveFile(shownPreview_.GetString(), true);
      shownPreview_ = output;
    }
  }
  if (wanted && !job->IsPreview()) ShowBuildStatus(BuildResultText(*job, fromDocument), false);
  if (wanted && job->GetResult() == 1) {
    if (job->IsPreview()) toldPreviewFailure_ = CString();
    TellUndecodedPictures(*job);
    TellCompileFailure(*job, toldPreviewCompileMessages_);
    TellBuildWarnings(*job, toldPreviewBuildWarnings_);
  }
  // A preview that is not shown is of no use: its file (written or not) goes.
  if (job->IsPreview() && !(wanted && job->GetResult() == 1)) RemoveFile(output.GetString(), true);
  builder_->FinishBuildJob(job);
}

void CMainFrameLogic::OnJobProgress(const CWorkContext* context) {
  // Only the pointer is compared until the job is known to be alive: one of this builder's jobs or
  // of a replaced menu's, not yet ended (its end message, posted after this one, frees it).
  const auto isIt = [context](const CSWFExportContext* job) {
    return static_cast<const CWorkContext*>(job) == context;
  };
  const CSWFExportContext* job = nullptr;
  if (const auto found = std::find_if(builder_->Jobs().begin(), builder_->Jobs().end(), isIt);
      found != builder_->Jobs().end())
    job = *found;
  else if (const auto orphan =
               std::find_if(menu::OrphanBuildJobs().begin(), menu::OrphanBuildJobs().end(), isIt);
           orphan != menu::OrphanBuildJobs().end())
    job = *orphan;
  if (job == nullptr || job->IsPreview() || job->IsCancelled() || job->GetState() == BuildJobState::posted)
    return;
  ShowBuildStatus(BuildProgressText(*job, DocumentOfReplacedJob(*job)), true);
}

bool CMainFrameLogic::OnClose() {
  // The typing left in a box is an edit the save question must see: a window closed with nothing
  // else changed would otherwise end without a word, and the typing with it.
  if (!TakeTyping(*this)) return false;
  // The preview goes even when the user then cancels the save question.
  RemovePreviewFile();
  if (!ConfirmCloseWhileWriting()) return false;
  return document_->SaveModified();
}

bool CMainFrameLogic::OnSessionEnd(ISessionEndRequest& request) {
  TakeTyping(*this);  // a refusal is told, the box back to the stored value: nothing left to ask of it
  if (!document_->IsModified() && !JobBeingWritten()) return true;
  // Without leave to ask, the session ends as the manager says.
  if (!request.AllowsInteraction()) return true;
  const bool mayEnd = OnClose();
  request.ReleaseInteraction();
  if (!mayEnd) {
    request.CancelEnd();
    return false;
  }
  // Answered: the window's close at the end of the session asks nothing again (an edit made after
  // an end that another program cancelled marks the menu modified anew).
  document_->SetModifiedFlag(false);
  return true;
}

const CSWFExportContext* CMainFrameLogic::JobBeingWritten() const {
  // The jobs of menus replaced since (a template applied, a project opened) are written as well.
  std::vector<const CSWFExportContext*> jobs(menu::OrphanBuildJobs().begin(), menu::OrphanBuildJobs().end());
  if (builder_) jobs.insert(jobs.end(), builder_->Jobs().begin(), builder_->Jobs().end());
  for (const CSWFExportContext* job : jobs)
    if (!job->IsPreview() && !job->IsCancelled() && job->GetState() != BuildJobState::posted) return job;
  return nullptr;
}

bool CMainFrameLogic::ConfirmCloseWhileWriting() const {
  const CSWFExportContext* job = JobBeingWritten();
  if (!job) return true;
  // Closing stops the builds (a large picture can take a minute to write): say so first.
  const CString text =
      ui::FormatText("The movie is still being written to %s.\n\nClose anyway? It will not be written.",
                     ui::PathExcerpt(job->GetOutputPath().view()).c_str());
  return ui::ShowMessageBox(text.view(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

}  // namespace zentrix::editor
