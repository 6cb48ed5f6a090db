/*
 * Copies, compares, resets and serialises an effect description. Assignment copies every field and
 * deep-copies the gradient; the copy constructor and Reset both go through it. Serialize writes
 * and reads the fields in one order: a presence flag, the optional gradient, then the twelve
 * values.
 */
#include "authoring/effect_info.h"

#include <algorithm>

#include "platform/mfc/archive.h"

CEffectInf::CEffectInf(int32_t categoryValue, int32_t effectIdValue)
    : category(categoryValue), effectId(effectIdValue) {}

CEffectInf::CEffectInf(const CEffectInf& other) : CGObject() {
  *this = other;
}

CEffectInf& CEffectInf::operator=(const CEffectInf& other) {
  if (&other == this) return *this;
  category = other.category;
  effectId = other.effectId;
  parameter1 = other.parameter1;
  parameter2 = other.parameter2;
  parameter3 = other.parameter3;
  parameter4 = other.parameter4;
  parameter5 = other.parameter5;
  parameter6 = other.parameter6;
  parameter7 = other.parameter7;
  parameter8 = other.parameter8;
  parameter9 = other.parameter9;
  parameter10 = other.parameter10;
  parameter11 = other.parameter11;
  if (other.gradient) {
    // A gradient is created only when this one lacks it, so an existing gradient is assigned into.
    if (!gradient) gradient = std::make_unique<TGradient>();
    gradient->Assign(*other.gradient);
  } else {
    gradient.reset();
  }
  std::copy(std::begin(other.values), std::end(other.values), std::begin(values));
  return *this;
}

bool CEffectInf::IsEqual(const CEffectInf& o) const {
  if (category != o.category || effectId != o.effectId || parameter1 != o.parameter1 ||
      parameter2 != o.parameter2 || parameter3 != o.parameter3 || parameter4 != o.parameter4 ||
      parameter5 != o.parameter5 || parameter6 != o.parameter6 || parameter7 != o.parameter7 ||
      parameter8 != o.parameter8 || parameter9 != o.parameter9 || parameter10 != o.parameter10 ||
      parameter11 != o.parameter11 || !std::equal(std::begin(values), std::end(values), std::begin(o.values)))
    return false;
  // When either side lacks a gradient, the two are equal only when both lack one.
  if (!gradient || !o.gradient) return !gradient && !o.gradient;
  return gradient->IsEqual(*o.gradient);
}

// Assigning a default-built temporary also restores the twelve values to their defaults.
void CEffectInf::Reset() {
  *this = CEffectInf(0, 0);
}

void CEffectInf::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    // parameter2 comes after parameter5 here and in the read below; the two lists must stay
    // identical for stored data to read back.
    ar << category << effectId << parameter1 << parameter3 << parameter4 << parameter5 << parameter2
       << parameter6 << parameter7 << parameter8 << parameter9 << parameter10 << parameter11;
    ar << (gradient != nullptr);
    if (gradient) gradient->Serialize(ar, version);
    for (int32_t value : values) ar << value;
  } else {
    ar >> category >> effectId >> parameter1 >> parameter3 >> parameter4 >> parameter5 >> parameter2 >>
        parameter6 >> parameter7 >> parameter8 >> parameter9 >> parameter10 >> parameter11;
    bool hasGradient = false;
    ar >> hasGradient;
    // The old gradient is dropped before reading, so data without one leaves none.
    gradient.reset();
    if (hasGradient) {
      auto read = std::make_unique<TGradient>();
      read->Serialize(ar, version);
      gradient = std::move(read);
    }
    for (int32_t& value : values) ar >> value;
  }
}
