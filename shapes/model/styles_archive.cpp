// Archive forms of the styles, gradients and points. Loading and storing of each class sit side
// by side and follow the same field order.
#include <memory>

#include "platform/mfc/archive.h"
#include "shapes/model/archive_limits.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/fpoint.h"
#include "shapes/model/gradient.h"
#include "shapes/model/line_style.h"

int32_t ReadListCount(CArchive& ar) {
  int32_t count = 0;
  ar >> count;
  if (count < 0 || count > kMaxArchivedListCount)
    AfxThrowArchiveException(CArchiveException::genericException);
  return count;
}

void CFPoint::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    ar << x << y;
  } else {
    ar >> x >> y;
  }
}

void TGradientRecord::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    ar << ratio << colour;
  } else {
    ar >> ratio >> colour;
  }
}

void TGradient::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    ar << mode1 << mode2 << count;
  } else {
    ar >> mode1 >> mode2 >> count;
  }
  for (TGradientRecord& stop : stops) stop.Serialize(ar, version);
}

void CLineStyle::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    ar << id << width << colour;
  } else {
    ar >> id >> width >> colour;
  }
}

void CFillStyle::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    ar << id << type << colour << bitmapId;
    for (int k = 0; k < 6; ++k) ar << gradientMatrix[k] << bitmapMatrix[k];
  } else {
    ar >> id >> type >> colour >> bitmapId;
    for (int k = 0; k < 6; ++k) ar >> gradientMatrix[k] >> bitmapMatrix[k];
  }
  gradient.Serialize(ar, version);
}

namespace {
// Stores count and items in list order; loading replaces the list with the items read, in file
// order. A failed load keeps the items read before the failure.
template <class Style, class List>
void SerializeStyleList(List& list, CArchive& ar, int version) {
  if (ar.IsStoring()) {
    ar << list.Count();
    for (Style* s = list.head; s; s = s->next) s->Serialize(ar, version);
    return;
  }
  while (list.head) {
    Style* next = list.head->next;
    delete list.head;
    list.head = next;
  }
  int32_t count = ReadListCount(ar);
  Style** tail = &list.head;
  for (int32_t i = 0; i < count; ++i) {
    auto style = std::make_unique<Style>();
    style->Serialize(ar, version);
    *tail = style.release();
    tail = &(*tail)->next;
  }
}
}  // namespace

void CLineStyleArray::Serialize(CArchive& ar, int version) {
  SerializeStyleList<CLineStyle>(*this, ar, version);
}

void CFillStyleArray::Serialize(CArchive& ar, int version) {
  SerializeStyleList<CFillStyle>(*this, ar, version);
}
