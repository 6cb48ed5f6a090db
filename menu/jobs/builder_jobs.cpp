// The builder's build jobs: starting, cancelling and finishing them (UI thread only).
#include <algorithm>
#include <memory>
#include <vector>

#include "authoring/movie.h"
#include "menu/builder/menu_builder.h"
#include "menu/jobs/build_jobs.h"
#include "menu/jobs/build_worker.h"
#include "menu/jobs/export_context.h"
#include "platform/ui/posted_messages.h"

namespace {

// Jobs of destroyed builders whose end message is still to come: freed when it is handled.
std::vector<CSWFExportContext*>& OrphanJobs() {
  static std::vector<CSWFExportContext*> orphans;
  return orphans;
}

bool RemoveFrom(std::vector<CSWFExportContext*>& jobs, CSWFExportContext* job) {
  const auto found = std::find(jobs.begin(), jobs.end(), job);
  if (found == jobs.end()) return false;
  jobs.erase(found);
  return true;
}

// Frees the jobs for which no end message will come: they ended and posted to no live window.
void ReleaseUnheardJobs(std::vector<CSWFExportContext*>& jobs) {
  std::erase_if(jobs, [](CSWFExportContext* job) {
    if (job->GetState() != BuildJobState::posted || zentrix::ui::IsLiveWindow(job->GetNotifyWindow()))
      return false;
    delete job;
    return true;
  });
}

}  // namespace

namespace zentrix::menu {

void ReleaseOrphanJobs() {
  ReleaseUnheardJobs(OrphanJobs());
}

const std::vector<CSWFExportContext*>& OrphanBuildJobs() {
  return OrphanJobs();
}

}  // namespace zentrix::menu

CMenuBuilder::~CMenuBuilder() {
  ReleaseUnheardJobs(jobs_);
  for (CSWFExportContext* job : jobs_) OrphanJobs().push_back(job);
  jobs_.clear();
}

int CMenuBuilder::StartBuild(
    int mode, const CString& path,
    std::function<bool(zentrix::win32::SiblingTempFile&, const CString&, CString&)> afterWrite) {
  const CString outputPath = mode == kBuildPreview ? previewPath_ : path;
  if (!templateMovie_ || outputPath.IsEmpty()) return 0;
  ReleaseUnheardJobs(jobs_);
  zentrix::menu::ReleaseOrphanJobs();
  auto job =
      std::make_unique<CSWFExportContext>(std::unique_ptr<CMovie>(templateMovie_->Clone()), outputPath, 0, 0);
  job->SetScriptSource(scriptSource_);
  job->SetAfterWrite(std::move(afterWrite));
  job->SetPublish(mode == kBuildPublish ? 1 : 0);
  job->SetPreview(mode == kBuildPreview ? 1 : 0);
  job->SetNotifyWindow(zentrix::menu::GetBuildMessageWindow());
  // The user waits for an export or a publish: it tells the window how far it has come.
  if (mode != kBuildPreview) job->ReportProgressTo(job->GetNotifyWindow());
  // A new preview makes the older ones useless; an export or publish the user asked for is never
  // given up for another build.
  if (mode == kBuildPreview) CancelJobsOfKind(kCancelPreviews);
  CSWFExportContext* started = job.release();
  jobs_.push_back(started);
  zentrix::menu::QueueBuildJob(started);
  return 1;
}

int CMenuBuilder::RefreshPreview() {
  previewPath_ = zentrix::menu::MakePreviewFileName();
  return StartBuild(kBuildPreview, CString());
}

void CMenuBuilder::CancelJobsOfKind(int flag) {
  if (flag != kCancelPreviews) return;
  for (CSWFExportContext* job : jobs_) {
    if (job->IsPreview()) job->Abandon();
  }
}

int CMenuBuilder::FinishBuildJob(CSWFExportContext* job) {
  if (RemoveFrom(jobs_, job)) {
    delete job;  // its end message has been posted: the worker is done with it
    return 1;
  }
  if (RemoveFrom(OrphanJobs(), job)) delete job;
  return 0;
}
