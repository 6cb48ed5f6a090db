// pageplay: opens a published menu page in the web engine, as a browser would, first from disk
// (file:) and then from a small web server on 127.0.0.1 that serves the page's folder, and
// reports on standard output, in the line protocol of protocol.h, for each way:
//   way <file|http> <page address>
//   player <x> <y> <width> <height> <ms>  the web player has replaced the page's element and drawn
//                                         the movie, <ms> milliseconds after the page was asked for
//   png <path>                        a picture of the page: <prefix>-<way>-0.png once it stands
//                                     still, then <prefix>-<way>-<n>.png once it stands still
//                                     after the n-th wait or await step
//   link <url> <target>               the links the movie opened (not followed)
//   refused <url>                     a file: request a browser refuses a page from disk
//   error <kind> <text>
//   done <1 when every way played, else 0>
//
//   pageplay [--mouse SCRIPT] [--timeout MS] [--only file|http] --png-prefix PREFIX PAGE.htm
// The mouse script (mouse_script.h) is at pixels of the player element. The web engine keeps the
// defaults of a browser: media that plays only after a gesture, and no fetch of files by pages on
// disk (each refused request is reported: "refused <url>").
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/flashplayer/harness/mouse_script.h"
#include "platform/flashplayer/harness/protocol.h"

namespace {

using zentrix::playback::EncodeRecord;

void Emit(const std::vector<std::string>& fields) {
  const std::string line = EncodeRecord(fields);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

QByteArray MimeTypeOf(const QString& name) {
  if (name.endsWith(".js")) return "text/javascript";
  if (name.endsWith(".wasm")) return "application/wasm";
  if (name.endsWith(".htm") || name.endsWith(".html")) return "text/html";
  if (name.endsWith(".swf")) return "application/x-shockwave-flash";
  return "application/octet-stream";
}

// Serves the files in and below one folder to GET requests on 127.0.0.1.
class FolderServer : public QTcpServer {
 public:
  explicit FolderServer(QString folder) : folder_(QDir(folder).canonicalPath()) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

 private:
  void Answer(QTcpSocket* socket) {
    QByteArray& request = pending_[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    pending_.remove(socket);
    QByteArray status = "404 Not Found", type = "text/plain", body = "not found";
    if (words.size() >= 2 && words[0] == "GET") {
      const QString path = QUrl::fromPercentEncoding(words[1].split('?').first());
      const QString file = QDir(folder_).absoluteFilePath(path.mid(1));
      const QString canonical = QFileInfo(file).canonicalFilePath();
      QFile in(canonical);
      if (!canonical.isEmpty() && canonical.startsWith(folder_ + "/") && in.open(QIODevice::ReadOnly)) {
        status = "200 OK";
        type = MimeTypeOf(canonical);
        body = in.readAll();
      }
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
    socket->write(body);
    socket->disconnectFromHost();
  }

  QString folder_;
  QHash<QTcpSocket*, QByteArray> pending_;
};

// A browser's default file access: a page from disk may load scripts, styles, pictures, fonts,
// media and frames from disk, but fetch(), XMLHttpRequest and workers of file: addresses are
// refused ("Cross origin requests are only supported for protocol schemes: http, ..."). The web
// engine's own settings allow those (LocalContentCanAccessFileUrls) or refuse a page from disk
// every file, scripts too.
class BrowserFileAccess : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (info.requestUrl().scheme() != "file") return;
    switch (info.resourceType()) {
      case QWebEngineUrlRequestInfo::ResourceTypeXhr:
      case QWebEngineUrlRequestInfo::ResourceTypeWorker:
      case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
      case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
      case QWebEngineUrlRequestInfo::ResourceTypePrefetch:
        Emit({"refused", info.requestUrl().toString().toStdString()});
        info.block(true);
        break;
      default:
        break;
    }
  }
};

// The page: reports the movie's links instead of following them.
class Page : public QWebEnginePage {
 public:
  Page(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
  QUrl start;
  std::vector<std::pair<std::string, std::string>> links;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) override {
    if (!is_main_frame || url == start) return true;
    links.push_back({url.toString().toStdString(), ""});
    return false;
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int,
                                const QString&) override {
    if (level == ErrorMessageLevel) Emit({"error", "page", message.toStdString()});
    // ZENTRIX_PLAYER_DEBUG=1: every console line of the page on standard error.
    if (qEnvironmentVariableIntValue("ZENTRIX_PLAYER_DEBUG"))
      std::fprintf(stderr, "console %d: %s\n", int(level), message.toUtf8().constData());
  }
};

struct Arguments {
  QString page;
  QString png_prefix;
  zentrix::playback::MouseScript mouse;
  int timeout = 60000;
  QString only;  // one way alone: "file" or "http"
};

class Run : public QObject {
 public:
  Run(const Arguments& args, QWebEngineProfile* profile) : args_(args), profile_(profile) {}
  bool all_played = true;

  void Next() {
    if (way_ == 2) {
      Emit({"done", all_played ? "1" : "0"});
      QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
      return;
    }
    if ((way_ == 0 && args_.only == "http") || (way_ == 1 && args_.only == "file")) {
      ++way_;
      Next();
      return;
    }
    const bool http = way_ == 1;
    QUrl url = QUrl::fromLocalFile(QFileInfo(args_.page).absoluteFilePath());
    if (http) {
      server_ = std::make_unique<FolderServer>(QFileInfo(args_.page).absolutePath());
      if (!server_->listen(QHostAddress::LocalHost, 0)) {
        Emit({"error", "harness", "cannot listen on 127.0.0.1"});
        Finish(false);
        return;
      }
      url = QUrl(
          QString("http://127.0.0.1:%1/%2").arg(server_->serverPort()).arg(QFileInfo(args_.page).fileName()));
    }
    Emit({"way", http ? "http" : "file", url.toString().toStdString()});
    view_ = std::make_unique<QWebEngineView>();
    page_ = new Page(profile_, view_.get());
    page_->start = url;
    view_->setPage(page_);
    view_->resize(640, 480);
    view_->show();
    view_->load(url);
    clock_.start();
    Poll();
  }

 private:
  void Poll() {
    // The player element the polyfill put in place of the page's, once its canvas has a size.
    page_->runJavaScript(
        "(() => { const p = document.querySelector('ruffle-object, ruffle-embed');"
        " const c = p && p.shadowRoot && p.shadowRoot.querySelector('#container canvas');"
        " if (!c || !c.width || !p.ruffle().metadata) return null;"
        " const r = p.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()",
        [this](const QVariant& value) {
          const QVariantList rect = value.toList();
          if (rect.size() == 4) {
            Emit({"player", std::to_string(rect[0].toInt()), std::to_string(rect[1].toInt()),
                  std::to_string(rect[2].toInt()), std::to_string(rect[3].toInt()),
                  std::to_string(clock_.elapsed())});
            left_ = rect[0].toInt();
            top_ = rect[1].toInt();
            // Then the picture, once the page has stood still for a moment.
            QTimer::singleShot(kFirstLook, this, [this] {
              WaitForStill(QImage(), 0, [this] {
                TakePicture();
                step_ = 0;
                NextStep();
              });
            });
            return;
          }
          if (clock_.elapsed() > args_.timeout) {
            Emit({"error", "timeout", "the player did not draw the page's movie"});
            Finish(false);
            return;
          }
          QTimer::singleShot(kPollEvery, this, [this] { Poll(); });
        });
  }

  // Runs `then` once two grabs of the page kStillFor apart agree (at most after kLongestWait).
  void WaitForStill(const QImage& before, int waited, std::function<void()> then) {
    const QImage now = view_->grab().toImage();
    if ((!before.isNull() && now == before) || waited >= kLongestWait) {
      then();
      return;
    }
    QTimer::singleShot(kStillFor, this,
                       [this, now, waited, then] { WaitForStill(now, waited + kStillFor, then); });
  }

  // An await step: the page every kPollEvery until the player shows what the step waits for, then
  // a picture once the page stands still; when the step's time is up, the error and a picture.
  void AwaitColour(const zentrix::playback::MouseStep& step, QDeadlineTimer deadline) {
    const QImage now = view_->grab().toImage();
    const QPoint at(left_ + step.x, top_ + step.y);
    const bool inside = now.rect().contains(at);
    const QColor shown = inside ? now.pixelColor(at) : QColor();
    if (inside && zentrix::playback::AwaitSees(step, shown.red(), shown.green(), shown.blue())) {
      WaitForStill(QImage(), 0, [this] {
        TakePicture();
        NextStep();
      });
      return;
    }
    if (deadline.hasExpired()) {
      Emit({"error", "await",
            "the page did not show " + zentrix::playback::DescribeAwait(step) + " within " +
                std::to_string(zentrix::playback::kAwaitLimitMilliseconds) + " ms; it shows " +
                (inside ? shown.name(QColor::HexRgb).toStdString() : std::string("no such pixel"))});
      TakePicture();
      NextStep();
      return;
    }
    QTimer::singleShot(kPollEvery, this, [this, step, deadline] { AwaitColour(step, deadline); });
  }

  static constexpr int kPollEvery = 20;
  static constexpr int kFirstLook = 500;
  static constexpr int kStillFor = 250;
  static constexpr int kLongestWait = 10000;

  void TakePicture() {
    const std::string path =
        (args_.png_prefix + (way_ == 1 ? "-http-" : "-file-") + QString::number(pictures_++) + ".png")
            .toStdString();
    if (view_->grab().toImage().save(QString::fromStdString(path), "PNG")) Emit({"png", path});
  }

  // The mouse script's steps in turn; a picture after each wait, then the way ends.
  void NextStep() {
    using Kind = zentrix::playback::MouseStep::Kind;
    if (step_ >= args_.mouse.steps.size()) {
      QTimer::singleShot(kAfterLastStep, this, [this] { EndWay(true); });
      return;
    }
    const zentrix::playback::MouseStep step = args_.mouse.steps[step_++];
    if (step.kind == Kind::Await) {
      AwaitColour(step, QDeadlineTimer(zentrix::playback::kAwaitLimitMilliseconds));
      return;
    }
    if (step.kind == Kind::Wait) {
      QTimer::singleShot(step.milliseconds, this, [this] {
        WaitForStill(QImage(), 0, [this] {
          TakePicture();
          NextStep();
        });
      });
      return;
    }
    QWidget* target = view_->focusProxy() ? view_->focusProxy() : view_.get();
    const QPointF at(left_ + step.x + 0.5, top_ + step.y + 0.5);
    const QEvent::Type type = step.kind == Kind::Move   ? QEvent::MouseMove
                              : step.kind == Kind::Down ? QEvent::MouseButtonPress
                                                        : QEvent::MouseButtonRelease;
    const Qt::MouseButton button = step.kind == Kind::Move ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = step.kind == Kind::Down ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
    QTimer::singleShot(kBetweenSteps, this, [this] { NextStep(); });
  }

  static constexpr int kBetweenSteps = 50;
  static constexpr int kAfterLastStep = 1000;

  void EndWay(bool played) {
    for (const auto& [url, target] : page_->links) Emit({"link", url, target});
    if (!played) all_played = false;
    view_.reset();
    server_.reset();
    ++way_;
    pictures_ = 0;
    Next();
  }

  void Finish(bool played) { EndWay(played); }

  Arguments args_;
  QWebEngineProfile* profile_;
  int way_ = 0;
  std::unique_ptr<QWebEngineView> view_;
  Page* page_ = nullptr;
  std::unique_ptr<FolderServer> server_;
  QElapsedTimer clock_;
  int left_ = 0, top_ = 0;
  size_t step_ = 0;
  int pictures_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--mouse") && i + 1 < argc) {
      args.mouse = zentrix::playback::ParseMouseScript(argv[++i]);
      if (!args.mouse.error.empty()) {
        Emit({"error", "usage", "mouse script: " + args.mouse.error});
        Emit({"done", "0"});
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc &&
               (!std::strcmp(argv[i + 1], "file") || !std::strcmp(argv[i + 1], "http"))) {
      args.only = argv[++i];
    } else if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc) {
      args.timeout = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--png-prefix") && i + 1 < argc) {
      args.png_prefix = argv[++i];
    } else if (argv[i][0] != '-' && args.page.isEmpty()) {
      args.page = argv[i];
    } else {
      Emit({"error", "usage", std::string("unknown argument ") + argv[i]});
      Emit({"done", "0"});
      return 2;
    }
  }
  if (args.page.isEmpty() || args.png_prefix.isEmpty()) {
    Emit({"error", "usage",
          "pageplay [--mouse SCRIPT] [--timeout MS] [--only file|http] --png-prefix PREFIX PAGE.htm"});
    Emit({"done", "0"});
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication app(argc, argv);
  // An in-memory profile, as a fresh browser: nothing kept between runs. Its settings are those
  // of a browser as installed: media wait for a gesture (the web engine's default too), and a page
  // from disk may not fetch other files on disk (BrowserFileAccess).
  QWebEngineProfile profile;
  profile.settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
  BrowserFileAccess file_access;
  profile.setUrlRequestInterceptor(&file_access);
  Run run(args, &profile);
  run.Next();
  app.exec();
  return run.all_played ? 0 : 1;
}

// Qt WebEngine's own code trips these two checks in the sanitizer build; ASAN_OPTIONS still wins.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "new_delete_type_mismatch=0:detect_leaks=0";
}
