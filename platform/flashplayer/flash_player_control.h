#pragma once
// The player control: plays SWF movies with the web player inside a Qt WebEngine view.
// It offers the properties the editor sets on a player control (Movie, ScaleMode, AlignMode,
// BackgroundColor, BGColor) and the version it reports (FlashVersion), and tells what the movie
// does through signals (trace lines, load failures, the player's own warnings, link requests).
//
// Programs that show the control call PrepareToHostPlayer() (player_host.h) before they
// construct their QApplication. As root the web engine needs QTWEBENGINE_DISABLE_SANDBOX=1.
#include <QImage>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <functional>

class QWebEngineView;

namespace zentrix::flashplayer {

class PlayerPage;

class FlashPlayerControl : public QWidget {
  Q_OBJECT
 public:
  // The player major version the control stands in for.
  static constexpr int kEmulatedMajorVersion = 32;

  // When the control's page, and the web player in it, starts loading: at once, or (kLater) at
  // StartPage or WaitForPlayer, whichever comes first. A control that starts later keeps its cold
  // start off the way of another control's first movie.
  enum class PageStart { kNow, kLater };

  explicit FlashPlayerControl(QWidget* parent = nullptr, PageStart start = PageStart::kNow);
  ~FlashPlayerControl() override;

  // Starts loading the page, once; the last movie given before then plays once it has loaded
  // (SetMovie refuses a file that is no movie at once, started or not).
  void StartPage();
  bool PageStarted() const { return page_started_; }

  // Movie: loads the file and plays it, replacing the movie on show. A relative path is taken
  // from the program folder. A path that names no readable movie file (missing, unreadable, not
  // starting with "FWS", "CWS" or "ZWS") leaves the movie on show and emits movieFailed.
  // The movie on show stays until the new one has drawn its first frame (movieShown): the control
  // never shows an empty pane between two movies. Movies given in one turn of the event loop
  // load once: only the last of them plays.
  void SetMovie(const QString& path);
  // The path last given to SetMovie (as given).
  QString Movie() const { return movie_; }

  // ScaleMode: 0 show all, 1 no border, 2 exact fit, 3 no scale; other values count as 0.
  // Takes effect with the next movie, as do AlignMode and the colours.
  void SetScaleMode(int mode);
  int ScaleMode() const { return scale_mode_; }

  // AlignMode: bits 1 left, 2 right, 4 top, 8 bottom; 0 centres the movie.
  void SetAlignMode(int mode);
  int AlignMode() const { return align_mode_; }

  // BackgroundColor: 0xRRGGBB, or -1 to let the movie's own background colour show.
  void SetBackgroundColor(int colour);
  int BackgroundColor() const { return background_colour_; }

  // BGColor: the same colour as hexadecimal red-green-blue digits ("FF8000"); an empty text or
  // one that is not 1 to 6 hexadecimal digits sets -1 (the movie's own colour).
  void SetBGColor(const QString& hex);
  // "RRGGBB", or empty when the movie's own colour shows.
  QString BGColor() const;

  // Clip to the stage: with true, only the movie's stage shows (as scaled and aligned); what the
  // movie draws beyond its stage, which a page showing the movie at its size cuts off, is
  // covered by a grey surround. False (the default) shows all the player draws. Takes effect
  // with the next movie.
  void SetClipToStage(bool clip) { clip_to_stage_ = clip; }
  bool ClipToStage() const { return clip_to_stage_; }

  // The web player keeps a little of every movie it played for as long as its realm (its script
  // and wasm memory) lives, so the control plays a number of movies in one realm, then the next
  // in a fresh realm made behind the one on show. Above 0: this many movies per realm (from the
  // next movie on); 0 keeps the page's own number.
  void SetMoviesPerRealm(int movies) { movies_per_realm_ = std::max(movies, 0); }

  // FlashVersion: the major version in the high 16 bits once the web player has really loaded in
  // this control; 0 before that and when it cannot load.
  int FlashVersion() const;
  bool IsPlayerReady() const { return player_ready_; }
  // Runs the event loop until the web player has loaded or failed, or the time is up (starting
  // the page first); returns IsPlayerReady().
  bool WaitForPlayer(int timeout_milliseconds);

  // Waits, without blocking, until the player has drawn at least once more, then emits settled;
  // with with_picture, the picture is the player's own drawing of the movie on show (control-sized,
  // device pixels), else null. Also null when no movie plays. Returns the tag settled will carry.
  int Settle(bool with_picture);

  // The view that shows the player (mouse input goes to its focus proxy).
  QWebEngineView* View() const { return view_; }

 signals:
  // The web player has loaded in the page (FlashVersion is set from now on).
  void playerReady();
  // The web player could not load at all (missing files, wasm failure).
  void playerFailed(QString message);
  // The movie given to SetMovie has been read: its stage size in pixels and its frame rate.
  void movieLoaded(int width, int height, double frame_rate);
  // The movie given to SetMovie has drawn its first frame and replaced the one on show;
  // milliseconds: from the page's start of the load to then.
  void movieShown(double milliseconds);
  // A movie could not be played. kind: "file" (not a readable movie file), "load" (the player
  // refused it), "panic" (the player stopped while loading or playing it).
  void movieFailed(QString kind, QString message);
  // One AVM1 trace line of the movie on show.
  void traceLine(QString text);
  // A warning or error the web player logged.
  void playerLog(QString level, QString text);
  // The movie asked to open a link; the control never leaves its page.
  void linkRequested(QString url, QString target);
  // The answer to Settle: every trace of the frames drawn so far came before it.
  void settled(int tag, QImage picture);

 protected:
  // Tab and Shift+Tab pressed in the movie move the keyboard focus on to the window's next or
  // previous widget: the movie's own items never keep it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class PlayerPage;
  void OnPageLoaded(bool ok);
  void OnHostEvent(const QString& json);
  void ServeMovie(const QString& resolved);
  void StartMovie();
  void PostStartMovie();
  void StartProbe();
  QString LoadOptionsJson() const;

  QWebEngineView* view_ = nullptr;
  PlayerPage* page_ = nullptr;
  QString movie_;
  QString unserved_movie_;  // the movie given before the page started (resolved path)
  QString movie_url_;
  QString font_url_;  // the device font movie of the movie, empty for none
  int scale_mode_ = 0;
  int align_mode_ = 0;
  int background_colour_ = -1;
  bool clip_to_stage_ = false;
  int movies_per_realm_ = 0;
  bool page_started_ = false;
  bool page_loaded_ = false;
  bool page_failed_ = false;
  bool player_ready_ = false;
  bool movie_pending_ = false;
  bool start_posted_ = false;  // a StartMovie waits for the next turn of the event loop
  int generation_ = 0;         // the page's number of the load in progress
  bool probing_ = false;
  bool closing_ = false;
  int settle_tag_ = 0;
  QByteArray picture_data_;  // the pieces of the picture being received
};

// Calls answer once with the control's FlashVersion as soon as the web player has loaded in it,
// or with 0 when it fails or the time is up (without blocking; at once when already loaded).
void WhenPlayerAnswers(FlashPlayerControl* control, int timeout_milliseconds,
                       std::function<void(int version)> answer);

// The start-up check's version read: creates a control on its own (never shown), waits until the
// web player has loaded or the time is up, and returns its FlashVersion (0 when it cannot load).
// Needs a QApplication.
int ReadPlayerVersion(int timeout_milliseconds);

}  // namespace zentrix::flashplayer
