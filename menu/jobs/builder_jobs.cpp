// The builder's build jobs: starting, cancelling and finishing them (UI thread only).
#include <algorithm>
#include <memory>
#include <vector>

#include "authoring/movie.h"
#include "menu/builder/menu_builder.h"
#include "menu/jobs/build_jobs.h"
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

}  // namespace

CMenuBuilder::~CMenuBuilder() {
  ReleaseSilentJobs();
  for (CSWFExportContext* job : jobs_) OrphanJobs().push_back(job);
  jobs_.clear();
}

void CMenuBuilder::ReleaseSilentJobs() {
  std::erase_if(jobs_, [](CSWFExportContext* job) {
    const BuildJobState state = job->GetState();
    // No message will come for a job whose worker posted nothing, or posted to no live window.
    const bool undeliverable =
        state == BuildJobState::posted && !zentrix::ui::IsLiveWindow(job->GetNotifyWindow());
    if (state != BuildJobState::silent && !undeliverable) return false;
    delete job;
    return true;
  });
}

int CMenuBuilder::StartBuild(int mode, const CString& path) {
  const CString outputPath = mode == kBuildPreview ? previewPath_ : path;
  if (!templateMovie_ || outputPath.IsEmpty()) return 0;
  ReleaseSilentJobs();
  auto job =
      std::make_unique<CSWFExportContext>(std::unique_ptr<CMovie>(templateMovie_->Clone()), outputPath, 0, 0);
  const int publish = mode == kBuildPublish ? 1 : 0;
  job->SetPublish(publish);
  job->SetNotifyWindow(zentrix::menu::GetBuildMessageWindow());
  CancelJobsOfKind(publish ? 0 : 1);
  CSWFExportContext* started = job.release();
  jobs_.push_back(started);
  started->StartWorker(&zentrix::menu::BuildThreadProc);
  return 1;
}

int CMenuBuilder::RefreshPreview() {
  previewPath_.Empty();
  previewPath_ = zentrix::menu::MakeTempFileName(nullptr, "~preview", "swf");
  return StartBuild(kBuildPreview, CString());
}

void CMenuBuilder::CancelJobsOfKind(int flag) {
  for (CSWFExportContext* job : jobs_) {
    const bool publish = job->IsPublish() != 0;
    job->SetCancelled((publish && flag == 0) || (!publish && flag == 1) ? 1 : 0);
  }
}

int CMenuBuilder::FinishBuildJob(CSWFExportContext* job) {
  if (RemoveFrom(jobs_, job)) {
    delete job;  // waits for the worker, which has posted and only returns
    return 1;
  }
  if (RemoveFrom(OrphanJobs(), job)) delete job;
  return 0;
}
