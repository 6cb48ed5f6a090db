#pragma once
// Fill styles and the per-movie fill style list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "shapes/model/cg_object.h"
#include "shapes/model/colour.h"
#include "shapes/model/gradient.h"
#include "shapes/model/style_ids.h"

class CGImage;

// Fill types.
constexpr int32_t kFillNone = 0;
constexpr int32_t kFillSolid = 1;
constexpr int32_t kFillLinear = 2;
constexpr int32_t kFillRadial = 3;
constexpr int32_t kFillBitmap = 4;

class CFillStyle : public CGObject {
 public:
  CFillStyle() = default;
  CFillStyle(const CFillStyle&) = delete;
  CFillStyle& operator=(const CFillStyle&) = delete;

  // A new unlinked fill with every field, the gradient and both matrices.
  CFillStyle* Clone() const;
  // Copy every field, the whole gradient and both matrices into other; other.next = null.
  void CopyTo(CFillStyle& other) const;
  void Assign(const CFillStyle& other) { other.CopyTo(*this); }
  // Equality by type (ids are not compared): solid by colour, gradients by stops and gradient
  // matrix, bitmaps by the sign of the bitmap id and the bitmap matrix.
  bool IsEqual(const CFillStyle& other) const;
  // Type 4 and |bitmapId| == imageId.
  bool IsBitmapOf(int32_t imageId) const;
  // Fills n entries of ramp with the gradient's colours (stop positions ratio * (n-1) / 255).
  void FillGradientRamp(uint32_t* ramp, int n) const;

  // id, type, colour, bitmapId; the two matrices interleaved; the gradient: 187 bytes.
  void Serialize(CArchive& ar, int version) override;

  int32_t id = 0;
  int32_t type = kFillNone;
  uint32_t colour = 0x00FFFFFF;
  std::array<float, 6> gradientMatrix{};
  TGradient gradient;
  // Image definition id: positive = clipped fill, negative = tiled fill of image -bitmapId.
  int32_t bitmapId = 0;
  std::array<float, 6> bitmapMatrix{};
  CFillStyle* next = nullptr;
};

// Each of the four colour bytes from a to b over the entries strictly between: the step
// (b - a) / (last - first) accumulated from a and truncated per entry.
void InterpolateColorRun(uint32_t* ramp, int first, int last);

// A singly linked list of fill styles keyed by id. New fills are appended at the tail. A fill once
// added stays until the list is destroyed or reloaded.
class CFillStyleArray : public CGObject {
 public:
  // One solid fill: id 1, opaque blue; lastId 1.
  CFillStyleArray();
  ~CFillStyleArray() override;
  CFillStyleArray(const CFillStyleArray&) = delete;
  CFillStyleArray& operator=(const CFillStyleArray&) = delete;

  CFillStyle* Find(int32_t id) const;
  // Takes ownership of the fill, gives it the first free id and appends it. Null gives -1. When no
  // id is free: a message box, the fill is discarded, result 1.
  int32_t Add(CFillStyle* fill);
  // Add of each fill in turn (taking each), in one pass over the list: the ids in the same order.
  // kept, when given, receives each fill as it now stands in the list, or null where it was not
  // added (null, or no id left).
  std::vector<int32_t> AddAll(std::vector<std::unique_ptr<CFillStyle>> fills,
                              std::vector<CFillStyle*>* kept = nullptr);
  int32_t AddSolid(uint32_t rgb, uint8_t alpha);
  int32_t AddSolidCopy(const CFillStyle& fill);
  int32_t AddBitmap(int32_t bitmapId);
  int32_t AddLinear(int count, const TGradientRecord* stops);
  int32_t AddRadial(int count, const TGradientRecord* stops);
  // Colour 0x64FFFFFF, the first count stops (at most fifteen); modes and matrices 0.
  int32_t AddGradient(int32_t type, int count, const TGradientRecord* stops);
  // Adds the image to the editing context's current movie and a bitmap fill of it. Without a
  // current movie the image is discarded and the result is 0.
  int32_t AddBitmapOfImage(std::unique_ptr<CGImage> image);
  // Match on values, else add; lastId receives the result.
  int32_t FindOrAdd(int32_t type, uint32_t rgb, uint8_t alpha, int count, const TGradientRecord* stops,
                    int32_t bitmapId);
  // Match on a given fill (bitmap fills through their images in the current movie), else add a copy.
  int32_t FindOrAddCopy(const CFillStyle* fill, const CGImage* image);
  int32_t GetLastId() const { return lastId; }
  // Does nothing: fills stay once added.
  void Remove(int32_t id);

  // count i32, then the fills in list order. Loading replaces the whole list.
  void Serialize(CArchive& ar, int version) override;

  void CopyFrom(const CFillStyleArray& other);
  int Count() const;
  void SetIdLimitForTesting(int32_t limit) { idLimit_ = limit; }

  // FindOrAddCopy without an image and Add, of one fill after another while nothing else changes
  // the list (a paste): the first fill of each value, the free ids and the tail are found once, so
  // that a run of many walks the list once. The same ids, list and lastId as the calls one by one.
  class Copies {
   public:
    // adds: how many fills the run may add at most.
    Copies(CFillStyleArray& list, std::size_t adds);
    // As list.FindOrAddCopy(fill, nullptr).
    int32_t FindOrAddCopy(const CFillStyle* fill);
    // As list.Add(fill).
    int32_t Add(CFillStyle* fill);
    // The fill the last call added, null when it added none.
    CFillStyle* Added() const { return added_; }

   private:
    // Type, colour of a solid fill, (ratio, colour) of each stop of a gradient: what FindMatch
    // compares. Ordered by the values themselves, so that no file bounds a look-up.
    using Key = std::tuple<int32_t, uint32_t, std::vector<std::pair<int32_t, uint32_t>>>;
    static std::optional<Key> KeyOf(int32_t type, uint32_t colour, int count, const TGradientRecord* stops);
    // The key of a fill of the list, none for one no match can find.
    static std::optional<Key> KeyOfListed(const CFillStyle& fill);
    // Numbers the fill with the next free id and appends it: the id, or 1 after the message when
    // no id is left (the fill discarded).
    int32_t Link(CFillStyle* fill);

    CFillStyleArray& list_;
    std::map<Key, int32_t> first_;
    FreeStyleIds free_;
    CFillStyle** tail_;
    CFillStyle* added_ = nullptr;
  };

  CFillStyle* head = nullptr;
  int32_t lastId = 1;

 private:
  // The unlinked fill FindOrAddCopy adds for a fill it finds no match of: null for a type it does
  // not copy that way (bitmaps, none).
  static CFillStyle* NewSolidCopy(const CFillStyle& fill);
  static CFillStyle* NewCopy(const CFillStyle& fill);
  static CFillStyle* NewGradient(int32_t type, int count, const TGradientRecord* stops);
  void Clear();
  void Append(CFillStyle* fill);
  CFillStyle* FindMatch(int32_t type, uint32_t colour, int count, const TGradientRecord* stops,
                        int32_t bitmapId) const;

  int32_t idLimit_;
};
