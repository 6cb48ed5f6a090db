/*
 * Builds the texts the preview page shows about a menu movie. PreviewMovieRefusal resolves the
 * path, checks the file against kMaxPreviewMovieBytes, and turns only a too-large result into a
 * refusal. That refusal passes through QuoteMovieProblem, which puts a short excerpt of the path
 * in place of the long one. The other two functions word a stopped or silent player.
 */
#include "editor/ui/movie_notices.h"

#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/movie_file_check.h"
#include "platform/flashplayer/player_files.h"
#include "platform/ui/excerpt.h"

namespace zentrix::editor {

QString QuoteMovieProblem(const QString& problem, const QString& path) {
  const QString excerpt = QString::fromStdString(ui::PathExcerpt(path.toStdString()));
  // When the problem quotes the path, each occurrence is replaced by the excerpt. Otherwise the
  // excerpt follows on a line of its own.
  return problem.contains(path) ? QString(problem).replace(path, excerpt) : problem + "\n" + excerpt;
}

QString PreviewMovieRefusal(const QString& path) {
  const QString resolved = flashplayer::ResolveMoviePath(path);
  const flashplayer::MovieFileCheck check =
      flashplayer::CheckMovieFile(resolved.toStdString(), kMaxPreviewMovieBytes);
  // A file that is missing or damaged is the player's to refuse: it tells so itself.
  if (check.ok || !check.too_large) return {};
  return "The menu cannot be previewed: " +
         QuoteMovieProblem(QString::fromStdString(check.problem), resolved);
}

QString PlayerFailureNotice(const QString& kind, const QString& message) {
  // Only kinds that IsPlayerProcessStop accepts get a notice. Any other kind gives an empty
  // string, which the caller takes as no notice.
  if (!flashplayer::IsPlayerProcessStop(kind)) return {};
  return "The preview stopped: " + message +
         ".\nIt starts again with the next change to the menu, or when the menu is opened again.";
}

QString PlayerSilenceNotice(int milliseconds) {
  // The seconds are rounded up: 1 ms and 1000 ms both give 1, and 1001 ms gives 2.
  return QString(
             "The preview is not responding: its player has not answered for %1 seconds, and what it shows "
             "may be out of date.\nIt goes on as soon as the player answers, or with the next change to the "
             "menu.")
      .arg((milliseconds + 999) / 1000);
}

}  // namespace zentrix::editor
