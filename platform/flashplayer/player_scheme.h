#pragma once
// The URL scheme that feeds the web player: zentrix-player://host/player/<file> serves the player's
// own files, zentrix-player://host/movie/<id>/<path> the files in and below the folder of a movie
// registered by a control (the movie itself, and what it loads or links by a relative name),
// zentrix-player://host/fonts/<n>.swf the device font movies made for the movies (device_fonts.h).
// The web player's wasm modules cannot be loaded from file:, hence the scheme.
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <map>
#include <vector>

#include "platform/flashplayer/device_fonts.h"

class QWebEngineProfile;

namespace zentrix::flashplayer {

inline constexpr char kPlayerScheme[] = "zentrix-player";

// Declares the scheme to the web engine. Must run before the QApplication is constructed; the
// control calls it too late to help, so programs that host the control call it first in main()
// (through PrepareToHostPlayer, player_host.h).
void RegisterPlayerUrlScheme();

// Serves the requests of the scheme.
class PlayerSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

  // Makes a movie file reachable; returns its URL (the file is read when the player asks).
  QString AddMovie(const QString& file_path);
  // Makes the files in and below a folder reachable; returns the folder's URL, ending in "/".
  QString AddMovieFolder(const QString& folder);
  // Forgets a movie or folder added earlier.
  void RemoveMovie(const QString& url);

  // The local file a movie-folder URL of this scheme stands for; empty for any other URL.
  QString MovieFolderFile(const QUrl& url);

  // The URL of the font movie of these faces, made on first use (the same faces give the same
  // URL, so the page may keep what it fetched); empty when there are no faces.
  QString FontMovieUrl(const std::vector<DeviceFace>& faces);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  // The font movies kept, by the text naming their faces; the oldest go beyond this many.
  static constexpr size_t kFontMoviesKept = 8;
  struct FontMovie {
    int number = 0;
    QByteArray bytes;
  };
  QMutex mutex_;
  std::map<QString, FontMovie> font_movies_;
  int next_font_movie_ = 1;
  int next_id_ = 1;
  std::map<int, QString> folders_;  // by id: the folder whose files a movie URL reaches
};

// The process's one web profile for players: kept in memory only (nothing is written to disk, so
// concurrent player processes share no state), with the scheme handler installed. Needs a
// QApplication.
QWebEngineProfile* PlayerProfile();
PlayerSchemeHandler* PlayerScheme();

// The URL of the host page that shows the web player, and of the frames in it that run it.
QString HostPageUrl();
QString PlayerRealmUrl();

}  // namespace zentrix::flashplayer
