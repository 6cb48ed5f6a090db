// Searches of a layer's keyframes for the elements and frames that use a definition, a sound or an
// image; the timeline's searches run them over its layers.
#include "authoring/definition_index.h"
#include "authoring/definition_uses.h"
#include "authoring/location.h"
#include "authoring/movie.h"
#include "authoring/timeline.h"

namespace {

// Calls visit (frame) for every keyframe until it answers true.
template <class Visit>
bool ForEachKeyframe(const CLayer& layer, Visit visit) {
  // Keyframes are visited in list order, and the first visit that answers true ends the walk and
  // makes the result true; a visit that always answers false sees every keyframe.
  for (const CFrame* f = layer.frames; f; f = f->next) {
    if (f->IsKeyframe() && visit(*f)) return true;
  }
  return false;
}

template <class Visit>
bool ForEachSoundKeyframe(const CLayer& layer, int32_t soundId, Visit visit) {
  // A keyframe without the sound is skipped without calling visit, so it can never stop the walk.
  return ForEachKeyframe(layer, [&](const CFrame& f) { return f.HasSound(soundId) && visit(f); });
}

}  // namespace

bool CLayer::FindElementUsing(int32_t elementKind, int32_t definitionId, CGContext& location) const {
  // The first keyframe whose own search succeeds wins, and only then does the location get this
  // layer.
  return ForEachKeyframe(*this, [&](const CFrame& f) {
    if (!f.FindElementUsing(elementKind, definitionId, location)) return false;
    location.SetLayer(this);
    return true;
  });
}

int CLayer::CollectElementsUsing(int32_t elementKind, int32_t definitionId, std::vector<CGContext>& list,
                                 CMovie* movie, const CCyObject* timeline) const {
  // The lambda answers false so every keyframe is searched; only entries appended after `before`
  // get this layer. For example, a list of 2 that grows to 5 returns 3, and the first 2 keep their
  // layers.
  const std::size_t before = list.size();
  ForEachKeyframe(*this, [&](const CFrame& f) {
    f.CollectElementsUsing(elementKind, definitionId, list, movie, timeline);
    return false;
  });
  for (std::size_t i = before; i < list.size(); ++i) list[i].SetLayer(this);
  return static_cast<int>(list.size() - before);
}

bool CLayer::FindFrameWithSound(int32_t soundId, CGContext& location) const {
  return ForEachSoundKeyframe(*this, soundId, [&](const CFrame& f) {
    // The location keeps its own movie and gets this layer and the first keyframe holding the
    // sound.
    location.SetLocation(location.GetMovie(), nullptr, this, &f, nullptr);
    return true;
  });
}

int CLayer::CollectFramesWithSound(int32_t soundId, std::vector<CGContext>& list, CMovie* movie,
                                   const CCyObject* timeline) const {
  int added = 0;
  ForEachSoundKeyframe(*this, soundId, [&](const CFrame& f) {
    list.emplace_back(movie, timeline, this, &f, nullptr);
    ++added;
    return false;
  });
  return added;
}

bool CLayer::UsesImage(int32_t imageId, const CMovie* movie, DefinitionIndex* index) const {
  DefinitionIndex own;
  // Without a caller's index, a local one serves this call alone; a passed index carries its
  // lookups across calls.
  DefinitionIndex* lookups = index ? index : &own;
  return ForEachKeyframe(*this, [&](const CFrame& f) { return f.UsesImage(imageId, movie, lookups); });
}

bool CLayer::NestsDefinition(int32_t elementKind, int32_t definitionId, const CMovie* movie) const {
  // One search object serves every keyframe of the layer.
  CDefinitionUses search(elementKind, definitionId, movie);
  return ForEachKeyframe(*this, [&](const CFrame& f) { return f.NestsDefinition(search); });
}
