/*
 * Reads a component file into the importer's records, adds copies of one part picked by the seed,
 * and writes the records back as a component file. RepeatComponentPart picks the part and a count,
 * reads the input afresh for each attempt, and hands the contents to Repeat. Repeat finds the part
 * (FindParts for the timeline parts), measures one copy by serializing it (StoredSize), and adds
 * as many copies as the room left under maxSize allows. WriteComponent then serializes the header
 * and every record list. An output that is still too large is dropped, and the next attempt uses a
 * quarter of the count.
 */
#include "fuzz/component_repeat.h"

#include <algorithm>
#include <memory>
#include <random>

#include "authoring/component.h"
#include "authoring/frame.h"
#include "authoring/image.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/sound_definition.h"
#include "authoring/symbol.h"
#include "authoring/text.h"
#include "authoring/timeline.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"
#include "shapes/model/shape.h"

namespace zentrix::fuzz {
namespace {

// Ids given to the copies: past any a small component uses.
constexpr int32_t kCopyIds = 1 << 24;

// Each list is written as its count, a 32-bit unsigned number, followed by its records, all at
// kComponentWriteVersion.
template <class T>
void WriteRecords(CArchive& ar, const std::vector<std::unique_ptr<T>>& records) {
  ar << static_cast<uint32_t>(records.size());
  for (const auto& record : records) record->Serialize(ar, kComponentWriteVersion);
}

// Serializes the header, the top item's kind, id and name, then each record list in turn: line and
// fill styles, shapes, images, sounds, texts, then every timeline section. Copies added to any of
// these lists are written along with it.
std::vector<uint8_t> WriteComponent(CGComImporter& read) {
  CMemFile file;
  CArchive ar(&file, CArchive::store, kComponentArchiveBuffer);
  read.CGComponent::Serialize(ar);  // the header
  ar << read.topKind << read.topId << read.topName;
  ComponentContents& c = read.contents;
  WriteRecords(ar, c.lines);
  WriteRecords(ar, c.fills);
  WriteRecords(ar, c.shapes);
  WriteRecords(ar, c.images);
  WriteRecords(ar, c.sounds);
  WriteRecords(ar, c.texts);
  for (const auto& section : c.timelines) WriteRecords(ar, section);
  // Close flushes what the archive still buffers into the file; detaching before it would lose the
  // tail of the output.
  ar.Close();
  return file.Detach();
}

// Every layer, keyframe element and unit of the timelines read.
struct Parts {
  std::vector<CLayer*> layers;
  std::vector<CFrame*> framesWithElements;
  std::vector<CSymbol*> elementsWithUnits;
};

// A frame is kept only if it has an element, and an element only if it has a unit, so the picks in
// Repeat never land on an empty list.
Parts FindParts(ComponentContents& c) {
  Parts parts;
  for (auto& section : c.timelines)
    for (auto& timeline : section)
      for (CLayer* layer = timeline->layers; layer; layer = layer->next) {
        parts.layers.push_back(layer);
        for (CFrame* frame = layer->frames; frame; frame = frame->next) {
          if (frame->elements) parts.framesWithElements.push_back(frame);
          for (CSymbol* e = frame->elements; e; e = e->next)
            if (e->units) parts.elementsWithUnits.push_back(e);
        }
      }
  return parts;
}

// The bytes one record takes in the file: the copies are counted by what the file has room for
// before any is made, so that a large layer repeated makes no more than the file can hold.
template <class T>
std::size_t StoredSize(T& record) {
  CMemFile file;
  CArchive ar(&file, CArchive::store, kComponentArchiveBuffer);
  record.Serialize(ar, kComponentWriteVersion);
  ar.Close();
  // At least 1, so that dividing room by it in Repeat never divides by zero.
  return std::max<std::size_t>(file.GetLength(), 1);
}

// Adds copies of one part chosen by rng, as many as count and room (bytes) allow; the copies
// added, 0 when there is no such part.
std::size_t Repeat(ComponentContents& c, const std::string& part, std::size_t count, std::size_t room,
                   std::mt19937& rng) {
  // The copies allowed are the smaller of count and the number of whole serialized copies that fit
  // in room. For example, room 10,000 bytes, a 300-byte record and count 100 give min(100, 33) =
  // 33.
  auto fit = [&](auto& record) { return std::min(count, room / StoredSize(record)); };
  if (part == "line style") {
    if (c.lines.empty()) return 0;
    CLineStyle& style = *c.lines[rng() % c.lines.size()];
    count = fit(style);
    for (std::size_t i = 0; i < count; ++i) {
      c.lines.emplace_back(style.Clone());
      // Copies get the ids kCopyIds, kCopyIds + 1, and so on, so they differ from each other and
      // from the ids a small component uses.
      c.lines.back()->id = kCopyIds + static_cast<int32_t>(i);
    }
    return count;
  }
  if (part == "fill style") {
    if (c.fills.empty()) return 0;
    CFillStyle& style = *c.fills[rng() % c.fills.size()];
    count = fit(style);
    for (std::size_t i = 0; i < count; ++i) {
      c.fills.emplace_back(style.Clone());
      c.fills.back()->id = kCopyIds + static_cast<int32_t>(i);
    }
    return count;
  }
  Parts parts = FindParts(c);
  if (part == "layer") {
    if (parts.layers.empty()) return 0;
    CLayer* layer = parts.layers[rng() % parts.layers.size()];
    // Each copy is linked in right after the original, so all the copies sit together behind it in
    // the layer list.
    count = fit(*layer);
    for (std::size_t i = 0; i < count; ++i) {
      CLayer* copy = layer->Clone();
      copy->id = kCopyIds + static_cast<int32_t>(i);
      copy->next = layer->next;
      layer->next = copy;
    }
    return count;
  }
  if (part == "element") {
    if (parts.framesWithElements.empty()) return 0;
    CFrame* frame = parts.framesWithElements[rng() % parts.framesWithElements.size()];
    CSymbol* element = frame->elements;
    // Steps 0 to 3 elements along the frame's list, stopping at its last element when the list is
    // shorter.
    for (std::size_t skip = rng() % 4; skip && element->next; --skip) element = element->next;
    count = fit(*element);
    for (std::size_t i = 0; i < count; ++i) {
      CSymbol* copy = element->Clone();
      copy->id = kCopyIds + static_cast<int32_t>(i);
      // Copies are pushed onto the front of the frame's element list.
      copy->next = frame->elements;
      frame->elements = copy;
    }
    return count;
  }
  if (part == "unit") {
    if (parts.elementsWithUnits.empty()) return 0;
    CSymbol* element = parts.elementsWithUnits[rng() % parts.elementsWithUnits.size()];
    CSymUnit* unit = element->units;
    for (std::size_t skip = rng() % 4; skip && unit->next; --skip) unit = unit->next;
    count = fit(*unit);
    // Copies are appended after the element's last unit and are given no new id here.
    CSymUnit* tail = element->units;
    while (tail->next) tail = tail->next;
    for (std::size_t i = 0; i < count; ++i) {
      tail->next = unit->Clone();
      tail = tail->next;
    }
    return count;
  }
  return 0;
}

}  // namespace

std::optional<std::vector<uint8_t>> RepeatComponentPart(const uint8_t* data, std::size_t size,
                                                        std::size_t maxSize, uint32_t seed,
                                                        ComponentRepeat* what) {
  static const char* const kParts[] = {"element", "unit", "layer", "line style", "fill style"};
  std::mt19937 rng(seed);
  // The same seed always picks the same part; rng then goes on to pick the count.
  const std::string part = kParts[rng() % std::size(kParts)];
  // Counts from 1 to about 65,000, each power of two as likely as the next.
  std::size_t count = (std::size_t{1} << (rng() % 16)) + rng() % 16;
  // Each failed attempt divides count by 4, and the loop ends once it reaches 0 or after six
  // attempts. A count of 1,000 is tried as 1,000, 250, 62, 15 and 3.
  for (int attempt = 0; attempt < 6 && count > 0; ++attempt, count /= 4) {
    try {
      // The input is read again for each attempt, because the last attempt's copies are still in
      // the records it changed.
      CGComImporter read(nullptr);
      CMemFile file(data, static_cast<UINT>(size));
      CArchive ar(&file, CArchive::load, kComponentArchiveBuffer);
      read.ReadComponentBody(ar);
      ar.Close();
      // A second generator from the same seed, so every attempt picks the same record to copy and
      // only the count differs.
      std::mt19937 pick(seed);
      // The bytes the output may grow by. When the input already fills maxSize this is 0, fit
      // allows no copies, and the call answers nullopt.
      const std::size_t room = maxSize > size ? maxSize - size : 0;
      const std::size_t added = Repeat(read.contents, part, count, room, pick);
      // Either there is no part of the chosen kind, or not even one copy fits in room.
      if (added == 0) return std::nullopt;
      std::vector<uint8_t> out = WriteComponent(read);
      // The list counts and other overhead are not part of room, so the written file can still be
      // too big; the next attempt uses fewer copies.
      if (out.size() > maxSize) continue;
      if (what) *what = {part, added};
      return out;
    } catch (CException* e) {
      e->Delete();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace zentrix::fuzz
