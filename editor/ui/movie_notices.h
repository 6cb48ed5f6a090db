#pragma once
// What the editor tells of a movie its player does not play: the template picker's preview movies
// and the preview page's movie of the menu are held to one bound, checked before the player gets
// them (a movie that inflates past what the player's renderer can hold would take it down), and
// the preview page tells a movie that its player gave up on.
#include <QString>
#include <cstdint>

namespace zentrix::editor {

// The most a preview movie may make: its header's length, its file and what its compressed body
// inflates to. A template's preview movie is a few hundred kilobytes, a menu's movie with its
// pictures a few megabytes; one over this is refused, checked without inflating past it.
inline constexpr std::uint64_t kMaxPreviewMovieBytes = 64ull << 20;

// A problem the movie check told, with `path` in it quoted by an excerpt however long it is; a
// problem that does not quote it is followed by the excerpt on a line of its own.
QString QuoteMovieProblem(const QString& problem, const QString& path);

// Why the preview page does not give its player the menu's movie at `path` (a relative path is
// taken from the program folder): it would make more than kMaxPreviewMovieBytes. Empty when it may
// be given; a missing or damaged file is given, for the player to refuse. What a body inflates to is
// counted once per file as it is, so the player's own check of the same file inflates nothing.
QString PreviewMovieRefusal(const QString& path);

// What the preview page says in the place of its movie when the player could not play it (the
// player's movieFailed): empty for the failures it leaves the fallback movie to show. A player that
// stopped ("process": its process ended again and again on the movie; "memory": its process was
// ended for holding more memory than a preview may) plays again with the next movie, the next change
// to the menu.
QString PlayerFailureNotice(const QString& kind, const QString& message);

// What the preview page says over its movie while the player has not answered for `milliseconds`
// (its process frozen): the picture may be stale.
QString PlayerSilenceNotice(int milliseconds);

}  // namespace zentrix::editor
