#include "editor/ui/preview_page.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

#include "editor/commands/frame_strings.h"
#include "editor/ui/help_viewer.h"
#include "editor/ui/movie_notices.h"
#include "editor/ui/notice_text.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/player_properties.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {

CPreview::CPreview(QWidget* parent, const PlayerMaker& makePlayer) : QAbstractScrollArea(parent) {
  setObjectName("previewPage");
  setFrameShape(QFrame::NoFrame);
  player_ = (makePlayer ? makePlayer(viewport()) : flashplayer::CreatePlayerControl(viewport())).release();
  player_->setObjectName("previewPlayer");
  // The movie sits at the top-left corner with its own background, at its own size: a menu's
  // script sets the stage to no scale, top left, so the control clips at the stage's own size and
  // what lies beyond the stage does not show, as in the exported movie and the published page.
  player_->SetAlignMode(flashplayer::kAlignTopLeft);
  player_->SetBackgroundColor(flashplayer::kMovieBackground);
  player_->SetScaleMode(flashplayer::kScaleNoScale);
  player_->SetClipToStage(true);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
  // The player's cold start takes seconds: the page says what it waits for until then.
  // Notices may quote a long path or reason: they wrap, inside a word wider than the page too, and
  // one taller than the page ends in an ellipsis.
  coming_ = new CNoticeText(kPreviewComing, viewport());
  coming_->setObjectName("previewComing");
  coming_->setAlignment(Qt::AlignCenter);
  coming_->setStyleSheet("QLabel { background: #ffffff; color: #404040; font-size: 13pt; }");
  coming_->raise();
  // The watch ends with a movie on show or given up on, and with a player that failed to load.
  slow_ = std::make_unique<CSlowMovieWatch>(player_, [this] { OnMovieSlow(); });
  // While a notice stands, only the movie given to ShowPreviewMovie since then ends it: what the
  // player shows or refuses in the replaced menu's place (the fallback movie) leaves it standing.
  connect(player_, &flashplayer::FlashPlayerControl::movieShown, coming_, [this] {
    if (noticeStands_ && !movieGiven_) return;
    noticeStands_ = false;
    silent_ = false;
    player_->show();
    if (!scriptStopped_) coming_->hide();
  });
  connect(player_, &flashplayer::FlashPlayerControl::movieFailed, coming_,
          [this](const QString& kind, const QString& message) {
            if (noticeStands_ && !movieGiven_) return;
            player_->show();
            silent_ = false;
            const QString notice = PlayerFailureNotice(kind, message);
            noticeStands_ = !notice.isEmpty();
            if (notice.isEmpty()) {
              coming_->hide();
              return;
            }
            // The player gave up on the movie: the page says so over it until the next movie given
            // is on show.
            coming_->setText(notice);
            coming_->show();
            coming_->raise();
          });
  // A menu whose script the player stopped shows an empty stage, or only part of the menu: the
  // page says why in its place until the next movie is on show.
  connect(player_, &flashplayer::FlashPlayerControl::scriptStopped, coming_, [this](const QString& message) {
    // While a notice stands and no movie has been given since, the player has only the fallback
    // movie: a stop told then is that of the replaced menu's movie, whose script held the player
    // up until now.
    if (noticeStands_ && !movieGiven_) return;
    scriptStopped_ = true;
    silent_ = false;
    coming_->setText(QString("The menu cannot be previewed: the player stopped its script, which ran longer "
                             "than the player allows.\n(%1)")
                         .arg(message));
    coming_->show();
  });
  connect(player_, &flashplayer::FlashPlayerControl::playerFailed, coming_, [this](const QString&) {
    playerFailed_ = true;
    coming_->setText("The preview cannot be shown: the web player did not load.");
  });
  // A player that does not answer may show a stale picture: the page says so over it until the
  // player answers again (what the page said before comes back) or a movie comes on show.
  connect(player_, &flashplayer::FlashPlayerControl::playerNotResponding, coming_, [this] {
    if (playerFailed_ || silent_) return;
    silent_ = true;
    beforeSilence_ = {coming_->text(), !coming_->isHidden()};
    coming_->setText(PlayerSilenceNotice(player_->AnswerDeadline()));
    coming_->show();
    coming_->raise();
  });
  connect(player_, &flashplayer::FlashPlayerControl::playerResponding, coming_, [this] {
    if (!std::exchange(silent_, false)) return;
    coming_->setText(beforeSilence_.first);
    coming_->setVisible(beforeSilence_.second);
  });
  SetMovieArea(0, 0);
  messages_ = std::make_unique<ui::MessageWindow>([this](UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message != kReloadMovieMessage) return 0;
    OnReloadMovie();
    return 1;
  });
}

CPreview::~CPreview() = default;

void CPreview::OnReloadMovie() {
  const std::optional<PreviewMovie> movie = reloadSource_ ? reloadSource_() : std::nullopt;
  if (!movie) return;
  ShowPreviewMovie(QString::fromUtf8(movie->path.GetString()),
                   QString::fromUtf8(movie->colourText.GetString()), movie->width, movie->height,
                   movie->faces);
}

void CPreview::SetMovieArea(int width, int height) {
  movieWidth_ = width;
  movieHeight_ = height;
  // The page's client area without scroll bars decides the layout; the ranges then use the
  // viewport that the bars leave.
  const QSize page = contentsRect().size();
  area_ = LayoutMovieArea(width, height, page.width(), page.height());
  setHorizontalScrollBarPolicy(area_.horizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(area_.verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const QSize client = viewport()->size();
  const auto setUp = [](QScrollBar* bar, bool shown, int extent, int clientSize) {
    const QSignalBlocker block(bar);
    if (!shown) {
      bar->setRange(0, 0);
      return;
    }
    const int room = std::max(extent - clientSize, 0);
    bar->setRange(0, (room + kPreviewScrollUnit - 1) / kPreviewScrollUnit);
    bar->setPageStep(std::max(clientSize / kPreviewScrollUnit, 1));
    bar->setValue(0);
  };
  setUp(horizontalScrollBar(), area_.horizontalBar, area_.extentWidth, client.width());
  setUp(verticalScrollBar(), area_.verticalBar, area_.extentHeight, client.height());
  if (area_.horizontalBar) offsetX_ = 0;
  if (area_.verticalBar) offsetY_ = 0;
  PlaceControl();
}

void CPreview::ShowPreviewNotice(const QString& text) {
  if (playerFailed_) return;
  slow_->Stop();
  scriptStopped_ = false;
  silent_ = false;
  noticeStands_ = true;
  movieGiven_ = false;
  coming_->setText(text);
  coming_->show();
  coming_->raise();
  // The player leaves the movie (for the fallback movie, when the program folder has it) and,
  // hidden, plays nothing of it meanwhile.
  player_->SetMovie(kFallbackMovie);
  player_->hide();
}

void CPreview::ShowPreviewMovie(const QString& moviePath, const QString& colourText, int width, int height,
                                const std::vector<flashplayer::WantedFace>& faces) {
  // A movie that is missing, damaged or would make more than a preview may (a menu of huge
  // pictures) is not given to the player, which the movie could take down: the page says why.
  const QString refusal = PreviewMovieRefusal(moviePath);
  if (!refusal.isEmpty()) {
    ShowPreviewNotice(refusal);
    return;
  }
  scriptStopped_ = false;
  movieGiven_ = false;
  // A hidden player's page draws nothing, so the movie could never come on show in it: the player
  // plays from now on. While a notice stands, the notice covers it, and whatever it still shows,
  // until the movie has drawn its first frame: the player may be held up for seconds first (a big
  // menu's script runs that long, or until the player stops it), and a page shown while held up
  // keeps the last picture it drew, the replaced menu's.
  player_->show();
  if (noticeStands_) {
    if (!playerFailed_) coming_->setText(kPreviewComing);
    coming_->show();
    coming_->raise();
  }
  player_->SetMovie(kFallbackMovie);
  SetMovieArea(width, height);
  player_->SetBGColor(QString::fromUtf8(BGColorDigits(colourText.toUtf8().constData())));
  movieGiven_ = true;
  player_->SetMovieDrawnIn(moviePath, faces);
  slow_->Start();
}

void CPreview::OnMovieSlow() {
  // A stop of the movie's script stands: it says more.
  if (playerFailed_ || scriptStopped_) return;
  if (silent_) {
    beforeSilence_ = {QString(kPreviewComing), true};
    return;
  }
  coming_->setText(kPreviewComing);
  coming_->show();
  coming_->raise();
}

void CPreview::PlaceControl() {
  player_->setGeometry(offsetX_, offsetY_, area_.width, area_.height);
  PlaceComingSign();
}

void CPreview::PlaceComingSign() {
  if (coming_ != nullptr) coming_->setGeometry(viewport()->rect());
}

void CPreview::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  SetMovieArea(movieWidth_, movieHeight_);
}

void CPreview::scrollContentsBy(int dx, int dy) {
  const QSize client = viewport()->size();
  // A scroll bar position p stands for the offset -p * unit, inside the room the extent leaves.
  if (dx != 0) offsetX_ = ScrollOffset(offsetX_, dx, area_.extentWidth, client.width());
  if (dy != 0) offsetY_ = ScrollOffset(offsetY_, dy, area_.extentHeight, client.height());
  PlaceControl();
}

void CPreview::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    OpenHelpTopic(this, kTopicWorkingArea);
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

bool CPreview::viewportEvent(QEvent* event) {
  // The page paints no background of its own: the control covers it.
  if (event->type() == QEvent::Paint) return true;
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace zentrix::editor
