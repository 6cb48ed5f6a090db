#pragma once
// Line styles and the per-movie line style list.
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "shapes/model/cg_object.h"
#include "shapes/model/colour.h"
#include "shapes/model/style_ids.h"

class CLineStyle : public CGObject {
 public:
  CLineStyle() = default;
  CLineStyle(const CLineStyle&) = delete;
  CLineStyle& operator=(const CLineStyle&) = delete;

  // A new unlinked style with the same id, width and colour.
  CLineStyle* Clone() const;
  // Copies id, width and colour; other.next becomes null.
  void CopyTo(CLineStyle& other) const;
  // Width (exact) and colour equal; ids are not compared.
  bool IsEqual(const CLineStyle& other) const { return width == other.width && colour == other.colour; }

  // id i32, width f32, colour u32: 12 bytes.
  void Serialize(CArchive& ar, int version) override;

  int32_t id = 0;
  float width = 1.0f;
  uint32_t colour = kOpaqueBlack;
  CLineStyle* next = nullptr;
};

// A singly linked list of line styles keyed by id. New styles go in at the head. A style once
// added stays until the list is destroyed or reloaded.
class CLineStyleArray : public CGObject {
 public:
  // One style: id 1, width 1.0, opaque blue; lastId 1.
  CLineStyleArray();
  ~CLineStyleArray() override;
  CLineStyleArray(const CLineStyleArray&) = delete;
  CLineStyleArray& operator=(const CLineStyleArray&) = delete;

  // The first style with that id, or null.
  CLineStyle* Find(int32_t id) const;
  // A new style at the head under the first free id. When no id is free: a message box, nothing
  // added, result 1.
  int32_t Add(float width, uint32_t rgb, uint8_t alpha);
  int32_t AddCopy(const CLineStyle& style);
  // The id of the first style of the same width in quarter pixels and the same colour, else Add.
  // Sets lastId to the result.
  int32_t FindOrAdd(float width, uint32_t rgb, uint8_t alpha);
  // The same for a given style; null gives 0 and leaves lastId alone.
  int32_t FindOrAddCopy(const CLineStyle* style);
  // FindOrAddCopy of each style in turn, in one pass over the list: the ids in the same order.
  std::vector<int32_t> FindOrAddCopies(const std::vector<const CLineStyle*>& styles);
  int32_t GetLastId() const { return lastId; }
  // Does nothing: styles stay once added.
  void Remove(int32_t id);

  // count i32, then the styles in list order. Loading replaces the whole list.
  void Serialize(CArchive& ar, int version) override;

  // Deep copy of another list, styles in the same order.
  void CopyFrom(const CLineStyleArray& other);
  // Number of styles in the list.
  int Count() const;
  // The largest id Add may give; lowered only by tests of the exhaustion path.
  void SetIdLimitForTesting(int32_t limit) { idLimit_ = limit; }

  // FindOrAddCopy of one style after another while nothing else changes the list (a paste): the
  // first style of each width and colour and the free ids are found once, so that a run of many
  // walks the list once. The same ids, list and lastId as the calls one by one.
  class Copies {
   public:
    // adds: how many styles the run may add at most.
    Copies(CLineStyleArray& list, std::size_t adds);
    int32_t FindOrAddCopy(const CLineStyle* style);
    // The style the last call added, null when it added none.
    CLineStyle* Added() const { return added_; }

   private:
    CLineStyleArray& list_;
    // The first style of the list for each (quarter width, colour). Ordered by the key itself: the
    // file chooses the widths and colours, so no hash of them bounds a look-up.
    std::map<std::pair<int64_t, uint32_t>, int32_t> first_;
    FreeStyleIds free_;
    CLineStyle* added_ = nullptr;
  };

  CLineStyle* head = nullptr;
  int32_t lastId = 1;

 private:
  void Clear();
  int32_t Insert(CLineStyle* style);
  const CLineStyle* FindMatch(float width, uint32_t colour) const;

  int32_t idLimit_;
};
