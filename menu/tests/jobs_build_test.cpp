#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "authoring/movie.h"
#include "menu/builder/menu_builder.h"
#include "menu/builder/menu_script.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_snapshot.h"
#include "menu/jobs/build_jobs.h"
#include "menu/jobs/build_worker.h"
#include "menu/jobs/export_context.h"
#include "menu/tests/builder_test_support.h"
#include "menu/tests/emitter_fixtures.h"
#include "menu/tests/menu_test_support.h"
#include "platform/ui/posted_messages.h"
#include "platform/win32/replace_file.h"
#include "ravlin/exports.h"
#include "swf/util/file_utils.h"

namespace zentrix::menu {
namespace {

using testing::WriteTemplateFolder;
using zentrix::ui::ManualMessageQueue;
using zentrix::ui::MessageWindow;

// Holds the worker inside Emit or Write until the test opens it.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = true;
  bool inWrite = false;  // hold in Write (the file being written) rather than in Emit
  int waiting = 0;
  bool throwCancel = false;
  bool refuseWrite = false;        // Write answers -1 with the library's reason for a movie it cannot hold
  bool stopWhenCancelled = false;  // leave the wait when the job's work is stopped
  int emitters = 0;                // emitters alive
  int running = 0;                 // inside Emit now
  int mostRunning = 0;             // the most inside Emit at once
  std::vector<std::thread::id> threads;
  std::function<void()> failure;     // thrown from Emit when set
  std::vector<std::string> scripts;  // the script frame of each movie copy as Emit found it

  void Close() {
    std::lock_guard lock(mutex);
    open = false;
  }
  void Open() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    changed.notify_all();
  }
  // Waits until `count` workers are held.
  bool AwaitWaiting(int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(60), [&] { return waiting >= count; });
  }
  void Hold(CSWFExportContext& job, std::unique_lock<std::mutex>& lock) {
    ++waiting;
    changed.notify_all();
    while (!open && !(stopWhenCancelled && !job.IsRunning()))
      changed.wait_for(lock, std::chrono::milliseconds(5));
    --waiting;
  }
};

Gate* g_gate = nullptr;
// What a writer that refuses the movie says beside the common words.
constexpr const char* kWriterReason = "It needs more than 65535 characters.";

// A stand-in for the movie emitter that writes a small file for real and says so.
class GatedEmitter : public JobEmitter {
 public:
  explicit GatedEmitter(CSWFExportContext& job) : job_(job) {
    std::lock_guard lock(g_gate->mutex);
    ++g_gate->emitters;
  }
  ~GatedEmitter() override {
    std::lock_guard lock(g_gate->mutex);
    --g_gate->emitters;
  }
  bool Emit() override {
    std::unique_lock lock(g_gate->mutex);
    g_gate->threads.push_back(std::this_thread::get_id());
    const CMovie* movie = job_.GetMovie();
    const CFrame* frame =
        movie && movie->scenes && movie->scenes->layers ? movie->scenes->layers->GetFrame(1) : nullptr;
    g_gate->scripts.push_back(frame ? frame->actions.str() : "no script frame");
    g_gate->mostRunning = std::max(g_gate->mostRunning, ++g_gate->running);
    if (!g_gate->inWrite) g_gate->Hold(job_, lock);
    --g_gate->running;
    if (g_gate->failure) {
      const auto failure = g_gate->failure;
      lock.unlock();
      failure();
    }
    if (g_gate->throwCancel || (g_gate->stopWhenCancelled && !job_.IsRunning())) {
      lock.unlock();
      job_.ThrowCancel();
    }
    return true;
  }
  int Write(const char* path) override {
    if (g_gate->refuseWrite) {
      job_.AppendText((std::string(kMovieRefusedText) + "\n" + kWriterReason).c_str(), false);
      return -1;
    }
    {
      std::ofstream file(path, std::ios::binary);
      file << "writ";
    }
    std::unique_lock lock(g_gate->mutex);
    if (g_gate->inWrite) g_gate->Hold(job_, lock);
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file << "ten";
    return file ? 1 : -1;
  }

 private:
  CSWFExportContext& job_;
};

std::unique_ptr<JobEmitter> MakeGatedEmitter(CSWFExportContext& job) {
  return std::make_unique<GatedEmitter>(job);
}

// The main window of the tests: records what the end-message handler saw, then frees the job
// through the builder, as the main frame does.
struct Handled {
  CSWFExportContext* job;
  bool cancelled;
  int result;
  CString path;
  int finished;
  CString compileMessages;
  CString failure;
  CString buildWarnings;
  bool refused = false;  // the movie was refused for what it holds, not lost to the disk
};

class JobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFactory_ = SetJobEmitterFactory(&MakeGatedEmitter);
    g_gate = &gate_;
    SetBuildMessageWindow(window_.hwnd());
    builder_ = std::make_unique<CMenuBuilder>();
    builder_->SetTemplateFolder(CString(WriteTemplateFolder().string()));
    builder_->BuildMenuMovie();
  }
  void TearDown() override {
    gate_.Open();
    // Every started job ends and is handled before the builder goes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!builder_->Jobs().empty() && std::chrono::steady_clock::now() < deadline) {
      queue_.Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    builder_.reset();
    SetBuildMessageWindow(nullptr);
    SetJobEmitterFactory(previousFactory_);
    g_gate = nullptr;
  }

  // End messages waiting in the queue (the jobs' work contexts post their own, windowless ones too).
  std::size_t PendingEndMessages() const {
    std::size_t count = 0;
    for (const auto& message : queue_.Pending()) count += message.message == kBuildJobEndedMessage;
    return count;
  }

  // Waits until `count` end messages are pending, then delivers them.
  bool DeliverEndMessages(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PendingEndMessages() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    queue_.Drain();
    return true;
  }

  CString OutputPath(const char* name) {
    const auto path = zentrix::testing::OutputDir() / name;
    std::filesystem::remove(path);
    return CString(path.string());
  }

  Gate gate_;
  ManualMessageQueue queue_;
  std::vector<Handled> handled_;
  MessageWindow window_{[this](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    if (message != kBuildJobEndedMessage) return 0;
    auto* job = reinterpret_cast<CSWFExportContext*>(lParam);
    Handled record{job, job->IsCancelled() != 0,   job->GetResult(),  job->GetOutputPath(),
                   0,   job->GetCompileMessages(), job->GetFailure(), job->GetBuildWarnings()};
    record.refused = job->Refused();
    record.finished = builder_ ? builder_->FinishBuildJob(job) : 0;
    handled_.push_back(record);
    return 0;
  }};
  std::unique_ptr<CMenuBuilder> builder_;
  JobEmitterFactory previousFactory_ = nullptr;
};

TEST_F(JobsTest, ExportWritesItsFileAndEndsWithTheMessage) {
  const CString path = OutputPath("export.swf");
  ASSERT_EQ(builder_->StartBuild(kBuildExport, path), 1);
  ASSERT_EQ(builder_->Jobs().size(), 1u);
  CSWFExportContext* job = builder_->Jobs()[0];
  EXPECT_EQ(job->GetRangeMax(), 200);
  EXPECT_EQ(job->IsRunning(), 1);
  EXPECT_NE(job->GetMovie(), builder_->GetMovie());  // its own copy
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_FALSE(handled_[0].cancelled);
  EXPECT_EQ(handled_[0].result, 1);
  EXPECT_EQ(handled_[0].path, path);
  EXPECT_EQ(handled_[0].finished, 1);
  EXPECT_TRUE(builder_->Jobs().empty());
  EXPECT_TRUE(std::filesystem::exists(path.str()));
}

TEST_F(JobsTest, EachJobMakesItsScriptFromTheSnapshotItWasStartedWith) {
  CMenuData data;
  data.root = std::make_unique<CMenuItem>();
  CMenuItem* item = testing::AppendItem(data.root.get(), "Before", "a.html");
  builder_->SetScriptSource(CMenuSnapshot::Take(data));
  // The template movie keeps no script text: a build's copy of it carries none to the worker.
  const CFrame* templateFrame = builder_->GetMovie()->scenes->layers->GetFrame(1);
  ASSERT_NE(templateFrame, nullptr);
  EXPECT_TRUE(templateFrame->actions.IsEmpty());
  EXPECT_NE(builder_->GetScript().Find("\"Before\""), -1);

  gate_.Close();
  ASSERT_EQ(builder_->StartBuild(kBuildExport, OutputPath("before.swf")), 1);
  ASSERT_TRUE(gate_.AwaitWaiting(1));
  // The menu is edited on while the first build runs; a second build starts from the edit.
  item->text = "After";
  builder_->SetScriptSource(CMenuSnapshot::Take(data, builder_->GetScriptSource().get()));
  ASSERT_EQ(builder_->StartBuild(kBuildExport, OutputPath("after.swf")), 1);
  gate_.Open();
  ASSERT_TRUE(DeliverEndMessages(2));
  ASSERT_EQ(gate_.scripts.size(), 2u);
  EXPECT_NE(gate_.scripts[0].find("\"Before\""), std::string::npos);
  EXPECT_EQ(gate_.scripts[0].find("\"After\""), std::string::npos);
  EXPECT_NE(gate_.scripts[1].find("\"After\""), std::string::npos);
  EXPECT_EQ(gate_.scripts[1], GenerateMenuScriptText(data).str());
  EXPECT_TRUE(templateFrame->actions.IsEmpty());
}

TEST_F(JobsTest, TheAfterWriteStepRunsOnTheWorkerBeforeTheMovieTakesItsName) {
  const std::thread::id ui = std::this_thread::get_id();
  using Step = std::function<bool(zentrix::win32::SiblingTempFile&, CString&)>;
  const struct {
    const char* name;
    Step step;            // the step's own answer
    int result;           // the job's
    const char* problem;  // in the job's failure
  } cases[] = {
      {"done", [](auto&, CString&) { return true; }, 1, ""},
      {"placed by the step",
       [](zentrix::win32::SiblingTempFile& written, CString&) { return written.Commit(); }, 1, ""},
      {"refused",
       [](auto&, CString& problem) {
         problem = "no room";
         return false;
       },
       -1, "no room"},
      {"refused without a word", [](auto&, CString&) { return false; }, -1, "could not be written"},
      {"throws", [](auto&, CString&) -> bool { throw std::runtime_error("broken font"); }, -1, "broken font"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    handled_.clear();
    const CString path = OutputPath("published.swf");
    std::ofstream(path.str(), std::ios::binary) << "old";
    std::string seen, named;
    bool onWorker = false;
    ASSERT_EQ(builder_->StartBuild(
                  kBuildPublish, path,
                  [&](zentrix::win32::SiblingTempFile& written, const CString& output, CString& problem) {
                    std::ifstream file(written.Path(), std::ios::binary);
                    seen.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
                    std::ifstream old(output.str(), std::ios::binary);
                    named.assign(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>());
                    onWorker = std::this_thread::get_id() != ui;
                    return c.step(written, problem);
                  }),
              1);
    ASSERT_TRUE(DeliverEndMessages(1));
    ASSERT_EQ(handled_.size(), 1u);
    EXPECT_EQ(seen, "written") << "the step sees the whole movie in its private file";
    EXPECT_EQ(named, "old") << "the movie has not yet taken its name";
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(handled_[0].result, c.result);
    std::ifstream file(path.str(), std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, c.result == 1 ? "written" : "old") << "a refused step leaves the old file";
    if (*c.problem == '\0')
      EXPECT_TRUE(handled_[0].failure.IsEmpty());
    else
      EXPECT_NE(handled_[0].failure.Find(c.problem), -1) << handled_[0].failure.str();
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(zentrix::testing::OutputDir()))
      files += entry.path().filename().string().rfind(".published.swf.", 0) == 0;
    EXPECT_EQ(files, 0u) << "no private file is left";
  }
}

TEST_F(JobsTest, NoAfterWriteStepForABuildThatWasCancelledOrFailed) {
  int ran = 0;
  const auto step = [&ran](zentrix::win32::SiblingTempFile&, const CString&, CString&) { return ++ran > 0; };
  gate_.Close();
  builder_->StartBuild(kBuildPublish, OutputPath("cancelled.swf"), step);
  ASSERT_TRUE(gate_.AwaitWaiting(1));
  builder_->Jobs()[0]->Abandon();  // the window closes while it is built
  gate_.Open();
  ASSERT_TRUE(DeliverEndMessages(1));
  gate_.failure = [] { throw std::runtime_error("no picture"); };
  builder_->StartBuild(kBuildPublish, OutputPath("failing.swf"), step);
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 2u);
  EXPECT_EQ(handled_[0].result, 0);
  EXPECT_EQ(handled_[1].result, -1);
  EXPECT_EQ(ran, 0);
}

TEST_F(JobsTest, EditsCancelPreviewsOnlyAndNothingCancelledIsRevived) {
  gate_.Close();
  const CString exportPath = OutputPath("export.swf");
  const CString publishPath = OutputPath("publish.swf");
  builder_->RefreshPreview();
  ASSERT_TRUE(gate_.AwaitWaiting(1));  // the first preview is on the worker, past its first test
  builder_->StartBuild(kBuildExport, exportPath);
  builder_->RefreshPreview();  // a newer preview: the first one is of no use any more
  ASSERT_EQ(builder_->Jobs().size(), 3u);
  CSWFExportContext* firstPreview = builder_->Jobs()[0];
  CSWFExportContext* exportJob = builder_->Jobs()[1];
  CSWFExportContext* secondPreview = builder_->Jobs()[2];
  EXPECT_EQ(firstPreview->IsCancelled(), 1);
  EXPECT_EQ(firstPreview->IsRunning(), 0) << "its work is stopped too";
  EXPECT_EQ(exportJob->IsCancelled(), 0);
  EXPECT_EQ(secondPreview->IsCancelled(), 0);
  builder_->CancelJobsOfKind(kCancelPreviews);  // an edit
  EXPECT_EQ(secondPreview->IsCancelled(), 1);
  EXPECT_EQ(exportJob->IsCancelled(), 0) << "an export the user asked for is never given up";
  builder_->StartBuild(kBuildPublish, publishPath);
  builder_->StartBuild(kBuildPublish, OutputPath("publish2.swf"));
  builder_->CancelJobsOfKind(0);
  EXPECT_EQ(firstPreview->IsCancelled(), 1) << "a publish revives no preview";
  EXPECT_EQ(secondPreview->IsCancelled(), 1);
  EXPECT_EQ(builder_->Jobs()[3]->IsCancelled(), 0) << "nor does a later publish drop an earlier one";
  gate_.Open();
  ASSERT_TRUE(DeliverEndMessages(5));
  ASSERT_EQ(handled_.size(), 5u);
  for (const Handled& h : handled_) {
    const bool preview = h.path != exportPath && h.path != publishPath && h.path.Find("publish2") < 0;
    EXPECT_EQ(h.cancelled, preview) << h.path.str();
    EXPECT_EQ(h.result, preview ? 0 : 1) << h.path.str();
    EXPECT_EQ(std::filesystem::exists(h.path.str()), !preview) << h.path.str();
  }
  EXPECT_TRUE(builder_->Jobs().empty());
}

TEST_F(JobsTest, OneWorkerRunsTheJobsInTurn) {
  gate_.Close();
  for (int i = 0; i < 4; ++i)
    builder_->StartBuild(kBuildExport, OutputPath(("turn" + std::to_string(i) + ".swf").c_str()));
  ASSERT_TRUE(gate_.AwaitWaiting(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(gate_.waiting, 1) << "the others wait their turn";
  EXPECT_EQ(PendingBuildJobs(), 4);
  gate_.Open();
  ASSERT_TRUE(DeliverEndMessages(4));
  EXPECT_EQ(gate_.mostRunning, 1);
  ASSERT_EQ(gate_.threads.size(), 4u);
  for (const std::thread::id id : gate_.threads) EXPECT_EQ(id, gate_.threads[0]);
  ASSERT_EQ(handled_.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NE(handled_[i].path.Find(("turn" + std::to_string(i)).c_str()), -1);
}

TEST_F(JobsTest, EveryPreviewWritesItsOwnFileThatAppearsOnlyComplete) {
  // The old road: each edit deleted the shown preview and the next build took the first free name.
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    RemoveFile(builder_->GetPreviewPath().GetString(), true);
    builder_->RefreshPreview();
    EXPECT_TRUE(names.insert(builder_->GetPreviewPath().str()).second) << builder_->GetPreviewPath().str();
    EXPECT_NE(builder_->GetPreviewPath().Find("~preview"), -1);
  }
  ASSERT_TRUE(DeliverEndMessages(20));
  // A movie being written is not there under its name until it is complete.
  gate_.inWrite = true;
  gate_.Close();
  const CString path = OutputPath("growing.swf");
  builder_->StartBuild(kBuildExport, path);
  ASSERT_TRUE(gate_.AwaitWaiting(1));
  EXPECT_FALSE(std::filesystem::exists(path.str()));
  gate_.Open();
  ASSERT_TRUE(DeliverEndMessages(1));
  std::ifstream file(path.str(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), "written");
  // Nothing but the movie is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(zentrix::testing::OutputDir()))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(JobsTest, AnExistingFileStaysWholeWhenTheBuildFails) {
  const CString path = OutputPath("kept.swf");
  std::ofstream(path.str(), std::ios::binary) << "the movie of yesterday";
  gate_.failure = [] { throw std::runtime_error("a value too large for the format"); };
  builder_->StartBuild(kBuildExport, path);
  ASSERT_TRUE(DeliverEndMessages(1));
  std::ifstream file(path.str(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
            "the movie of yesterday");
}

TEST_F(JobsTest, AnyErrorOfABuildEndsItsJobNotTheProgram) {
  struct Case {
    const char* name;
    std::function<void()> thrower;
    const char* text;  // part of the failure text
  };
  const Case cases[] = {
      {"a standard exception", [] { throw std::runtime_error("the picture does not decode"); },
       "the picture does not decode"},
      {"out of memory", [] { throw std::bad_alloc(); }, "memory"},
      {"a library exception", [] { AfxThrowFileException(CFileException::accessDenied, EACCES, "face.ttf"); },
       "face.ttf"},
      {"a memory exception", [] { AfxThrowMemoryException(); }, ""},
      {"anything else", [] { throw 42; }, "failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handled_.clear();
    gate_.failure = c.thrower;
    const CString path = OutputPath("failed.swf");
    builder_->StartBuild(kBuildExport, path);
    ASSERT_TRUE(DeliverEndMessages(1));
    ASSERT_EQ(handled_.size(), 1u);
    EXPECT_FALSE(handled_[0].cancelled);
    EXPECT_EQ(handled_[0].result, -1);
    EXPECT_FALSE(handled_[0].failure.IsEmpty());
    EXPECT_NE(handled_[0].failure.Find(c.text), -1) << handled_[0].failure.str();
    EXPECT_FALSE(handled_[0].refused);
    EXPECT_FALSE(std::filesystem::exists(path.str()));
  }
  // The worker goes on with the next job.
  gate_.failure = nullptr;
  handled_.clear();
  builder_->StartBuild(kBuildExport, OutputPath("after.swf"));
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_[0].result, 1);
}

TEST_F(JobsTest, AMovieTheFormatCannotHoldIsToldWithTheLibrarysReason) {
  gate_.refuseWrite = true;
  builder_->StartBuild(kBuildExport, OutputPath("refused.swf"));
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_[0].result, -1);
  // The common words, then what the writer found the format cannot hold.
  EXPECT_EQ(handled_[0].failure.str(), std::string(kMovieRefusedText) + "\n" + kWriterReason);
  EXPECT_TRUE(handled_[0].refused);
}

TEST_F(JobsTest, FinishingAForeignJobFreesNothing) {
  CSWFExportContext foreign(std::unique_ptr<CMovie>(CMovie::CreateWithScene()), "x.swf");
  EXPECT_EQ(builder_->FinishBuildJob(&foreign), 0);
  EXPECT_EQ(builder_->FinishBuildJob(nullptr), 0);
  EXPECT_NE(foreign.GetMovie(), nullptr);
}

TEST_F(JobsTest, NothingToBuildStartsNoJob) {
  CMenuBuilder empty;
  EXPECT_EQ(empty.StartBuild(kBuildExport, OutputPath("none.swf")), 0);
  EXPECT_EQ(builder_->StartBuild(kBuildExport, CString()), 0);
  EXPECT_TRUE(empty.Jobs().empty());
  EXPECT_TRUE(builder_->Jobs().empty());
}

TEST_F(JobsTest, WithoutAnEmitterTheBuildFailsOpenly) {
  SetJobEmitterFactory(nullptr);
  const CString path = OutputPath("no-emitter.swf");
  builder_->StartBuild(kBuildExport, path);
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_[0].result, -1);
  EXPECT_FALSE(handled_[0].failure.IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(path.str()));
}

TEST_F(JobsTest, WorkCancelEndsTheJobWithItsMessage) {
  // Stopped without being cancelled: a failure, said so.
  gate_.throwCancel = true;
  builder_->StartBuild(kBuildExport, OutputPath("thrown.swf"));
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_[0].result, -1);
  EXPECT_FALSE(handled_[0].failure.IsEmpty());
  // A cancelled preview whose work stops at its next test: skipped.
  gate_.throwCancel = false;
  gate_.stopWhenCancelled = true;
  gate_.Close();
  builder_->RefreshPreview();
  ASSERT_TRUE(gate_.AwaitWaiting(1));
  builder_->CancelJobsOfKind(kCancelPreviews);
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 2u);
  EXPECT_TRUE(handled_[1].cancelled);
  EXPECT_EQ(handled_[1].result, 0);
  EXPECT_TRUE(builder_->Jobs().empty());
}

TEST_F(JobsTest, StoppingTheWorkerEndsWhatIsLeftWithinTheBound) {
  gate_.stopWhenCancelled = true;
  gate_.Close();
  builder_->StartBuild(kBuildExport, OutputPath("running.swf"));
  ASSERT_TRUE(gate_.AwaitWaiting(1));
  builder_->StartBuild(kBuildPublish, OutputPath("queued.swf"));
  EXPECT_TRUE(StopBuildWorker(std::chrono::seconds(60)));
  EXPECT_EQ(PendingBuildJobs(), 0);
  EXPECT_EQ(gate_.emitters, 0) << "no build is left running";
  for (CSWFExportContext* job : builder_->Jobs()) {
    EXPECT_EQ(job->GetState(), BuildJobState::posted);
    EXPECT_EQ(job->IsCancelled(), 1);
  }
  ASSERT_TRUE(DeliverEndMessages(2));
  EXPECT_TRUE(builder_->Jobs().empty());

  // A build that does not stop in time: the stop says so, and a later one waits again.
  gate_.stopWhenCancelled = false;
  gate_.Close();
  builder_->StartBuild(kBuildExport, OutputPath("stubborn.swf"));
  ASSERT_TRUE(gate_.AwaitWaiting(1));
  EXPECT_FALSE(StopBuildWorker(std::chrono::milliseconds(50)));
  gate_.Open();
  EXPECT_TRUE(StopBuildWorker(std::chrono::seconds(60)));
  ASSERT_TRUE(DeliverEndMessages(1));
  // The worker is made again for the next build.
  builder_->StartBuild(kBuildExport, OutputPath("again.swf"));
  ASSERT_TRUE(DeliverEndMessages(1));
  EXPECT_EQ(handled_.back().result, 1);
}

TEST_F(JobsTest, JobsOfAReplacedBuilderAreFreedWhenTheirMessageArrives) {
  gate_.Close();
  builder_->StartBuild(kBuildExport, OutputPath("old.swf"));
  ASSERT_TRUE(gate_.AwaitWaiting(1));
  builder_ = std::make_unique<CMenuBuilder>();  // another template applied
  gate_.Open();
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_[0].finished, 0);  // not the new builder's job; freed all the same
}

TEST_F(JobsTest, ExportContextNotifyAndAccess) {
  CSWFExportContext job(std::unique_ptr<CMovie>(CMovie::CreateWithScene()), "out.swf", 1, 0);
  EXPECT_EQ(job.GetCompilerFlag1(), 1);
  EXPECT_EQ(job.GetCompilerFlag2(), 0);
  EXPECT_TRUE(job.GetCompilerOptions().IsEmpty());
  EXPECT_EQ(job.IsSingleScene(), 0);
  job.Notify(-2, 0);
  EXPECT_EQ(job.IsAborted(), 0);
  job.Notify(-1, 0);
  EXPECT_EQ(job.IsAborted(), 1);
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

class RealEmitterJobsTest : public JobsTest {
 protected:
  void SetUp() override {
    JobsTest::SetUp();
    SetJobEmitterFactory(&MakeSwfJobEmitter);
  }
};

TEST_F(RealEmitterJobsTest, TemplateMovieIsWrittenAsSwf) {
  CMenuData data;
  data.root = std::make_unique<CMenuItem>();
  testing::AppendItem(data.root.get(), "Home \"1\"", "index.html", "_self");
  builder_->GenerateMenuScript(data);
  builder_->ApplyScriptToMovie();
  const CString path = OutputPath("menu.swf");
  ASSERT_EQ(builder_->StartBuild(kBuildExport, path), 1);
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_[0].result, 1);
  EXPECT_EQ(handled_[0].compileMessages, "");
  std::ifstream file(path.str(), std::ios::binary);
  char header[4] = {};
  file.read(header, 4);
  EXPECT_EQ(std::string(header, 3), "FWS");
  EXPECT_EQ(header[3], 10);
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

// The player ends a string at a NUL, so an item text holding one cannot reach the movie whole: the
// build tells it, quoting the text before it, instead of writing a menu that silently loses items.
TEST_F(RealEmitterJobsTest, AnItemTextHoldingNulIsToldByTheBuild) {
  CMenuData data;
  data.root = std::make_unique<CMenuItem>();
  CMenuItem* home = testing::AppendItem(data.root.get(), "Home", "index.html");
  CMenuItem* products = testing::AppendItem(home, "", "products.html");
  products->text = CString(std::string("Pro\0ducts", 9));
  testing::AppendItem(products, "Contact", "contact.html");
  builder_->GenerateMenuScript(data);
  builder_->ApplyScriptToMovie();
  ASSERT_EQ(builder_->StartBuild(kBuildExport, OutputPath("nul.swf")), 1);
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  const std::string told = handled_[0].compileMessages.str();
  EXPECT_NE(told.find("cannot hold the character \\x00"), std::string::npos) << told;
  EXPECT_NE(told.find("found after \"Pro\""), std::string::npos) << told;
}

// A button whose hit area fans out past the bound is cut, and the build's end says so by its name:
// the movie is still written, in seconds.
TEST_F(RealEmitterJobsTest, AFannedOutHitAreaIsToldByTheBuild) {
  emitter_test::PlaceFanOutButton(*builder_->GetMovie(), "fan button", 30);
  ASSERT_EQ(builder_->StartBuild(kBuildExport, OutputPath("fan.swf")), 1);
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_[0].result, 1);
  const std::string told = handled_[0].buildWarnings.str();
  EXPECT_NE(told.find("The hit area of \"fan button\" is cut"), std::string::npos) << told;
}

// A script the compiler cannot take would leave the movie without its menu: the build fails
// before it writes anything and names what the user can change (the item, by its text and link),
// where the compiler would only have said "Script is larger than ..." of a file nobody has.
TEST_F(RealEmitterJobsTest, AScriptTooLargeForTheCompilerFailsTheBuildNamingTheItem) {
  CMenuData data;
  data.root = std::make_unique<CMenuItem>();
  testing::AppendItem(data.root.get(), "Home", "index.html");
  CMenuItem* novel = testing::AppendItem(data.root.get(), "", "novel.html");
  novel->text = CString("Chapter one " + std::string(2 << 20, 'w'));
  builder_->SetScriptSource(CMenuSnapshot::Take(data));
  const CString path = OutputPath("too long.swf");
  ASSERT_EQ(builder_->StartBuild(kBuildExport, path), 1);
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_[0].result, -1);
  const std::string told = handled_[0].failure.str();
  EXPECT_LT(told.size(), 1000u) << told.substr(0, 1000);
  EXPECT_NE(told.find("The item \"Chapter one www"), std::string::npos) << told.substr(0, 1000);
  EXPECT_NE(told.find("(link \"novel.html\")"), std::string::npos) << told.substr(0, 1000);
  EXPECT_NE(told.find("Shorten its text"), std::string::npos) << told.substr(0, 1000);
  EXPECT_FALSE(std::filesystem::exists(path.str()));
}

// The whole script past the compiler's limit is told with its size, the limit and the longest
// item; one that fits is not.
TEST(MenuScriptSize, AScriptPastTheLimitIsToldWithItsSizeAndLongestItem) {
  CMenuItem item;
  item.text = "Longest";
  MenuScript script;
  script.longestItem = &item;
  script.longestItemStatement = 700;
  script.text = CString(std::string(256 * 1024 * 1024, 'x'));
  EXPECT_FALSE(MenuScriptTooLarge(script));
  script.text = CString(std::string(256 * 1024 * 1024 + 1, 'x'));
  const std::optional<std::string> told = MenuScriptTooLarge(script);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->rfind("The menu is too large to be made into a movie: its script would take 256.0 MB, more "
                        "than the 256.0 MB a movie's script can take.",
                        0),
            0u)
      << *told;
  EXPECT_NE(told->find("the longest item is \"Longest\""), std::string::npos) << *told;
}

TEST_F(RealEmitterJobsTest, ConcurrentJobsWriteTheSameMovie) {
  CMenuData data;
  data.root = std::make_unique<CMenuItem>();
  CMenuItem* home = testing::AppendItem(data.root.get(), "Home", "index.html", "_self");
  testing::AddChild(home, "Sub", "sub.html");
  builder_->Settings().imagePath = testing::WritePicture("back.png", 30, 20).c_str();
  builder_->GenerateMenuScript(data);
  builder_->BuildMenuMovie();

  // Jobs of their own (outside the builder's cancel rules), all on threads of their own at once.
  constexpr int kJobs = 4;
  std::vector<std::unique_ptr<CSWFExportContext>> jobs;
  for (int i = 0; i < kJobs; ++i) {
    const CString path = OutputPath(("parallel" + std::to_string(i) + ".swf").c_str());
    jobs.push_back(
        std::make_unique<CSWFExportContext>(std::unique_ptr<CMovie>(builder_->GetMovie()->Clone()), path));
    jobs.back()->SetNotifyWindow(window_.hwnd());
  }
  std::vector<std::thread> threads;
  for (auto& job : jobs) threads.emplace_back(&BuildThreadProc, job.get());
  for (std::thread& thread : threads) thread.join();
  queue_.Take();  // their messages: these jobs are not the builder's

  std::vector<std::string> contents;
  for (auto& job : jobs) {
    EXPECT_EQ(job->GetResult(), 1);
    EXPECT_TRUE(job->GetCompileMessages().IsEmpty()) << job->GetCompileMessages().str();
    std::ifstream file(job->GetOutputPath().str(), std::ios::binary);
    contents.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(contents[0].size(), 100u);
  for (const auto& content : contents) EXPECT_EQ(content, contents[0]);
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

TEST_F(RealEmitterJobsTest, FileThatCannotBeCreatedIsReportedAsFailed) {
  const CString path((zentrix::testing::OutputDir() / "no-such-folder" / "menu.swf").string());
  ASSERT_EQ(builder_->StartBuild(kBuildExport, path), 1);
  ASSERT_TRUE(DeliverEndMessages(1));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_FALSE(handled_[0].cancelled);
  EXPECT_EQ(handled_[0].result, -1);
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

TEST_F(JobsTest, JobWhoseMessageCannotArriveIsFreedAtTheNextStart) {
  SetBuildMessageWindow(nullptr);  // no main window: the end message is dropped
  builder_->StartBuild(kBuildExport, OutputPath("unheard.swf"));
  CSWFExportContext* job = builder_->Jobs()[0];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (job->GetState() != BuildJobState::posted && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(job->GetState(), BuildJobState::posted);
  SetBuildMessageWindow(window_.hwnd());
  const CString heard = OutputPath("heard.swf");
  builder_->StartBuild(kBuildExport, heard);
  ASSERT_EQ(builder_->Jobs().size(), 1u);
  EXPECT_EQ(builder_->Jobs()[0]->GetOutputPath(), heard);  // the unheard job is gone from the list
  ASSERT_TRUE(DeliverEndMessages(2));                      // the dropped one and the new job's
  EXPECT_TRUE(builder_->Jobs().empty());
}

}  // namespace
}  // namespace zentrix::menu

namespace zentrix::menu {
namespace {

// A preview given up because the menu changed ends within a second or so whatever the menu's size,
// reported as cancelled and leaving no movie: the build asks its job before each item's statement
// of the script, and the compiler before each statement it compiles (a preview of 100,000 items
// went on compiling for some 40 seconds under the sanitizers once it had started). Given up while
// the script is made, while it is compiled, and later.
TEST_F(RealEmitterJobsTest, APreviewGivenUpEndsSoonAtAnySize) {
  CMenuData data;
  data.root = std::make_unique<CMenuItem>();
  CMenuItem* last = data.root.get();
  for (int i = 0; i < 100000; ++i) {
    const std::string n = std::to_string(i);
    last = testing::AppendItem(last, ("Item " + n).c_str(), ("http://example.com/" + n + ".html").c_str());
  }
  builder_->SetScriptSource(CMenuSnapshot::Take(data));
  using Clock = std::chrono::steady_clock;
  for (const int after : {100, 1500, 4000}) {
    SCOPED_TRACE(after);
    ASSERT_EQ(builder_->RefreshPreview(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(after));
    const auto cancelled = Clock::now();
    builder_->CancelJobsOfKind(kCancelPreviews);
    ASSERT_TRUE(DeliverEndMessages(1));
    EXPECT_LT(Clock::now() - cancelled, std::chrono::seconds(5));
    ASSERT_FALSE(handled_.empty());
    EXPECT_TRUE(handled_.back().cancelled);
    EXPECT_EQ(handled_.back().result, 0);
    EXPECT_TRUE(handled_.back().failure.IsEmpty()) << handled_.back().failure.str();
    EXPECT_FALSE(std::filesystem::exists(handled_.back().path.str())) << "no movie to show";
  }
}

}  // namespace
}  // namespace zentrix::menu
