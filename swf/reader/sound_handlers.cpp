// What CSpriteParser does with the sounds that tag classes hand it: event sounds started in a
// frame, and stream sounds cut into segments where a frame passes without a block.
#include <algorithm>
#include <memory>

#include "swf/model/sound.h"
#include "swf/model/sound_codecs.h"
#include "swf/reader/sprite_parser.h"
#include "swf/tags/sound_tags.h"
#include "swf/tags/tag_codes.h"

using namespace SWFMovieData;

namespace {

Frame* NewSoundFrame(uint32_t start, SoundInfo* info) {
  auto* frame = new Frame();
  frame->start = start;
  frame->sound = info;
  return frame;
}

}  // namespace

void CSpriteParser::StartSound(SoundInfo* info) {
  pendingSounds_.push_back(info);
}

void CSpriteParser::StartStreamSound(CSound* sound) {
  currentStreamSound_ = sound;
  streamSounds_->push_back(sound);
  auto* info = new SoundInfo();
  info->sound = 0;
  info->sync = kSoundStream;
  pendingSounds_.push_back(info);
  soundIdSlots_->push_back(&info->sound);
}

CSound* CSpriteParser::StreamBlockSound() {
  if (!currentStreamSound_) return nullptr;
  if (streamGap_) {
    const CSound& previous = *currentStreamSound_;
    auto* segment = MakeSoundObject();
    segment->format = previous.format;
    segment->rateCode = previous.rateCode;
    segment->size = previous.size;
    segment->type = previous.type;
    segment->seekSamples = previous.seekSamples;
    // The segment counts only the samples of its own blocks.
    segment->sampleCount = 0;
    if (TagBase* head = previous.GetKeptTag()) {
      if (head->GetCode() == kTagSoundStreamHead)
        segment->SetKeptTag(new TagSoundStreamHead(head->AsRecord()));
      else if (head->GetCode() == kTagSoundStreamHead2)
        segment->SetKeptTag(new TagSoundStreamHead2(head->AsRecord()));
    }
    StartStreamSound(segment);
    streamGap_ = 0;
    // The segment before the pause stops at its last block: an empty key frame right after it.
    if (streamSoundLayer_) {
      const uint32_t pause = streamSoundLayer_->lastFrame + 1;
      if (pause < currentFrame_ &&
          (streamSoundLayer_->frames.empty() || streamSoundLayer_->frames.back()->start < pause))
        streamSoundLayer_->frames.push_back(NewSoundFrame(pause, nullptr));
    }
  }
  // The layer lasts up to the frame of its last block.
  if (streamSoundLayer_) streamSoundLayer_->lastFrame = std::max(streamSoundLayer_->lastFrame, currentFrame_);
  return currentStreamSound_;
}

void CSpriteParser::DropSoundInfo(SoundInfo* info) {
  if (!info) return;
  // A stream segment whose reference goes nowhere keeps no slot.
  std::replace(soundIdSlots_->begin(), soundIdSlots_->end(), &info->sound, static_cast<uint16_t*>(nullptr));
  delete info;
}

void CSpriteParser::PlaceStreamSound(SoundInfo* info) {
  if (!streamSoundLayer_) {
    streamSoundLayer_ = new Layer();
    streamSoundLayer_->name = "StreamSoundLayer";
    streamSoundLayer_->lastFrame = currentFrame_;
  }
  if (!streamSoundLayer_->frames.empty() && streamSoundLayer_->frames.back()->start >= currentFrame_) {
    DropSoundInfo(info);
    return;
  }
  streamSoundLayer_->frames.push_back(NewSoundFrame(currentFrame_, info));
}

void CSpriteParser::PlaceEventSound(SoundInfo* info) {
  auto takeIn = [&](const std::vector<Layer*>& layers, size_t count) {
    for (size_t i = count; i-- > 0;)
      for (Frame* frame : layers[i]->frames)
        if (frame->start == currentFrame_ && !frame->sound) {
          frame->sound = info;
          return true;
        }
    return false;
  };
  if (takeIn(labelLayers_, labelLayers_.size())) return;
  const std::vector<Layer*> display = displayOrder_.Layers();
  if (takeIn(display, display.size())) return;
  for (Layer* layer : eventSoundLayers_) {
    if (layer->frames.empty() || layer->frames.back()->start < currentFrame_) {
      layer->frames.push_back(NewSoundFrame(currentFrame_, info));
      layer->lastFrame = currentFrame_;
      return;
    }
  }
  auto* layer = new Layer();
  layer->name.Format("EventSoundLayer%d", static_cast<int>(eventSoundLayers_.size() + 1));
  layer->lastFrame = currentFrame_;
  layer->frames.push_back(NewSoundFrame(currentFrame_, info));
  eventSoundLayers_.push_back(layer);
}

void CSpriteParser::PlacePendingSounds() {
  std::vector<SoundInfo*> pending;
  pending.swap(pendingSounds_);
  for (SoundInfo* info : pending) {
    if (info->sync == kSoundStream)
      PlaceStreamSound(info);
    else
      PlaceEventSound(info);
  }
}
