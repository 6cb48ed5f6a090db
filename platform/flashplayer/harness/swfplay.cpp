// swfplay: plays one SWF movie in the player control, offscreen, and reports what it did on
// standard output in the line protocol of protocol.h.
//
//   swfplay [--time MS | --frames N] [--await-traces N] [--await-player-errors N] [--mouse SCRIPT]
//           [--png PATH] [--bgcolor RRGGBB] [--load-timeout MS] [--then MOVIE]...
//           [--size WxH --scale N --align N [--clip]] MOVIE
//
// --await-traces, --await-player-errors: the play time of the last movie lasts until at least N
// trace lines, N messages of the player have come (at most a minute more), since a busy machine
// plays fewer frames in the time than the rate says.
// --then: after the play time, the movie is replaced by the next one, as a host replaces the
// control's Movie, and that plays for the same time (a path that names no movie leaves the one on
// show: reported, and the playback goes on).
// --size: the control keeps this size (the picture is the control's) instead of the stage's;
// --sample-swaps XxY: while each --then movie replaces the one on show, the view's colour at
// (X, Y) is reported every few milliseconds until the new movie has drawn.
// --scale and --align set the control's ScaleMode and AlignMode (default 0 and 5); --clip shows the
// stage only (the picture is then the control's view, grey beyond the stage).
//   swfplay --version
//   swfplay --serve     plays many movies in turn: each line of standard input holds one
//                       playback's arguments (as above) as one record of the line protocol, and
//                       each playback ends with its "done" record; the tool ends with its input.
//
// Exit status: 0 the movie played, 1 it did not (see the error records), 2 bad arguments.
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/flashplayer/harness/mouse_script.h"
#include "platform/flashplayer/harness/protocol.h"
#include "platform/flashplayer/player_properties.h"
#include "platform/flashplayer/testing/test_host.h"
#include "platform/flashplayer/web_player_control.h"

namespace {

using zentrix::flashplayer::WebPlayerControl;
using zentrix::playback::EncodeRecord;
using zentrix::playback::MouseScript;
using zentrix::playback::MouseStep;

// The largest stage side a playback shows (and pictures).
constexpr int kMaxStageSide = 4096;

void Emit(const std::vector<std::string>& fields) {
  const std::string line = EncodeRecord(fields);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

std::string Utf8(const QString& text) {
  return text.toStdString();
}

struct Arguments {
  std::string movie;
  int milliseconds = 500;
  int frames = 0;
  int await_traces = 0;
  int await_player_errors = 0;
  std::string mouse;
  std::string png;
  std::string bgcolor;
  bool has_bgcolor = false;
  std::vector<std::string> then_movies;
  int control_width = 0;  // 0: the stage's size
  int control_height = 0;
  int scale_mode = zentrix::flashplayer::kScaleShowAll;
  int align_mode = zentrix::flashplayer::kAlignTopLeft;
  bool clip = false;
  int realm_movies = 0;  // --realm-movies; 0: the control's default
  int sample_x = -1;     // --sample-swaps; -1: none
  int sample_y = -1;
  int load_timeout = 45000;
  bool version = false;
  bool serve = false;
  std::string error;
};

bool ParseInt(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (!end || *end || parsed < 0 || parsed > 3600000) return false;
  value = int(parsed);
  return true;
}

Arguments ParseArguments(const std::vector<std::string>& list) {
  Arguments args;
  const int argc = int(list.size());
  std::vector<const char*> argv;
  for (const std::string& arg : list) argv.push_back(arg.c_str());
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--version") {
      args.version = true;
    } else if (arg == "--serve" && i == 0 && argc == 1) {
      args.serve = true;
    } else if (arg == "--time" && has_value) {
      if (!ParseInt(argv[++i], args.milliseconds)) args.error = "bad --time";
    } else if (arg == "--frames" && has_value) {
      if (!ParseInt(argv[++i], args.frames)) args.error = "bad --frames";
    } else if (arg == "--await-traces" && has_value) {
      if (!ParseInt(argv[++i], args.await_traces)) args.error = "bad --await-traces";
    } else if (arg == "--await-player-errors" && has_value) {
      if (!ParseInt(argv[++i], args.await_player_errors)) args.error = "bad --await-player-errors";
    } else if (arg == "--mouse" && has_value) {
      args.mouse = argv[++i];
    } else if (arg == "--png" && has_value) {
      args.png = argv[++i];
    } else if (arg == "--size" && has_value) {
      const std::string size = argv[++i];
      const size_t x = size.find('x');
      if (x == std::string::npos || !ParseInt(size.substr(0, x).c_str(), args.control_width) ||
          !ParseInt(size.substr(x + 1).c_str(), args.control_height) || args.control_width < 1 ||
          args.control_height < 1 || args.control_width > kMaxStageSide ||
          args.control_height > kMaxStageSide)
        args.error = "bad --size";
    } else if (arg == "--scale" && has_value) {
      if (!ParseInt(argv[++i], args.scale_mode)) args.error = "bad --scale";
    } else if (arg == "--align" && has_value) {
      if (!ParseInt(argv[++i], args.align_mode)) args.error = "bad --align";
    } else if (arg == "--sample-swaps" && has_value) {
      const std::string at = argv[++i];
      const size_t x = at.find('x');
      if (x == std::string::npos || !ParseInt(at.substr(0, x).c_str(), args.sample_x) ||
          !ParseInt(at.substr(x + 1).c_str(), args.sample_y))
        args.error = "bad --sample-swaps";
    } else if (arg == "--realm-movies" && has_value) {
      if (!ParseInt(argv[++i], args.realm_movies)) args.error = "bad --realm-movies";
    } else if (arg == "--clip") {
      args.clip = true;
    } else if (arg == "--then" && has_value) {
      args.then_movies.push_back(argv[++i]);
    } else if (arg == "--bgcolor" && has_value) {
      args.bgcolor = argv[++i];
      args.has_bgcolor = true;
    } else if (arg == "--load-timeout" && has_value) {
      if (!ParseInt(argv[++i], args.load_timeout)) args.error = "bad --load-timeout";
    } else if (!arg.empty() && arg[0] != '-' && args.movie.empty()) {
      args.movie = arg;
    } else {
      args.error = "unknown argument " + arg;
    }
  }
  if (args.error.empty() && !args.version && !args.serve && args.movie.empty()) args.error = "no movie given";
  return args;
}

// One playback: load, mouse steps, play time, picture.
class Session : public QObject {
 public:
  // on_done runs once the playback has ended; the caller writes its "done" record.
  Session(WebPlayerControl& control, const Arguments& args, MouseScript script,
          std::function<void(bool played)> on_done)
      : control_(control), args_(args), script_(std::move(script)), on_done_(std::move(on_done)) {}

  int exit_code = 1;

  void Start() {
    connect(&control_, &WebPlayerControl::traceLine, this, [this](const QString& text) {
      Emit({"trace", Utf8(text)});
      ++traces_;
      EndAwaitWhenDue();
    });
    connect(&control_, &WebPlayerControl::playerLog, this, [this](const QString& level, const QString& text) {
      Emit({"error", "player", Utf8(level + ": " + text)});
      ++player_errors_;
      EndAwaitWhenDue();
    });
    // The movie stays on show without its scripts: the playback goes on.
    connect(&control_, &WebPlayerControl::scriptStopped, this, [](const QString& message) {
      Emit({"error", "script", Utf8(message)});
    });
    connect(&control_, &WebPlayerControl::linkRequested, this, [](const QString& url, const QString& target) {
      Emit({"link", Utf8(url), Utf8(target)});
    });
    connect(&control_, &WebPlayerControl::playerFailed, this, [this](const QString& message) {
      Emit({"error", "load", "the web player did not load: " + Utf8(message)});
      Finish(false);
    });
    connect(&control_, &WebPlayerControl::movieFailed, this,
            [this](const QString& kind, const QString& message) {
              Emit({"error", Utf8(kind), Utf8(message)});
              // A replacement that is no movie leaves the one on show, which plays on.
              if (kind == "file" && current_ > 0 && waiting_load_) {
                waiting_load_ = false;
                NextMovie();
                return;
              }
              // Loading failed, or the player stopped while playing: the movie did not play.
              Finish(false);
            });
    connect(&control_, &WebPlayerControl::movieLoaded, this, &Session::OnLoaded);
    // Sampling goes on a little after the new movie is on show.
    connect(&control_, &WebPlayerControl::movieShown, this, [this] {
      if (sampler_.isActive()) QTimer::singleShot(50, &sampler_, &QTimer::stop);
    });
    sampler_.setInterval(5);
    connect(&sampler_, &QTimer::timeout, this, [this] {
      const QImage view = control_.View()->grab().toImage();
      if (args_.sample_x >= view.width() || args_.sample_y >= view.height()) return;
      const QColor c = view.pixelColor(args_.sample_x, args_.sample_y);
      Emit({"sample", std::to_string(c.red()), std::to_string(c.green()), std::to_string(c.blue()),
            std::to_string(c.alpha())});
    });
    connect(&control_, &WebPlayerControl::settled, this, [this](int tag, const QImage& picture) {
      auto found = after_settle_.find(tag);
      if (found == after_settle_.end()) return;
      auto next = std::move(found->second);
      after_settle_.erase(found);
      next(picture);
    });
    movies_.push_back(args_.movie);
    movies_.insert(movies_.end(), args_.then_movies.begin(), args_.then_movies.end());
    LoadMovie();
  }

 private:
  void LoadMovie() {
    waiting_load_ = true;
    const size_t index = current_;
    QTimer::singleShot(args_.load_timeout, this, [this, index] {
      if (finished_ || current_ != index || !waiting_load_) return;
      Emit({"error", "timeout",
            "the movie did not load within " + std::to_string(args_.load_timeout) + " ms"});
      Finish(false);
    });
    // A relative path on the command line is taken from the working folder.
    const QString path = QFileInfo(QString::fromStdString(movies_[index])).absoluteFilePath();
    Emit({"movie", Utf8(path)});
    if (index > 0 && args_.sample_x >= 0) sampler_.start();
    control_.SetMovie(path);
  }

  // After a movie's play time: the next movie, or the picture and the end (once the traces
  // awaited have come, or a minute has passed).
  void NextMovie() {
    if (finished_) return;
    if (current_ + 1 < movies_.size()) {
      ++current_;
      LoadMovie();
      return;
    }
    if (!AwaitedHaveCome() && !awaited_) {
      awaited_ = true;
      awaiting_ = true;
      QTimer::singleShot(zentrix::playback::kAwaitLimitMilliseconds, this, [this] {
        if (!awaiting_) return;
        awaiting_ = false;
        Emit({"error", "await",
              std::to_string(traces_) + " of " + std::to_string(args_.await_traces) + " trace lines and " +
                  std::to_string(player_errors_) + " of " + std::to_string(args_.await_player_errors) +
                  " player messages awaited came within " +
                  std::to_string(zentrix::playback::kAwaitLimitMilliseconds) + " ms"});
        NextMovie();
      });
      return;
    }
    // The last movie on show: its traces and its picture as of the player's next drawing.
    AfterSettle(!args_.png.empty(), [this](const QImage& picture) { TakePictureAndFinish(picture); });
  }

  void OnLoaded(int width, int height, double frame_rate) {
    if (!waiting_load_ || finished_) return;
    waiting_load_ = false;
    loaded_ = true;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    frame_rate_ = frame_rate > 0 ? frame_rate : 12;
    Emit({"stage", std::to_string(width), std::to_string(height), std::to_string(frame_rate)});
    if (args_.control_width == 0 && (width_ > kMaxStageSide || height_ > kMaxStageSide)) {
      Emit({"error", "harness",
            "the stage is larger than the " + std::to_string(kMaxStageSide) + " pixels a playback can show"});
      Finish(false);
      return;
    }
    // The control becomes exactly stage-sized, so a stage pixel is a picture pixel, unless the
    // caller chose the control's size.
    if (args_.control_width > 0) {
      width_ = args_.control_width;
      height_ = args_.control_height;
    }
    control_.resize(width_, height_);
    step_delay_ = std::max(20, int(std::lround(1000.0 / frame_rate_)));
    // Once the player has drawn the first frame at this size: the mouse steps (they belong to the
    // first movie), then the play time.
    QTimer::singleShot(step_delay_, this, [this] {
      AfterSettle(false, [this](const QImage&) { RunStep(current_ == 0 ? 0 : script_.steps.size()); });
    });
  }

  void RunStep(size_t index) {
    if (finished_) return;
    if (index >= script_.steps.size()) {
      const int play =
          args_.frames > 0 ? int(std::lround(args_.frames * 1000.0 / frame_rate_)) : args_.milliseconds;
      QTimer::singleShot(play, this, [this] { NextMovie(); });
      return;
    }
    const MouseStep& step = script_.steps[index];
    if (step.kind == MouseStep::Kind::Await) {
      AwaitColour(index, QDeadlineTimer(zentrix::playback::kAwaitLimitMilliseconds));
      return;
    }
    int delay = step_delay_;
    if (step.kind == MouseStep::Kind::Wait) {
      delay = step.milliseconds;
    } else {
      SendMouse(step);
    }
    QTimer::singleShot(delay, this, [this, index] { RunStep(index + 1); });
  }

  bool AwaitedHaveCome() const {
    return traces_ >= args_.await_traces && player_errors_ >= args_.await_player_errors;
  }

  // The end that waits for traces or player messages goes on once they have come.
  void EndAwaitWhenDue() {
    if (!awaiting_ || !AwaitedHaveCome()) return;
    awaiting_ = false;
    NextMovie();
  }

  // The await step `index`: the player's picture as of each next drawing until it shows what the
  // step waits for, or the step's time is up (reported); then the next step.
  void AwaitColour(size_t index, QDeadlineTimer deadline) {
    AfterSettle(true, [this, index, deadline](const QImage& picture) {
      const MouseStep& step = script_.steps[index];
      const QImage stage = StagePicture(picture);
      const bool inside = step.x < stage.width() && step.y < stage.height();
      const QColor shown = inside ? stage.pixelColor(step.x, step.y) : QColor();
      if (inside && zentrix::playback::AwaitSees(step, shown.red(), shown.green(), shown.blue())) {
        RunStep(index + 1);
        return;
      }
      if (deadline.hasExpired()) {
        Emit({"error", "await",
              "the stage did not show " + zentrix::playback::DescribeAwait(step) + " within " +
                  std::to_string(zentrix::playback::kAwaitLimitMilliseconds) + " ms; it shows " +
                  (inside ? Utf8(shown.name(QColor::HexRgb)) : std::string("no such pixel"))});
        RunStep(index + 1);
        return;
      }
      QTimer::singleShot(step_delay_, this, [this, index, deadline] { AwaitColour(index, deadline); });
    });
  }

  // The picture of the stage (or of the control, when its size was given) from the player's own
  // drawing; what the view shows when the player has no canvas to read, or with --clip.
  QImage StagePicture(QImage picture) const {
    if (picture.isNull() || args_.clip) picture = control_.View()->grab().toImage();
    return picture.convertToFormat(QImage::Format_RGBA8888).copy(0, 0, width_, height_);
  }

  void AfterSettle(bool with_picture, std::function<void(const QImage&)> next) {
    if (finished_) return;
    after_settle_[control_.Settle(with_picture)] = std::move(next);
  }

  void SendMouse(const MouseStep& step) {
    QWidget* target = control_.View()->focusProxy();
    if (!target) target = control_.View();
    const QPointF local(step.x + 0.5, step.y + 0.5);
    const QPointF global = target->mapToGlobal(local);
    if (step.kind == MouseStep::Kind::Move) {
      QMouseEvent event(QEvent::MouseMove, local, local, global, Qt::NoButton, buttons_, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &event);
    } else if (step.kind == MouseStep::Kind::Down) {
      buttons_ = Qt::LeftButton;
      QMouseEvent event(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, buttons_,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(target, &event);
    } else if (step.kind == MouseStep::Kind::Up) {
      buttons_ = Qt::NoButton;
      QMouseEvent event(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, buttons_,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(target, &event);
    }
  }

  void TakePictureAndFinish(QImage picture) {
    if (finished_) return;
    if (!args_.png.empty()) {
      picture = StagePicture(picture);
      if (picture.save(QString::fromStdString(args_.png), "PNG")) {
        Emit({"png", args_.png});
      } else {
        Emit({"error", "harness", "cannot write the picture " + args_.png});
        Finish(false);
        return;
      }
    }
    Finish(true);
  }

  void Finish(bool played) {
    if (finished_) return;
    finished_ = true;
    sampler_.stop();
    exit_code = played ? 0 : 1;
    QTimer::singleShot(0, this, [this, played] { on_done_(played); });
  }

  WebPlayerControl& control_;
  Arguments args_;
  MouseScript script_;
  std::function<void(bool played)> on_done_;
  QTimer sampler_;                                                  // --sample-swaps
  std::map<int, std::function<void(const QImage&)>> after_settle_;  // by Settle tag
  std::vector<std::string> movies_;                                 // the movie, then its replacements
  size_t current_ = 0;
  int traces_ = 0;         // trace lines so far
  int player_errors_ = 0;  // messages of the player so far
  bool awaiting_ = false;  // the end waits for --await-traces or --await-player-errors
  bool awaited_ = false;
  bool waiting_load_ = false;
  bool loaded_ = false;
  bool finished_ = false;
  int width_ = 0;
  int height_ = 0;
  double frame_rate_ = 12;
  int step_delay_ = 40;
  Qt::MouseButtons buttons_ = Qt::NoButton;
};

int RunVersion(const Arguments& args) {
  const int version = zentrix::flashplayer::ReadPlayerVersion(args.load_timeout);
  Emit({"version", std::to_string(version)});
  Emit({"done", version ? "1" : "0"});
  return version ? 0 : 1;
}

// Why a playback's arguments or mouse steps cannot be played; empty when they can.
std::string UsageError(const Arguments& args, const MouseScript& script) {
  return !args.error.empty() ? args.error : script.error;
}

// The control a playback plays in, as its arguments set it up.
std::unique_ptr<WebPlayerControl> MakeControl(const Arguments& args) {
  auto control = std::make_unique<WebPlayerControl>();
  control->SetScaleMode(args.scale_mode);
  control->SetAlignMode(args.align_mode);
  control->SetClipToStage(args.clip);
  control->SetMoviesPerRealm(args.realm_movies);
  if (args.control_width > 0) control->resize(args.control_width, args.control_height);
  if (args.has_bgcolor) control->SetBGColor(QString::fromStdString(args.bgcolor));
  control->resize(550, 400);
  control->show();
  return control;
}

// swfplay --serve: each line of standard input is one playback's arguments, as one record of the
// line protocol; the playbacks run in turn, each in a control of its own (a fresh page of the
// process's web engine), and each ends with its "done" record. The tool ends at the end of its
// input.
class Server : public QObject {
 public:
  Server() : input_notifier_(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&input_notifier_, &QSocketNotifier::activated, this, [this] { ReadInput(); });
  }

 private:
  void ReadInput() {
    char buffer[4096];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      input_.append(buffer, size_t(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      input_notifier_.setEnabled(false);
      input_ended_ = true;
    }
    PlayNext();
  }

  void PlayNext() {
    if (control_) return;
    const size_t end = input_.find('\n');
    if (end == std::string::npos) {
      if (input_ended_) QCoreApplication::exit(0);
      return;
    }
    Arguments args = ParseArguments(zentrix::playback::DecodeRecord(input_.substr(0, end)));
    input_.erase(0, end + 1);
    if (args.serve) args.error = "--serve is no playback";
    MouseScript script = zentrix::playback::ParseMouseScript(args.mouse);
    if (const std::string usage = UsageError(args, script); !usage.empty() || args.version) {
      if (!usage.empty()) {
        Emit({"error", "usage", usage});
        Emit({"done", "0"});
      } else {
        RunVersion(args);
      }
      QTimer::singleShot(0, this, [this] { PlayNext(); });
      return;
    }
    control_ = MakeControl(args);
    session_ = std::make_unique<Session>(*control_, args, std::move(script),
                                         [this](bool played) { EndPlayback(played); });
    session_->Start();
  }

  // Nothing of a playback reaches the next: its page's origin forgets what the movies stored, and
  // the page goes with its control. The "done" record follows, so that whatever goes wrong on the
  // way still belongs to this playback.
  void EndPlayback(bool played) {
    const int playback = ++playbacks_;
    ending_ = playback;
    auto next = [this, playback, played] {
      if (ending_ != playback) return;
      ending_ = 0;
      QTimer::singleShot(0, this, [this, played] {
        session_.reset();
        control_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Emit({"done", played ? "1" : "0"});
        PlayNext();
      });
    };
    control_->View()->page()->runJavaScript("try { localStorage.clear(); } catch (e) {}",
                                            [next](const QVariant&) { next(); });
    // A page that no longer answers goes all the same.
    QTimer::singleShot(5000, this, next);
  }

  QSocketNotifier input_notifier_;
  std::string input_;
  bool input_ended_ = false;
  int playbacks_ = 0;
  int ending_ = 0;  // the playback whose page is about to go
  std::unique_ptr<WebPlayerControl> control_;
  std::unique_ptr<Session> session_;
};

}  // namespace

int main(int argc, char** argv) {
  const Arguments args = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  MouseScript script = zentrix::playback::ParseMouseScript(args.mouse);
  if (const std::string usage = UsageError(args, script); !usage.empty()) {
    Emit({"error", "usage", usage});
    Emit({"done", "0"});
    return 2;
  }
  zentrix::flashplayer::testing::PrepareTestProgramToHostPlayer(
      zentrix::flashplayer::testing::TestPlayer::kBuilt);
  QApplication app(argc, argv);
  if (args.serve) {
    // Each playback's control is a window of its own, closed when the playback ends.
    app.setQuitOnLastWindowClosed(false);
    Server server;
    return app.exec();
  }
  if (args.version) return RunVersion(args);

  const std::unique_ptr<WebPlayerControl> control = MakeControl(args);
  Session session(*control, args, std::move(script), [](bool played) {
    Emit({"done", played ? "1" : "0"});
    QCoreApplication::exit(0);
  });
  session.Start();
  app.exec();
  return session.exit_code;
}
