/*
 * Keeps a movie's fill styles in a singly linked list owned through head, numbering new fills with
 * the first free id and appending them at the tail. Add numbers one fill, while AddAll and Copies
 * number a run in one walk of the list. FindOrAdd and FindOrAddCopy search by value through
 * FindMatch before adding and leave their result in lastId. FillGradientRamp builds a colour table
 * from a fill's stops.
 */
#include "shapes/model/fill_style.h"

#include <algorithm>
#include <cstdlib>

#include "shapes/model/linked_chain.h"
#include "shapes/model/shape_library.h"
#include "shapes/model/style_ids.h"

CFillStyle* CFillStyle::Clone() const {
  auto* copy = new CFillStyle;
  CopyTo(*copy);
  return copy;
}

void CFillStyle::CopyTo(CFillStyle& other) const {
  if (&other == this) {
    other.next = nullptr;
    return;
  }
  other.id = id;
  other.type = type;
  other.colour = colour;
  other.gradientMatrix = gradientMatrix;
  other.gradient.Assign(gradient);
  other.bitmapId = bitmapId;
  other.bitmapMatrix = bitmapMatrix;
  other.next = nullptr;
}

bool CFillStyle::IsEqual(const CFillStyle& other) const {
  if (type != other.type) return false;
  switch (type) {
    case kFillSolid:
      return colour == other.colour;
    case kFillLinear:
    case kFillRadial:
      return gradient.IsEqual(other.gradient) && gradientMatrix == other.gradientMatrix;
    case kFillBitmap: {
      // Which image a bitmap fill shows is not compared, only whether both are clipped, both tiled
      // or both unset: ids 3 and 7 are equal with equal matrices, 3 and -3 never are.
      bool bothZero = bitmapId == 0 && other.bitmapId == 0;
      bool sameSign = (bitmapId > 0 && other.bitmapId > 0) || (bitmapId < 0 && other.bitmapId < 0);
      return (bothZero || sameSign) && bitmapMatrix == other.bitmapMatrix;
    }
    default:
      return true;
  }
}

bool CFillStyle::IsBitmapOf(int32_t imageId) const {
  // Widening before llabs keeps the absolute value of the lowest int32 from overflowing; bitmapId
  // -7 and 7 both match imageId 7.
  return type == kFillBitmap && std::llabs(static_cast<long long>(bitmapId)) == imageId;
}

namespace {
uint32_t ColourByte(uint32_t colour, int shift) {
  return (colour >> shift) & 0xFF;
}

// Stop position on a ramp of n entries; ratios are taken within 0..255 so positions stay inside.
int RampPosition(int32_t ratio, int n) {
  // With n = 100, ratio 128 gives 99 * 128 / 255 = 49, and ratio 300 is first clamped to 255 and
  // gives 99, the last entry; the 64-bit product guards large n.
  int32_t r = std::clamp<int32_t>(ratio, 0, 255);
  return static_cast<int>(static_cast<int64_t>(n - 1) * r / 255);
}
}  // namespace

void InterpolateColorRun(uint32_t* ramp, int first, int last) {
  // Ends one apart or less have no entry between them; the two end entries themselves are never
  // written here.
  if (last - first < 2) return;
  uint32_t from = ramp[first];
  uint32_t to = ramp[last];
  double span = last - first;
  uint32_t bytes[4][2];
  for (int k = 0; k < 4; ++k) {
    bytes[k][0] = ColourByte(from, k * 8);
    bytes[k][1] = ColourByte(to, k * 8);
  }
  double acc[4];
  double step[4];
  for (int k = 0; k < 4; ++k) {
    acc[k] = bytes[k][0];
    step[k] = (static_cast<double>(bytes[k][1]) - static_cast<double>(bytes[k][0])) / span;
  }
  // From 0 to 10 over entries 0..4 the step is 2.5, so entries 1..3 get 2, 5 and 7; the opacity
  // byte is interpolated like the colours.
  for (int i = first + 1; i < last; ++i) {
    uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      acc[k] += step[k];
      value |= (static_cast<uint32_t>(static_cast<int>(acc[k])) & 0xFF) << (k * 8);
    }
    ramp[i] = value;
  }
}

// A gradient without stops in use leaves the ramp transparent black.
void CFillStyle::FillGradientRamp(uint32_t* ramp, int n) const {
  if (!ramp || n <= 0) return;
  std::fill(ramp, ramp + n, 0u);
  int used = gradient.UsedStops();
  if (used == 0) return;
  const auto& stops = gradient.stops;
  if (stops[0].ratio != 0) {
    // Entries before the first stop take its colour: a first ratio of 64 on 256 entries fills
    // entries 0..63.
    int end = RampPosition(stops[0].ratio, n);
    std::fill(ramp, ramp + end, stops[0].colour);
  }
  for (int i = 0; i + 1 < used; ++i) {
    int a = RampPosition(stops[i].ratio, n);
    int b = std::min(RampPosition(stops[i + 1].ratio, n), n - 1);
    // Both ends of each pair are written before the run between them is interpolated; a later stop
    // at or before the earlier one sets only the two ends.
    ramp[a] = stops[i].colour;
    ramp[b] = stops[i + 1].colour;
    if (b > a) InterpolateColorRun(ramp, a, b);
  }
  const TGradientRecord& last = stops[used - 1];
  if (last.ratio != 255) {
    // Entries from the last stop's position to the end take its colour, so the ramp ends on it
    // even when its ratio is below 255.
    std::fill(ramp + RampPosition(last.ratio, n), ramp + n, last.colour);
  }
}

CFillStyleArray::CFillStyleArray() : idLimit_(kMaxStyleId) {
  head = new CFillStyle;
  head->id = 1;
  head->type = kFillSolid;
  head->colour = kOpaqueBlue;
  lastId = 1;
}

CFillStyleArray::~CFillStyleArray() {
  Clear();
}

void CFillStyleArray::Clear() {
  DeleteChain(head);
}

void CFillStyleArray::Append(CFillStyle* fill) {
  fill->next = nullptr;
  CFillStyle** tail = &head;
  while (*tail) tail = &(*tail)->next;
  *tail = fill;
}

CFillStyle* CFillStyleArray::Find(int32_t id) const {
  for (CFillStyle* f = head; f; f = f->next) {
    if (f->id == id) return f;
  }
  return nullptr;
}

int32_t CFillStyleArray::Add(CFillStyle* fill) {
  if (!fill) return -1;
  // An empty list gives id 1 without consulting the free ids; FirstFreeStyleId answering 0 means
  // no id is left.
  int32_t id = head ? FirstFreeStyleId(CollectStyleIds(head), idLimit_) : 1;
  if (id == 0) {
    delete fill;
    ReportTooManyFillStyles();
    return 1;
  }
  fill->id = id;
  Append(fill);
  return id;
}

std::vector<int32_t> CFillStyleArray::AddAll(std::vector<std::unique_ptr<CFillStyle>> fills,
                                             std::vector<CFillStyle*>* kept) {
  // The free ids and the tail are found once for the whole run; each Take hands out the next free
  // id, or 0 when none is left.
  FreeStyleIds free(CollectStyleIds(head), fills.size(), idLimit_);
  CFillStyle** tail = &head;
  while (*tail) tail = &(*tail)->next;
  std::vector<int32_t> ids;
  ids.reserve(fills.size());
  for (auto& fill : fills) {
    if (kept) kept->push_back(nullptr);
    if (!fill) {
      ids.push_back(-1);
      continue;
    }
    const int32_t id = free.Take();
    if (id == 0) {
      fill.reset();
      ReportTooManyFillStyles();
      ids.push_back(1);
      continue;
    }
    if (kept) kept->back() = fill.get();
    fill->id = id;
    fill->next = nullptr;
    *tail = fill.release();
    tail = &(*tail)->next;
    ids.push_back(id);
  }
  return ids;
}

int32_t CFillStyleArray::AddSolid(uint32_t rgb, uint8_t alpha) {
  auto* fill = new CFillStyle;
  fill->type = kFillSolid;
  fill->colour = MakeStyleColour(rgb, alpha);
  return Add(fill);
}

int32_t CFillStyleArray::AddSolidCopy(const CFillStyle& source) {
  return Add(NewSolidCopy(source));
}

CFillStyle* CFillStyleArray::NewSolidCopy(const CFillStyle& source) {
  // Only the source's colour is taken; its type, gradient and bitmap fields are not.
  auto* fill = new CFillStyle;
  fill->type = kFillSolid;
  fill->colour = source.colour;
  return fill;
}

CFillStyle* CFillStyleArray::NewCopy(const CFillStyle& source) {
  switch (source.type) {
    case kFillSolid:
      return NewSolidCopy(source);
    case kFillLinear:
    case kFillRadial:
      // A gradient copy takes the used stops but not the source's colour or gradient matrix;
      // NewGradient sets the colour to 0x64FFFFFF.
      return NewGradient(source.type, source.gradient.UsedStops(), source.gradient.stops.data());
    default:
      return nullptr;
  }
}

int32_t CFillStyleArray::AddBitmap(int32_t bitmapId) {
  auto* fill = new CFillStyle;
  fill->type = kFillBitmap;
  fill->bitmapId = bitmapId;
  return Add(fill);
}

int32_t CFillStyleArray::AddLinear(int count, const TGradientRecord* stops) {
  return AddGradient(kFillLinear, count, stops);
}

int32_t CFillStyleArray::AddRadial(int count, const TGradientRecord* stops) {
  return AddGradient(kFillRadial, count, stops);
}

// The stop array has fifteen slots: callers may hold more stops (the drawing settings keep 32),
// so only the first fifteen are taken and the count says so.
int32_t CFillStyleArray::AddGradient(int32_t type, int count, const TGradientRecord* stops) {
  return Add(NewGradient(type, count, stops));
}

CFillStyle* CFillStyleArray::NewGradient(int32_t type, int count, const TGradientRecord* stops) {
  auto* fill = new CFillStyle;
  fill->type = type;
  fill->colour = 0x64FFFFFF;
  // A count of 20 keeps the first fifteen stops and -3 keeps none; null stops also keep none.
  int used = std::clamp(count, 0, kGradientStopSlots);
  if (!stops) used = 0;
  for (int i = 0; i < used; ++i) fill->gradient.stops[i] = stops[i];
  fill->gradient.count = static_cast<uint8_t>(used);
  return fill;
}

int32_t CFillStyleArray::AddBitmapOfImage(std::unique_ptr<CGImage> image) {
  CShapeLibrary* library = CurrentShapeLibrary();
  // The checks come before release, so a refused image is still owned by the unique_ptr and
  // destroyed with it.
  if (!library || !image) return 0;
  int32_t imageId = library->AddImage(image.release());
  return AddBitmap(imageId);
}

CFillStyle* CFillStyleArray::FindMatch(int32_t type, uint32_t colour, int count, const TGradientRecord* stops,
                                       int32_t bitmapId) const {
  // A gradient fill keeps at most fifteen stops (AddGradient): more are matched as the fill that
  // adding them would make.
  count = std::clamp(count, 0, kGradientStopSlots);
  // The first fill in list order that matches wins: solids match on the whole colour including
  // opacity, gradients on stop count and stops only, not matrices, and bitmaps on the exact signed
  // id.
  for (CFillStyle* f = head; f; f = f->next) {
    if (f->type != type) continue;
    switch (type) {
      case kFillSolid:
        if (f->colour == colour) return f;
        break;
      case kFillLinear:
      case kFillRadial: {
        if (f->gradient.count != count) break;
        bool same = true;
        for (int i = 0; i < count && same; ++i) same = f->gradient.stops[i].IsEqual(stops[i]);
        if (same) return f;
        break;
      }
      case kFillBitmap:
        if (f->bitmapId == bitmapId) return f;
        break;
      default:
        break;
    }
  }
  return nullptr;
}

int32_t CFillStyleArray::FindOrAdd(int32_t type, uint32_t rgb, uint8_t alpha, int count,
                                   const TGradientRecord* stops, int32_t bitmapId) {
  // A none fill gives 0 and leaves lastId as it was.
  if (type == kFillNone) return 0;
  // lastId is cleared first, so a type that neither matches nor is added leaves it at 0.
  lastId = 0;
  if (!stops) count = 0;
  // The colour is built as AddSolid would store it, so a solid added earlier with the same rgb and
  // alpha is found.
  if (CFillStyle* match = FindMatch(type, MakeStyleColour(rgb, alpha), count, stops, bitmapId)) {
    lastId = match->id;
    return lastId;
  }
  int32_t id = 0;
  switch (type) {
    case kFillSolid:
      id = AddSolid(rgb, alpha);
      break;
    case kFillLinear:
      id = AddLinear(count, stops);
      break;
    case kFillRadial:
      id = AddRadial(count, stops);
      break;
    case kFillBitmap:
      id = AddBitmap(bitmapId);
      break;
    default:
      break;
  }
  lastId = id;
  return id;
}

int32_t CFillStyleArray::FindOrAddCopy(const CFillStyle* fill, const CGImage* image) {
  if (!fill) return 0;
  lastId = 0;
  const TGradientRecord* stops = fill->gradient.stops.data();
  if (fill->type == kFillBitmap) {
    CShapeLibrary* library = CurrentShapeLibrary();
    // Bitmap fills are matched only through the image and the current movie; without either, no
    // fill is searched and none is added below.
    for (CFillStyle* f = head; f && library && image; f = f->next) {
      if (f->type != kFillBitmap) continue;
      if (library->BitmapFillShowsSameBitmap(f->bitmapId, *image)) {
        lastId = f->id;
        return lastId;
      }
    }
  } else if (CFillStyle* match = FindMatch(fill->type, fill->colour, fill->gradient.count, stops, 0)) {
    lastId = match->id;
    return lastId;
  }
  int32_t id = 0;
  if (fill->type == kFillBitmap) {
    // A copy of the image joins the current movie with a bitmap fill of it; without a current
    // movie nothing is added.
    CShapeLibrary* library = CurrentShapeLibrary();
    const int32_t imageId = library && image ? library->AddImageCopy(*image) : 0;
    // An image copy that the movie gives id 0 yields no fill and a result of 0.
    id = imageId ? AddBitmap(imageId) : 0;
  } else if (CFillStyle* copy = NewCopy(*fill)) {
    id = Add(copy);
  }
  lastId = id;
  return id;
}

CFillStyleArray::Copies::Copies(CFillStyleArray& list, std::size_t adds)
    : list_(list), free_(CollectStyleIds(list.head), adds, list.idLimit_), tail_(&list.head) {
  // first_ maps each value to its earliest fill, because emplace keeps the entry already there,
  // just as FindMatch returns the first match in list order.
  for (const CFillStyle* f = list.head; f; f = f->next) {
    if (auto key = KeyOfListed(*f)) first_.emplace(std::move(*key), f->id);
  }
  while (*tail_) tail_ = &(*tail_)->next;
}

std::optional<CFillStyleArray::Copies::Key> CFillStyleArray::Copies::KeyOfListed(const CFillStyle& fill) {
  // A gradient holding more stops than the slots never matches: a match is sought with at most
  // that many.
  if (fill.type != kFillSolid && fill.gradient.count > kGradientStopSlots) return std::nullopt;
  return KeyOf(fill.type, fill.colour, fill.gradient.count, fill.gradient.stops.data());
}

std::optional<CFillStyleArray::Copies::Key> CFillStyleArray::Copies::KeyOf(int32_t type, uint32_t colour,
                                                                           int count,
                                                                           const TGradientRecord* stops) {
  // A solid key ignores stops and a gradient key stores 0 for the colour; the stop vector's length
  // carries the clamped count, so gradients of different counts never share a key.
  switch (type) {
    case kFillSolid:
      return Key(type, colour, {});
    case kFillLinear:
    case kFillRadial: {
      std::vector<std::pair<int32_t, uint32_t>> values;
      for (int i = 0; i < std::clamp(count, 0, kGradientStopSlots); ++i)
        values.emplace_back(stops[i].ratio, stops[i].colour);
      return Key(type, 0, std::move(values));
    }
    default:
      return std::nullopt;
  }
}

int32_t CFillStyleArray::Copies::Link(CFillStyle* fill) {
  const int32_t id = free_.Take();
  // As in the list's Add: with no id left, the fill is deleted, the message shown and 1 returned,
  // and added_ stays null.
  if (id == 0) {
    delete fill;
    ReportTooManyFillStyles();
    return 1;
  }
  fill->id = id;
  fill->next = nullptr;
  *tail_ = fill;
  tail_ = &fill->next;
  added_ = fill;
  return id;
}

int32_t CFillStyleArray::Copies::Add(CFillStyle* fill) {
  added_ = nullptr;
  if (!fill) return -1;
  const int32_t id = Link(fill);
  // A fill of a value no fill had becomes the first of it.
  if (added_) {
    if (auto key = KeyOfListed(*fill)) first_.emplace(std::move(*key), id);
  }
  return id;
}

int32_t CFillStyleArray::Copies::FindOrAddCopy(const CFillStyle* fill) {
  added_ = nullptr;
  if (!fill) return 0;
  list_.lastId = 0;
  int32_t id = 0;
  const std::optional<Key> key =
      KeyOf(fill->type, fill->colour, fill->gradient.count, fill->gradient.stops.data());
  // A found value gives its earliest fill's id; a bitmap fill has no key and is not copied, giving
  // 0 as list.FindOrAddCopy does without an image.
  if (auto found = key ? first_.find(*key) : first_.end(); found != first_.end())
    id = found->second;
  else if (CFillStyle* copy = fill->type == kFillBitmap ? nullptr : NewCopy(*fill))
    id = Add(copy);
  list_.lastId = id;
  return id;
}

void CFillStyleArray::Remove(int32_t) {}

void CFillStyleArray::CopyFrom(const CFillStyleArray& other) {
  if (&other == this) return;
  Clear();
  CFillStyle** tail = &head;
  // Clones keep the source ids and order; idLimit_ stays this list's own.
  for (const CFillStyle* f = other.head; f; f = f->next) {
    *tail = f->Clone();
    tail = &(*tail)->next;
  }
  lastId = other.lastId;
}

int CFillStyleArray::Count() const {
  int n = 0;
  for (const CFillStyle* f = head; f; f = f->next) ++n;
  return n;
}
