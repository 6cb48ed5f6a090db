// The program's job emitter: the SWF emitter over the job's movie copy, with the job as its work
// context.
#include <memory>

#include "menu/emitter/swf_emitter.h"
#include "menu/jobs/build_jobs.h"
#include "menu/jobs/export_context.h"

namespace zentrix::menu {
namespace {

// Adapts a CSWFEmitter to the JobEmitter interface: the emitter reads the job's movie, reports to
// the job as its work context and compiles with the job's two flags and options. job_ is a
// reference, so the job must outlive this object.
class SwfJobEmitter : public JobEmitter {
 public:
  explicit SwfJobEmitter(CSWFExportContext& job)
      : job_(job),
        emitter_(job.GetMovie(), &job,
                 CompilerSettings{job.GetCompilerFlag1(), job.GetCompilerFlag2(), job.GetCompilerOptions()}) {
  }

  bool Emit() override {
    const SWFMovieData::CMovie* description =
        job_.IsSingleScene() ? emitter_.EmitScene(job_.GetScene()) : emitter_.EmitMovie();
    return description != nullptr;
  }

  CString BuildWarnings() const override { return emitter_.BuildWarnings(); }

  int Write(const char* path) override { return emitter_.WriteSwf(path); }

  CString CompileMessages() const override {
    CString messages;
    // Each failure becomes "location:\n" and its messages, with a newline added when they lack
    // one, so two failures give "a:\nx\nb:\ny\n".
    for (const CompileFailure& failure : emitter_.CompileFailures()) {
      messages += failure.location;
      messages += ":\n";
      messages += failure.messages.c_str();
      if (!messages.IsEmpty() && messages.Right(1) != "\n") messages += "\n";
    }
    return messages;
  }

 private:
  CSWFExportContext& job_;
  CSWFEmitter emitter_;
};

}  // namespace

std::unique_ptr<JobEmitter> MakeSwfJobEmitter(CSWFExportContext& job) {
  return std::make_unique<SwfJobEmitter>(job);
}

}  // namespace zentrix::menu
