#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "authoring/movie.h"
#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "menu/jobs/build_jobs.h"
#include "menu/jobs/export_context.h"
#include "menu/tests/builder_test_support.h"
#include "menu/tests/menu_test_support.h"
#include "platform/ui/posted_messages.h"
#include "swf/util/file_utils.h"

namespace zentrix::menu {
namespace {

using testing::WriteTemplateFolder;
using zentrix::ui::ManualMessageQueue;
using zentrix::ui::MessageWindow;

// Holds workers inside Emit until the test opens it.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = true;
  int waiting = 0;
  bool throwCancel = false;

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
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return waiting >= count; });
  }
};

Gate* g_gate = nullptr;

// A stand-in for the movie emitter that writes a small file for real and says so.
class GatedEmitter : public JobEmitter {
 public:
  explicit GatedEmitter(CSWFExportContext& job) : job_(job) {}
  bool Emit() override {
    std::unique_lock lock(g_gate->mutex);
    ++g_gate->waiting;
    g_gate->changed.notify_all();
    g_gate->changed.wait(lock, [] { return g_gate->open; });
    --g_gate->waiting;
    if (g_gate->throwCancel) {
      lock.unlock();
      job_.ThrowCancel();
    }
    return true;
  }
  int Write(const char* path) override {
    std::ofstream file(path, std::ios::binary);
    file << "written";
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
    for (int i = 0; i < 1000 && !builder_->Jobs().empty(); ++i) {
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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
    Handled record{job, job->IsCancelled() != 0,  job->GetResult(), job->GetOutputPath(),
                   0,   job->GetCompileMessages()};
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

TEST_F(JobsTest, NewerBuildCancelsOlderOfItsKind) {
  gate_.Close();
  const CString first = OutputPath("first.swf");
  const CString second = OutputPath("second.swf");
  builder_->StartBuild(kBuildExport, first);
  ASSERT_TRUE(gate_.AwaitWaiting(1));  // past its first test of the flag
  builder_->StartBuild(kBuildExport, second);
  ASSERT_TRUE(gate_.AwaitWaiting(2));
  EXPECT_EQ(builder_->Jobs()[0]->IsCancelled(), 1);
  EXPECT_EQ(builder_->Jobs()[1]->IsCancelled(), 0);
  gate_.Open();
  ASSERT_TRUE(DeliverEndMessages(2));
  ASSERT_EQ(handled_.size(), 2u);
  for (const Handled& h : handled_) {
    EXPECT_EQ(h.cancelled, h.path == first);
    EXPECT_EQ(h.result, h.path == first ? 0 : 1);
  }
  EXPECT_FALSE(std::filesystem::exists(first.str()));  // cancelled before its write
  EXPECT_TRUE(std::filesystem::exists(second.str()));
}

TEST_F(JobsTest, CancelRulesBetweenKinds) {
  gate_.Close();
  const CString exportPath = OutputPath("export.swf");
  const CString publishPath = OutputPath("publish.swf");
  builder_->StartBuild(kBuildExport, exportPath);
  ASSERT_TRUE(gate_.AwaitWaiting(1));
  builder_->RefreshPreview();  // an edit's preview cancels the export
  ASSERT_TRUE(gate_.AwaitWaiting(2));
  CSWFExportContext* exportJob = builder_->Jobs()[0];
  CSWFExportContext* previewJob = builder_->Jobs()[1];
  EXPECT_EQ(exportJob->IsCancelled(), 1);
  builder_->StartBuild(kBuildPublish, publishPath);  // clears the export's flag
  ASSERT_TRUE(gate_.AwaitWaiting(3));
  CSWFExportContext* publishJob = builder_->Jobs()[2];
  EXPECT_EQ(publishJob->IsPublish(), 1);
  EXPECT_EQ(exportJob->IsCancelled(), 0);
  EXPECT_EQ(previewJob->IsCancelled(), 0);
  builder_->CancelJobsOfKind(1);  // an edit: exports and previews marked, publishing kept
  EXPECT_EQ(exportJob->IsCancelled(), 1);
  EXPECT_EQ(previewJob->IsCancelled(), 1);
  EXPECT_EQ(publishJob->IsCancelled(), 0);
  builder_->CancelJobsOfKind(0);
  EXPECT_EQ(exportJob->IsCancelled(), 0);
  EXPECT_EQ(publishJob->IsCancelled(), 1);
  builder_->CancelJobsOfKind(1);
  builder_->StartBuild(kBuildPublish, OutputPath("publish2.swf"));  // the first publish is dropped
  EXPECT_EQ(publishJob->IsCancelled(), 1);
  EXPECT_EQ(exportJob->IsCancelled(), 0);  // so the export is written after all
  ASSERT_TRUE(gate_.AwaitWaiting(4));
  gate_.Open();
  ASSERT_TRUE(DeliverEndMessages(4));
  EXPECT_TRUE(builder_->Jobs().empty());
  EXPECT_TRUE(std::filesystem::exists(exportPath.str()));
  EXPECT_FALSE(std::filesystem::exists(publishPath.str()));
}

TEST_F(JobsTest, PreviewWritesThePathCurrentAtItsStart) {
  // ~preview0 and ~preview1 exist: the next free number is taken.
  for (const char* name : {"~preview0.swf", "~preview1.swf"}) {
    std::ofstream(std::string(GetTempFolder().str()) + name) << "old";
  }
  gate_.Close();
  builder_->RefreshPreview();
  const CString firstPreview = builder_->GetPreviewPath();
  EXPECT_EQ(firstPreview, GetTempFolder() + "~preview2.swf");
  std::ofstream(firstPreview.str()) << "taken";
  builder_->RefreshPreview();
  EXPECT_EQ(builder_->GetPreviewPath(), GetTempFolder() + "~preview3.swf");
  EXPECT_EQ(builder_->Jobs()[0]->GetOutputPath(), firstPreview);
  gate_.Open();
  ASSERT_TRUE(DeliverEndMessages(2));
  for (const char* name : {"~preview0.swf", "~preview1.swf", "~preview2.swf", "~preview3.swf"}) {
    std::filesystem::remove(std::string(GetTempFolder().str()) + name);
  }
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
  EXPECT_FALSE(std::filesystem::exists(path.str()));
}

TEST_F(JobsTest, WorkCancelEndsTheWorkerSilentlyAndTheJobIsFreed) {
  gate_.throwCancel = true;
  builder_->StartBuild(kBuildExport, OutputPath("thrown.swf"));
  CSWFExportContext* job = builder_->Jobs()[0];
  for (int i = 0; i < 5000 && job->GetState() != BuildJobState::silent; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(job->GetState(), BuildJobState::silent);
  EXPECT_EQ(PendingEndMessages(), 0u);
  // The next start releases it (the leak check of the sanitizer build holds the rest). The list
  // holds only the new job: told by its path, as a freed job's block may be the new one's.
  gate_.throwCancel = false;
  const CString next = OutputPath("next.swf");
  builder_->StartBuild(kBuildExport, next);
  ASSERT_EQ(builder_->Jobs().size(), 1u);
  EXPECT_EQ(builder_->Jobs()[0]->GetOutputPath(), next);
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

TEST_F(RealEmitterJobsTest, ConcurrentJobsWriteTheSameMovie) {
  CMenuData data;
  data.root = std::make_unique<CMenuItem>();
  CMenuItem* home = testing::AppendItem(data.root.get(), "Home", "index.html", "_self");
  testing::AddChild(home, "Sub", "sub.html");
  builder_->Settings().imagePath = testing::WritePicture("back.png", 30, 20).c_str();
  builder_->GenerateMenuScript(data);
  builder_->BuildMenuMovie();

  // Jobs of their own (outside the builder's cancel rules), all on their worker threads at once.
  constexpr int kJobs = 4;
  std::vector<std::unique_ptr<CSWFExportContext>> jobs;
  for (int i = 0; i < kJobs; ++i) {
    const CString path = OutputPath(("parallel" + std::to_string(i) + ".swf").c_str());
    jobs.push_back(
        std::make_unique<CSWFExportContext>(std::unique_ptr<CMovie>(builder_->GetMovie()->Clone()), path));
    jobs.back()->SetNotifyWindow(window_.hwnd());
  }
  for (auto& job : jobs) job->StartWorker(&BuildThreadProc);
  for (auto& job : jobs) job->JoinWorker();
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
  for (int i = 0; i < 5000 && job->GetState() != BuildJobState::posted; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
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
