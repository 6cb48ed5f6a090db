#include "swf/tags/sound_tags.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "swf/model/sound.h"
#include "swf/model/sound_codecs.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/timeline_reader.h"

using namespace SWFMovieData;

namespace {

// Replaces the sound's data with a copy of n bytes.
bool CopyIntoSound(CSound& sound, const uint8_t* bytes, uint32_t n) {
  if (!sound.AllocData(n)) return false;
  if (n) std::memcpy(sound.data, bytes, n);
  sound.length = sound.capacity = n;
  return true;
}

}  // namespace

uint8_t CSoundTagBase::GetFormat() const {
  const uint8_t code = formatByte_ >> 4;
  return code > 3 ? 6 : code;
}

float CSoundTagBase::GetRate() const {
  static const float kRates[4] = {5500.0f, 11000.0f, 22000.0f, 44000.0f};
  return kRates[(formatByte_ >> 2) & 3];
}

uint8_t SoundFormatByte(const CSound& sound) {
  return static_cast<uint8_t>((sound.format & 15) << 4 | (sound.rateCode & 3) << 2 | (sound.size & 1) << 1 |
                              (sound.type & 1));
}

void SetSoundFormatFields(CSound& sound, uint8_t formatByte) {
  sound.format = formatByte >> 4;
  sound.rateCode = (formatByte >> 2) & 3;
  sound.size = (formatByte >> 1) & 1;
  sound.type = formatByte & 1;
}

// ---- DefineSound ----

int TagDefineSound::Write(const CSound& sound) {
  const uint32_t n = sound.data ? sound.length : 0;
  if (n > UINT32_MAX - 64) return 0;  // the record's length would not fit its 32-bit field
  formatByte_ = SoundFormatByte(sound);
  sampleCount_ = sound.sampleCount;
  // Only MP3 data has seek samples in front of it; the other formats start with their data.
  const bool seek = sound.format == kSoundMp3;
  return WriteTagRecord(*this, kTagDefineSound, n + 9, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId_);
    BitStreamWriteU8(s, formatByte_);
    BitStreamWriteU32(s, sampleCount_);
    if (seek) BitStreamWriteU16(s, sound.seekSamples);
    return BitStreamWriteBytes(s, sound.data, n) != 0;
  });
}

bool TagDefineSound::Parse(CSound& sound) {
  const uint8_t* body = GetTagData();
  const uint32_t bodyLength = GetBodyLength();
  if (!body || bodyLength < 7) return false;
  CBitStream s;
  BitStreamOpen(s, const_cast<uint8_t*>(body), bodyLength);
  characterId_ = BitStreamReadU16(s);
  formatByte_ = BitStreamReadU8(s);
  sampleCount_ = BitStreamReadU32(s);
  SetSoundFormatFields(sound, formatByte_);
  sound.sampleCount = sampleCount_;
  uint32_t dataStart = 7;
  if (sound.format == kSoundMp3) {
    if (bodyLength < 9) return false;
    sound.seekSamples = BitStreamReadU16(s);
    dataStart = 9;
  }
  const uint8_t* bytes = body + dataStart;
  const uint32_t n = bodyLength - dataStart;
  if (sound.format == kSoundAdpcm || sound.format == kSoundRaw || sound.format == kSoundRawLittleEndian) {
    std::vector<uint8_t> image;
    const bool built =
        BuildWaveImage(sound.format, sound.rateCode, sound.size, sound.type, bytes, n, sampleCount_, image);
    if (!built || !CopyIntoSound(sound, image.data(), static_cast<uint32_t>(image.size()))) return false;
    if (sound.format == kSoundAdpcm) {
      sound.format = kSoundRawLittleEndian;
      sound.size = 1;  // decoded ADPCM is 16-bit
    }
  } else if (!CopyIntoSound(sound, bytes, n)) {
    return false;
  }
  BindSymbol(&sound);
  return sound.BuildPeaks();
}

// ---- StartSound ----

int TagStartSound::Write(const SoundInfo& info, uint16_t soundId) {
  const size_t points = SoundEnvelopePointsWritten(info);
  uint8_t flags = 0;
  if (info.sync == kSoundStop) flags |= kSoundInfoSyncStop;
  if (info.noMultiple > 0) flags |= kSoundInfoSyncNoMultiple;
  if (points) flags |= kSoundInfoHasEnvelope;
  if (info.loopCount >= 2) flags |= kSoundInfoHasLoops;
  if (info.outPoint) flags |= kSoundInfoHasOutPoint;
  if (info.inPoint) flags |= kSoundInfoHasInPoint;
  return WriteTagRecord(*this, kTagStartSound, static_cast<uint32_t>(14 + 8 * points), [&](CBitStream& s) {
    BitStreamWriteU16(s, soundId);
    WriteSoundInfo(s, info, flags);
    return true;
  });
}

int TagStartSound::Parse(SoundInfo& info) {
  CBitStream s = BodyStream();
  info.sound = BitStreamReadU16(s);
  ReadSoundInfo(s, info);
  return BitStreamOverrun(s) ? 0 : 1;
}

// ---- SoundStreamHead ----

int TagSoundStreamHead::Write(const CStreamSoundSource& mixer) {
  const uint8_t playback =
      static_cast<uint8_t>(CodeOfRate(mixer.GetSampleRate()) << 2 | 2 | (mixer.GetChannels() == 2 ? 1 : 0));
  formatByte_ = static_cast<uint8_t>(playback | kSoundMp3 << 4);
  const uint16_t perFrame = mixer.GetAverageSamplesPerFrame();
  return WriteTagRecord(*this, kTagSoundStreamHead, 6, [&](CBitStream& s) {
    BitStreamWriteU8(s, playback);
    BitStreamWriteU8(s, formatByte_);
    BitStreamWriteU16(s, perFrame);
    BitStreamWriteU16(s, 0);  // latency seek
    return true;
  });
}

int CStreamSoundTagBase::ParseStreamHead(CSound& sound) {
  const uint8_t* body = GetTagData();
  if (!body || GetBodyLength() < 4) return 0;
  formatByte_ = body[1];
  SetSoundFormatFields(sound, formatByte_);
  sound.sampleCount = 0;
  sampleCount_ = 0;
  if (sound.format == kSoundMp3 && GetBodyLength() >= 6)
    sound.seekSamples = static_cast<uint16_t>(body[4] | body[5] << 8);
  BindSymbol(&sound);
  return 1;
}

// ---- SoundStreamBlock ----

int TagSoundStreamBlock::Write(CStreamSoundSource& mixer) {
  const uint32_t n = static_cast<uint32_t>(mixer.PrepareBlock());
  return WriteTagRecord(*this, kTagSoundStreamBlock, n, [&](CBitStream& s) {
    mixer.WriteBlock(s.start);  // the block is the whole body
    BitStreamSkipBytes(s, n);
    return true;
  });
}

int TagSoundStreamBlock::Parse(CSound& sound) {
  const uint8_t* body = GetTagData();
  if (!body || GetBodyLength() < 4) return 0;
  const uint16_t samples = static_cast<uint16_t>(body[0] | body[1] << 8);
  if (!sound.AppendData(body + 4, GetBodyLength() - 4, samples)) return 0;
  TagBase* kept = sound.GetKeptTag();
  if (kept && kept->IsDefinitionTag())
    if (auto* head = dynamic_cast<CSoundTagBase*>(kept)) head->AddSampleCount(samples);
  return 1;
}

namespace {

// An uncompressed sound (or ADPCM, decoded to 16-bit little-endian samples) keeps the format and
// the sample count its DefineSound names. Making its peaks reads them from the WAV image again,
// which calls every such image format 0 and counts a sample or two more than it holds.
void KeepDefinedFormat(SWFMovieData::CSound& sound, const TagDefineSound& tag) {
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

TagRead TagDefineSound::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  auto tag = std::make_unique<TagDefineSound>(record);
  SWFMovieData::CSound* sound = MakeSoundObject();
  const bool parsed = tag->Parse(*sound);  // binds: the sound keeps the tag
  if (parsed && sound->format != kSoundMp3) KeepDefinedFormat(*sound, *tag);
  TagDefineSound* kept = tag.release();
  if (sound->GetKeptTag() != kept) sound->SetKeptTag(kept);
  reader.StoreDefinition(kept->GetCharacterId(), sound);
  return TagRead::kTaken;
}

TagRead TagStartSound::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  TagStartSound tag(record);
  auto info = std::make_unique<SWFMovieData::SoundInfo>();
  if (!tag.Parse(*info)) return TagRead::kDamaged;
  reader.StartSound(info.release());
  return TagRead::kTaken;
}

TagRead CStreamSoundTagBase::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  SWFMovieData::CSound* sound = MakeSoundObject();
  std::unique_ptr<CStreamSoundTagBase> tag = CreateTagAs<CStreamSoundTagBase>(record);
  tag->ParseStreamHead(*sound);
  TagBase* kept = tag.release();
  if (sound->GetKeptTag() != kept) sound->SetKeptTag(kept);
  reader.StartStreamSound(sound);
  return TagRead::kTaken;
}

TagRead TagSoundStreamBlock::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  // A block before any stream head has no sound to feed.
  SWFMovieData::CSound* sound = reader.StreamBlockSound();
  if (!sound) return TagRead::kTaken;
  TagSoundStreamBlock tag(record);
  tag.Parse(*sound);
  return TagRead::kTaken;
}

uint32_t TagDefineSound::AppendDefinition(const SWFMovieData::CSound& sound, uint16_t id, BufManager& out) {
  return AppendDefinitionRecord<TagDefineSound>(id, out,
                                                [&](TagDefineSound& tag) { return tag.Write(sound); });
}

uint32_t TagStartSound::AppendStart(const SWFMovieData::SoundInfo& info, uint16_t soundId, BufManager& out) {
  TagStartSound tag;
  tag.Write(info, soundId);
  return AppendRecord(out, tag);
}
