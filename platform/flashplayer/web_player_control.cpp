#include "platform/flashplayer/web_player_control.h"

#include <signal.h>

#include <QApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/flashplayer/device_fonts.h"
#include "platform/flashplayer/movie_file_check.h"
#include "platform/flashplayer/movie_font_names.h"
#include "platform/flashplayer/player_files.h"
#include "platform/flashplayer/player_log.h"
#include "platform/flashplayer/player_properties.h"
#include "platform/flashplayer/player_scheme.h"
#include "platform/flashplayer/regular_qfile.h"
#include "platform/flashplayer/renderer_memory.h"

namespace zentrix::flashplayer {

namespace {

constexpr char kHostEventPrefix[] = "zentrix-host:";
// Movie folders whose URLs a control keeps.
constexpr size_t kBaseFoldersKept = 4;
// Movies up to this size go to the page with the call that loads them.
constexpr qint64 kMovieBytesCarried = 4 << 20;
// How long the page may take to take a movie before the control mutes it, and before it gives it
// up: a page that is not held up answers in a few milliseconds; one held up by a movie's script
// answers only once that script ends, up to the player's 15 seconds later.
constexpr int kPageQuietMilliseconds = 200;
constexpr int kPageAnswerMilliseconds = 1000;
// How often the control asks a page whether it answers: at most every 2 s, and twice within the
// deadline, so that a silence is told within one and a half deadlines.
int HeartbeatMilliseconds(int deadline) {
  return std::clamp(deadline / 2, 1, 2000);
}

// How often the control reads the memory of its page's renderer: a script making bitmaps in a loop
// grew it by some 70 MB in that time (700 MB a second), so the renderer ends near its bound.
constexpr int kMemoryWatchMilliseconds = 100;

// The smallest movie: an empty stage, one frame. Loading it proves that the web player works.
const QByteArray& ProbeMovie() {
  static const QByteArray bytes = [] {
    QByteArray b("FWS");
    b.append(char(10));                     // version
    b.append(QByteArray("\x11\0\0\0", 4));  // file length 17
    b.append(char(0));                      // stage rectangle: 0 bits per field
    b.append(QByteArray("\0\x0c", 2));      // 12 frames per second (8.8)
    b.append(QByteArray("\x01\0", 2));      // one frame
    b.append(QByteArray("\x40\0", 2));      // ShowFrame
    b.append(QByteArray("\0\0", 2));        // End
    return b;
  }();
  return bytes;
}

RendererEnd EndOf(QWebEnginePage::RenderProcessTerminationStatus status) {
  switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
      return RendererEnd::normal;
    case QWebEnginePage::AbnormalTerminationStatus:
      return RendererEnd::abnormal;
    case QWebEnginePage::CrashedTerminationStatus:
      return RendererEnd::crashed;
    case QWebEnginePage::KilledTerminationStatus:
      return RendererEnd::killed;
  }
  return RendererEnd::abnormal;
}

// A link as the movie means it: relative names were resolved against the movie's folder URL of
// the scheme, which stands for the movie's folder on disk.
QString LinkUrl(const QString& url) {
  const QUrl link(url);
  const QString local = PlayerScheme()->MovieFolderFile(link);
  if (local.isEmpty()) return url;
  QUrl file = QUrl::fromLocalFile(local);
  file.setQuery(link.query());
  file.setFragment(link.fragment());
  return file.toString();
}

}  // namespace

// The web page of the control: passes the host page's console lines and link requests on.
class PlayerPage : public QWebEnginePage {
 public:
  PlayerPage(WebPlayerControl* control) : QWebEnginePage(PlayerProfile(), control), control_(control) {}

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int,
                                const QString&) override {
    if (debug_) qInfo("player console %d: %s", int(level), qPrintable(message));
    if (message.startsWith(kHostEventPrefix)) {
      control_->OnHostEvent(message.mid(int(sizeof(kHostEventPrefix)) - 1));
      return;
    }
    if (const auto line = ParsePlayerLogLine(message.toStdString())) {
      if (IsScriptStoppedError(*line)) {
        stop_told_ = true;
        // The line names no movie. A movie whose script ran long holds up the page, and the loads
        // of the movies given since wait behind it (until the control gives the page up): its stop
        // comes after those were given, and is the movie given's only once the page has started
        // that movie.
        if (control_->PlaysMovieGiven()) emit control_->scriptStopped(QString::fromStdString(line->message));
        return;
      }
      // The stop just told, said again.
      if (std::exchange(stop_told_, false) && IsScriptsEndedError(*line)) return;
      const QString text = QString::fromStdString(line->location + ": " + line->message);
      if (line->level == "ERROR") emit control_->playerLog("error", text);
      if (line->level == "WARN") emit control_->playerLog("warning", text);
      return;
    }
    if (level == WarningMessageLevel && IsClosedAudioContextNotice(message.toStdString())) return;
    if (level == WarningMessageLevel) emit control_->playerLog("warning", message);
    if (level == ErrorMessageLevel) emit control_->playerLog("error", message);
  }

  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) override {
    if (debug_) qInfo("player navigation: %s", qPrintable(url.toString()));
    // The page is the one place the main frame goes, and its realms of the web player the one
    // place its frames go; anything else is a link of the movie (a movie's link into its own
    // window navigates its realm's frame).
    if (is_main_frame ? url == QUrl(HostPageUrl()) : url == QUrl(PlayerRealmUrl())) return true;
    if (!is_main_frame && (url.scheme() == "about" || url.scheme() == "data")) return true;
    emit control_->linkRequested(LinkUrl(url.toString()), QString());
    return false;
  }

  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

 private:
  WebPlayerControl* control_;
  // The last log line was a script stop.
  bool stop_told_ = false;
  // ZENTRIX_PLAYER_DEBUG=1 prints every console line and navigation on standard error.
  const bool debug_ = !qEnvironmentVariableIsEmpty("ZENTRIX_PLAYER_DEBUG");
};

WebPlayerControl::WebPlayerControl(QWidget* parent, PageStart start) : FlashPlayerControl(parent) {
  view_ = new QWebEngineView(this);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  setContextMenuPolicy(Qt::NoContextMenu);
  page_ = MakePage();
  view_->setPage(page_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  clock_.start();
  page_answer_timer_ = new QTimer(this);
  page_answer_timer_->setSingleShot(true);
  connect(page_answer_timer_, &QTimer::timeout, this, &WebPlayerControl::OnPageSlow);
  heartbeat_timer_ = new QTimer(this);
  connect(heartbeat_timer_, &QTimer::timeout, this, &WebPlayerControl::AskPageForAnswer);
  memory_timer_ = new QTimer(this);
  connect(memory_timer_, &QTimer::timeout, this, &WebPlayerControl::WatchRendererMemory);
  // The page's own widgets come and go with its renderer: the application's filter sees their keys.
  qApp->installEventFilter(this);
  if (PlayerFilesDir().isEmpty()) {
    page_failed_ = true;
    // Reported once the caller has had the chance to connect.
    QTimer::singleShot(0, this, [this] {
      emit playerFailed(
          "the web player files are missing (expected in the folder \"player\" of the program "
          "folder or in ZENTRIX_PLAYER_DIR)");
    });
    return;
  }
  if (start == PageStart::kNow) StartPage();
}

PlayerPage* WebPlayerControl::MakePage() {
  ++page_number_;
  auto* page = new PlayerPage(this);
  // What the view shows before the page has drawn (a new web view is black until then).
  page->setBackgroundColor(Qt::white);
  page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  connect(page, &QWebEnginePage::loadFinished, this, &WebPlayerControl::OnPageLoaded);
  const int page_number = page_number_;
  connect(page, &QWebEnginePage::renderProcessTerminated, this,
          [this, page_number](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            // Told at once: a load under way then finishes failed, which is no failure of the player.
            renderer_ended_page_ = page_number;
            // Answered in the next turn of the event loop: the page cannot go inside its own signal.
            const RendererEnd end = EndOf(status);
            QTimer::singleShot(0, this, [this, page_number, end] { OnRendererEnded(page_number, end); });
          });
  return page;
}

void WebPlayerControl::OnLoadTaken(int page_number) {
  if (closing_ || page_number != page_number_) return;
  if (page_->isAudioMuted()) page_->setAudioMuted(false);
  // The page answers in order: the wait of a load given after this one is counted from now.
  if (--loads_untaken_ > 0)
    page_answer_timer_->start(kPageQuietMilliseconds);
  else
    page_answer_timer_->stop();
}

void WebPlayerControl::OnPageSlow() {
  // Only a movie's script holds a page up: a page that has started none (a fresh one, also the one
  // that replaced a held page) is slow, not held, and is waited for. So a page is given up at most
  // once for each movie it started, however slow the machine.
  if (started_generation_ == 0) return;
  if (page_->isAudioMuted()) {
    ReplaceHeldPage();
    return;
  }
  // The web engine mutes the page's sound outside its renderer, which the page's script holds up.
  page_->setAudioMuted(true);
  page_answer_timer_->start(kPageAnswerMilliseconds - kPageQuietMilliseconds);
}

void WebPlayerControl::ReplaceHeldPage() {
  if (closing_ || !page_loaded_) return;
  RenewPage();
}

void WebPlayerControl::RenewPage() {
  PlayerPage* old = page_;
  page_ = MakePage();
  view_->setPage(page_);
  // The old page's renderer process ends with it (if it has not ended already), and every movie
  // it played.
  delete old;
  page_dead_ = false;
  // The movie last given plays again in the new page (none given: the player is probed there).
  if (!probing_ && !movie_url_.isEmpty()) movie_pending_ = true;
  ForgetPageLoads();
  replacing_page_ = true;
  for (auto& settle : std::exchange(asked_settles_, {})) settles_to_ask_.push_back(settle);
  WatchLoad();
  page_->load(QUrl(HostPageUrl()));
  FollowExposure();
}

bool WebPlayerControl::PlayerProcessRunning() const {
  const qint64 renderer = page_ != nullptr && !page_dead_ ? page_->renderProcessPid() : 0;
  return renderer > 0 && ::kill(static_cast<pid_t>(renderer), 0) == 0;
}

void WebPlayerControl::AskPageForAnswer() {
  heartbeat_timer_->setInterval(HeartbeatMilliseconds(AnswerDeadline()));
  if (closing_ || page_dead_) return;
  if (!page_loaded_) {
    // A page whose renderer froze before it loaded answers nothing either: told as the same silence.
    if (!not_responding_ && !page_failed_ && load_started_at_ >= 0 &&
        clock_.elapsed() - load_started_at_ >= AnswerDeadline() && PlayerProcessRunning()) {
      not_responding_ = true;
      emit playerNotResponding();
    }
    return;
  }
  if (question_open_) {
    if (!not_responding_ && clock_.elapsed() - question_asked_at_ >= AnswerDeadline()) {
      not_responding_ = true;
      emit playerNotResponding();
    }
    return;
  }
  question_open_ = true;
  question_asked_at_ = clock_.elapsed();
  const int page_number = page_number_;
  page_->runJavaScript("0", [this, page_number](const QVariant&) { OnPageAnswered(page_number); });
}

void WebPlayerControl::WatchLoad() {
  load_started_at_ = clock_.elapsed();
  if (!heartbeat_timer_->isActive()) heartbeat_timer_->start(HeartbeatMilliseconds(AnswerDeadline()));
}

void WebPlayerControl::OnPageAnswered(int page_number) {
  if (closing_ || page_number != page_number_) return;
  question_open_ = false;
  if (std::exchange(not_responding_, false)) emit playerResponding();
}

void WebPlayerControl::ForgetPageLoads() {
  // A page that takes the place of this one is asked afresh.
  question_open_ = false;
  not_responding_ = false;
  load_started_at_ = -1;
  page_loaded_ = false;
  page_answer_timer_->stop();
  loads_untaken_ = 0;
  generation_ = 0;
  started_generation_ = 0;
  probing_ = false;
  picture_data_.clear();
}

void WebPlayerControl::OnRendererEnded(int page_number, RendererEnd end) {
  if (closing_ || page_number != page_number_ || page_dead_) return;
  NotePlayerProcessEnded();
  if (restarts_.RendererEnded(clock_.elapsed()) == RendererRestarts::Answer::restart) {
    RenewPage();
    return;
  }
  StopAfterRendererEnds(end);
}

void WebPlayerControl::StopAfterRendererEnds(RendererEnd end) {
  const bool movie_given = !probing_ && !movie_url_.isEmpty();
  StopPage("process", RendererRestarts::StopReason(end, movie_given));
}

void WebPlayerControl::WatchRendererMemory() {
  if (closing_ || !page_loaded_ || page_dead_) return;
  const qint64 renderer = page_->renderProcessPid();
  const std::optional<std::uint64_t> resident = ResidentBytesOf(renderer);
  if (!resident || *resident <= RendererMemoryBound()) return;
  // Its end, told by the page in a moment, is answered here.
  renderer_ended_page_ = page_number_;
  ::kill(static_cast<pid_t>(renderer), SIGKILL);
  NotePlayerProcessEnded();
  StopPage("memory", MemoryStopReason(RendererMemoryBound()));
}

void WebPlayerControl::StopPage(const QString& kind, const std::string& reason) {
  page_dead_ = true;
  movie_pending_ = false;
  ForgetPageLoads();
  // No movie plays: the settles asked of the page, and of a page that replaced it, are answered.
  replacing_page_ = false;
  std::vector<std::pair<int, bool>> settles = std::exchange(asked_settles_, {});
  for (auto& settle : std::exchange(settles_to_ask_, {})) settles.push_back(settle);
  for (const auto& [tag, with_picture] : settles) RunSettle(tag, with_picture);
  // Told so whether or not a movie was given: the player was there and ran, and it did not fail
  // to load.
  emit movieFailed(kind, QString::fromStdString(reason));
}

void WebPlayerControl::StartPage() {
  if (page_started_ || page_failed_) return;
  page_started_ = true;
  WatchLoad();
  page_->load(QUrl(HostPageUrl()));
  if (!unserved_movie_.isEmpty())
    ServeMovie(std::exchange(unserved_movie_, QString()), std::exchange(unserved_font_names_, {}));
}

WebPlayerControl::~WebPlayerControl() {
  qApp->removeEventFilter(this);
  if (fonts_cancel_) fonts_cancel_->store(true);
  if (!movie_url_.isEmpty()) PlayerScheme()->RemoveMovie(movie_url_);
  for (const auto& [folder, url] : base_urls_) PlayerScheme()->RemoveMovie(url);
  closing_ = true;
  // The page goes before the view and the profile it belongs to.
  view_->setPage(nullptr);
  delete page_;
}

bool WebPlayerControl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose) {
    if (watched == window()->windowHandle()) FollowExposure();
    return false;
  }
  if (event->type() == QEvent::Show && watched == view_) {
    // The view makes its page visible as it is shown, also in a window nobody sees: that is
    // corrected once it has done so.
    QTimer::singleShot(0, this, [this] { FollowExposure(); });
    return false;
  }
  const QEvent::Type type = event->type();
  const bool drag = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::DragLeave ||
                    type == QEvent::Drop;
  if (drag) {
    QWidget* ours = OwnWidget(watched);
    if (ours == nullptr) return false;
    PassDragOn(*ours, *event);
    return true;
  }
  if (type != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  if (OwnWidget(watched) == nullptr) return false;
  const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
  focusNextPrevChild(forward);
  return true;
}

QWidget* WebPlayerControl::OwnWidget(const QObject* watched) const {
  // The addressee is only compared with our own widgets, never asked anything: an event can be sent
  // to an object that is being taken down (another control's view moves the focus on as it goes).
  if (watched == static_cast<const QObject*>(view_)) return view_;
  const QList<QWidget*> inside = view_->findChildren<QWidget*>();
  const auto found = std::find_if(inside.begin(), inside.end(), [watched](QWidget* widget) {
    return static_cast<const QObject*>(widget) == watched;
  });
  return found == inside.end() ? nullptr : *found;
}

void WebPlayerControl::PassDragOn(QWidget& over, QEvent& event) {
  QWidget* taker = parentWidget();
  while (taker != nullptr && !taker->acceptDrops())
    taker = taker->isWindow() ? nullptr : taker->parentWidget();
  // Handed to the taker itself: sent through the application, a move goes back to the widget that
  // took the drag's entering, which is ours.
  QObject* handler = taker;
  if (event.type() == QEvent::DragLeave) {
    if (handler != nullptr) handler->event(&event);
    return;
  }
  auto& drag = static_cast<QDropEvent&>(event);
  const bool accepted = drag.isAccepted();  // a move over the widget that took the enter
  drag.ignore();
  if (taker == nullptr) return;
  const QPointF at = QPointF(over.mapTo(taker, QPoint(0, 0))) + drag.position();
  std::unique_ptr<QDropEvent> passed;
  if (event.type() == QEvent::DragEnter)
    passed = std::make_unique<QDragEnterEvent>(at.toPoint(), drag.possibleActions(), drag.mimeData(),
                                               drag.buttons(), drag.modifiers());
  else if (event.type() == QEvent::DragMove)
    passed = std::make_unique<QDragMoveEvent>(at.toPoint(), drag.possibleActions(), drag.mimeData(),
                                              drag.buttons(), drag.modifiers());
  else
    passed = std::make_unique<QDropEvent>(at, drag.possibleActions(), drag.mimeData(), drag.buttons(),
                                          drag.modifiers());
  passed->setDropAction(drag.dropAction());
  passed->setAccepted(accepted);
  handler->event(passed.get());
  drag.setDropAction(passed->dropAction());
  drag.setAccepted(passed->isAccepted());
}

void WebPlayerControl::FollowExposure() {
  if (closing_) return;
  const QWindow* handle = window()->windowHandle();
  // The page is visible only while the view is shown in a window on the screen: a window that is
  // unmapped (on another workspace, minimised) gets the hidden page's pause, with no drawing or
  // sound, until it is exposed again.
  const bool visible = view_->isVisible() && (handle == nullptr || handle->isExposed());
  if (page_->isVisible() != visible) page_->setVisible(visible);
}

void WebPlayerControl::SetMovie(const QString& path) {
  std::set<std::string> fontNames = TakeDrawnInNames();
  const QString resolved = ResolveMoviePath(path);
  const MovieFileCheck check = CheckMovieFile(resolved.toStdString());
  if (!check.ok) {
    emit movieFailed("file", QString::fromStdString(check.problem));
    return;
  }
  AcceptMovie(path);
  restarts_.MovieGiven();
  movie_pending_ = true;
  // A control that has not started serves the last movie given once it starts: its device
  // fonts take a while to gather, work that stays off the way until the control needs it.
  if (!page_started_) {
    unserved_movie_ = resolved;
    unserved_font_names_ = std::move(fontNames);
    return;
  }
  ServeMovie(resolved, std::move(fontNames));
  // A page whose renderer ended for good is renewed for the movie.
  if (page_dead_)
    RenewPage();
  else
    PostStartMovie();
}

void WebPlayerControl::ServeMovie(const QString& resolved, std::set<std::string> fontNames) {
  if (!movie_url_.isEmpty()) PlayerScheme()->RemoveMovie(movie_url_);
  movie_url_ = PlayerScheme()->AddMovie(resolved);
  movie_path_ = resolved;
  movie_font_names_ = std::move(fontNames);
  const QString folder = QFileInfo(resolved).path();
  auto known =
      std::find_if(base_urls_.begin(), base_urls_.end(), [&](const auto& b) { return b.first == folder; });
  if (known != base_urls_.end()) {
    std::rotate(base_urls_.begin(), known, known + 1);
  } else {
    if (base_urls_.size() >= kBaseFoldersKept) {
      PlayerScheme()->RemoveMovie(base_urls_.back().second);
      base_urls_.pop_back();
    }
    base_urls_.insert(base_urls_.begin(), {folder, PlayerScheme()->AddMovieFolder(folder)});
  }
  GatherFonts(resolved);
}

void WebPlayerControl::GatherFonts(const QString& resolved) {
  if (fonts_cancel_) fonts_cancel_->store(true);
  fonts_cancel_ = std::make_shared<std::atomic<bool>>(false);
  fonts_ready_ = false;
  const int request = ++font_request_;
  // The faces the movie names and does not embed, from the system's fonts. The worker touches
  // nothing of the control: its answer comes back as an event of the application, for a control
  // that is still there.
  QPointer<WebPlayerControl> self(this);
  QThreadPool::globalInstance()->start([self, request, cancel = fonts_cancel_, path = resolved.toStdString(),
                                        names = movie_font_names_]() mutable {
    // A movie given after this one (the fallback, then the preview) drops it before it is read.
    if (cancel->load()) return;
    // A movie given with the faces it draws in looks up their names only. A movie of many texts
    // starts without waiting for all their look-ups, and again once they find more faces.
    GatherDeviceFaces(names.empty() ? MovieFontNameCandidatesOf(path) : names, cancel.get(),
                      [&self, &cancel, request](const std::vector<DeviceFace>& faces, bool refresh) {
                        if (cancel->load()) return;
                        const QString url = PlayerScheme()->FontMovieUrl(faces);
                        QCoreApplication* app = QCoreApplication::instance();
                        if (app == nullptr) return;
                        QMetaObject::invokeMethod(
                            app,
                            [self, request, url, refresh] {
                              if (self) self->OnFontsGathered(request, url, refresh);
                            },
                            Qt::QueuedConnection);
                      });
  });
}

void WebPlayerControl::OnFontsGathered(int request, const QString& font_url, bool refresh) {
  if (request != font_request_ || closing_) return;
  if (refresh) {
    // More faces for the movie served: it starts again with them, unless it has not started yet.
    font_url_ = font_url;
    if (!movie_pending_ && page_loaded_ && !probing_) StartMovie();
    return;
  }
  font_url_ = font_url;
  fonts_ready_ = true;
  // fonts_cancel_ stays: the gathering may go on for a refresh, which the next movie stops.
  if (movie_pending_ && page_loaded_) StartMovie();
  for (const auto& [tag, with_picture] : std::exchange(waiting_settles_, {})) RunSettle(tag, with_picture);
}

void WebPlayerControl::PostStartMovie() {
  if (!page_loaded_ || start_posted_) return;
  start_posted_ = true;
  QTimer::singleShot(0, this, [this] {
    start_posted_ = false;
    if (movie_pending_ && page_loaded_ && fonts_ready_) StartMovie();
  });
}

bool WebPlayerControl::WaitForPlayer(int timeout_milliseconds) {
  if (player_ready_ || page_failed_) return player_ready_;
  StartPage();
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(this, &WebPlayerControl::playerReady, &loop, &QEventLoop::quit);
  connect(this, &WebPlayerControl::playerFailed, &loop, &QEventLoop::quit);
  // Its process ended again and again before it loaded, or was ended for the memory it held.
  connect(this, &WebPlayerControl::movieFailed, &loop, [&loop](const QString& kind) {
    if (IsPlayerProcessStop(kind)) loop.quit();
  });
  timer.start(timeout_milliseconds);
  loop.exec();
  return player_ready_;
}

QWidget* WebPlayerControl::InputWidget() const {
  return view_->focusProxy();
}

void WebPlayerControl::ReadScriptMemory(std::function<void(double used, double held)> answer) {
  page_->runJavaScript(
      "performance.memory ? [performance.memory.usedJSHeapSize, performance.memory.totalJSHeapSize] : []",
      [answer = std::move(answer)](const QVariant& result) {
        const QVariantList sizes = result.toList();
        if (sizes.size() == 2) answer(sizes[0].toDouble(), sizes[1].toDouble());
      });
}

void WebPlayerControl::OnPageLoaded(bool ok) {
  if (!ok && page_loaded_) return;  // a refused navigation away from the page: the page stays
  if (!ok && renderer_ended_page_ == page_number_) return;  // answered as the renderer's end
  if (!ok) {
    page_failed_ = true;
    AskSettlesOfReplacedPage();
    emit playerFailed("the player page did not load");
    return;
  }
  // The page is there; its script may still be missing or broken.
  const int page_number = page_number_;
  page_->runJavaScript("typeof zentrixHost === 'object' && zentrixHost.playerScriptLoaded()",
                       [this, page_number](const QVariant& ready) {
                         // The page answers pending calls as it goes.
                         if (closing_ || page_number != page_number_) return;
                         if (!ready.toBool()) {
                           page_failed_ = true;
                           AskSettlesOfReplacedPage();
                           emit playerFailed("the player page's scripts did not load");
                           return;
                         }
                         page_loaded_ = true;
                         load_started_at_ = -1;
                         if (std::exchange(not_responding_, false)) emit playerResponding();
                         generation_ = 0;
                         if (!heartbeat_timer_->isActive())
                           heartbeat_timer_->start(HeartbeatMilliseconds(AnswerDeadline()));
                         if (!memory_timer_->isActive()) memory_timer_->start(kMemoryWatchMilliseconds);
                         if (movie_pending_) {
                           if (fonts_ready_) StartMovie();
                         } else if (!player_ready_) {
                           StartProbe();
                         }
                         AskSettlesOfReplacedPage();
                       });
}

void WebPlayerControl::AskSettlesOfReplacedPage() {
  replacing_page_ = false;
  // Once the new page plays the movie (a page that failed answers at once: no movie plays).
  for (const auto& [tag, with_picture] : std::exchange(settles_to_ask_, {})) AskSettle(tag, with_picture);
}

QString WebPlayerControl::LoadOptionsJson() const {
  QJsonObject options{
      {"autoplay", "on"},
      {"unmuteOverlay", "hidden"},
      {"splashScreen", false},
      {"contextMenu", "off"},
      {"menu", false},
      {"letterbox", "off"},
      {"logLevel", "warn"},
      {"playerVersion", kEmulatedMajorVersion},
      {"scale", QString::fromStdString(ScaleOption(ScaleMode()))},
      {"salign", QString::fromStdString(AlignOption(AlignMode()))},
      // Lets links to the control's own page through as navigations, which the page reports and
      // stops; the page's script policy keeps "javascript:" links from running.
      {"allowScriptAccess", true},
      // No GPU offscreen: the canvas renderer, without first failing through the WebGL ones.
      {"preferredRenderer", "canvas"},
      {"warnOnUnsupportedContent", false},
      {"showSwfDownload", false},
      // A hidden control (its window hidden or minimised) pauses the movie, which plays on once
      // shown, instead of ticking it in the background: nobody sees a menu in a hidden window.
      {"backgroundExecutionMode", "none"},
  };
  // Relative names in the movie (links, loaded movies) resolve against its own folder.
  if (!probing_ && !base_urls_.empty()) options["base"] = base_urls_.front().second;
  if (BackgroundColor() != kMovieBackground) options["backgroundColor"] = "#" + BGColor();
  if (!probing_ && !font_url_.isEmpty()) {
    // The device fonts, and the faces the player's own default fonts stand for.
    options["fontSources"] = QJsonArray{font_url_};
    // Each list ends with a face the font movie always holds, so no text is left undrawn.
    options["defaultFonts"] =
        QJsonObject{{"sans", QJsonArray{kDefaultSansName}},
                    {"serif", QJsonArray{kDefaultSerifName, kDefaultSansName}},
                    {"typewriter", QJsonArray{kDefaultTypewriterName, kDefaultSansName}}};
  }
  return QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact));
}

void WebPlayerControl::StartMovie() {
  movie_pending_ = false;
  probing_ = false;
  ++generation_;
  QJsonObject source{{"url", movie_url_}};
  // The movie's bytes travel with the call: the page need not ask the scheme for them, an answer
  // that waits for a turn of this thread's event loop.
  QFile file;
  if (OpenRegularQFile(file, movie_path_) && file.size() <= kMovieBytesCarried)
    source["bytes"] = QString::fromLatin1(file.readAll().toBase64());
  QJsonObject host{{"clip", ClipToStage()}};
  if (MoviesPerRealm() > 0) host["realmMovies"] = MoviesPerRealm();
  // The page answers settles of the movie given last only.
  asked_settles_.clear();
  const int page_number = page_number_;
  page_->runJavaScript(
      QString("zentrixHost.load(%1, %2, %3);")
          .arg(QString::fromUtf8(QJsonDocument(source).toJson(QJsonDocument::Compact)), LoadOptionsJson(),
               QString::fromUtf8(QJsonDocument(host).toJson(QJsonDocument::Compact))),
      [this, page_number](const QVariant&) { OnLoadTaken(page_number); });
  // Counted from the oldest load the page has not taken: the loads given after it wait behind it.
  if (++loads_untaken_ == 1) page_answer_timer_->start(kPageQuietMilliseconds);
}

void WebPlayerControl::StartProbe() {
  probing_ = true;
  ++generation_;
  QJsonArray data;
  for (char c : ProbeMovie()) data.append(int(static_cast<unsigned char>(c)));
  QJsonObject source{{"data", data}};
  page_->runJavaScript(
      QString("zentrixHost.load(%1, %2);")
          .arg(QString::fromUtf8(QJsonDocument(source).toJson(QJsonDocument::Compact)), LoadOptionsJson()));
}

int WebPlayerControl::Settle(bool with_picture) {
  const int tag = ++settle_tag_;
  AskSettle(tag, with_picture);
  return tag;
}

void WebPlayerControl::AskSettle(int tag, bool with_picture) {
  if (movie_pending_ && page_loaded_ && !fonts_ready_) {
    // The movie given starts once its fonts are in: the settling waits for it.
    waiting_settles_.emplace_back(tag, with_picture);
    return;
  }
  RunSettle(tag, with_picture);
}

void WebPlayerControl::RunSettle(int tag, bool with_picture) {
  if (replacing_page_) {
    // The movie plays once the page that replaces a held one has loaded.
    settles_to_ask_.emplace_back(tag, with_picture);
    return;
  }
  // A movie given in this turn of the event loop starts first: the settling waits for it.
  if (movie_pending_ && page_loaded_ && fonts_ready_) StartMovie();
  if (!page_loaded_ || probing_ || generation_ == 0) {
    // No movie plays: nothing to wait for.
    QTimer::singleShot(0, this, [this, tag] { emit settled(tag, QImage()); });
    return;
  }
  picture_data_.clear();
  asked_settles_.emplace_back(tag, with_picture);
  page_->runJavaScript(QString("zentrixHost.settle(%1, %2);").arg(tag).arg(with_picture ? "true" : "false"));
}

void WebPlayerControl::OnHostEvent(const QString& json) {
  const QJsonObject event = QJsonDocument::fromJson(json.toUtf8()).object();
  if (event.value("generation").toInt() != generation_) return;
  const QString kind = event.value("event").toString();
  const bool probe = probing_;
  if (kind == "started") {
    started_generation_ = generation_;
    if (!probe) restarts_.MovieStarted(clock_.elapsed());
  }
  if ((kind == "started" || kind == "metadata") && !player_ready_) {
    player_ready_ = true;
    emit playerReady();
  }
  if (probe) {
    if (kind == "error" || kind == "panic") emit playerFailed(event.value("message").toString());
    return;
  }
  // What a movie's load comes to is told of the movie last given: while a newer one waits to
  // start (for its fonts), the one still playing has been replaced.
  if (movie_pending_ && (kind == "shown" || kind == "metadata" || kind == "error" || kind == "panic")) return;
  if (kind == "shown") {
    emit movieShown(event.value("milliseconds").toDouble());
  } else if (kind == "metadata") {
    emit movieLoaded(event.value("width").toInt(), event.value("height").toInt(),
                     event.value("frameRate").toDouble());
  } else if (kind == "trace") {
    emit traceLine(event.value("text").toString());
  } else if (kind == "error") {
    emit movieFailed("load", event.value("message").toString());
  } else if (kind == "panic") {
    emit movieFailed("panic", event.value("message").toString());
  } else if (kind == "picture") {
    picture_data_ += event.value("data").toString().toLatin1();
  } else if (kind == "settled") {
    QImage picture;
    const QByteArray prefix = "data:image/png;base64,";
    if (picture_data_.startsWith(prefix))
      picture.loadFromData(QByteArray::fromBase64(picture_data_.mid(prefix.size())), "PNG");
    picture_data_.clear();
    const int tag = event.value("tag").toInt();
    std::erase_if(asked_settles_, [tag](const auto& settle) { return settle.first == tag; });
    emit settled(tag, picture);
  } else if (kind == "link") {
    emit linkRequested(LinkUrl(event.value("url").toString()), event.value("target").toString());
  }
}

}  // namespace zentrix::flashplayer
