/*
 * Keeps one thumbnail per path, stamped with the file's inode, size and modification time, and
 * decodes new ones on a small worker pool. Request answers from the kept entry while the stamp
 * still matches; otherwise it resets the entry and either marks it unreadable from the header or
 * queues a decode. Workers append results to decoded_ under lock_, and the first of a batch starts
 * the single-shot timer on the UI thread. Deliver then moves results into kept_ and emits
 * thumbnailsDecoded.
 */
#include "editor/ui/thumbnail_store.h"

#include <sys/stat.h>

#include <QFile>
#include <QPixmap>
#include <utility>

#include "editor/ui/picture_reader.h"
#include "editor/ui/thumbnail_list.h"

namespace zentrix::editor {

ThumbnailStore::ThumbnailStore(QObject* parent) : QObject(parent) {
  pool_.setMaxThreadCount(kThumbnailDecoders);
  delivery_.setSingleShot(true);
  delivery_.setInterval(kThumbnailDeliveryMs);
  connect(&delivery_, &QTimer::timeout, this, &ThumbnailStore::Deliver);
}

ThumbnailStore::~ThumbnailStore() {
  // Clearing first drops queued decodes, so destruction waits only for those already running.
  pool_.clear();
  pool_.waitForDone();
}

ThumbnailStore::Stamp ThumbnailStore::StampOf(const QString& path) {
  struct stat info {};
  // A file that cannot be stat'ed gets the default stamp, so two failed stats compare equal and
  // the kept entry answers.
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return {info.st_ino, static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

ThumbnailStore::Thumbnail ThumbnailStore::Request(const QString& path) {
  const Stamp stamp = StampOf(path);
  const auto found = kept_.constFind(path);
  // A matching pending entry also returns here, so asking again while a decode runs starts no
  // second one.
  if (found != kept_.constEnd() && found->stamp == stamp) return found->thumbnail;
  // Creates the entry or reuses the stale one; the empty Thumbnail puts it back to pending without
  // an icon.
  Kept& kept = kept_[path];
  kept.stamp = stamp;
  kept.thumbnail = {};
  if (!HasDisplayablePicture(path)) {
    kept.thumbnail.state = State::unreadable;
    return kept.thumbnail;
  }
  Decode(path, stamp);
  return kept.thumbnail;
}

ThumbnailStore::Thumbnail ThumbnailStore::Known(const QString& path) const {
  const auto found = kept_.constFind(path);
  return found != kept_.constEnd() ? found->thumbnail : Thumbnail{};
}

void ThumbnailStore::Decode(const QString& path, const Stamp& stamp) {
  ++decodes_;
  pool_.start([this, path, stamp] {
    const QImage picture = ReadPictureForDisplay(path, kThumbnailSize);
    Decoded decoded{path, stamp, picture.isNull() ? QImage() : MakeThumbnail(picture)};
    bool first = false;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      // Deliver empties the queue, so only the first result after a delivery posts a timer start;
      // later ones join that batch.
      first = decoded_.empty();
      decoded_.push_back(std::move(decoded));
    }
    // The first of a batch starts the delivery's wait on the UI thread.
    if (first)
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!delivery_.isActive()) delivery_.start();
          },
          Qt::QueuedConnection);
  });
}

void ThumbnailStore::Deliver() {
  std::vector<Decoded> decoded;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    decoded.swap(decoded_);
  }
  bool changed = false;
  for (Decoded& each : decoded) {
    const auto found = kept_.find(each.path);
    // A file that changed while it was decoded has been asked for again.
    if (found == kept_.end() || !(found->stamp == each.stamp) || found->thumbnail.state != State::pending)
      continue;
    found->thumbnail.state = each.image.isNull() ? State::unreadable : State::ready;
    if (!each.image.isNull()) found->thumbnail.icon = QIcon(QPixmap::fromImage(each.image));
    changed = true;
  }
  if (changed) emit thumbnailsDecoded();
}

void ThumbnailStore::WaitForDecodes() {
  // Waiting first queues every result, and delivering at once keeps them without waiting for the
  // timer.
  pool_.waitForDone();
  delivery_.stop();
  Deliver();
}

}  // namespace zentrix::editor
