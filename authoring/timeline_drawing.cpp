// A timeline's layers painted into a device context, and the fill of a path at an opacity.
#include "authoring/timeline_drawing.h"

#include <algorithm>
#include <map>
#include <vector>

#include "authoring/timeline.h"
#include "platform/gdi/region.h"

bool FillRegionPath(CDC* dc, uint32_t colour) {
  CRgn region;
  if (!dc || !dc->TakePaintedRegion(region)) return false;
  const int opacity = std::min(static_cast<int>(colour >> 24), 100);
  dc->AlphaFillRgn(&region, static_cast<COLORREF>(colour & 0xFFFFFF), (opacity * 255 + 50) / 100);
  return true;
}

namespace {
bool Shown(const CLayer& layer) {
  return !layer.IsFolder() && !layer.IsExcluded() && (layer.displayBits & 0x1) != 0;
}
}  // namespace

void CCyObject::DrawElements(CDC* dc) const {
  if (!dc || !dc->IsValid()) return;
  std::vector<const CLayer*> order;
  // Layers by id (the first of an id, as FindLayer finds it), and each mask's united figures made
  // once for every layer it masks.
  std::map<int32_t, const CLayer*> byId;
  for (const CLayer* l = layers; l; l = l->next) {
    order.push_back(l);
    byId.emplace(l->id, l);
  }
  std::map<const CLayer*, CRgn> masks;
  // The first layer lies on top: painting runs from the last one up.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const CLayer& layer = **it;
    // A mask shows nothing itself: its figures only bound what the layers it masks show.
    if (!Shown(layer) || layer.kind == kLayerMask) continue;
    const auto found = layer.kind == kLayerMasked ? byId.find(layer.maskId) : byId.end();
    if (found == byId.end()) {
      layer.Draw(dc, nullptr);
      continue;
    }
    auto [united, made] = masks.try_emplace(found->second);
    if (made) found->second->UniteRegions(dc, united->second);
    layer.Draw(dc, &united->second);
  }
}

void CCyObject::DrawOutline(CDC* dc, COLORREF colour) const {
  if (!dc || !dc->IsValid()) return;
  for (const CLayer* l = layers; l; l = l->next) {
    if (Shown(*l)) l->DrawOutline(dc, colour);
  }
}
