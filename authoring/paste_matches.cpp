#include "authoring/paste_matches.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <queue>

#include "authoring/image.h"
#include "authoring/kinds.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/text.h"
#include "authoring/timeline.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"
#include "shapes/model/shape.h"

namespace {
constexpr int64_t kBeingMeasured = INT64_MIN;

// The height of a timeline so far, with one more timeline shown of that height.
int64_t WithShown(int64_t height, int64_t shown) {
  if (height == ShowHeights::kEndless || shown == ShowHeights::kEndless) return ShowHeights::kEndless;
  if (height == ShowHeights::kUnsettled || shown == ShowHeights::kUnsettled) return ShowHeights::kUnsettled;
  return std::max(height, shown + 1);
}

// Every reference to a timeline of the elements of every frame of every layer.
std::vector<std::pair<int32_t, int32_t>> TimelineReferences(const CCyObject& timeline) {
  std::vector<std::pair<int32_t, int32_t>> references;
  for (const CLayer* l = timeline.layers; l; l = l->next) {
    for (const CFrame* f = l->frames; f; f = f->next) {
      for (const CSymbol* e = f->elements; e; e = e->next) {
        for (const CSymUnit* u = e->units; u; u = u->next) {
          if (IsTimelineElementKind(u->kind)) references.emplace_back(u->kind, u->definitionId);
        }
      }
    }
  }
  return references;
}

template <class T>
using Placed = std::vector<std::pair<std::size_t, const T*>>;

// The first of the lists' objects, taken in the order of their places in the movie's list (each
// list, a vector or a map, in that order), that the test confirms; null for none, and null once
// more than `mostMisses` of them have failed the test. Only what precedes the answer is looked at.
template <class T, class List = Placed<T>, class Test>
const T* FirstByPlace(const std::vector<const List*>& lists, const Test& confirm,
                      std::size_t mostMisses = SIZE_MAX) {
  using Next = std::pair<std::size_t, std::size_t>;  // (place, list)
  std::priority_queue<Next, std::vector<Next>, std::greater<>> next;
  std::vector<typename List::const_iterator> at;
  at.reserve(lists.size());
  for (std::size_t l = 0; l < lists.size(); ++l) {
    at.push_back(lists[l] ? lists[l]->begin() : typename List::const_iterator());
    if (lists[l] && !lists[l]->empty()) next.emplace(lists[l]->begin()->first, l);
  }
  std::size_t misses = 0;
  while (!next.empty()) {
    const std::size_t l = next.top().second;
    next.pop();
    const T* object = (at[l]++)->second;
    if (confirm(*object)) return object;
    if (++misses > mostMisses) return nullptr;
    if (at[l] != lists[l]->end()) next.emplace(at[l]->first, l);
  }
  return nullptr;
}

template <class Map>
const typename Map::mapped_type* EntriesOf(const Map& map, const typename Map::key_type& key) {
  auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}
}  // namespace

int64_t ShowHeights::Of(const CCyObject& root) {
  if (auto known = known_.find(&root); known != known_.end() && known->second != kBeingMeasured)
    return known->second;
  struct Visit {
    const CCyObject* timeline;
    std::vector<std::pair<int32_t, int32_t>> references;
    std::size_t next = 0;
    int64_t height = 0;
  };
  std::vector<Visit> visits;
  auto enter = [&](const CCyObject* timeline) {
    known_[timeline] = kBeingMeasured;
    visits.push_back({timeline, TimelineReferences(*timeline)});
  };
  enter(&root);
  while (!visits.empty()) {
    Visit& visit = visits.back();
    if (visit.next == visit.references.size()) {
      const int64_t height = visit.height;
      known_[visit.timeline] = height;
      visits.pop_back();
      if (!visits.empty()) visits.back().height = WithShown(visits.back().height, height);
      continue;
    }
    const auto [kind, id] = visit.references[visit.next++];
    const Shown shown = resolve_(kind, id);
    if (!shown.timeline) {
      visit.height = WithShown(visit.height, shown.height);
      continue;
    }
    auto known = known_.find(shown.timeline);
    if (known == known_.end()) {
      enter(shown.timeline);
      continue;
    }
    // A timeline still being measured shows this one: a chain that never ends.
    visit.height = WithShown(visit.height, known->second == kBeingMeasured ? kEndless : known->second);
  }
  return known_[&root];
}

// ---- tables ----

class PasteMatches::PixelKey {
 public:
  // The pixels IsSameBitmap compares; false when the picture does not decode or lock.
  bool Take(const CGImage& image) {
    Gdiplus::Bitmap* pixels = image.Pixels();
    if (!pixels) return false;
    format_ = pixels->GetPixelFormat();
    width_ = pixels->GetWidth();
    height_ = pixels->GetHeight();
    if (width_ == 0 || height_ == 0) return true;
    Gdiplus::Rect whole(0, 0, static_cast<INT>(width_), static_cast<INT>(height_));
    Gdiplus::BitmapData data{};
    if (pixels->LockBits(&whole, Gdiplus::ImageLockModeRead, format_, &data) != Gdiplus::Ok) return false;
    stride_ = data.Stride;
    const std::size_t rowBytes = static_cast<std::size_t>(std::abs(static_cast<long long>(data.Stride)));
    bytes_.resize(rowBytes * data.Height);
    for (UINT row = 0; row < data.Height; ++row) {
      const BYTE* from =
          static_cast<const BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(row) * data.Stride;
      if (rowBytes) std::memcpy(bytes_.data() + row * rowBytes, from, rowBytes);
    }
    pixels->UnlockBits(&data);
    return true;
  }
  friend bool operator<(const PixelKey& a, const PixelKey& b) {
    return std::tie(a.format_, a.width_, a.height_, a.stride_, a.bytes_) <
           std::tie(b.format_, b.width_, b.height_, b.stride_, b.bytes_);
  }

 private:
  Gdiplus::PixelFormat format_ = 0;
  UINT width_ = 0;
  UINT height_ = 0;
  INT stride_ = 0;
  std::vector<BYTE> bytes_;
};

// The images of one size and file format. Few are compared one by one; once many share the bucket
// they are filed by content too: by their file bytes, and decoded bitmaps by their pixels (a
// picture without one, deferred or not decoded, is the same only as one of its file bytes).
struct PasteMatches::ImageBucket {
  // Picture file bytes ordered by their length, then their content.
  struct BytesLess {
    bool operator()(const std::vector<std::uint8_t>* a, const std::vector<std::uint8_t>* b) const {
      if (a->size() != b->size()) return a->size() < b->size();
      return !a->empty() && std::memcmp(a->data(), b->data(), a->size()) < 0;
    }
  };

  Entries<CGImage> all;
  bool byContent = false;
  std::map<const std::vector<std::uint8_t>*, Entries<CGImage>, BytesLess> byBytes;
  std::map<PixelKey, Entries<CGImage>> byPixels;
  // Pictures that decode but whose pixels could not be read: compared with every image.
  Entries<CGImage> unread;
};

namespace {
constexpr std::size_t kFewImages = 8;
}  // namespace

PasteMatches::PasteMatches(const CMovie& movie, Counters counters, Lookups lookups)
    : movie_(movie), lookups_(std::move(lookups)), counters_(counters) {}
PasteMatches::~PasteMatches() = default;

void PasteMatches::BuildSounds() {
  soundsBuilt_ = true;
  for (const CGSound* s = movie_.sounds; s; s = s->next) FileSound(*s);
}

void PasteMatches::FileSound(const CGSound& sound) {
  const std::size_t place = places_++;
  if (std::optional<CSoundContent> content = sound.Content())
    sounds_[std::move(*content)].emplace_back(place, &sound);
  else
    soundsWithoutKey_.emplace_back(place, &sound);
}

const CGSound* PasteMatches::Sound(const CGSound& sound) {
  if (!soundsBuilt_) BuildSounds();
  const std::optional<CSoundContent> content = sound.Content();
  if (!content) {
    // Laid out by no key: compared with every sound, as ever.
    for (const CGSound* s = movie_.sounds; s; s = s->next) {
      if (s->IsEqual(sound)) return s;
    }
    return nullptr;
  }
  return FirstByPlace<CGSound>({EntriesOf(sounds_, *content), &soundsWithoutKey_},
                               [&sound](const CGSound& s) { return s.IsEqual(sound); });
}

std::optional<PasteMatches::ImageKey> PasteMatches::KeyOfImage(const CGImage& image) {
  if (!image.bitmap && !image.Deferred()) return std::nullopt;
  Gdiplus::GUID format{};
  if (image.bitmap)
    image.bitmap->GetRawFormat(&format);
  else
    format = image.Deferred()->RawFormat();
  std::string formatBytes(sizeof format, '\0');
  std::memcpy(formatBytes.data(), &format, sizeof format);
  return ImageKey(static_cast<unsigned>(image.GetWidth()), static_cast<unsigned>(image.GetHeight()),
                  std::move(formatBytes));
}

void PasteMatches::BuildImages() {
  imagesBuilt_ = true;
  for (const CGImage* i = movie_.images; i; i = i->next) FileImage(*i);
}

void PasteMatches::FileImage(const CGImage& image) {
  FileIn(images_, places_++, image);
}

void PasteMatches::FileIn(ImageTable& table, std::size_t place, const CGImage& image) {
  const std::optional<ImageKey> key = KeyOfImage(image);
  if (!key) return;  // no picture: the same as none
  std::unique_ptr<ImageBucket>& bucket = table[*key];
  if (!bucket) bucket = std::make_unique<ImageBucket>();
  bucket->all.emplace_back(place, &image);
  if (bucket->byContent) FileContent(*bucket, place, image);
}

void PasteMatches::FileContent(ImageBucket& bucket, std::size_t place, const CGImage& image) {
  if (const std::vector<std::uint8_t>* bytes = image.FileBytes())
    bucket.byBytes[bytes].emplace_back(place, &image);
  if (!image.HoldsDecodedBitmap()) return;
  PixelKey key;
  if (key.Take(image))
    bucket.byPixels[std::move(key)].emplace_back(place, &image);
  else
    bucket.unread.emplace_back(place, &image);
}

const CGImage* PasteMatches::Image(const CGImage& image) {
  if (!imagesBuilt_) BuildImages();
  return FirstIn(images_, image);
}

const CGImage* PasteMatches::FirstIn(ImageTable& table, const CGImage& image) {
  const std::optional<ImageKey> key = KeyOfImage(image);
  if (!key) return nullptr;
  auto found = table.find(*key);
  if (found == table.end()) return nullptr;
  ImageBucket& bucket = *found->second;
  auto first = [&image](const std::vector<const Entries<CGImage>*>& lists) {
    return FirstByPlace<CGImage>(lists, [&image](const CGImage& i) { return i.IsSameBitmap(image); });
  };
  if (bucket.all.size() <= kFewImages) return first({&bucket.all});
  if (!bucket.byContent) {
    bucket.byContent = true;
    for (const auto& [place, i] : bucket.all) FileContent(bucket, place, *i);
  }
  const std::vector<std::uint8_t>* bytes = image.FileBytes();
  const Entries<CGImage>* sameBytes = bytes ? EntriesOf(bucket.byBytes, bytes) : nullptr;
  const Entries<CGImage>* samePixels = nullptr;
  if (image.HoldsDecodedBitmap()) {
    PixelKey pixels;
    if (!pixels.Take(image)) return first({&bucket.all});
    samePixels = EntriesOf(bucket.byPixels, pixels);
  }
  return first({sameBytes, samePixels, &bucket.unread});
}

namespace {
// The step of the grid of the values compared within a distance (outline points, an element's
// scales, turn terms, transformation point and bounds): the distance, 0.00001, within which
// CFPoint::IsEqual and CSymbol::IsEqual hold.
constexpr double kPointStep = 0.00001;
// From here on, neighbouring values are further apart than the step: a value's cell is its place
// among the values, continuing the grid's cells.
constexpr double kCoarse = 68719476736.0;  // 2^36

int64_t CellOf(double v) {
  if (std::fabs(v) < kCoarse) return static_cast<int64_t>(std::floor(v / kPointStep));
  const int64_t beyond = std::bit_cast<int64_t>(std::fabs(v)) - std::bit_cast<int64_t>(kCoarse);
  return v > 0 ? static_cast<int64_t>(std::floor(kCoarse / kPointStep)) + beyond
               : static_cast<int64_t>(std::floor(-kCoarse / kPointStep)) - beyond;
}

// Cells of values equal within the step are at most this far apart (one, and one more for the
// rounding of the division).
constexpr int64_t kNearCells = 2;

// The bytes of fields compared exactly.
class ExactBytes {
 public:
  template <class T>
  void Add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void Add(const CString& text) { AddBytes(text.str().data(), text.str().size()); }
  template <class T>
  void AddAll(const std::vector<T>& values) {
    AddBytes(values.data(), values.size() * sizeof(T));
  }
  // False for a value that is no number (equal to nothing); 0 and -0 are one value.
  bool AddReal(double value) {
    if (std::isnan(value)) return false;
    Add(value == 0 ? 0.0 : value);
    return true;
  }
  std::string Take() { return std::move(bytes_); }

 private:
  void AddBytes(const void* data, std::size_t size) {
    Add(size);
    bytes_.append(static_cast<const char*>(data), size);
  }
  std::string bytes_;
};

// False for a point that is no finite number: not within any distance of anything.
bool AddCells(const std::vector<CFPoint>& points, std::vector<int64_t>& cells) {
  for (const CFPoint& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    cells.push_back(CellOf(p.x));
    cells.push_back(CellOf(p.y));
  }
  return true;
}

// What CSymbol::IsEqual compares exactly of an element, besides its units.
std::array<int64_t, 14> ExactFieldsOf(const CSymbol& e) {
  const CColorTansform& c = e.colourTransform;
  return {e.flagByte,       e.useMatrix,       e.colourOn,     c.redMultiplier, c.greenMultiplier,
          c.blueMultiplier, c.alphaMultiplier, c.redOffset,    c.greenOffset,   c.blueOffset,
          c.alphaOffset,    c.spare,           e.spareInteger, e.edgeWidth};
}

// What it compares within 0.00001: scales, turn terms, transformation point and bounds.
std::array<double, 12> MarginValuesOf(const CSymbol& e) {
  return {e.scaleX, e.scaleY, e.a,           e.c,           e.b,           e.d,
          e.pivotX, e.pivotY, e.boundsMin.x, e.boundsMin.y, e.boundsMax.x, e.boundsMax.y};
}
}  // namespace

// The groups of items whose values compared within a distance (a text's outline points and its
// item's values, a timeline's element values) lie in the same cells, in a tree of the cells they
// share (each branch where the groups below first differ). A look-up visits the groups whose
// every cell is near its own: differing in one value, items meet only the few groups near it.
class PasteMatches::NearCells {
 public:
  void File(const std::vector<int64_t>& cells, std::size_t place, const CSymbol& item) {
    std::unique_ptr<Node>* slot = &root_;
    std::size_t from = 0;
    for (;;) {
      if (!*slot) {
        *slot = Group(cells, place, item);
        return;
      }
      Node& node = **slot;
      std::size_t differs = from;
      while (differs < node.depth && (*node.cells)[differs] == cells[differs]) ++differs;
      if (differs < node.depth) {
        auto branch = std::make_unique<Node>();
        branch->depth = differs;
        branch->cells = node.cells;
        const int64_t theirs = (*node.cells)[differs];
        branch->children[theirs] = std::move(*slot);
        branch->children[cells[differs]] = Group(cells, place, item);
        *slot = std::move(branch);
        return;
      }
      if (node.depth == cells.size()) {
        node.entries.emplace(place, &item);
        return;
      }
      slot = &node.children[cells[node.depth]];
      from = node.depth + 1;
    }
  }

  // False once `visited`, the nodes the look-up has visited in this tree and others, passes
  // kMostVisits.
  bool Near(const std::vector<int64_t>& cells, std::vector<const Items*>& groups,
            std::size_t& visited) const {
    if (!root_) return true;
    auto near = [](int64_t a, int64_t b) { return a - kNearCells <= b && b <= a + kNearCells; };
    std::vector<std::pair<const Node*, std::size_t>> visits{{root_.get(), 0}};
    while (!visits.empty()) {
      if (++visited > kMostVisits) return false;
      const auto [node, from] = visits.back();
      visits.pop_back();
      bool close = true;
      for (std::size_t i = from; close && i < node->depth; ++i) close = near(cells[i], (*node->cells)[i]);
      if (!close) continue;
      if (node->depth == cells.size()) {
        groups.push_back(&node->entries);
        continue;
      }
      const int64_t at = cells[node->depth];
      for (auto child = node->children.lower_bound(at - kNearCells);
           child != node->children.end() && child->first <= at + kNearCells; ++child)
        visits.emplace_back(child->second.get(), node->depth + 1);
    }
    return true;
  }

 private:
  struct Node {
    std::size_t depth = 0;  // the cells before it are shared by all below; a group's is their count
    const std::vector<int64_t>* cells = nullptr;  // a group's below
    std::vector<int64_t> own;                     // a group's
    std::map<int64_t, std::unique_ptr<Node>> children;
    Items entries;  // a group's
  };
  static std::unique_ptr<Node> Group(const std::vector<int64_t>& cells, std::size_t place,
                                     const CSymbol& item) {
    auto group = std::make_unique<Node>();
    group->own = cells;
    group->depth = cells.size();
    group->cells = &group->own;
    group->entries.emplace(place, &item);
    return group;
  }
  std::unique_ptr<Node> root_;
};

namespace {
// What CDText::IsEqual compares of the text: exactly, as bytes, and within a distance (outline
// points), as cells. False when the text equals nothing.
bool DescribeText(const CDText& text, ExactBytes& exact, std::vector<int64_t>& cells) {
  exact.Add(text.textKind);
  exact.Add(std::array<int32_t, 4>{text.left, text.top, text.right, text.bottom});
  exact.Add(std::array<uint8_t, 4>{text.selectable, text.border, text.editable, text.lineMode});
  exact.Add(text.maxLength);
  exact.Add(text.variableName);
  if (text.textKind == 1) {
    exact.Add(std::array<int32_t, 9>{text.fontWeight, text.italic, text.colour, text.fontSize, text.alignment,
                                     text.indent, text.leftMargin, text.rightMargin, text.lineSpacing});
    exact.Add(text.thirdName);
    exact.Add(text.lastInteger);
  }
  for (const CCharacter* c = text.characters; c; c = c->next) {
    exact.Add(c->kind);
    exact.Add(c->character);
    exact.Add(std::array<int32_t, 6>{c->fontSize, c->runSetting, c->fontWeight, c->colour, c->advance,
                                     c->lineHeight});
    exact.Add(std::array<bool, 2>{c->flagA, c->flagB});
    exact.Add(std::array<uint8_t, 4>{c->nameSpare, c->italic, c->alignment, c->boxFlag});
    for (double value : {c->ascent, c->descent, c->lineGap, c->x, c->y}) {
      if (!exact.AddReal(value)) return false;
    }
    exact.Add(c->spare);
    exact.Add(c->letterSpacing);
    exact.Add(c->paragraph);
    exact.Add(c->spareString);
    exact.Add(c->linkUrl);
    exact.Add(c->linkTarget);
    exact.Add(c->fontName);
    exact.Add(c->cubicPoints.size());
    exact.AddAll(c->cubicFlags);
    exact.Add(c->quadraticPoints.size());
    exact.AddAll(c->quadraticFlags);
    if (!AddCells(c->cubicPoints, cells) || !AddCells(c->quadraticPoints, cells)) return false;
  }
  return true;
}
}  // namespace

std::optional<PasteMatches::TextKey> PasteMatches::KeyOfText(const CSymbol& item, const CDText& text) {
  ExactBytes exact;
  TextKey key;
  // The item, as CSymbol::IsEqual compares it.
  if (!item.units) return std::nullopt;
  exact.Add(item.units->kind);
  exact.Add(ExactFieldsOf(item));
  for (double value : MarginValuesOf(item)) {
    if (!std::isfinite(value)) return std::nullopt;  // within no distance of anything
    key.cells.push_back(CellOf(value));
  }
  if (!DescribeText(text, exact, key.cells)) return std::nullopt;
  key.exact = exact.Take();
  return key;
}

namespace {
// What the equality of two timelines compares exactly of their layers, frames and elements, and
// the cells of what it compares within a margin. False when an element can equal nothing: one
// without units, or a value that is no number.
bool Describe(const CCyObject& timeline, std::vector<int64_t>& exact, ExactBytes& texts,
              std::vector<int64_t>& cells) {
  for (const CLayer* l = timeline.layers; l; l = l->next) {
    exact.insert(exact.end(), {l->position, l->kind, l->excluded, l->guideId, l->maskId, l->nextFrameId,
                               l->frames ? (l->frames->soundRef.IsEmpty() ? 1 : 2) : 0, l->CountFrames()});
    if (l->frames && !l->frames->soundRef.IsEmpty()) {
      const CGSoundRefInf& sound = l->frames->soundRef;
      exact.insert(exact.end(), {sound.syncType, sound.loopCount, sound.effect});
    }
    for (const CFrame* f = l->frames; f; f = f->next) {
      // A keyframe's flags, tween values, label and actions, as CFrame::IsEqual compares them.
      exact.push_back(f->IsKeyframe());
      if (f->IsKeyframe()) {
        exact.push_back(f->tween);
        exact.insert(exact.end(), std::begin(f->tweenValues), std::end(f->tweenValues));
        texts.Add(f->label);
        texts.Add(f->actions);
      }
      exact.push_back(f->CountElements());
      for (const CSymbol* e = f->elements; e; e = e->next) {
        if (!e->units) return false;
        int64_t units = 0;
        for (const CSymUnit* u = e->units; u; u = u->next) ++units;
        const std::array<int64_t, 14> fields = ExactFieldsOf(*e);
        exact.insert(exact.end(), fields.begin(), fields.end());
        exact.push_back(units);
        for (const CSymUnit* u = e->units; u; u = u->next) exact.push_back(u->kind);
        for (double v : MarginValuesOf(*e)) {
          if (std::isnan(v)) return false;
          cells.push_back(CellOf(v));
        }
      }
    }
  }
  return true;
}
}  // namespace

namespace {
// What CGShape::IsEqual compares, by part: the shape's own values, each path's, each edge's.
std::array<double, 14> ValuesOf(const CGShape& s) {
  return {s.minX,
          s.minY,
          s.maxX,
          s.maxY,
          s.value3,
          s.value4,
          s.centreX,
          s.centreY,
          s.point1X,
          s.point1Y,
          s.point2X,
          s.point2Y,
          static_cast<double>(s.scale),
          static_cast<double>(s.rotation)};
}
std::array<double, 5> ValuesOf(const CGShapeRecord& r) {
  return {r.startX, r.startY, static_cast<double>(r.closed), static_cast<double>(r.flagD),
          static_cast<double>(r.ownHandles)};
}
std::array<double, 7> ValuesOf(const CGEdgeRecord& e) {
  return {static_cast<double>(e.straight),
          static_cast<double>(e.flagB),
          static_cast<double>(e.flagC),
          e.controlX,
          e.controlY,
          e.anchorX,
          e.anchorY};
}

template <std::size_t N>
int CompareValues(const std::array<double, N>& a, const std::array<double, N>& b) {
  for (std::size_t i = 0; i < N; ++i) {
    if (a[i] < b[i]) return -1;
    if (b[i] < a[i]) return 1;
  }
  return 0;
}

template <std::size_t N>
bool AnyNoNumber(const std::array<double, N>& values) {
  return std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
}

// A value that is no number makes a shape equal to nothing, not even itself.
bool EqualsNothing(const CGShape& shape) {
  if (AnyNoNumber(ValuesOf(shape))) return true;
  for (const CGShapeRecord* r = shape.records; r; r = r->next) {
    if (AnyNoNumber(ValuesOf(*r))) return true;
    for (const CGEdgeRecord* e = r->edges; e; e = e->next) {
      if (AnyNoNumber(ValuesOf(*e))) return true;
    }
  }
  return false;
}

// The values in order, each path's after the shape's and each edge's after its path's, a shorter
// list of paths or edges before a longer one it begins. 0 exactly when IsEqual holds, for shapes
// whose values are all numbers (equal zeros of either sign compare as equal).
int CompareShapes(const CGShape& a, const CGShape& b) {
  if (int c = CompareValues(ValuesOf(a), ValuesOf(b))) return c;
  const CGShapeRecord* ra = a.records;
  const CGShapeRecord* rb = b.records;
  for (; ra && rb; ra = ra->next, rb = rb->next) {
    if (int c = CompareValues(ValuesOf(*ra), ValuesOf(*rb))) return c;
    const CGEdgeRecord* ea = ra->edges;
    const CGEdgeRecord* eb = rb->edges;
    for (; ea && eb; ea = ea->next, eb = eb->next) {
      if (int c = CompareValues(ValuesOf(*ea), ValuesOf(*eb))) return c;
    }
    if (ea || eb) return ea ? 1 : -1;
  }
  if (ra || rb) return ra ? 1 : -1;
  return 0;
}
}  // namespace

bool PasteMatches::ShapeContentLess::operator()(const ShapeContent& a, const ShapeContent& b) const {
  if (int c = CompareShapes(*a.first, *b.first)) return c < 0;
  return a.second < b.second;
}

int64_t PasteMatches::StyleBytes(const CGShape& shape, const Lookups& side, bool growing,
                                 std::string& bytes) {
  // Each as the paste compares a shape's styles: present on both sides or on neither, then by
  // IsEqual; a style or picture the movie lacks may be one the run files under its id.
  ExactBytes exact;
  const CLineStyle* line = side.lineStyle(shape.lineId);
  if (!line && growing && shape.lineId > 0) return kOpenShape;
  exact.Add(line != nullptr);
  if (line) {
    if (!exact.AddReal(line->width)) return kEqualsNothing;
    exact.Add(line->colour);
  }
  const CFillStyle* fill = side.fillStyle(shape.fillId);
  if (!fill && growing && shape.fillId > 0) return kOpenShape;
  exact.Add(fill != nullptr);
  if (fill) {
    exact.Add(fill->type);
    auto addMatrix = [&exact](const std::array<float, 6>& matrix) {
      return std::all_of(matrix.begin(), matrix.end(), [&exact](float v) { return exact.AddReal(v); });
    };
    switch (fill->type) {
      case kFillSolid:
        exact.Add(fill->colour);
        break;
      case kFillLinear:
      case kFillRadial: {
        const TGradient& g = fill->gradient;
        exact.Add(std::array<uint8_t, 3>{g.mode1, g.mode2, g.count});
        for (int i = 0; i < g.UsedStops(); ++i) {
          exact.Add(g.stops[i].ratio);
          exact.Add(g.stops[i].colour);
        }
        if (!addMatrix(fill->gradientMatrix)) return kEqualsNothing;
        break;
      }
      case kFillBitmap: {
        exact.Add((fill->bitmapId > 0) - (fill->bitmapId < 0));
        if (!addMatrix(fill->bitmapMatrix)) return kEqualsNothing;
        const int32_t imageId = fill->bitmapId < 0
                                    ? static_cast<int32_t>(0u - static_cast<uint32_t>(fill->bitmapId))
                                    : fill->bitmapId;
        const CGImage* picture = side.image(imageId);
        if (!picture) return growing ? kOpenShape : kEqualsNothing;
        const int64_t pictureClass = PictureClass(*picture);
        if (pictureClass == kEqualsNothing) return kEqualsNothing;
        exact.Add(pictureClass);
        break;
      }
      default:
        break;
    }
  }
  bytes = exact.Take();
  return 0;
}

int64_t PasteMatches::ShapeClass(const CGShape& shape, const Lookups& side, bool growing) {
  if (auto known = classOfShape_.find(&shape); known != classOfShape_.end()) return known->second;
  int64_t shapeClass = kEqualsNothing;
  std::string styles;
  if (!EqualsNothing(shape)) shapeClass = StyleBytes(shape, side, growing, styles);
  if (shapeClass == 0)
    shapeClass =
        shapeClasses_.try_emplace({&shape, std::move(styles)}, static_cast<int64_t>(shapeClasses_.size()))
            .first->second;
  classOfShape_.emplace(&shape, shapeClass);
  return shapeClass;
}

int64_t PasteMatches::PictureClass(const CGImage& picture) {
  if (!picturesFiled_) {
    // The decoded pictures first: the same bitmap among them is the same pixels, one class each;
    // a picture held only as file bytes then meets a decoded one of its bytes where there is one.
    picturesFiled_ = true;
    std::vector<const CGImage*> all;
    for (const CGImage* i = movie_.images; i; i = i->next) all.push_back(i);
    all.insert(all.end(), pastedPictures_.begin(), pastedPictures_.end());
    std::stable_partition(all.begin(), all.end(), [](const CGImage* i) { return i->HoldsDecodedBitmap(); });
    for (const CGImage* i : all) FilePicture(*i);
  }
  return FilePicture(picture);
}

int64_t PasteMatches::FilePicture(const CGImage& picture) {
  if (auto known = classOfPicture_.find(&picture); known != classOfPicture_.end()) return known->second;
  int64_t pictureClass = kEqualsNothing;
  if (KeyOfImage(picture)) {
    const CGImage* same = FirstIn(pictures_, picture);
    pictureClass = same ? classOfPicture_.at(same) : pictureClasses_++;
    FileIn(pictures_, picturePlaces_++, picture);
  }
  classOfPicture_.emplace(&picture, pictureClass);
  return pictureClass;
}

int64_t PasteMatches::TextClass(const CDText& text) {
  if (auto known = classOfText_.find(&text); known != classOfText_.end()) return known->second;
  // What the equality compares within a distance (outline points) is left to it.
  ExactBytes exact;
  std::vector<int64_t> cells;
  int64_t textClass = kEqualsNothing;
  if (DescribeText(text, exact, cells))
    textClass =
        textClasses_.try_emplace(exact.Take(), static_cast<int64_t>(textClasses_.size())).first->second;
  classOfText_.emplace(&text, textClass);
  return textClass;
}

int64_t PasteMatches::TimelineClass(const CCyObject& root, const Lookups& side, const Counters* growing) {
  // Known already, or without a key of its own: one still being filled, or showing itself.
  auto known = [&](const CCyObject& timeline) -> std::optional<int64_t> {
    if (auto found = classOfTimeline_.find(&timeline); found != classOfTimeline_.end()) return found->second;
    const int64_t height = side.height(timeline);
    if (height == ShowHeights::kUnsettled) return kOpenShape;
    if (height == ShowHeights::kEndless) return kEndlessTimeline;
    return std::nullopt;
  };
  if (std::optional<int64_t> rootClass = known(root)) return *rootClass;
  struct Visit {
    const CCyObject* timeline;
    std::vector<std::pair<int32_t, int32_t>> references;
    std::size_t next = 0;
  };
  // What a timeline shows is lower than it: the work list holds no timeline twice. A timeline on
  // it is marked open, should heights say otherwise.
  std::vector<Visit> visits;
  auto enter = [&](const CCyObject& timeline) {
    classOfTimeline_[&timeline] = kOpenShape;
    visits.push_back({&timeline, TimelineReferences(timeline)});
  };
  enter(root);
  while (!visits.empty()) {
    Visit& visit = visits.back();
    if (visit.next < visit.references.size()) {
      const auto [kind, id] = visit.references[visit.next++];
      const CCyObject* shown = side.timeline(ElementKindToTimelineKind(kind), id);
      if (shown && !known(*shown)) enter(*shown);
      continue;
    }
    const CCyObject& timeline = *visit.timeline;
    visits.pop_back();
    auto key = KeyOfTimeline(0, timeline, side.height(timeline), side, growing, nullptr);
    int64_t timelineClass = kEqualsNothing;
    if (key) {
      const std::vector<int64_t>& shownClasses = std::get<6>(key->first);
      timelineClass =
          std::find(shownClasses.begin(), shownClasses.end(), kOpenShape) != shownClasses.end()
              ? kOpenShape
              : timelineClasses_
                    .try_emplace(std::move(key->first), static_cast<int64_t>(timelineClasses_.size()))
                    .first->second;
    }
    classOfTimeline_[&timeline] = timelineClass;
  }
  return classOfTimeline_.at(&root);
}

std::optional<std::pair<PasteMatches::TimelineKey, PasteMatches::Cells>> PasteMatches::KeyOfTimeline(
    int32_t elementKind, const CCyObject& timeline, int64_t height, const Lookups& side,
    const Counters* growing, const CSymbol* item) {
  std::vector<double> values{static_cast<double>(timeline.viewSet),
                             static_cast<double>(timeline.CountLayers()),
                             timeline.offsetX,
                             timeline.offsetY,
                             timeline.originX,
                             timeline.originY,
                             timeline.zoom,
                             timeline.registrationX,
                             timeline.registrationY};
  // A value that is no number equals nothing, not even itself.
  if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) return std::nullopt;
  std::vector<int64_t> exact;
  Cells cells;
  if (item) {
    // The item, as CSymbol::IsEqual compares it (its first unit's kind is the element kind).
    const std::array<int64_t, 14> fields = ExactFieldsOf(*item);
    exact.insert(exact.end(), fields.begin(), fields.end());
    for (double v : MarginValuesOf(*item)) {
      if (std::isnan(v)) return std::nullopt;
      cells.push_back(CellOf(v));
    }
  }
  // The script, then the labels and actions of the keyframes.
  ExactBytes texts;
  texts.Add(timeline.script);
  if (!Describe(timeline, exact, texts, cells)) return std::nullopt;
  // The classes of what is shown, in the order the equality compares it. A timeline still being
  // filled may show definitions by ids the run has not mapped yet: they stay open.
  std::vector<int64_t> shownClasses;
  bool open = height == ShowHeights::kUnsettled;
  // The class of what a unit of a shape, text, picture or timeline shows. A definition the side
  // lacks equals nothing, but on the movie's side under an id the run may still file (or a picture
  // it may still add) it leaves the classes open.
  auto classOf = [&](int32_t kind, int32_t id) -> int64_t {
    auto lacking = [&](int32_t counter) { return growing && id > counter ? kOpenShape : kEqualsNothing; };
    if (kind == kUnitShape) {
      const CGShape* shape = side.shape(id);
      return shape ? ShapeClass(*shape, side, growing != nullptr) : lacking(growing ? growing->shape : 0);
    }
    if (kind == kUnitText) {
      const CDText* text = side.text(id);
      return text ? TextClass(*text) : lacking(growing ? growing->text : 0);
    }
    if (kind == kUnitImage) {
      const CGImage* picture = side.image(id);
      return picture ? PictureClass(*picture) : growing ? kOpenShape : kEqualsNothing;
    }
    const CCyObject* shown = side.timeline(ElementKindToTimelineKind(kind), id);
    return shown ? TimelineClass(*shown, side, growing) : lacking(growing ? growing->timeline : 0);
  };
  for (const CLayer* l = timeline.layers; l; l = l->next) {
    for (const CFrame* f = l->frames; f; f = f->next) {
      for (const CSymbol* e = f->elements; e; e = e->next) {
        for (const CSymUnit* u = e->units; u; u = u->next) {
          if (u->kind != kUnitShape && u->kind != kUnitText && u->kind != kUnitImage &&
              !IsTimelineElementKind(u->kind))
            continue;
          if (open) {
            shownClasses.push_back(kOpenShape);
            continue;
          }
          const int64_t shownClass = classOf(u->kind, u->definitionId);
          if (shownClass == kEqualsNothing) return std::nullopt;
          open = shownClass == kOpenShape;
          shownClasses.push_back(shownClass);
        }
      }
    }
  }
  if (open) std::fill(shownClasses.begin(), shownClasses.end(), kOpenShape);
  return std::pair{TimelineKey(elementKind, timeline.kind, std::move(values), texts.Take(), height,
                               std::move(exact), std::move(shownClasses)),
                   std::move(cells)};
}

void PasteMatches::BuildItems() {
  itemsBuilt_ = true;
  for (const CSymbol* item = movie_.libraryItems; item; item = item->next) FileItem(*item);
}

void PasteMatches::FileItem(const CSymbol& item) {
  const std::size_t place = places_++;
  const int32_t kind = item.FirstKind();
  const int32_t id = item.FirstDefinitionId();
  if (kind == kUnitText) {
    if (const CDText* text = lookups_.text(id))
      FileText(item, place, *text);
    else if (id > counters_.text)
      awaited_[kind][id].emplace_back(place, &item);
    return;
  }
  if (!IsTimelineElementKind(kind)) return;
  if (const CCyObject* timeline = lookups_.timeline(ElementKindToTimelineKind(kind), id))
    FileTimeline(item, place, *timeline);
  else if (id > counters_.timeline)
    awaited_[kind][id].emplace_back(place, &item);
}

void PasteMatches::FileNear(std::unique_ptr<NearCells>& near, const Cells& cells, std::size_t place,
                            const CSymbol& item) {
  if (!near) near = std::make_unique<NearCells>();
  near->File(cells, place, item);
}

void PasteMatches::FileText(const CSymbol& item, std::size_t place, const CDText& text) {
  std::optional<TextKey> key = KeyOfText(item, text);
  if (!key) return;  // equal to nothing
  FileNear(texts_[std::move(key->exact)], key->cells, place, item);
}

void PasteMatches::FileTimeline(const CSymbol& item, std::size_t place, const CCyObject& timeline) {
  const int32_t kind = item.FirstKind();
  const int64_t height = lookups_.height(timeline);
  auto key = KeyOfTimeline(kind, timeline, height, lookups_, &counters_, &item);
  if (!key) return;
  FileNear((height == ShowHeights::kUnsettled ? unsettled_ : timelines_)[std::move(key->first)], key->second,
           place, item);
}

void PasteMatches::SettleAwaited(int32_t kind) {
  auto found = awaited_.find(kind);
  if (found == awaited_.end()) return;
  std::map<int32_t, Entries<CSymbol>>& waiting = found->second;
  const int32_t counter = kind == kUnitText ? movie_.textCounter : movie_.timelineCounter;
  while (!waiting.empty() && waiting.begin()->first <= counter) {
    const int32_t id = waiting.begin()->first;
    const Entries<CSymbol> items = std::move(waiting.begin()->second);
    waiting.erase(waiting.begin());
    if (kind == kUnitText) {
      if (const CDText* text = lookups_.text(id))
        for (const auto& [place, item] : items) FileText(*item, place, *text);
    } else if (const CCyObject* timeline = lookups_.timeline(ElementKindToTimelineKind(kind), id)) {
      for (const auto& [place, item] : items) FileTimeline(*item, place, *timeline);
    }
  }
}

const CSymbol* PasteMatches::TextItem(const CSymbol& item, const CDText& text, const Confirm& confirm) {
  if (!itemsBuilt_) BuildItems();
  SettleAwaited(kUnitText);
  const std::optional<TextKey> key = KeyOfText(item, text);
  if (!key) return nullptr;
  auto found = texts_.find(key->exact);
  if (found == texts_.end()) return nullptr;
  std::vector<const Items*> groups;
  std::size_t visits = 0;
  if (!found->second->Near(key->cells, groups, visits)) return nullptr;
  return FirstByPlace<CSymbol>(groups, confirm, kMostMisses);
}

const CSymbol* PasteMatches::TimelineItem(const CSymbol& item, int32_t elementKind, const CCyObject& timeline,
                                          int64_t height, const Lookups& pasted, const Confirm& confirm) {
  if (!itemsBuilt_) BuildItems();
  SettleAwaited(elementKind);
  // Every shape the pasted side lacks makes its timeline equal to nothing: none is left open.
  const auto key = KeyOfTimeline(elementKind, timeline, height, pasted, nullptr, &item);
  if (!key) return nullptr;
  // The items filed with their shapes open match whatever shapes the look-up has.
  TimelineKey open = key->first;
  std::fill(std::get<6>(open).begin(), std::get<6>(open).end(), kOpenShape);
  TimelineKey unsettled = open;
  std::get<4>(unsettled) = ShowHeights::kUnsettled;
  std::vector<const Items*> lists;
  std::vector<const std::unique_ptr<NearCells>*> filed{EntriesOf(timelines_, key->first),
                                                       EntriesOf(unsettled_, unsettled)};
  if (open != key->first) filed.push_back(EntriesOf(timelines_, open));
  std::size_t visits = 0;
  for (const std::unique_ptr<NearCells>* near : filed) {
    if (near && !(*near)->Near(key->second, lists, visits)) return nullptr;
  }
  return FirstByPlace<CSymbol>(lists, confirm, kMostMisses);
}

void PasteMatches::BuildTimelines() {
  timelinesBuilt_ = true;
  for (int32_t kind : kTimelineKinds) {
    if (kind == kTimelineScene) continue;  // no element shows a scene
    if (const MovieList<CCyObject>* list = movie_.TimelineList(kind)) {
      for (const CCyObject* t = *list; t; t = t->next) FileTimelineByClass(*t);
    }
  }
}

void PasteMatches::FileTimelineByClass(const CCyObject& timeline) {
  if (!timelinesFiled_.insert(&timeline).second) return;
  const std::size_t place = places_++;
  const int64_t timelineClass = TimelineClass(timeline, lookups_, &counters_);
  if (timelineClass == kEqualsNothing) return;
  (timelineClass == kOpenShape ? openTimelines_ : timelinesByClass_[timelineClass])
      .emplace_back(place, &timeline);
}

const CCyObject* PasteMatches::Timeline(const CCyObject& timeline, const Lookups& pasted,
                                        const ConfirmTimeline& confirm) {
  if (!timelinesBuilt_) BuildTimelines();
  const int64_t timelineClass = TimelineClass(timeline, pasted, nullptr);
  if (timelineClass == kEqualsNothing) return nullptr;
  return FirstByPlace<CCyObject>({EntriesOf(timelinesByClass_, timelineClass), &openTimelines_}, confirm,
                                 kMostMisses);
}

void PasteMatches::Appended(const CGSound& sound) {
  if (soundsBuilt_) FileSound(sound);
}
void PasteMatches::Appended(const CGImage& image) {
  if (imagesBuilt_) FileImage(image);
}
void PasteMatches::Appended(const CSymbol& item) {
  if (itemsBuilt_) FileItem(item);
}
void PasteMatches::Appended(const CCyObject& timeline) {
  if (timelinesBuilt_) FileTimelineByClass(timeline);
}
