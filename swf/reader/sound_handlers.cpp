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
  std::unique_ptr<SoundInfo> owned(info);
  pendingSounds_.push_back(info);
  owned.release();
}

void CSpriteParser::StartStreamSound(CSound* sound) {
  std::unique_ptr<CSound> owned(sound);
  // The frame's blocks before this head feed the stream they came after.
  FeedStreamBlocks();
  state_->streamSounds.push_back(sound);
  owned.release();
  currentStreamSound_ = sound;
  auto* info = new SoundInfo();
  info->sound = 0;
  info->sync = kSoundStream;
  pendingSounds_.push_back(info);
  state_->soundIdSlots.Add(&info->sound);
}

void CSpriteParser::AddStreamBlock(const TagRecord& record) {
  frameBlocks_.push_back(record);
}

void CSpriteParser::FeedStreamBlocks() {
  std::vector<TagRecord> blocks;
  blocks.swap(frameBlocks_);
  for (const TagRecord& record : blocks) {
    // A block before any stream head has no sound to feed: its bytes are lost, and the read asks.
    CSound* sound = StreamBlockSound();
    if (!sound) {
      ClearUnderstood();
      continue;
    }
    TagSoundStreamBlock tag(record);
    // A block too short for its sample fields (or past what a segment holds) feeds nothing: its
    // bytes are lost, and the read asks.
    if (!tag.Parse(*sound)) ClearUnderstood();
  }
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
  state_->soundIdSlots.Forget(&info->sound);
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

std::vector<Frame*> CSpriteParser::KeyedFramesTopFirst() {
  // The records of this frame that no sound took yet, each layer's last, by display place.
  std::vector<std::pair<int64_t, Frame*>> keyed;
  for (uint32_t depth : keyedDepths_) {
    Layer* layer = FindDisplayLayer(depth);
    if (!layer || layer->frames.empty()) continue;
    Frame* frame = layer->frames.back();
    if (frame->start == currentFrame_ && !frame->sound)
      keyed.emplace_back(displayOrder_.RankOf(depth), frame);
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  keyed.erase(std::unique(keyed.begin(), keyed.end()), keyed.end());
  std::vector<Frame*> frames;
  frames.reserve(keyed.size());
  for (const auto& k : keyed) frames.push_back(k.second);
  return frames;
}

void CSpriteParser::PlaceEventSound(SoundInfo* info, EventSoundPlaces& places) {
  // The frame's labels sit in the first label layers, each its layer's last record.
  while (places.labels > 0) {
    Frame* frame = labelLayers_[--places.labels]->frames.back();
    if (!frame->sound) {
      frame->sound = info;
      return;
    }
  }
  if (!places.keyedFound) {
    places.keyed = KeyedFramesTopFirst();
    places.keyedFound = true;
  }
  while (places.keyedTaken < places.keyed.size()) {
    Frame* frame = places.keyed[places.keyedTaken++];
    if (!frame->sound) {
      frame->sound = info;
      return;
    }
  }
  // The frame's sounds so far sit in the first event sound layers.
  if (places.soundLayers < eventSoundLayers_.size()) {
    Layer* layer = eventSoundLayers_[places.soundLayers++];
    layer->frames.push_back(NewSoundFrame(currentFrame_, info));
    layer->lastFrame = currentFrame_;
    return;
  }
  auto* layer = new Layer();
  layer->name.Format("EventSoundLayer%d", static_cast<int>(eventSoundLayers_.size() + 1));
  layer->lastFrame = currentFrame_;
  layer->frames.push_back(NewSoundFrame(currentFrame_, info));
  eventSoundLayers_.push_back(layer);
  ++places.soundLayers;
}

void CSpriteParser::PlacePendingSounds() {
  std::vector<SoundInfo*> pending;
  pending.swap(pendingSounds_);
  EventSoundPlaces places;
  places.labels = labelFrame_ == currentFrame_ ? labelsInFrame_ : 0;
  for (SoundInfo* info : pending) {
    if (info->sync == kSoundStream)
      PlaceStreamSound(info);
    else
      PlaceEventSound(info, places);
  }
}
