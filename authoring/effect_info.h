#pragma once
// The effect description of a placed element: which effect plug-in makes the element's content.
// Only the category and the effect id mean something to the editor; the rest is carried for the
// plug-ins.
#include <cstdint>
#include <memory>

#include "shapes/model/cg_object.h"
#include "shapes/model/gradient.h"

constexpr int32_t kEffectCategoryTransition = 4;

class CEffectInf : public CGObject {
 public:
  CEffectInf(int32_t categoryValue = 0, int32_t effectIdValue = 0);
  CEffectInf(const CEffectInf& other);
  CEffectInf& operator=(const CEffectInf& other);
  ~CEffectInf() override = default;

  bool IsEmpty() const { return category == 0 || effectId == 0; }
  bool IsTransition() const { return category == kEffectCategoryTransition; }
  // Every value equal (parameter 7 exactly), and both without a gradient or equal gradients.
  bool IsEqual(const CEffectInf& other) const;
  // Back to the defaults with category 0 and effect id 0, no gradient.
  void Reset();

  void Serialize(CArchive& ar, int version) override;

  int32_t category = 0;
  int32_t effectId = 0;
  int32_t parameter1 = 0;
  bool parameter2 = true;
  int32_t parameter3 = -1;
  bool parameter4 = true;
  int32_t parameter5 = 5;
  bool parameter6 = false;
  float parameter7 = 0.0f;
  uint32_t parameter8 = 0;
  bool parameter9 = false;
  int32_t parameter10 = 0;
  uint32_t parameter11 = 0;
  std::unique_ptr<TGradient> gradient;
  int32_t values[12] = {0, 101, 101, -1, -1, 101, 101, 2881, 2881, -1, 181, 181};
};
