#pragma once
// The picker's thumbnails, each decoded once. A picture whose header names one to show is decoded
// by a worker, off the UI thread, at the size shown; its thumbnail is kept for as long as the file
// stays as it was (its inode, size and modification time). A refill of the list takes the kept
// thumbnails and asks only for the others; the tiles of those still decoding wait blank.
#include <sys/types.h>

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <cstdint>
#include <mutex>
#include <vector>

namespace zentrix::editor {

// Workers decoding thumbnails at once: each may hold one picture of up to the imaging layer's
// pixel limit while it decodes.
inline constexpr int kThumbnailDecoders = 2;
// How long decoded thumbnails gather before the list hears of them, in milliseconds.
inline constexpr int kThumbnailDeliveryMs = 50;

class ThumbnailStore : public QObject {
  Q_OBJECT
 public:
  enum class State { pending, ready, unreadable };
  struct Thumbnail {
    State state = State::pending;
    QIcon icon;  // ready: the thumbnail, shared by every tile that shows it
  };

  explicit ThumbnailStore(QObject* parent = nullptr);
  // Drops the decodes not started and waits for those running.
  ~ThumbnailStore() override;

  // The thumbnail of the file as it is now. The first ask reads the file's header only: a file
  // that names no picture to show is unreadable at once; another is pending until a worker has
  // decoded it (thumbnailsDecoded). A thumbnail kept for the file as it is answers at once.
  Thumbnail Request(const QString& path);
  // What is kept for a path asked for before, without looking at the file again.
  Thumbnail Known(const QString& path) const;
  // The decodes started so far.
  int Decodes() const { return decodes_; }
  // Waits until every decode asked for has ended, and keeps their thumbnails.
  void WaitForDecodes();

 signals:
  // Thumbnails that were pending are ready or found unreadable.
  void thumbnailsDecoded();

 private:
  // What identifies the file as it was when asked for.
  struct Stamp {
    ino_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modified = 0;  // nanoseconds
    bool operator==(const Stamp&) const = default;
  };
  struct Kept {
    Stamp stamp;
    Thumbnail thumbnail;
  };
  struct Decoded {
    QString path;
    Stamp stamp;
    QImage image;  // null: the picture did not decode
  };
  static Stamp StampOf(const QString& path);
  void Decode(const QString& path, const Stamp& stamp);
  // On the UI thread: keeps what the workers have decoded and tells the list.
  void Deliver();

  QHash<QString, Kept> kept_;
  int decodes_ = 0;
  QTimer delivery_;
  std::mutex lock_;  // guards decoded_
  std::vector<Decoded> decoded_;
  QThreadPool pool_;  // last: its workers end before the members they fill
};

}  // namespace zentrix::editor
