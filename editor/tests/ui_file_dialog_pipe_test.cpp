// The file dialogs never open a file to show it: a folder holding a pipe that nobody writes (or a
// file whose read never ends, /proc/kmsg) leaves the dialog, and the window, answering. Before, the
// icon of each file was chosen by reading its first bytes, and typing a path into such a folder
// froze the program for good.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "editor/ui/file_dialog.h"
#include "editor/ui/picture_dialog.h"
#include "platform/testing/test_output.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

// Ends the test program with a failure when the test is not done within its time: a test that
// hangs says so, instead of holding ctest until its own limit.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock lock(mutex_);
          if (done_changed_.wait_for(lock, limit, [this] { return done_; })) return;
          std::fprintf(stderr, "FAILED: the dialog stopped answering (no end within %lld s)\n",
                       static_cast<long long>(limit.count()));
          std::fflush(stderr);
          ::_exit(1);
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread thread_;
};

// Whether the event loop runs: a timer started now fires within a second.
bool EventLoopRuns() {
  QEventLoop loop;
  bool fired = false;
  QTimer::singleShot(100, &loop, [&] {
    fired = true;
    loop.quit();
  });
  QTimer::singleShot(1000, &loop, &QEventLoop::quit);
  loop.exec();
  return fired;
}

class PipeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = zentrix::testing::OutputDir() / "with a pipe";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    pipe_ = folder_ / "pipe.swf";
    ASSERT_EQ(::mkfifo(pipe_.c_str(), 0600), 0);
  }
  QString Folder() const { return QString::fromStdString(folder_.string()); }
  fs::path folder_;
  fs::path pipe_;
};

TEST_F(PipeFolder, TheDialogsAnswerWhileTheyListAndCompleteIt) {
  Watchdog watchdog(std::chrono::seconds(20));
  for (const CSingleFileDialog::Use use : {CSingleFileDialog::Use::kSave, CSingleFileDialog::Use::kOpen}) {
    SCOPED_TRACE(use == CSingleFileDialog::Use::kSave ? "save" : "open");
    CSingleFileDialog dialog(use, nullptr, "Export", Folder(), "Movie (*.swf)");
    dialog.show();
    QLineEdit* box = dialog.NameBox();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // The folder typed, then the start of the pipe's name: the dialog lists the folder and
    // offers completions from it.
    box->setText(Folder() + "/");
    EXPECT_TRUE(EventLoopRuns());
    box->setText(Folder() + "/pi");
    EXPECT_TRUE(EventLoopRuns());
    // What a view of the list shows of the pipe, asked here as the list and the completer ask it.
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex pipe = model->index(QString::fromStdString(pipe_.string()));
    model->data(pipe, Qt::DecorationRole);
    model->data(pipe.siblingAtColumn(2), Qt::DisplayRole);  // its kind
    EXPECT_TRUE(EventLoopRuns());
    dialog.reject();
  }
}

TEST_F(PipeFolder, TheIconsOfEveryDialogAreByKind) {
  Watchdog watchdog(std::chrono::seconds(20));
  CSingleFileDialog save(CSingleFileDialog::Use::kSave, nullptr, "Export", Folder(), "Movie (*.swf)");
  CFileDlgEx picture(Folder() + "/pipe.swf");
  for (const QFileDialog* dialog :
       {static_cast<const QFileDialog*>(&save), static_cast<const QFileDialog*>(&picture)}) {
    const QAbstractFileIconProvider* icons = dialog->iconProvider();
    ASSERT_NE(icons, nullptr);
    const QFileInfo pipe(QString::fromStdString(pipe_.string()));
    EXPECT_FALSE(icons->icon(pipe).isNull());
    EXPECT_EQ(icons->type(pipe), "SWF File");  // by its name, not read
    EXPECT_EQ(icons->type(QFileInfo(Folder())), "Folder");
  }
}

}  // namespace
}  // namespace zentrix::editor
