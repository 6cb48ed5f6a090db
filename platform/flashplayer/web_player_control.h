#pragma once
// The player control's host: the web player inside a Qt WebEngine view. Its page (web/host.html)
// takes the control's calls and reports back as console lines; the player runs in realms of it
// (web/realm.html), fed through the URL scheme of player_scheme.h. Only this folder knows it: the
// rest of the system makes controls through CreatePlayerControl (flash_player_control.h).
//
// As root the web engine needs QTWEBENGINE_DISABLE_SANDBOX=1 (PrepareToHostPlayer sets it).
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/renderer_ends.h"

class QTimer;
class QWebEngineView;

namespace zentrix::flashplayer {

class PlayerPage;

class WebPlayerControl : public FlashPlayerControl {
  Q_OBJECT
 public:
  explicit WebPlayerControl(QWidget* parent = nullptr, PageStart start = PageStart::kNow);
  ~WebPlayerControl() override;

  void StartPage() override;
  bool PageStarted() const override { return page_started_; }
  void SetMovie(const QString& path) override;
  bool IsPlayerReady() const override { return player_ready_; }
  bool PlayerProcessRunning() const override;
  bool WaitForPlayer(int timeout_milliseconds) override;
  int Settle(bool with_picture) override;
  QWidget* InputWidget() const override;
  void ReadScriptMemory(std::function<void(double used, double held)> answer) override;

  // The view that shows the player (mouse input goes to its focus proxy).
  QWebEngineView* View() const { return view_; }

 protected:
  // Tab and Shift+Tab pressed in the movie move the keyboard focus on to the window's next or
  // previous widget: the movie's own items never keep it. The window's exposure and the view's
  // showing are followed here too (FollowExposure).
  // Drags over the page (entering, moving, leaving, dropping) go to the nearest widget around the
  // control that takes drops, as over any other widget of the window, and never to the web engine:
  // it fails on some addresses a drag can carry (an invalid URL ends the program).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class PlayerPage;
  // Makes the page visible while the view is shown in an exposed window, hidden otherwise.
  void FollowExposure();
  // The view or one of the widgets the web engine made in it that `watched` is; null for any other.
  QWidget* OwnWidget(const QObject* watched) const;
  // Sends a drag event addressed to `over`, one of our widgets, to the nearest widget around the
  // control that takes drops, at the same place; ignored when there is none.
  void PassDragOn(QWidget& over, QEvent& event);
  // The page the control shows, set up and starting to load (HostPageUrl).
  PlayerPage* MakePage();
  void OnPageLoaded(bool ok);
  // A movie's script that runs long (a large menu's first frame: up to the player's 15 seconds)
  // holds up the page and every realm in it, which share its renderer's one thread. A load the
  // page has not taken in kPageQuietMilliseconds mutes the page until it does; in
  // kPageAnswerMilliseconds, gives the page up: the page goes with its renderer process (the movie
  // that holds it ends at once) and the movie last given plays in a new page; settles asked of the
  // old page are asked of the new one.
  void OnLoadTaken(int page_number);
  void OnPageSlow();
  void ReplaceHeldPage();
  // The page's renderer process ended without the control asking (killed, crashed): the page
  // shows nothing any more. The movie last given plays again in a new page, unless the renderer
  // ended again and again on it (RendererRestarts): then the page stays as it is, the movie is told
  // failed ("process"; also when none was given yet), and the next movie given gets a new page.
  void OnRendererEnded(int page_number, RendererEnd end);
  void StopAfterRendererEnds(RendererEnd end);
  // The page stays as it is with its renderer gone, no movie plays in it, and the movie is told
  // failed (`kind`, `reason`); the next movie given gets a new page.
  void StopPage(const QString& kind, const std::string& reason);
  // Reads the resident memory of the loaded page's renderer: one grown past RendererMemoryBound()
  // (a movie's script that makes bitmaps in a loop) is ended at once and told failed ("memory").
  // The control ended it: it is no end of the renderer's own, counted by RendererRestarts, and the
  // movie is not played again.
  void WatchRendererMemory();
  // Puts a new page in the place of the one on show, which goes with its renderer process; the
  // movie last given plays in it (none given: the player is probed there), and the settles asked
  // of the old page are asked of it once it has loaded.
  void RenewPage();
  // Forgets the loads given to the page on show, which has gone or plays nothing more.
  void ForgetPageLoads();
  // Asks the loaded page a question that needs nothing but its renderer's attention, one at a time;
  // one left unanswered for AnswerDeadline() is told (playerNotResponding), and its answer too.
  void AskPageForAnswer();
  void OnPageAnswered(int page_number);
  // Counts a page's load from now, and asks after it while it has not loaded.
  void WatchLoad();
  // Asks the new page the settles asked while it replaced a held one.
  void AskSettlesOfReplacedPage();
  void OnHostEvent(const QString& json);
  // `fontNames`: the names of the faces the movie draws in (SetMovieDrawnIn); empty to look up
  // the texts of its scripts.
  void ServeMovie(const QString& resolved, std::set<std::string> fontNames);
  // The device fonts of the movie being served are gathered on a thread of the pool: the names of
  // the faces it was given with, or else its texts, looked up as font names, each the first time a
  // fraction of a millisecond, which a movie of many texts makes seconds. The movie starts once they
  // are in; a later movie drops them.
  void GatherFonts(const QString& resolved);
  // `refresh`: more faces found after the movie was started with the first ones.
  void OnFontsGathered(int request, const QString& font_url, bool refresh);
  void StartMovie();
  // The settling asked for: at once, or, while the movie waits for its fonts, once it starts.
  void AskSettle(int tag, bool with_picture);
  // Asks the page to settle (a movie given in this turn of the event loop starts first), or, while
  // a page replaces a held one, the new page once it has loaded.
  void RunSettle(int tag, bool with_picture);
  void PostStartMovie();
  void StartProbe();
  QString LoadOptionsJson() const;
  // The page plays the movie last given: it has started it, and no other has been given since.
  bool PlaysMovieGiven() const {
    return !movie_pending_ && !probing_ && generation_ != 0 && started_generation_ == generation_;
  }

  QWebEngineView* view_ = nullptr;
  PlayerPage* page_ = nullptr;
  int page_number_ = 0;                  // counts the pages made; answers of an older one are dropped
  QTimer* page_answer_timer_ = nullptr;  // runs while a load waits for the page to take it
  QTimer* heartbeat_timer_ = nullptr;    // asks the page whether it answers
  QTimer* memory_timer_ = nullptr;       // reads the memory of the page's renderer
  bool question_open_ = false;           // the page has not answered the last question yet
  qint64 question_asked_at_ = 0;         // clock_ time of that question
  qint64 load_started_at_ = -1;          // clock_ time the page's load began (-1: none under way)
  bool not_responding_ = false;          // told playerNotResponding, not playerResponding since
  int loads_untaken_ = 0;                // loads given to the page that it has not taken yet
  QString unserved_movie_;               // the movie given before the page started (resolved path)
  // The names of the faces (SetMovieDrawnIn) of that movie, and of the movie served.
  std::set<std::string> unserved_font_names_;
  std::set<std::string> movie_font_names_;
  QString movie_url_;
  QString movie_path_;  // the file movie_url_ stands for
  // The folders of the last movies, newest first, each reached through a URL of its own that
  // stays the same for every movie of that folder (the movie's base for relative names): the base
  // is part of what a web player instance is built with, so movies of one folder can go into an
  // instance built before they came, also when another folder's movie came between them (the
  // editor gives its fallback movie before every preview).
  std::vector<std::pair<QString, QString>> base_urls_;  // folder, URL
  QString font_url_;                                    // the device font movie of the movie, empty for none
  bool fonts_ready_ = true;                             // font_url_ is that of the movie served
  int font_request_ = 0;                                // the number of the last gathering started
  std::shared_ptr<std::atomic<bool>> fonts_cancel_;     // stops the gathering under way
  std::vector<std::pair<int, bool>> waiting_settles_;   // tag, with picture: asked while fonts were gathered
  std::vector<std::pair<int, bool>> asked_settles_;     // asked of the page for the movie started last
  std::vector<std::pair<int, bool>> settles_to_ask_;    // asked of a page given up, or while it is replaced
  bool replacing_page_ = false;                         // a page replacing a held one loads
  bool page_dead_ = false;                              // its renderer ended, and no new page was made
  int renderer_ended_page_ = 0;                         // the number of the last page whose renderer ended
  RendererRestarts restarts_;                           // when to stop making new pages for a movie
  QElapsedTimer clock_;                                 // the time of the restarts' events
  bool page_started_ = false;
  bool page_loaded_ = false;
  bool page_failed_ = false;
  bool player_ready_ = false;
  bool movie_pending_ = false;
  bool start_posted_ = false;   // a StartMovie waits for the next turn of the event loop
  int generation_ = 0;          // the page's number of the load in progress
  int started_generation_ = 0;  // the newest load the page has started a player for
  bool probing_ = false;
  bool closing_ = false;
  int settle_tag_ = 0;
  QByteArray picture_data_;  // the pieces of the picture being received
};

}  // namespace zentrix::flashplayer
