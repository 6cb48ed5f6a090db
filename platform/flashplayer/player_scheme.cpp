/*
 * Serves three sources through one URL scheme: the player's own files, movie folders that controls
 * register, and font movies built on demand. AddMovie and AddMovieFolder hand out URLs carrying a
 * numeric folder id, and FontMovieUrl hands out numbered font URLs. requestStarted maps the first
 * path segment of each request to its source. The folder map and the font cache are shared by
 * these calls under one mutex. The scheme must be registered before the QApplication exists, and
 * PlayerProfile installs the handler on first use.
 */
#include "platform/flashplayer/player_scheme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <algorithm>

#include "platform/flashplayer/player_files.h"
#include "platform/flashplayer/regular_qfile.h"

namespace zentrix::flashplayer {

namespace {

// Matched on the name's ending and case-sensitive, so "MOVIE.SWF" gets application/octet-stream.
QByteArray MimeTypeOf(const QString& name) {
  if (name.endsWith(".js")) return "text/javascript";
  if (name.endsWith(".wasm")) return "application/wasm";
  if (name.endsWith(".html")) return "text/html";
  if (name.endsWith(".swf")) return "application/x-shockwave-flash";
  if (name.endsWith(".map") || name.endsWith(".json")) return "application/json";
  return "application/octet-stream";
}

// Answers the job with the whole file, or fails it when the file cannot be read.
void ReplyWithFile(QWebEngineUrlRequestJob* job, const QString& path, const QByteArray& mime) {
  // Parented to the job, so the file lives as long as the job that reads it.
  auto* file = new QFile(job);
  if (!OpenRegularQFile(*file, path)) {
    delete file;
    // A path that exists but is no regular file or cannot be opened is denied; a missing one is
    // not found.
    job->fail(QFileInfo::exists(path) ? QWebEngineUrlRequestJob::RequestDenied
                                      : QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  job->reply(mime, file);
}

}  // namespace

void RegisterPlayerUrlScheme() {
  // Later calls return at once, so the scheme is declared only once per process.
  static bool registered = false;
  if (registered) return;
  registered = true;
  QWebEngineUrlScheme scheme(kPlayerScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                  QWebEngineUrlScheme::LocalAccessAllowed |
                  QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QString PlayerSchemeHandler::AddMovie(const QString& file_path) {
  const QFileInfo file(file_path);
  QString name = file.fileName();
  if (name.isEmpty()) name = "movie.swf";
  return AddMovieFolder(file.path()) + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString PlayerSchemeHandler::AddMovieFolder(const QString& folder) {
  QMutexLocker lock(&mutex_);
  // Ids only grow, so a removed URL never reaches a folder added later; the same folder added
  // twice gets two ids.
  const int id = next_id_++;
  folders_[id] = folder;
  return QString("%1://host/movie/%2/").arg(kPlayerScheme).arg(id);
}

void PlayerSchemeHandler::RemoveMovie(const QString& url) {
  // For ".../movie/3/b.swf" the parts are movie, 3, b.swf, and id 3 is erased. A non-number id
  // gives 0, which no folder has because ids start at 1.
  const QStringList parts = QUrl(url).path().split('/', Qt::SkipEmptyParts);
  if (parts.size() < 2 || parts[0] != "movie") return;
  QMutexLocker lock(&mutex_);
  folders_.erase(parts[1].toInt());
}

QString PlayerSchemeHandler::MovieFolderFile(const QUrl& url) {
  if (url.scheme() != kPlayerScheme) return {};
  // The path is decoded before splitting so encoded names match files on disk. Every segment after
  // the id is checked, so the joined path cannot climb out of the folder with "..".
  const QStringList parts = url.path(QUrl::FullyDecoded).split('/', Qt::SkipEmptyParts);
  if (parts.size() < 3 || parts[0] != "movie") return {};
  const QStringList inside = parts.mid(2);
  for (const QString& part : inside)
    if (part == "." || part == ".." || part.contains('\\')) return {};
  QString folder;
  {
    QMutexLocker lock(&mutex_);
    auto found = folders_.find(parts[1].toInt());
    if (found == folders_.end()) return {};
    // The folder is copied out under the lock, and the path is built after the lock is released.
    folder = found->second;
  }
  return QDir(folder).filePath(inside.join('/'));
}

QString PlayerSchemeHandler::FontMovieUrl(const std::vector<DeviceFace>& faces) {
  if (faces.empty()) return {};
  // The key writes one line per face (name, bold, italic, file), so the same faces in the same
  // order find the same movie; another order makes a new one.
  QString key;
  for (const DeviceFace& face : faces)
    key += QString("%1\t%2%3\t%4\n")
               .arg(QString::fromStdString(face.name))
               .arg(int(face.bold))
               .arg(int(face.italic))
               .arg(QString::fromStdString(face.file));
  QMutexLocker lock(&mutex_);
  auto found = font_movies_.find(key);
  if (found == font_movies_.end()) {
    // When full, the movie with the lowest number goes, and numbers are not renewed on use.
    // Example: with 1 to 8 kept, a ninth set of faces drops 1 and becomes 9.
    if (font_movies_.size() >= kFontMoviesKept) {
      auto oldest =
          std::min_element(font_movies_.begin(), font_movies_.end(),
                           [](const auto& a, const auto& b) { return a.second.number < b.second.number; });
      font_movies_.erase(oldest);
    }
    // The movie is built while the lock is held, so other calls to the handler wait for it.
    const std::vector<std::uint8_t> movie = BuildDeviceFontMovie(faces);
    FontMovie made{next_font_movie_++,
                   QByteArray(reinterpret_cast<const char*>(movie.data()), qsizetype(movie.size()))};
    found = font_movies_.emplace(key, std::move(made)).first;
  }
  // The URL carries the number, not the key; once that number is dropped from the cache, the URL
  // answers not found.
  return QString("%1://host/fonts/%2.swf").arg(kPlayerScheme).arg(found->second.number);
}

void PlayerSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QStringList parts = job->requestUrl().path().split('/', Qt::SkipEmptyParts);
  // A number that no kept movie has, for example one dropped to make room, leaves bytes empty and
  // fails the request.
  if (parts.size() == 2 && parts[0] == "fonts") {
    QByteArray bytes;
    {
      QMutexLocker lock(&mutex_);
      for (const auto& [key, movie] : font_movies_)
        if (parts[1] == QString("%1.swf").arg(movie.number)) bytes = movie.bytes;
    }
    if (bytes.isEmpty()) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    // The buffer is parented to the job and holds the bytes, so the reply stays readable after the
    // lock is released.
    auto* buffer = new QBuffer(job);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    job->reply(MimeTypeOf(parts[1]), buffer);
    return;
  }
  if (parts.size() == 2 && parts[0] == "player") {
    // PlayerFile refuses names with folders or "..", so only files directly in the player folder
    // are served.
    const QString path = PlayerFile(parts[1]);
    if (path.isEmpty()) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    ReplyWithFile(job, path, MimeTypeOf(parts[1]));
    return;
  }
  if (parts.size() >= 3 && parts[0] == "movie") {
    // MovieFolderFile parses the request URL again, with the fully decoded path and the checks on
    // each segment.
    const QString path = MovieFolderFile(job->requestUrl());
    if (path.isEmpty()) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    ReplyWithFile(job, path, MimeTypeOf(parts.last()));
    return;
  }
  // Any other path, including "/player/a/b" with extra segments, is not found.
  job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

QWebEngineProfile* PlayerProfile() {
  // Made once and parented to the application, so the first call needs the application to exist.
  static QWebEngineProfile* profile = nullptr;
  if (!profile) {
    // No storage name: an off-the-record profile, nothing persisted.
    profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // PlayerScheme returns one handler for every call, so all pages of the profile share its
    // folders and font movies.
    profile->installUrlSchemeHandler(kPlayerScheme, PlayerScheme());
  }
  return profile;
}

PlayerSchemeHandler* PlayerScheme() {
  static PlayerSchemeHandler* handler = nullptr;
  if (!handler) handler = new PlayerSchemeHandler(QCoreApplication::instance());
  return handler;
}

QString HostPageUrl() {
  return QString("%1://host/player/host.html").arg(kPlayerScheme);
}

QString PlayerRealmUrl() {
  return QString("%1://host/player/realm.html").arg(kPlayerScheme);
}

}  // namespace zentrix::flashplayer
