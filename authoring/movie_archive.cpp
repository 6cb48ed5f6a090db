// The archive form of a whole movie: settings, counters, the folder tree, every list, the style
// lists and, from version 2 on, the chain of open timelines and the current timeline.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "authoring/archive_counts.h"
#include "authoring/movie.h"
#include "authoring/picture_room.h"
#include "platform/mfc/archive.h"
#include "shapes/model/shape.h"

namespace {
// What a movie's pictures may take, decoded, and what a refusal calls the file.
constexpr PictureRead kMoviePictures{"movie file", "one movie", kMostMoviePictureBytes};

// Raises a generic MFC archive exception naming the archive's file path, or no path when the
// archive has no file; it never returns, so callers stop reading at once.
[[noreturn]] void ThrowDamaged(CArchive& ar) {
  CFile* file = ar.GetFile();
  AfxThrowArchiveException(CArchiveException::genericException,
                           file ? file->GetFilePath().GetString() : nullptr);
}

// Writes what LoadList reads back: the count as a 32-bit value, then each object's own Serialize,
// from the list's first item along next.
template <class T>
void StoreList(CArchive& ar, const MovieList<T>& list, int version) {
  ar << static_cast<int32_t>(list.Count());
  for (T* t = list; t; t = t->next) t->Serialize(ar, version);
}

// A count, then that many objects, each made, read (by `read`, Serialize unless told) and appended
// in order.
template <class T, class Make>
void LoadList(CArchive& ar, MovieList<T>& list, int version, Make make,
              void (T::*read)(CArchive&, int) = &T::Serialize) {
  const uint32_t count = ReadBoundedCount(ar);
  for (uint32_t i = 0; i < count; ++i) {
    // The unique_ptr deletes the item if its read throws; only a fully read item is released to
    // the list, which holds it from then on.
    std::unique_ptr<T> item(make());
    (item.get()->*read)(ar, version);
    list.Append(item.release());
  }
}

// Folders below the root, breadth first: the root's children in order, then the children of each
// written folder in the order the folders were written.
void StoreFolders(CArchive& ar, CGFolder& root, int version) {
  // order is the write order and pending the queue still to visit; the root starts the queue but
  // is not in order, as the caller writes it on its own. Example: root with children A and B, A
  // with child C, writes A, B, C.
  std::deque<CGFolder*> order;
  std::deque<CGFolder*> pending = {&root};
  while (!pending.empty()) {
    CGFolder* folder = pending.front();
    pending.pop_front();
    for (CGFolder* child = folder->firstChild; child; child = child->nextSibling) {
      order.push_back(child);
      pending.push_back(child);
    }
  }
  ar << static_cast<int32_t>(order.size());
  for (CGFolder* folder : order) folder->Serialize(ar, version);
}

void AppendChild(CGFolder& parent, CGFolder* child) {
  child->parent = &parent;
  CGFolder** tail = &parent.firstChild;
  while (*tail) tail = &(*tail)->nextSibling;
  *tail = child;
}

// The tree rebuilt from the stored parent ids. A folder whose parent is not among the folders
// still waiting for children makes the data damaged.
void LoadFolders(CArchive& ar, CGFolder& root, int version) {
  const uint32_t count = ReadBoundedCount(ar);
  std::deque<CGFolder*> waiting;  // folders read so far that may still get children
  CGFolder* previous = nullptr;
  // Stored order is breadth first, so each folder is either the next sibling of the one before it
  // (same parent id) or a child of a folder read earlier and still waiting. Example: stored A, B
  // under the root and C under A gives A under the root, B after A, and C finding A at the front
  // of waiting.
  for (uint32_t i = 0; i < count; ++i) {
    auto folder = std::make_unique<CGFolder>();
    folder->Serialize(ar, version);
    CGFolder* read = folder.get();
    // The first folder always goes under the root, whatever parent id it stored.
    if (!previous) {
      AppendChild(root, folder.release());
    } else if (read->parentId == previous->parentId) {
      read->parent = previous->parent;
      // previous is the last child linked so far, so the new folder follows it with no walk along
      // the siblings.
      previous->nextSibling = folder.release();
    } else {
      while (!waiting.empty() && waiting.front()->id != read->parentId) waiting.pop_front();
      // With no folder of that id left, the tree cannot be rebuilt and the read stops with an
      // archive exception.
      if (waiting.empty()) ThrowDamaged(ar);
      AppendChild(*waiting.front(), folder.release());
    }
    waiting.push_back(read);
    previous = read;
  }
}
}  // namespace

void CMovie::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    // The storing and loading branches name the same fields in the same order; a change to one
    // needs the same change to the other.
    ar << name << width << height << frameRate << backgroundColour;
    for (int32_t setting : editorSettings) ar << setting;
    ar << editorFlag << scriptVersion;
    ar << soundRate << soundBitRate << soundStereo << jpegQuality;
    ar << playerVersion << compressed << currentTimelineId;
    ar << timelineCounter << sceneCounter;
    ar << itemCounter << shapeCounter << textCounter;
    ar << imageCounter << soundCounter << folderCounter;
    ar << elementCounter << secondCounter;
    rootFolder.Serialize(ar, version);
    StoreFolders(ar, rootFolder, version);
    StoreList(ar, scenes, version);
    StoreList(ar, graphics, version);
    StoreList(ar, buttons, version);
    StoreList(ar, movieClips, version);
    StoreList(ar, timelines256, version);
    StoreList(ar, libraryItems, version);
    StoreList(ar, shapes, version);
    StoreList(ar, texts, version);
    StoreList(ar, images, version);
    StoreList(ar, sounds, version);
    fillStyles.Serialize(ar, version);
    lineStyles.Serialize(ar, version);
    int32_t openCount = 0;
    // The open chain runs from openFirst along openNext and stops at openLast, whose openNext is
    // not followed; it is walked once for the count and once for the ids, so A linked to B as
    // openLast writes 2, then A's id and B's.
    for (const CCyObject* t = openFirst; t; t = t == openLast ? nullptr : t->openNext) ++openCount;
    ar << openCount;
    for (const CCyObject* t = openFirst; t; t = t == openLast ? nullptr : t->openNext) ar << t->id;
    // Written again after the chain; a reader at kMovieOpenChainVersion or later takes this value
    // over the one read with the settings.
    ar << currentTimelineId;
    return;
  }

  // Read into a movie of its own; this one takes the contents over only when all was read.
  auto loaded = std::make_unique<CMovie>();
  CMovie& m = *loaded;
  ar >> m.name >> m.width >> m.height >> m.frameRate >> m.backgroundColour;
  for (int32_t& setting : m.editorSettings) ar >> setting;
  ar >> m.editorFlag >> m.scriptVersion;
  ar >> m.soundRate >> m.soundBitRate >> m.soundStereo >> m.jpegQuality;
  ar >> m.playerVersion >> m.compressed >> m.currentTimelineId;
  ar >> m.timelineCounter >> m.sceneCounter;
  ar >> m.itemCounter >> m.shapeCounter >> m.textCounter;
  ar >> m.imageCounter >> m.soundCounter >> m.folderCounter;
  ar >> m.elementCounter >> m.secondCounter;
  m.rootFolder.Serialize(ar, version);
  LoadFolders(ar, m.rootFolder, version);
  auto timeline = [] { return new CCyObject; };
  LoadList(ar, m.scenes, version, timeline);
  LoadList(ar, m.graphics, version, timeline);
  LoadList(ar, m.buttons, version, timeline);
  LoadList(ar, m.movieClips, version, timeline);
  LoadList(ar, m.timelines256, version, timeline);
  LoadList(ar, m.libraryItems, version, [] { return new CSymbol; });
  LoadList(ar, m.shapes, version, [] { return new CGShape; });
  LoadList(ar, m.texts, version, [] { return new CDText; });
  // The pictures are decoded once everything is read (DecodePicturesWithin below).
  LoadList(
      ar, m.images, version, [] { return new CGImage; }, &CGImage::LoadUndecoded);
  LoadList(ar, m.sounds, version, [] { return CreateSoundDefinition(); });
  m.fillStyles.Serialize(ar, version);
  m.lineStyles.Serialize(ar, version);
  m.RaiseCountersPastIds();
  if (version >= kMovieOpenChainVersion) {
    // Built once for the whole chain; find answers null for an id that no loaded timeline has.
    const std::map<int32_t, CCyObject*> byId = m.TimelinesById();
    auto find = [&byId](int32_t id) {
      const auto at = byId.find(id);
      return at != byId.end() ? at->second : nullptr;
    };
    const uint32_t openCount = ReadBoundedCount(ar);
    // A timeline named twice would close the chain on itself; it joins once.
    std::set<const CCyObject*> open;
    for (uint32_t i = 0; i < openCount; ++i) {
      int32_t id = 0;
      ar >> id;
      CCyObject* found = find(id);
      // Unknown ids and repeats are skipped without failing the read; every stored id is still
      // read, so the archive stays in step.
      if (!found || !open.insert(found).second) continue;
      found->openNext = nullptr;
      if (m.openLast)
        m.openLast->openNext = found;
      else
        m.openFirst = found;
      m.openLast = found;
    }
    ar >> m.currentTimelineId;
    m.currentTimeline = find(m.currentTimelineId);
  } else {
    // Archives before kMovieOpenChainVersion carry no chain, so the first scene becomes current
    // (id 0 when there are no scenes) and is handed to OpenOnly.
    m.currentTimeline = m.scenes;
    m.currentTimelineId = m.scenes ? m.scenes->id : 0;
    m.OpenOnly(m.scenes);
  }
  std::vector<CGImage*> images;
  // Images are gathered in list order and decoded only now, after every read above has finished.
  for (CGImage* image = m.images; image; image = image->next) images.push_back(image);
  const CFile* file = ar.GetFile();
  const std::string warning =
      DecodePicturesWithin(images, kMoviePictures, file ? file->GetFilePath().GetString() : nullptr);
  // Reached only after all reading is done; until here this movie's own contents are untouched.
  Clear();
  TakeContentsFrom(m);
  ShowPicturesWarning(warning);
}

void CMovie::TakeContentsFrom(CMovie& from) {
  // Counts as an edit; settings and counters are copied, while the folder tree, the lists, the
  // open chain and the current timeline are taken over from the source.
  ++edits_;
  ClearContents();
  name = from.name;
  scriptVersion = from.scriptVersion;
  playerVersion = from.playerVersion;
  soundRate = from.soundRate;
  soundBitRate = from.soundBitRate;
  soundStereo = from.soundStereo;
  jpegQuality = from.jpegQuality;
  compressed = from.compressed;
  width = from.width;
  height = from.height;
  frameRate = from.frameRate;
  backgroundColour = from.backgroundColour;
  for (int i = 0; i < 6; ++i) editorSettings[i] = from.editorSettings[i];
  editorFlag = from.editorFlag;
  timelineCounter = from.timelineCounter;
  sceneCounter = from.sceneCounter;
  itemCounter = from.itemCounter;
  shapeCounter = from.shapeCounter;
  textCounter = from.textCounter;
  imageCounter = from.imageCounter;
  soundCounter = from.soundCounter;
  folderCounter = from.folderCounter;
  elementCounter = from.elementCounter;
  secondCounter = from.secondCounter;

  // The root is copied as a value, then its child chain is handed over and cleared in from, so the
  // folders belong to one root only.
  rootFolder = from.rootFolder;
  rootFolder.firstChild = from.rootFolder.firstChild;
  from.rootFolder.firstChild = nullptr;
  // Only the top-level folders pointed at from's root; deeper folders keep parents that moved
  // along with them.
  for (CGFolder* child = rootFolder.firstChild; child; child = child->nextSibling)
    child->parent = &rootFolder;
  scenes.TakeFrom(from.scenes);
  graphics.TakeFrom(from.graphics);
  buttons.TakeFrom(from.buttons);
  movieClips.TakeFrom(from.movieClips);
  timelines256.TakeFrom(from.timelines256);
  libraryItems.TakeFrom(from.libraryItems);
  shapes.TakeFrom(from.shapes);
  texts.TakeFrom(from.texts);
  images.TakeFrom(from.images);
  sounds.TakeFrom(from.sounds);
  // Moves a raw pointer and nulls the source; the open chain and the current timeline point into
  // the lists just taken.
  auto take = [](auto*& to, auto*& source) {
    to = source;
    source = nullptr;
  };
  fillStyles.CopyFrom(from.fillStyles);
  fillStyles.lastId = from.fillStyles.lastId;
  lineStyles.CopyFrom(from.lineStyles);
  lineStyles.lastId = from.lineStyles.lastId;
  take(openFirst, from.openFirst);
  take(openLast, from.openLast);
  take(currentTimeline, from.currentTimeline);
  currentTimelineId = from.currentTimelineId;
}
