#pragma once
// What a paste may reuse of the movie it pastes into, found by what decides equality instead of by
// a walk of the movie's lists per pasted definition: the movie's sounds and images, and the library
// items of its texts and timelines. Each is filed under a key that everything equal to it shares
// (its content; for a timeline its values and the height of what it shows; for a text and its
// item every field their equalities compare exactly, and near the cells of those they compare
// within a distance), ordered by the key itself, so that no file bounds a look-up by choosing what it
// holds. A look-up walks the candidates of the key in list order, and the caller confirms each with
// the equality it has always used: the first confirmed is the one a walk of the list finds, and the
// walk stops there.
//
// A timeline's key also holds what the equality compares exactly of its item, layers, frames and
// elements. The values the item and the elements compare within a margin (scales, turn terms,
// transformation point, bounds) are filed by their cells as a text's outline points are, in steps
// of the margin: a look-up takes the cells at most two steps from its own in each place, so values
// far apart are never compared. What its elements show is filed by classes: definitions the
// equality finds equal share one, numbered as first met and ordered by content. A shape's class
// holds its outline and what the equality compares of its line and fill styles, a bitmap fill's
// picture by its class; a picture's class is that of the first picture met that is the same bitmap,
// the pictures of the movie and of the paste met before any is classed, the decoded ones first (so
// that a picture held only as file bytes meets the decoded picture of those bytes, whose class
// holds every picture of its pixels); a text's holds what the text equality compares exactly; a
// shown timeline's holds its own key but for the cells, and all timelines that show themselves
// share one. A timeline whose shown definitions are not all known (a definition under an id the run
// may still file, a style or picture the movie lacks, or a timeline the run is still filling) is
// filed with them open, found by every look-up that matches the rest of its key. Not told apart by
// the keys: timelines that differ only in the margin values of what they show or in which timeline
// showing itself they show, and values packed within two steps of each other. A picture the run
// adds with file bytes no picture had before (a copy of a decoded picture held without them,
// encoded anew) meets only those met before it.
//
// A look-up of a library item does a bounded work whatever the movie holds: it visits at most
// kMostVisits groups of items sharing cells (with the branches that lead to them), and sees at
// most kMostMisses candidates fail the confirmation. Past either it answers none, and the paste
// adds a copy of its own definition: nothing is lost, the movie holds one more. Below both it
// answers what the walk of the list answers. Only items the keys do not tell apart reach them:
// items packed unequal within the cells a look-up visits (values further apart than the margin in
// some place, within two steps of its own in every place), or more than kMostMisses items that
// differ only in what the keys leave out (above).
//
// For one run that changes the movie only by appending to its lists (a paste): the tables are
// built on the first look-up, told of each appended definition or item, and dropped with the run.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "authoring/sound_definition.h"

class CCyObject;
class CDText;
class CFillStyle;
class CGImage;
class CGShape;
class CLineStyle;
class CMovie;
class CSymbol;

// The height of the tree of what a timeline shows: 0 when its elements show no timeline, else one
// more than the highest timeline shown. Equal timelines (compared through everything they show)
// have equal heights. kEndless for a timeline that shows itself through some chain; kUnsettled
// for one that reaches what the run may still change, whose height is not known yet.
class ShowHeights {
 public:
  static constexpr int64_t kEndless = INT64_MAX;
  static constexpr int64_t kUnsettled = -1;

  // What a reference of an element shows: a timeline, or none with the height standing for it.
  struct Shown {
    const CCyObject* timeline = nullptr;
    int64_t height = 0;
  };
  using Resolve = std::function<Shown(int32_t elementKind, int32_t definitionId)>;

  explicit ShowHeights(Resolve resolve) : resolve_(std::move(resolve)) {}
  // Through a work list, each timeline reached measured once.
  int64_t Of(const CCyObject& timeline);

 private:
  Resolve resolve_;
  std::map<const CCyObject*, int64_t> known_;
};

class PasteMatches {
 public:
  // How the references of the movie's definitions resolve, as the run looks them up (and those of
  // the pasted definitions, as the paste compares them): null where there is none.
  struct Lookups {
    std::function<const CDText*(int32_t id)> text;
    std::function<const CCyObject*(int32_t timelineKind, int32_t id)> timeline;
    std::function<const CGShape*(int32_t id)> shape;
    std::function<const CLineStyle*(int32_t id)> lineStyle;
    std::function<const CFillStyle*(int32_t id)> fillStyle;
    std::function<const CGImage*(int32_t id)> image;
    // The height of one of the timelines.
    std::function<int64_t(const CCyObject&)> height;
  };

  // The movie's counters when the run began: a definition the movie lacks under an id above its
  // counter may yet be filed by the run.
  struct Counters {
    int32_t text = 0;
    int32_t timeline = 0;
    int32_t shape = 0;
  };
  PasteMatches(const CMovie& movie, Counters counters, Lookups lookups);
  ~PasteMatches();
  PasteMatches(const PasteMatches&) = delete;
  PasteMatches& operator=(const PasteMatches&) = delete;

  // The first of the movie's sounds that IsEqual the sound, null for none.
  const CGSound* Sound(const CGSound& sound);
  // The first of the movie's images that IsSameBitmap the image, null for none.
  const CGImage* Image(const CGImage& image);
  // Confirms, in list order, the library items whose first unit is a text and which, with their
  // text, may equal the item and its text: the first confirmed, null for none.
  using Confirm = std::function<bool(const CSymbol& item)>;
  const CSymbol* TextItem(const CSymbol& item, const CDText& text, const Confirm& confirm);
  // The same for the library items whose first unit is of the element kind and which, with their
  // timeline, may equal the item and its timeline of that height, whose references resolve through
  // `pasted`.
  const CSymbol* TimelineItem(const CSymbol& item, int32_t elementKind, const CCyObject& timeline,
                              int64_t height, const Lookups& pasted, const Confirm& confirm);
  // Confirms, in the order of the movie's list of its kind, the movie's timelines which may equal
  // the timeline, whose references resolve through `pasted`, whether a library item lists them or
  // not (for a timeline that none lists): the first confirmed, null for none or past kMostMisses
  // failed. Timelines still open (see above) are confirmed with every look-up.
  using ConfirmTimeline = std::function<bool(const CCyObject& timeline)>;
  const CCyObject* Timeline(const CCyObject& timeline, const Lookups& pasted, const ConfirmTimeline& confirm);
  // What one look-up of an item does at the most: the groups of items sharing cells it visits
  // (with the branches that lead to them), and the candidates that fail the confirmation. Past
  // either it answers none.
  static constexpr std::size_t kMostVisits = 256;
  static constexpr std::size_t kMostMisses = 256;

  // The pictures the run may paste, classed with the movie's (see above).
  void PastedPictures(std::vector<const CGImage*> pictures) { pastedPictures_ = std::move(pictures); }

  // Appended to the movie's lists during the run.
  void Appended(const CGSound& sound);
  void Appended(const CGImage& image);
  void Appended(const CSymbol& item);
  void Appended(const CCyObject& timeline);

 private:
  template <class T>
  using Entries = std::vector<std::pair<std::size_t, const T*>>;  // (place in the list, object)
  // Library items by their place in the list: an item awaited until the run files what it names
  // is filed amid the others.
  using Items = std::map<std::size_t, const CSymbol*>;
  class PixelKey;
  using ImageKey = std::tuple<unsigned, unsigned, std::string>;  // width, height, file format
  struct ImageBucket;
  using ImageTable = std::map<ImageKey, std::unique_ptr<ImageBucket>>;
  // The fields of a text and its item compared exactly, as bytes; and those compared within a
  // distance (outline points; the item's scales, turn, pivot and bounds) as the cells of a grid of
  // that step.
  struct TextKey {
    std::string exact;
    std::vector<int64_t> cells;
  };
  class NearCells;
  // Element kind, timeline kind, the timeline's values, script, height, what the equality
  // compares exactly of its item, layers, frames and elements, and the classes of the shapes,
  // texts, pictures and timelines they show in their order (kOpenShape each when they are not all
  // known).
  using TimelineKey = std::tuple<int32_t, int32_t, std::vector<double>, std::string, int64_t,
                                 std::vector<int64_t>, std::vector<int64_t>>;
  static constexpr int64_t kOpenShape = -1;
  static constexpr int64_t kEqualsNothing = -2;    // a definition that equals nothing
  static constexpr int64_t kEndlessTimeline = -3;  // the class of every timeline showing itself
  // A shape and the bytes of what the equality compares of its styles and picture.
  using ShapeContent = std::pair<const CGShape*, std::string>;
  // Shapes ordered by what CGShape::IsEqual compares, then by their styles' bytes.
  struct ShapeContentLess {
    bool operator()(const ShapeContent& a, const ShapeContent& b) const;
  };
  // The cells of the values the equality compares within a distance: equal items have cells at
  // most two apart in each place.
  using Cells = std::vector<int64_t>;

  void BuildSounds();
  void BuildImages();
  void BuildItems();
  void BuildTimelines();
  void FileTimelineByClass(const CCyObject& timeline);
  void FileSound(const CGSound& sound);
  void FileImage(const CGImage& image);
  void FileItem(const CSymbol& item);
  // Items naming a definition the run filed since: filed as every other item of their kind.
  void SettleAwaited(int32_t kind);
  // Files the item in the groups of its cells, the tree made on first use.
  static void FileNear(std::unique_ptr<NearCells>& near, const Cells& cells, std::size_t place,
                       const CSymbol& item);
  void FileText(const CSymbol& item, std::size_t place, const CDText& text);
  void FileTimeline(const CSymbol& item, std::size_t place, const CCyObject& timeline);
  static std::optional<ImageKey> KeyOfImage(const CGImage& image);
  static std::optional<TextKey> KeyOfText(const CSymbol& item, const CDText& text);
  // The key of the timeline and of its item (none: a shown timeline's, without the item's fields),
  // its references resolved through `side`. On the movie's side (`growing`, its counters when the
  // run began) a definition lacking under an id the run may still file, or a style or picture it
  // lacks, leaves the shown classes open; on the pasted side what is lacking equals nothing. None
  // when the timeline can equal nothing.
  std::optional<std::pair<TimelineKey, Cells>> KeyOfTimeline(int32_t elementKind, const CCyObject& timeline,
                                                             int64_t height, const Lookups& side,
                                                             const Counters* growing, const CSymbol* item);
  // The classes of what the elements show: equal for definitions the equality finds equal,
  // kEqualsNothing for one that equals nothing, kOpenShape for one not yet known.
  int64_t ShapeClass(const CGShape& shape, const Lookups& side, bool growing);
  int64_t PictureClass(const CGImage& picture);
  // Files the picture among those classed, of the class of the first same bitmap filed before it.
  int64_t FilePicture(const CGImage& picture);
  int64_t TextClass(const CDText& text);
  // Through a work list, each timeline reached classed once, what it shows before it.
  int64_t TimelineClass(const CCyObject& timeline, const Lookups& side, const Counters* growing);
  // The bytes of what the equality compares of the shape's styles and picture: kEqualsNothing or
  // kOpenShape when it cannot tell, else 0.
  int64_t StyleBytes(const CGShape& shape, const Lookups& side, bool growing, std::string& bytes);
  // Files the image in the bucket's tables by content (built once the bucket holds many).
  static void FileContent(ImageBucket& bucket, std::size_t place, const CGImage& image);
  // Files the image in the table; the first of the table's images that IsSameBitmap the image.
  static void FileIn(ImageTable& table, std::size_t place, const CGImage& image);
  static const CGImage* FirstIn(ImageTable& table, const CGImage& image);

  const CMovie& movie_;
  Lookups lookups_;
  Counters counters_;
  std::size_t places_ = 0;  // the next place in any list
  bool soundsBuilt_ = false;
  bool imagesBuilt_ = false;
  bool itemsBuilt_ = false;
  std::map<CSoundContent, Entries<CGSound>> sounds_;
  Entries<CGSound> soundsWithoutKey_;
  ImageTable images_;
  std::map<std::string, std::unique_ptr<NearCells>> texts_;
  std::map<TimelineKey, std::unique_ptr<NearCells>> timelines_;
  // A representative of each class of shapes (texts, timelines) met, and the class of every shape
  // (text, timeline) met. The pictures met that began a class, filed as the movie's images are.
  std::map<ShapeContent, int64_t, ShapeContentLess> shapeClasses_;
  std::map<const CGShape*, int64_t> classOfShape_;
  ImageTable pictures_;
  std::map<const CGImage*, int64_t> classOfPicture_;
  int64_t pictureClasses_ = 0;
  std::size_t picturePlaces_ = 0;
  bool picturesFiled_ = false;
  std::vector<const CGImage*> pastedPictures_;
  std::map<std::string, int64_t> textClasses_;
  std::map<const CDText*, int64_t> classOfText_;
  std::map<TimelineKey, int64_t> timelineClasses_;
  std::map<const CCyObject*, int64_t> classOfTimeline_;
  // The movie's timelines of the element kinds by their class, and those whose class is open; each
  // filed once.
  bool timelinesBuilt_ = false;
  std::map<int64_t, Entries<CCyObject>> timelinesByClass_;
  Entries<CCyObject> openTimelines_;
  std::set<const CCyObject*> timelinesFiled_;
  // Items whose timeline's height was not settled, by their key with height kUnsettled and their
  // shapes open.
  std::map<TimelineKey, std::unique_ptr<NearCells>> unsettled_;
  // Items naming a text or timeline the movie lacks under an id the run may still file, by element
  // kind and the id they wait for. The run files ids upwards from the counters: once the movie's
  // counter reaches an id, the items naming it are filed by what it names, or dropped when it
  // names nothing of their kind (nothing will: ids are not filed twice).
  std::map<int32_t, std::map<int32_t, Entries<CSymbol>>> awaited_;
};
