#include "swf/tags/sound_tags.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "swf/model/read_allowance.h"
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

// Appends a stream block's data to its segment, growing the data by half as much again as it held
// (or to what is needed), so that a segment holds about the bytes of its blocks: a movie may cut
// its stream into thousands of segments of a block or two. false when memory or the 32-bit length
// runs out, the sound as it was.
bool AppendBlockData(CSound& sound, const uint8_t* bytes, uint32_t n, uint32_t samples) {
  const uint64_t needed = uint64_t(sound.length) + n;
  if (needed > UINT32_MAX) return false;
  if (needed > sound.capacity || !sound.data) {
    const uint64_t grown = std::max<uint64_t>(needed, uint64_t(sound.capacity) + sound.capacity / 2);
    const uint32_t capacity = static_cast<uint32_t>(std::min<uint64_t>(grown, UINT32_MAX));
    // The data is a malloc'ed block (sound.h).
    auto* block = static_cast<uint8_t*>(std::realloc(sound.data, capacity ? capacity : 1));
    if (!block) return false;
    sound.data = block;
    sound.capacity = capacity;
  }
  if (n) std::memcpy(sound.data + sound.length, bytes, n);
  sound.length = static_cast<uint32_t>(needed);
  sound.sampleCount += samples;
  return true;
}

// Where a DefineSound body's data starts (after the seek samples for MP3); 0 when the body ends
// inside its fields.
uint32_t DefineSoundDataStart(const uint8_t* body, uint32_t length) {
  if (!body || length < 7) return 0;
  if (body[2] >> 4 != kSoundMp3) return 7;
  return length < 9 ? 0 : 9;
}

// The rate and bit rate of the decoded samples the format fields name, as their WAV image states
// them.
void SetPcmRates(CSound& sound) {
  sound.sampleRate = RateOfCode(sound.rateCode);
  sound.bitRate = sound.sampleRate * (sound.type ? 2u : 1u) * (sound.size ? 16u : 8u);
}

// Samples per channel the data of a sound of these format fields holds (ADPCM: whole).
uint32_t SamplesHeld(const CSound& sound, const uint8_t* bytes, uint32_t n) {
  if (sound.format == kSoundAdpcm) return AdpcmSamplesHeld(bytes, n, sound.type ? 2 : 1);
  return n / ((sound.size ? 2u : 1u) * (sound.type ? 2u : 1u));
}

// Takes a DefineSound's data into a sound whose fields hold the record's: MP3 frames as they are,
// their format from the frame headers; ADPCM and uncompressed samples as a WAV file image (ADPCM
// decoded to 16-bit little-endian samples) in the record's format, of no more samples than the
// data holds. Nothing else is decoded: the peaks wait for BuildPeaks. false when the data is not
// what the record says; data that makes no sound of the model is kept as the file holds it.
bool TakeSoundData(CSound& sound, const uint8_t* bytes, uint32_t n) {
  const uint32_t declared = sound.sampleCount;
  if (sound.format == kSoundMp3) {
    if (!CopyIntoSound(sound, bytes, n)) return false;
    if (n == 0) {
      sound.sampleCount = 0;
      return declared == 0;
    }
    if (TakeMp3FramesFormat(sound)) return declared <= sound.sampleCount;
    // Frames the walk does not take keep the record's fields, but no more samples than they hold.
    sound.sampleCount = std::min(declared, Mp3SamplesHeld(bytes, n));
    return false;
  }
  if (sound.format != kSoundAdpcm && sound.format != kSoundRaw && sound.format != kSoundRawLittleEndian) {
    CopyIntoSound(sound, bytes, n);
    return false;
  }
  const uint32_t samples = std::min(declared, SamplesHeld(sound, bytes, n));
  const uint32_t imageSize = WaveImageSize(sound.format, sound.type, bytes, n, samples);
  // The data's own bytes were charged with its record; what the image makes beyond them (ADPCM
  // decodes to four or eight times its size) is charged here, before it is made. Past the read's
  // room the data is kept as the file holds it, and the read ends after this record. Kept so, the
  // sound still claims no more samples than the data holds, counted without a decode.
  if (imageSize > n) ChargeRead(imageSize - n);
  sound.sampleCount = samples;
  if (imageSize == 0 || ReadAllowanceSpent()) {
    CopyIntoSound(sound, bytes, n);
    return false;
  }
  // The image is written straight into the sound's data: the sound's bytes are made once.
  if (!sound.AllocData(imageSize)) return false;
  sound.length = sound.capacity = imageSize;
  if (!WriteWaveImage(sound.format, sound.rateCode, sound.size, sound.type, bytes, n, samples, sound.data)) {
    CopyIntoSound(sound, bytes, n);
    return false;
  }
  if (sound.format == kSoundAdpcm) {
    sound.format = kSoundRawLittleEndian;
    sound.size = 1;
  }
  SetPcmRates(sound);
  return samples == declared;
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
  const uint32_t dataStart = DefineSoundDataStart(body, bodyLength);
  if (dataStart == 0) return false;
  CBitStream s;
  BitStreamOpen(s, const_cast<uint8_t*>(body), bodyLength);
  characterId_ = BitStreamReadU16(s);
  formatByte_ = BitStreamReadU8(s);
  sampleCount_ = BitStreamReadU32(s);
  SetSoundFormatFields(sound, formatByte_);
  sound.sampleCount = sampleCount_;
  sound.sampleRate = RateOfCode(sound.rateCode);
  sound.bitRate = 0;
  if (sound.format == kSoundMp3) sound.seekSamples = BitStreamReadU16(s);
  BindSymbol(&sound);
  return TakeSoundData(sound, body + dataStart, bodyLength - dataStart);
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
  if (!AppendBlockData(sound, body + 4, GetBodyLength() - 4, samples)) return 0;
  TagBase* kept = sound.GetKeptTag();
  if (kept && kept->IsDefinitionTag())
    if (auto* head = dynamic_cast<CSoundTagBase*>(kept)) head->AddSampleCount(samples);
  return 1;
}

// A body that ends inside its fields is kept as the file holds it. Data that is not what the
// fields say still makes a sound of all it holds, and the read tells the user.
TagRead TagDefineSound::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  auto tag = std::make_unique<TagDefineSound>(record);
  if (DefineSoundDataStart(tag->GetTagData(), tag->GetBodyLength()) == 0) return TagRead::kDamaged;
  SWFMovieData::CSound* sound = MakeSoundObject();
  if (!tag->Parse(*sound)) reader.TellUnlikeItsFields();  // binds: the sound keeps the tag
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
  reader.AddStreamBlock(record);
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
