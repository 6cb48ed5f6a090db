#pragma once
// The player control: what the editor, the harness and the benches know of the player that plays
// SWF movies. It offers the properties the editor sets on a player control (Movie, ScaleMode,
// AlignMode, BackgroundColor, BGColor) and the version it reports (FlashVersion), and tells what
// the movie does through signals (trace lines, load failures, the player's own warnings, link
// requests). How the movie is played is the business of the host behind it, made by
// CreatePlayerControl; nothing outside this folder knows which host that is.
//
// Programs that show the control call PrepareToHostPlayer() (player_host.h) before they
// construct their QApplication.
#include <QImage>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/flashplayer/device_fonts.h"

namespace zentrix::flashplayer {

class FlashPlayerControl : public QWidget {
  Q_OBJECT
 public:
  // The player major version the control stands in for.
  static constexpr int kEmulatedMajorVersion = 32;

  // When the control's player starts loading: at once, or (kLater) at StartPage or WaitForPlayer,
  // whichever comes first. A control that starts later keeps its cold start off the way of another
  // control's first movie.
  enum class PageStart { kNow, kLater };

  ~FlashPlayerControl() override = default;

  // Starts loading the player, once; the last movie given before then plays once it has loaded
  // (SetMovie refuses a file that is no movie at once, started or not).
  virtual void StartPage() = 0;
  virtual bool PageStarted() const = 0;

  // Movie: loads the file and plays it, replacing the movie on show. A relative path is taken
  // from the program folder. A path that names no readable movie file (missing, unreadable, not
  // starting with "FWS", "CWS" or "ZWS", shorter than its header says) leaves the movie on show
  // and emits movieFailed("file", ...). The movie on show stays until the new one has drawn its
  // first frame (movieShown): the control never shows an empty pane between two movies. Movies
  // given in one turn of the event loop load once: only the last of them plays.
  virtual void SetMovie(const QString& path) = 0;
  // SetMovie for a movie whose device texts draw in these faces only (a menu's labels): the player
  // is given the faces of their names (DeviceFacesFor), and the texts of the movie's scripts are
  // not looked up as font names (a menu of many items holds that many, a look-up each). With no
  // faces, as SetMovie.
  void SetMovieDrawnIn(const QString& path, const std::vector<WantedFace>& faces);
  // The path last accepted by SetMovie (as given).
  QString Movie() const { return movie_; }

  // ScaleMode (kScaleShowAll ... kScaleNoScale, player_properties.h); other values count as
  // show all. Takes effect with the next movie, as do AlignMode, the colours and ClipToStage.
  void SetScaleMode(int mode);
  int ScaleMode() const { return scale_mode_; }

  // AlignMode: the bits kAlignLeft, kAlignRight, kAlignTop, kAlignBottom (player_properties.h);
  // 0 centres the movie.
  void SetAlignMode(int mode);
  int AlignMode() const { return align_mode_; }

  // BackgroundColor: 0xRRGGBB, or kMovieBackground (-1) to let the movie's own background colour
  // show.
  void SetBackgroundColor(int colour);
  int BackgroundColor() const { return background_colour_; }

  // BGColor: the same colour as hexadecimal red-green-blue digits ("FF8000"); an empty text or
  // one that is not 1 to 6 hexadecimal digits sets kMovieBackground.
  void SetBGColor(const QString& hex);
  // "RRGGBB", or empty when the movie's own colour shows.
  QString BGColor() const;

  // Clip to the stage: with true, only the movie's stage shows (as scaled and aligned); what the
  // movie draws beyond its stage, which a page showing the movie at its size cuts off, is
  // covered by a grey surround. False (the default) shows all the player draws.
  void SetClipToStage(bool clip) { clip_to_stage_ = clip; }
  bool ClipToStage() const { return clip_to_stage_; }

  // The player keeps a little of every movie it played for as long as it lives, so the control
  // plays a number of movies in one player, then goes on in a fresh one made behind the movie on
  // show. Above 0: this many movies per player (from the next movie on); 0 keeps the host's own
  // number.
  void SetMoviesPerRealm(int movies) { movies_per_realm_ = std::max(movies, 0); }
  int MoviesPerRealm() const { return movies_per_realm_; }

  // FlashVersion: the major version in the high 16 bits once the player has really loaded in this
  // control; 0 before that and when it cannot load.
  int FlashVersion() const { return IsPlayerReady() ? (kEmulatedMajorVersion << 16) : 0; }
  virtual bool IsPlayerReady() const = 0;
  // True once a process of the control's player has ended under it (crashed or killed): the player
  // was there and ran, whether or not it has loaded since.
  bool PlayerProcessEnded() const { return player_process_ended_; }
  // True while a process of the control's player is there (its page's renderer), whether or not it
  // answers: a player that has not loaded by then is held up (frozen, or starting on a starved
  // machine), not missing.
  virtual bool PlayerProcessRunning() const { return false; }
  // How long the player may leave the control's questions unanswered (its process frozen, or held
  // up past the player's own 15 s script limit) before playerNotResponding; from the next question
  // on. Values below 1 keep kAnswerMilliseconds.
  static constexpr int kAnswerMilliseconds = 20000;
  void SetAnswerDeadline(int milliseconds) {
    answer_deadline_ = milliseconds > 0 ? milliseconds : kAnswerMilliseconds;
  }
  int AnswerDeadline() const { return answer_deadline_; }
  // The most memory the player's process may hold while it plays a movie: one that grows past it
  // is ended at once and the movie told failed ("memory"). A bundled template's preview holds some
  // 250 MB at most; a movie's script can make gigabytes. Values of 0 keep kRendererMemoryBytes.
  static constexpr std::uint64_t kRendererMemoryBytes = std::uint64_t(1) << 30;
  void SetRendererMemoryBound(std::uint64_t bytes) {
    renderer_memory_bound_ = bytes > 0 ? bytes : kRendererMemoryBytes;
  }
  std::uint64_t RendererMemoryBound() const { return renderer_memory_bound_; }
  // Runs the event loop until the player has loaded or failed, or the time is up (starting it
  // first); returns IsPlayerReady().
  virtual bool WaitForPlayer(int timeout_milliseconds) = 0;

  // Waits, without blocking, until the player has drawn at least once more, then emits settled;
  // with with_picture, the picture is the player's own drawing of the movie on show (control-sized,
  // device pixels), else null. Also null when no movie plays. Returns the tag settled will carry.
  virtual int Settle(bool with_picture) = 0;

  // The widget inside the control that takes the movie's mouse and keyboard input; null until the
  // player has made it.
  virtual QWidget* InputWidget() const = 0;

  // The player's script memory in bytes, in use and held, as its engine counts it; answers
  // later, or never when the host has no such count. The web engine's count is exact only with
  // QTWEBENGINE_CHROMIUM_FLAGS=--enable-precise-memory-info in the environment.
  virtual void ReadScriptMemory(std::function<void(double used, double held)> answer) = 0;

 signals:
  // The player has loaded (FlashVersion is set from now on).
  void playerReady();
  // The player could not load at all (missing files, a broken player).
  void playerFailed(QString message);
  // The movie given to SetMovie has been read: its stage size in pixels and its frame rate.
  void movieLoaded(int width, int height, double frame_rate);
  // The movie given to SetMovie has drawn its first frame and replaced the one on show;
  // milliseconds: from the start of its load to then. A hidden control draws nothing: its movie
  // replaces the one on show after a few seconds, undrawn, and once shown the control shows the
  // last picture it drew until the movie draws.
  void movieShown(double milliseconds);
  // A movie could not be played. kind: "file" (not a readable movie file), "load" (the player
  // refused it), "panic" (the player stopped while loading or playing it), "process" (the player's
  // process ended again and again on it, crashed or killed: the control plays it no more, and
  // plays the next movie given afresh; a single end of the process plays the movie again), "memory"
  // (the player's process grew past RendererMemoryBound() while it played the movie: the control
  // ended it at once, plays the movie no more, and plays the next movie given afresh; the message
  // names the bound). A process that ends so before any movie was given is told the same way, never
  // as playerFailed.
  void movieFailed(QString kind, QString message);
  // The player stopped a script of the movie given to SetMovie because it ran longer than the
  // player allows; it runs none of that movie's scripts any more, and the movie shows what they
  // had drawn by then (a menu whose items were still being made: an empty stage). message: the
  // player's own. Not a load failure: movieShown still follows once the movie has drawn. The stop
  // of a movie given before (its script held up the player until after the next was given) is
  // not told.
  void scriptStopped(QString message);
  // One AVM1 trace line of the movie on show.
  void traceLine(QString text);
  // A warning or error the player logged: level "warning" or "error".
  void playerLog(QString level, QString text);
  // The movie asked to open a link; the control never follows it. Relative names come back as
  // file URLs in the movie's folder.
  void linkRequested(QString url, QString target);
  // The answer to Settle: every trace of the frames drawn so far came before it.
  void settled(int tag, QImage picture);
  // The player has not answered the control for AnswerDeadline(): what it shows may be stale. Told
  // once; playerResponding follows when it answers again. A page that takes the place of the
  // silent one (the next movie, or its process ended) starts unsuspected, and tells neither.
  void playerNotResponding();
  void playerResponding();

 protected:
  explicit FlashPlayerControl(QWidget* parent) : QWidget(parent) {}
  // The names of the faces the movie SetMovieDrawnIn gives draws in, taken by SetMovie as it starts
  // (a movie given meanwhile, from a signal it emits, gets none); empty for SetMovie alone.
  std::set<std::string> TakeDrawnInNames() { return std::exchange(drawn_in_names_, {}); }
  // Records the path SetMovie accepted.
  void AcceptMovie(const QString& path) { movie_ = path; }
  // Records that a process of the player ended under the control.
  void NotePlayerProcessEnded() { player_process_ended_ = true; }

 private:
  QString movie_;
  int scale_mode_ = 0;
  int align_mode_ = 0;
  int background_colour_ = -1;
  bool clip_to_stage_ = false;
  int movies_per_realm_ = 0;
  int answer_deadline_ = kAnswerMilliseconds;
  std::uint64_t renderer_memory_bound_ = kRendererMemoryBytes;
  bool player_process_ended_ = false;
  std::set<std::string> drawn_in_names_;
};

// A movieFailed kind after which the player's process is gone and the control plays the movie no
// more: "process", "memory".
inline bool IsPlayerProcessStop(const QString& kind) {
  return kind == "process" || kind == "memory";
}

// The player control of this build. With a parent, the parent owns it (release the pointer).
std::unique_ptr<FlashPlayerControl> CreatePlayerControl(
    QWidget* parent = nullptr, FlashPlayerControl::PageStart start = FlashPlayerControl::PageStart::kNow);

// Calls answer once (without blocking; at once when already loaded): with the control's
// FlashVersion as soon as the player has loaded in it; with 0 when it cannot load at all or the
// time is up; with nullopt when a process of the player ended under the control (crashed or
// killed), before it loaded or in place of it: the player is there, but told no version.
void WhenPlayerAnswers(FlashPlayerControl* control, int timeout_milliseconds,
                       std::function<void(std::optional<int> version)> answer);

// The start-up check's version read: creates a control on its own (never shown), waits until the
// player has loaded or the time is up, and returns its FlashVersion (0 when it cannot load).
// Needs a QApplication.
int ReadPlayerVersion(int timeout_milliseconds);

}  // namespace zentrix::flashplayer
