/*
 * Keeps a movie's line styles as a linked list that CLineStyleArray owns, and hands out ids
 * through the style_ids helpers. Add and AddCopy build a style and pass it to Insert, which gives
 * it the lowest free id and links it at the head. FindOrAdd and FindOrAddCopy first look from the
 * head for a style with the same quarter-pixel width and colour. Copies does the same for a run of
 * styles, building its key map and free ids once, and keeps lastId in step as the single calls do.
 * The constructor seeds one style with id 1.
 */
#include "shapes/model/line_style.h"

#include "shapes/model/linked_chain.h"
#include "shapes/model/style_ids.h"

#include <cstdint>
#include <map>
#include <utility>

CLineStyle* CLineStyle::Clone() const {
  auto* copy = new CLineStyle;
  CopyTo(*copy);
  return copy;
}

void CLineStyle::CopyTo(CLineStyle& other) const {
  other.id = id;
  other.width = width;
  other.colour = colour;
  other.next = nullptr;
}

CLineStyleArray::CLineStyleArray() : idLimit_(kMaxStyleId) {
  head = new CLineStyle;
  head->id = 1;
  head->width = 1.0f;
  head->colour = kOpaqueBlue;
  lastId = 1;
}

CLineStyleArray::~CLineStyleArray() {
  Clear();
}

void CLineStyleArray::Clear() {
  DeleteChain(head);
}

CLineStyle* CLineStyleArray::Find(int32_t id) const {
  for (CLineStyle* s = head; s; s = s->next) {
    if (s->id == id) return s;
  }
  return nullptr;
}

int32_t CLineStyleArray::Insert(CLineStyle* style) {
  // With ids 1, 2 and 4 in use the first free id is 3. An empty list takes 1 without checking
  // idLimit_. A result of 0 means every id up to idLimit_ is taken.
  int32_t id = head ? FirstFreeStyleId(CollectStyleIds(head), idLimit_) : 1;
  if (id == 0) {
    // The style is freed here, so a caller must not use the pointer after passing it to Insert.
    delete style;
    ReportTooManyLineStyles();
    return 1;
  }
  style->id = id;
  style->next = head;
  head = style;
  return id;
}

int32_t CLineStyleArray::Add(float width, uint32_t rgb, uint8_t alpha) {
  auto* style = new CLineStyle;
  style->width = width;
  style->colour = MakeStyleColour(rgb, alpha);
  return Insert(style);
}

int32_t CLineStyleArray::AddCopy(const CLineStyle& source) {
  auto* style = new CLineStyle;
  style->width = source.width;
  style->colour = source.colour;
  return Insert(style);
}

namespace {
// Widths compare in quarter pixels, truncated toward zero. Values outside the int range (and NaN)
// compare by their clamped quarter count so the conversion stays defined.
int64_t QuarterUnits(float width) {
  // Widening to double keeps the multiply out of float overflow. For example, 1.25 and 1.49 give
  // 5.0 and 5.96, which both truncate to 5 and so match.
  double q = static_cast<double>(width) * 4.0;
  // NaN fails q == q, so every NaN width gets the same key and NaN widths match each other.
  if (!(q == q)) return INT64_MIN;
  if (q >= 9.0e18) return INT64_MAX;
  if (q <= -9.0e18) return INT64_MIN + 1;
  return static_cast<int64_t>(q);
}
}  // namespace

const CLineStyle* CLineStyleArray::FindMatch(float width, uint32_t colour) const {
  int64_t quarters = QuarterUnits(width);
  for (const CLineStyle* s = head; s; s = s->next) {
    if (QuarterUnits(s->width) == quarters && s->colour == colour) return s;
  }
  return nullptr;
}

int32_t CLineStyleArray::FindOrAdd(float width, uint32_t rgb, uint8_t alpha) {
  // lastId stays 0 while the lookup and any Add run, and takes the id only once it is known.
  lastId = 0;
  const CLineStyle* match = FindMatch(width, MakeStyleColour(rgb, alpha));
  int32_t id = match ? match->id : Add(width, rgb, alpha);
  lastId = id;
  return id;
}

int32_t CLineStyleArray::FindOrAddCopy(const CLineStyle* style) {
  if (!style) return 0;
  lastId = 0;
  const CLineStyle* match = FindMatch(style->width, style->colour);
  int32_t id = match ? match->id : AddCopy(*style);
  lastId = id;
  return id;
}

CLineStyleArray::Copies::Copies(CLineStyleArray& list, std::size_t adds)
    : list_(list), free_(CollectStyleIds(list.head), adds, list.idLimit_) {
  // The walk starts at the head, and emplace keeps the first entry per key, so first_ names the
  // same style FindMatch would return.
  for (const CLineStyle* s = list.head; s; s = s->next)
    first_.emplace(std::make_pair(QuarterUnits(s->width), s->colour), s->id);
}

int32_t CLineStyleArray::Copies::FindOrAddCopy(const CLineStyle* style) {
  added_ = nullptr;
  if (!style) return 0;
  // A style added goes to the head, but only when no style had its key, so it becomes the first
  // of that key.
  const auto key = std::make_pair(QuarterUnits(style->width), style->colour);
  int32_t id = 0;
  if (auto found = first_.find(key); found != first_.end()) {
    id = found->second;
  } else if (const int32_t fresh = free_.Take()) {
    auto* copy = new CLineStyle;
    copy->width = style->width;
    copy->colour = style->colour;
    copy->id = fresh;
    copy->next = list_.head;
    list_.head = copy;
    // Recording the new key makes later styles of the run with the same width and colour reuse
    // this id.
    first_.emplace(key, fresh);
    added_ = copy;
    id = fresh;
  } else {
    ReportTooManyLineStyles();
    id = 1;
  }
  list_.lastId = id;
  return id;
}

std::vector<int32_t> CLineStyleArray::FindOrAddCopies(const std::vector<const CLineStyle*>& styles) {
  Copies copies(*this, styles.size());
  std::vector<int32_t> ids;
  ids.reserve(styles.size());
  for (const CLineStyle* style : styles) ids.push_back(copies.FindOrAddCopy(style));
  return ids;
}

void CLineStyleArray::Remove(int32_t) {}

void CLineStyleArray::CopyFrom(const CLineStyleArray& other) {
  if (&other == this) return;
  Clear();
  // tail always points at the link to fill next, so the clones keep the source order.
  CLineStyle** tail = &head;
  for (const CLineStyle* s = other.head; s; s = s->next) {
    *tail = s->Clone();
    tail = &(*tail)->next;
  }
  lastId = other.lastId;
}

int CLineStyleArray::Count() const {
  int n = 0;
  for (const CLineStyle* s = head; s; s = s->next) ++n;
  return n;
}
