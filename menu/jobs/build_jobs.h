#pragma once
// The worker side of the build jobs: what a worker runs, where its end message goes, and the
// temporary names of preview movies.
#include <memory>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

class CSWFExportContext;

namespace zentrix::menu {

// What a worker does with its job's movie copy: convert it into a movie description, then write
// the SWF file. The movie emitter stands behind it in the program.
class JobEmitter {
 public:
  virtual ~JobEmitter() = default;
  // Builds the description (of the job's single scene when it has one); false when nothing was emitted.
  virtual bool Emit() = 0;
  // Writes the file: 1, or -1 when it cannot be created or nothing was emitted.
  virtual int Write(const char* path) = 0;
  // What the compiler said about the scripts that failed to compile ("" when all compiled).
  virtual CString CompileMessages() const { return CString(); }
  // What the emission left out of the movie, by item ("" when nothing).
  virtual CString BuildWarnings() const { return CString(); }
};

using JobEmitterFactory = std::unique_ptr<JobEmitter> (*)(CSWFExportContext& job);
// The SWF emitter over the job's movie copy: the maker installed from the start.
std::unique_ptr<JobEmitter> MakeSwfJobEmitter(CSWFExportContext& job);

// Installs the maker of job emitters (null: none; a build then fails with result -1); answers the
// previous one.
JobEmitterFactory SetJobEmitterFactory(JobEmitterFactory factory);

// The main window that jobs post their end message to; set by the main frame.
void SetBuildMessageWindow(HWND window);
HWND GetBuildMessageWindow();

// Builds the job's movie: unless the job is cancelled, emit; unless it is cancelled by then, write
// the file through a private name beside the output path that takes the output's name only once
// the file is complete (a reader never sees a missing or partial movie; a failed build leaves an
// existing file as it was). Records the result, the compiler's messages and, when the build
// failed, why, and the private file it left when its folder would not let that go (left_behind.h):
// no error of the build escapes (a CWorkCancel of a cancelled job is result 0). The
// emitter is gone when it returns. A job with a script source gets its script generated and stored
// in its movie copy first; a written movie of a wanted job then goes through the job's after-write
// step (its problem recorded, never thrown). Posts nothing.
void RunBuildJob(CSWFExportContext& job);

// RunBuildJob, then marks the job posted and posts kBuildJobEndedMessage (word 0, long the job) to
// its window; after the post it touches neither the job nor its movie. For callers that run a job
// on a thread of their own; the editor's jobs go through the build worker (build_worker.h).
void BuildThreadProc(CSWFExportContext* job);

// The first folder + prefix + n + "." + extension, n = 0, 1, ..., that names no file or folder.
// Defaults: the temporary folder (the program's folder when there is none), "~" and "tmp".
CString MakeTempFileName(const char* folder, const char* prefix, const char* extension);

// The path of a new preview movie: "~preview<n>.swf" in the temporary folder, n the first number
// that names no file and that no earlier preview of this process was given, so no build ever
// writes where another reads.
CString MakePreviewFileName();

}  // namespace zentrix::menu
