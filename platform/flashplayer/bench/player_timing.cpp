// player_timing: whole-program timings of the player control, as the editor's preview uses it.
//
//   player_timing swap [--swaps N] [--preview]
//     N times (default 50): a new movie file is written (a stage of one colour, a different
//     colour each time), then given to the control; the control is sampled every few
//     milliseconds until it shows the new colour. Reports, from "file complete" to the first
//     sample that shows the new movie, the median, p95 and maximum, and how many samples showed
//     neither the old movie nor the new one (a blank or half-drawn pane); also the time spent in
//     SetMovie and, inside the page, from the start of the load to the new movie on show (the
//     rest is the message to the page and the way to the screen). --preview gives the
//     fallback movie first, as the editor's preview does before every movie.
//
// Run with QT_QPA_PLATFORM=offscreen (set unless given) on an idle machine; the Release build
// (-DZENTRIX_BENCH=ON) in build/<type>/bench.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/flashplayer/testing/test_host.h"
#include "platform/flashplayer/web_player_control.h"

namespace {

using zentrix::flashplayer::WebPlayerControl;

constexpr int kStageWidth = 200;
constexpr int kStageHeight = 100;

// An uncompressed movie: a 200 x 100 stage of one colour, one frame.
QByteArray SolidMovie(QRgb colour) {
  QByteArray b("FWS");
  b.append(char(10));
  b.append(QByteArray(4, '\0'));  // length, set below
  // Stage rectangle 0..4000 x 0..2000 twips with 13-bit fields: 5 + 4 * 13 = 57 bits, 8 bytes.
  const unsigned long long bits =
      (13ull << 59) | (0ull << 46) | (4000ull << 33) | (0ull << 20) | (2000ull << 7);
  for (int i = 7; i >= 0; --i) b.append(char((bits >> (i * 8)) & 0xFF));
  b.append(QByteArray("\0\x18", 2));    // 24 frames per second
  b.append(QByteArray("\x01\0", 2));    // one frame
  b.append(QByteArray("\x43\x02", 2));  // SetBackgroundColor, 3 bytes
  b.append(char(qRed(colour)));
  b.append(char(qGreen(colour)));
  b.append(char(qBlue(colour)));
  b.append(QByteArray("\x40\0", 2));  // ShowFrame
  b.append(QByteArray("\0\0", 2));    // End
  const quint32 length = quint32(b.size());
  for (int i = 0; i < 4; ++i) b[4 + i] = char((length >> (8 * i)) & 0xFF);
  return b;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool ok = file.write(bytes) == bytes.size();
  file.close();
  return ok;
}

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
         std::abs(qBlue(a) - qBlue(b)) <= 3;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
  return values[index];
}

class SwapRun : public QObject {
 public:
  SwapRun(WebPlayerControl& control, const QString& dir, int swaps, bool preview)
      : control_(control), dir_(dir), swaps_(swaps), preview_(preview) {
    fallback_ = dir_ + "/fallback.swf";
    WriteFile(fallback_, SolidMovie(qRgb(0x80, 0x80, 0x80)));
    sampler_.setInterval(2);
    connect(&control_, &WebPlayerControl::movieShown, this, [this](double ms) {
      if (current_ > 0) page_times_.push_back(ms);
    });
    connect(&sampler_, &QTimer::timeout, this, [this] { Sample(); });
  }

  void Start() {
    // The first movie, shown before the timed swaps.
    current_ = 0;
    WriteAndSwap();
  }

  int exit_code = 0;

 private:
  QRgb ColourOf(int index) const {
    // Distinct, saturated colours: never grey (the fallback) nor white or black.
    static const QRgb colours[] = {qRgb(0xE0, 0x20, 0x20), qRgb(0x20, 0xC0, 0x20), qRgb(0x20, 0x40, 0xE0),
                                   qRgb(0xE0, 0xC0, 0x20), qRgb(0xC0, 0x20, 0xC0)};
    return colours[index % 5];
  }

  void WriteAndSwap() {
    const QString path = QString("%1/menu%2.swf").arg(dir_).arg(current_);
    if (!WriteFile(path, SolidMovie(ColourOf(current_)))) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      Finish(1);
      return;
    }
    clock_.start();  // the file is complete
    if (preview_) control_.SetMovie(fallback_);
    control_.SetMovie(path);
    if (current_ > 0) call_times_.push_back(double(clock_.nsecsElapsed()) / 1e6);
    sampler_.start();
  }

  void Sample() {
    const QImage picture = control_.View()->grab().toImage();
    if (picture.isNull() || picture.width() < kStageWidth / 2) return;
    const QRgb pixel = picture.pixel(kStageWidth / 2, kStageHeight / 2);
    const QRgb wanted = ColourOf(current_);
    if (Near(pixel, wanted)) {
      sampler_.stop();
      if (current_ > 0) times_.push_back(double(clock_.nsecsElapsed()) / 1e6);
      if (current_ == swaps_) {
        Report();
        Finish(0);
        return;
      }
      ++current_;
      // A short pause between edits, as a user's typing leaves.
      QTimer::singleShot(30, this, [this] { WriteAndSwap(); });
      return;
    }
    if (current_ > 0 && !Near(pixel, ColourOf(current_ - 1))) ++blank_samples_;
    ++samples_;
    if (clock_.elapsed() > 20000) {
      std::fprintf(stderr, "movie %d not shown within 20 s\n", current_);
      Finish(1);
    }
  }

  void Report() {
    double sum = 0;
    for (double t : times_) sum += t;
    std::printf("swaps %zu%s\n", times_.size(), preview_ ? " (fallback movie first, as the preview)" : "");
    std::printf(
        "file complete -> new movie on show: median %.1f ms, p95 %.1f ms, max %.1f ms, mean %.1f ms\n",
        Percentile(times_, 0.5), Percentile(times_, 0.95), Percentile(times_, 1.0),
        sum / double(std::max<size_t>(times_.size(), 1)));
    std::printf("in SetMovie (file check, font names, the movie served): median %.1f ms, p95 %.1f ms\n",
                Percentile(call_times_, 0.5), Percentile(call_times_, 0.95));
    if (!page_times_.empty())
      std::printf("inside the page, start of the load -> first frame on show: median %.1f ms, p95 %.1f ms\n",
                  Percentile(page_times_, 0.5), Percentile(page_times_, 0.95));
    std::printf("samples during swaps %d, showing neither the old nor the new movie %d\n", samples_,
                blank_samples_);
  }

  void Finish(int code) {
    exit_code = code;
    sampler_.stop();
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  }

  WebPlayerControl& control_;
  QString dir_;
  QString fallback_;
  int swaps_;
  bool preview_;
  int current_ = 0;
  QTimer sampler_;
  QElapsedTimer clock_;
  std::vector<double> times_;
  std::vector<double> page_times_;  // as the control reports them (movieShown)
  std::vector<double> call_times_;  // file complete -> SetMovie returned
  int samples_ = 0;
  int blank_samples_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int swaps = 50;
  bool preview = false;
  std::string mode;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--swaps") && i + 1 < argc) {
      swaps = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--preview")) {
      preview = true;
    } else if (mode.empty() && argv[i][0] != '-') {
      mode = argv[i];
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (mode != "swap") {
    std::fprintf(stderr, "usage: player_timing swap [--swaps N] [--preview]\n");
    return 2;
  }
  // Timed with the web engine's own compilers, as the editor runs it (tests make do with one).
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "", 0);
  zentrix::flashplayer::testing::PrepareTestProgramToHostPlayer(
      zentrix::flashplayer::testing::TestPlayer::kBuilt);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  WebPlayerControl control;
  control.resize(kStageWidth, kStageHeight);
  control.show();
  if (!control.WaitForPlayer(60000)) {
    std::fprintf(stderr, "the web player did not load\n");
    return 1;
  }
  SwapRun run(control, dir.path(), swaps, preview);
  run.Start();
  app.exec();
  return run.exit_code;
}
