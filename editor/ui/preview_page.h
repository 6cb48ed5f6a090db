#pragma once
// The preview page ("Preview", page 1 of the centre sheet): hosts the player control and scrolls it
// when the movie is larger than the page. Until the player has shown its first movie, a sign
// over the page ("previewComing") says that the preview is on its way; it says so too when the
// player cannot load, and goes when the first movie cannot be played either. When the player
// stops the script of a movie given to ShowPreviewMovie (it ran longer than the player allows),
// the sign says so over that movie until the next one is on show. When another menu takes the
// place of the one on show, its movie goes at once and the sign says why the page is empty. While
// the player does not answer (its process frozen), the sign says so over the stale picture until it
// answers or the next movie is on show. A movie given to ShowPreviewMovie that is not on show
// within kPreviewSlowMilliseconds (whatever holds the player up) gets the sign that the preview is
// being prepared, over the menu before it, until it is on show or fails.
#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zentrix::editor {
class CNoticeText;
}  // namespace zentrix::editor

#include "editor/commands/frame_window.h"
#include "editor/ui/preview_area.h"
#include "editor/ui/slow_movie.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::flashplayer {
class FlashPlayerControl;
}

namespace zentrix::editor {

// The movie shown before every movie, so that a file that cannot be loaded leaves it on show.
inline constexpr const char* kFallbackMovie = "invalide_preview.swf";
// Asks the page to show the current preview again (answered 1). Nothing in the editor sends it.
inline constexpr UINT kReloadMovieMessage = 0x401;

class CPreview : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // Makes the page's player control in the viewport given (tests give one of their own); none:
  // the player of this build.
  using PlayerMaker = std::function<std::unique_ptr<flashplayer::FlashPlayerControl>(QWidget* viewport)>;
  explicit CPreview(QWidget* parent = nullptr, const PlayerMaker& makePlayer = {});
  ~CPreview() override;

  // The fallback movie, the area laid out for width x height, BGColor from the colour text
  // ("0x" and the digits), then the movie, drawn in `faces` (FlashPlayerControl::SetMovieDrawnIn;
  // none: the player looks for the font names of its texts).
  void ShowPreviewMovie(const QString& moviePath, const QString& colourText, int width, int height,
                        const std::vector<flashplayer::WantedFace>& faces = {});
  // The menu on show was replaced: its movie goes (the fallback movie takes its place, in a player
  // hidden until the next movie is given) and the text stands over the page until the next movie
  // given to ShowPreviewMovie is on show; from when that movie is given, the text says that the
  // preview is being prepared, over the player that plays it. Nothing changes once the player has
  // failed to load (the page says so).
  void ShowPreviewNotice(const QString& text);
  // Lays the control out for a movie of that size.
  void SetMovieArea(int width, int height);
  // 0x401: shows the movie the reload source names again (nothing when it names none).
  void OnReloadMovie();
  // Where the reload takes the current preview from (the main frame's builder and menu data).
  void SetReloadSource(std::function<std::optional<PreviewMovie>()> source) {
    reloadSource_ = std::move(source);
  }
  // The page's handle for posted and sent messages (0x401).
  HWND MessageHandle() const { return messages_->hwnd(); }

  flashplayer::FlashPlayerControl* Player() const { return player_; }
  const MovieArea& Area() const { return area_; }
  // The sign shown until the first movie is on show, and over a movie whose script was stopped.
  CNoticeText* ComingSign() const { return coming_; }
  int HorizontalOffset() const { return offsetX_; }
  int VerticalOffset() const { return offsetY_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void PlaceControl();
  void PlaceComingSign();
  // The movie given is not on show yet: the sign says that the preview is being prepared (what
  // the page said before the player fell silent, while it is silent).
  void OnMovieSlow();

  flashplayer::FlashPlayerControl* player_ = nullptr;
  CNoticeText* coming_ = nullptr;
  std::unique_ptr<ui::MessageWindow> messages_;
  // Runs from a movie given to ShowPreviewMovie until it is on show or fails.
  std::unique_ptr<CSlowMovieWatch> slow_;
  std::function<std::optional<PreviewMovie>()> reloadSource_;
  MovieArea area_;
  int movieWidth_ = 0;
  int movieHeight_ = 0;
  int offsetX_ = 0;
  int offsetY_ = 0;
  // The player stopped the script of the movie last given.
  bool scriptStopped_ = false;
  // A notice stands until a movie given to ShowPreviewMovie is on show (or fails).
  bool noticeStands_ = false;
  // The movie of ShowPreviewMovie has been given to the player (not only the fallback movie).
  bool movieGiven_ = false;
  bool playerFailed_ = false;
  // The page says that the player does not answer; what the sign said, and whether it showed, before.
  bool silent_ = false;
  std::pair<QString, bool> beforeSilence_;
};

}  // namespace zentrix::editor
