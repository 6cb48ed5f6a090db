// The sound handlers of CSpriteParser: sound definitions, event sounds started in a frame, and
// stream sounds cut into segments where a frame passes without a block.
#include <algorithm>
#include <memory>

#include "swf/model/sound.h"
#include "swf/model/sound_codecs.h"
#include "swf/reader/sprite_parser.h"
#include "swf/tags/button_tags.h"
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

// An uncompressed sound (or ADPCM, decoded to 16-bit little-endian samples) keeps the format and
// the sample count its DefineSound names. Making its peaks reads them from the WAV image again,
// which calls every such image format 0 and counts a sample or two more than it holds.
void KeepDefinedFormat(CSound& sound, const TagDefineSound& tag) {
  const uint8_t byte = tag.GetFormatByte();
  const uint8_t format = byte >> 4;
  if (format != kSoundRaw && format != kSoundAdpcm && format != kSoundRawLittleEndian) return;
  sound.format = format == kSoundAdpcm ? static_cast<uint8_t>(kSoundRawLittleEndian) : format;
  sound.rateCode = (byte >> 2) & 3;
  sound.size = format == kSoundAdpcm ? 1 : (byte >> 1) & 1;
  sound.type = byte & 1;
  sound.sampleCount = tag.GetSampleCount();
}

}  // namespace

void CSpriteParser::OnDefineSound(const TagRecord& r) {
  auto tag = std::make_unique<TagDefineSound>(r);
  auto* sound = MakeSoundObject();
  const bool parsed = tag->Parse(*sound);  // binds: the sound keeps the tag
  if (parsed && sound->format != kSoundMp3) KeepDefinedFormat(*sound, *tag);
  TagDefineSound* kept = tag.release();
  if (sound->GetKeptTag() != kept) sound->SetKeptTag(kept);
  StoreDefinition(kept->GetCharacterId(), sound);
}

void CSpriteParser::OnStartSound(const TagRecord& r) {
  TagStartSound tag(r);
  auto info = std::make_unique<SoundInfo>();
  if (!tag.Parse(*info)) return KeepDamaged(r);
  pendingSounds_.push_back(info.release());
}

void CSpriteParser::StartStreamSegment(CSound* sound) {
  currentStreamSound_ = sound;
  streamSounds_->push_back(sound);
  auto* info = new SoundInfo();
  info->sound = 0;
  info->sync = kSoundStream;
  pendingSounds_.push_back(info);
  soundIdSlots_->push_back(&info->sound);
}

void CSpriteParser::OnSoundStreamHead(const TagRecord& r) {
  auto* sound = MakeSoundObject();
  if (r.code == kTagSoundStreamHead) {
    auto tag = std::make_unique<TagSoundStreamHead>(r);
    tag->Parse(*sound);
    TagBase* kept = tag.release();
    if (sound->GetKeptTag() != kept) sound->SetKeptTag(kept);
  } else {
    auto tag = std::make_unique<TagSoundStreamHead2>(r);
    tag->Parse(*sound);
    TagBase* kept = tag.release();
    if (sound->GetKeptTag() != kept) sound->SetKeptTag(kept);
  }
  StartStreamSegment(sound);
}

void CSpriteParser::OnSoundStreamBlock(const TagRecord& r) {
  // A block before any stream head has no sound to feed.
  if (!currentStreamSound_) return;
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
    StartStreamSegment(segment);
    streamGap_ = 0;
    // The segment before the pause stops at its last block: an empty key frame right after it.
    if (streamSoundLayer_) {
      const uint32_t pause = streamSoundLayer_->lastFrame + 1;
      if (pause < currentFrame_ &&
          (streamSoundLayer_->frames.empty() || streamSoundLayer_->frames.back()->start < pause))
        streamSoundLayer_->frames.push_back(NewSoundFrame(pause, nullptr));
    }
  }
  TagSoundStreamBlock tag(r);
  tag.Parse(*currentStreamSound_);
  // The layer lasts up to the frame of its last block.
  if (streamSoundLayer_) streamSoundLayer_->lastFrame = std::max(streamSoundLayer_->lastFrame, currentFrame_);
}

void CSpriteParser::OnDefineButtonSound(const TagRecord& r) {
  TagDefineButtonSound tag(r);
  tag.ReadButtonSound(*library_);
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
  if (takeIn(timeline_->layers, displayDepths_.size())) return;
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
