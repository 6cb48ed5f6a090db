/*
 * Turns an export or publish job into the status bar's texts and the failure box's first line:
 * BuildProgressText while the job runs, BuildResultText once it has ended, and BuildFailureHead
 * for a job whose file was not written. Each reads the job's publish flag to choose between its
 * page path and its output path. Each appends the document's name when a non-empty one is given.
 */
#include "editor/commands/build_status.h"

#include <string>

#include "menu/jobs/export_context.h"
#include "platform/ui/excerpt.h"
#include "platform/win32/path.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {

namespace {

// What the job is at: waiting behind other builds, building the movie (with its share done), or
// writing the file.
std::string StepText(const CSWFExportContext& job) {
  // Any state other than running is told as waiting, whatever step the job records.
  if (job.GetState() != BuildJobState::running) return "waiting for the build before it";
  if (job.GetStep() == BuildJobStep::writing) return "writing the file";
  // The share is the position's distance from the range's start over the range's width, in whole
  // percent. For example, range 10..60 at position 30 gives (30 - 10) * 100 / 50 = 40. An empty or
  // inverted range gives 0 instead of dividing by zero or going negative.
  const int span = job.GetRangeMax() - job.GetRangeMin();
  const int done = span > 0 ? (job.GetPos() - job.GetRangeMin()) * 100 / span : 0;
  return "building the movie (" + std::to_string(done) + "%)";
}

}  // namespace

CString BuildProgressText(const CSWFExportContext& job, const CString& fromDocument) {
  // A publish names the page it writes, an export names the movie file; the reference stays valid
  // as long as the job does.
  const CString& file = job.IsPublish() ? job.GetPagePath() : job.GetOutputPath();
  std::string text = std::string(job.IsPublish() ? "Publishing " : "Exporting ") +
                     ui::PathExcerpt(win32::NativeFileName(file.view()));
  if (!fromDocument.IsEmpty()) text += " from " + ui::PathExcerpt(fromDocument.view());
  return CString(text + ": " + StepText(job) + "...");
}

CString BuildResultText(const CSWFExportContext& job, const CString& fromDocument) {
  const bool publish = job.IsPublish() != 0;
  std::string text;
  // Only a result of exactly 1 counts as success; every other value takes one of the failure texts
  // below.
  if (job.GetResult() == 1)
    text = publish ? "Published " + ui::PathExcerpt(job.GetPagePath().view())
                   : "Exported to " + ui::PathExcerpt(job.GetOutputPath().view());
  else if (publish)
    text = std::string("Publish failed: ") +
           (job.Refused() ? "the movie was not built, and the menu was not published to "
                          : "the menu could not be published to ") +
           ui::PathExcerpt(job.GetPagePath().view());
  else
    text = std::string("Export failed: ") +
           (job.Refused() ? "the movie was not built, and nothing was written to "
                          : "the movie could not be written to ") +
           ui::PathExcerpt(job.GetOutputPath().view());
  if (!fromDocument.IsEmpty()) text += " (from " + ui::PathExcerpt(fromDocument.view()) + ")";
  return CString(text);
}

CString BuildFailureHead(const CSWFExportContext& job) {
  const CString& output = job.GetOutputPath();
  // A refused movie is checked first, so it is told as not built even when other failure flags are
  // also set.
  if (job.Refused()) {
    if (job.IsPreview()) return CString("The movie was not built.");
    return CString("The movie was not built, and nothing was written to " + ui::PathExcerpt(output.view()) +
                   ".");
  }
  // When the job has no page path, the output file is named in its place.
  if (job.FailedAfterWrite())
    return CString("The menu could not be published to " +
                   ui::PathExcerpt(job.GetPagePath().IsEmpty() ? output.view() : job.GetPagePath().view()) +
                   ": none of its files was written.");
  return CString("The movie could not be written to " + ui::PathExcerpt(output.view()) + ".");
}

}  // namespace zentrix::editor
