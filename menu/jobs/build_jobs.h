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

// The worker's entry: unless the job is cancelled, emit; unless it is cancelled by then, write;
// then post kBuildJobEndedMessage (word 0, long the job) to the job's window. The emitter is gone
// before the post: after it the worker touches neither the job nor its movie. A CWorkCancel that
// reaches the worker ends it without a message.
void BuildThreadProc(CSWFExportContext* job);

// The first folder + prefix + n + "." + extension, n = 0, 1, ..., that names no file or folder.
// Defaults: the temporary folder (the program's folder when there is none), "~" and "tmp".
CString MakeTempFileName(const char* folder, const char* prefix, const char* extension);

}  // namespace zentrix::menu
