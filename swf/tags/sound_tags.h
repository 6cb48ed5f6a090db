#pragma once
// The sound tags: DefineSound, StartSound, SoundStreamHead, SoundStreamHead2 and SoundStreamBlock,
// written from sound objects, sound references and the stream-sound mixer, and read back into them.
//
// Format byte: bits 4-7 format code (0 raw, 1 ADPCM, 2 MP3, 3 raw little-endian), bits 2-3 rate
// code (5.5, 11, 22, 44 kHz), bit 1 size (16-bit), bit 0 type (stereo).
#include <cstdint>

#include "swf/model/records.h"
#include "swf/tags/tag_base.h"

namespace SWFMovieData {
class CSound;
}

// What SoundStreamHead and SoundStreamBlock are written from: a timeline's stream sound mixer
// (CStreamSoundMixer of the sound library).
class CStreamSoundSource {
 public:
  virtual ~CStreamSoundSource() = default;
  virtual uint32_t GetSampleRate() const = 0;
  virtual uint32_t GetChannels() const = 0;
  virtual uint16_t GetAverageSamplesPerFrame() const = 0;
  // Mixes and encodes the samples due for the next frame; the block body length.
  virtual int PrepareBlock() = 0;
  // Writes the block body (PrepareBlock's length) and advances the counters.
  virtual void WriteBlock(uint8_t* destination) = 0;
};

class CSoundTagBase : public CDefinitionTag {
 public:
  using CDefinitionTag::CDefinitionTag;
  CSoundTagBase() = default;
  virtual int IsEventSound() const { return 0; }
  virtual int IsStreamSound() const { return 0; }

  // The format code; any code above 3 reads as 6.
  uint8_t GetFormat() const;
  // 5500, 11000, 22000 or 44000 by rate code.
  float GetRate() const;
  int GetBits() const { return (formatByte_ & 2) ? 16 : 8; }
  int IsStereo() const { return formatByte_ & 1; }
  uint32_t GetSampleCount() const { return sampleCount_; }
  void AddSampleCount(uint32_t n) { sampleCount_ += n; }
  uint8_t GetFormatByte() const { return formatByte_; }

 protected:
  uint8_t formatByte_ = 0;
  uint32_t sampleCount_ = 0;
};

class CEventSoundTagBase : public CSoundTagBase {
 public:
  using CSoundTagBase::CSoundTagBase;
  CEventSoundTagBase() = default;
  int IsEventSound() const override { return 1; }
};

class CStreamSoundTagBase : public CSoundTagBase {
 public:
  using CSoundTagBase::CSoundTagBase;
  CStreamSoundTagBase() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  int IsStreamSound() const override { return 1; }

 protected:
  // The stream format byte and latency seek into the sound; binds the tag. 1, 0 for a short body.
  int ParseStreamHead(SWFMovieData::CSound& sound);
};

// The format byte of a sound's fields.
uint8_t SoundFormatByte(const SWFMovieData::CSound& sound);
// Sets a sound's format, rate code, size and type from a format byte.
void SetSoundFormatFields(SWFMovieData::CSound& sound, uint8_t formatByte);

class TagDefineSound : public CEventSoundTagBase {
 public:
  using CEventSoundTagBase::CEventSoundTagBase;
  TagDefineSound() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  // DefineSound of the sound under id; answers the bytes added to out, 0 with nothing added for
  // data beyond what a record's 32-bit length can carry.
  static uint32_t AppendDefinition(const SWFMovieData::CSound& sound, uint16_t id, BufManager& out);
  const char* GetName() const override;
  // Id, format byte, sample count, seek samples and the data; 1, or 0 for data beyond 4 GiB.
  int Write(const SWFMovieData::CSound& sound);
  // Fills the sound and binds the tag: MP3 data takes its format from its frame headers, ADPCM and
  // raw data become a WAV file image (format 3 for ADPCM) in the record's format; the peaks are
  // left to BuildPeaks. false for a body too short to hold its fields, or data that is not what
  // they say (MP3 frames of changing format, a sample count past what the data holds, ADPCM cut
  // short, another format, a WAV image past the read's room): the sound then holds what the data
  // does (as the file holds it when it makes no sound of the model), counting no samples the data
  // is known not to hold.
  bool Parse(SWFMovieData::CSound& sound);
};

class TagStartSound : public TagBase {
 public:
  using TagBase::TagBase;
  TagStartSound() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  // StartSound of the reference, naming the sound by its character id; answers the bytes added.
  static uint32_t AppendStart(const SWFMovieData::SoundInfo& info, uint16_t soundId, BufManager& out);
  const char* GetName() const override;
  // The sound id and the SOUNDINFO of the reference (at most 255 envelope points); 1.
  int Write(const SWFMovieData::SoundInfo& info, uint16_t soundId);
  // The sound id into info.sound and the SOUNDINFO; 1, or 0 when the body ends before its fields.
  int Parse(SWFMovieData::SoundInfo& info);
};

class TagSoundStreamHead : public CStreamSoundTagBase {
 public:
  using CStreamSoundTagBase::CStreamSoundTagBase;
  TagSoundStreamHead() = default;
  const char* GetName() const override;
  int Write(const CStreamSoundSource& mixer);
  int Parse(SWFMovieData::CSound& sound) { return ParseStreamHead(sound); }
};

class TagSoundStreamHead2 : public CStreamSoundTagBase {
 public:
  using CStreamSoundTagBase::CStreamSoundTagBase;
  TagSoundStreamHead2() = default;
  const char* GetName() const override;
  int Parse(SWFMovieData::CSound& sound) { return ParseStreamHead(sound); }
};

class TagSoundStreamBlock : public TagBase {
 public:
  using TagBase::TagBase;
  TagSoundStreamBlock() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  // The mixer's block for the next frame; 1.
  int Write(CStreamSoundSource& mixer);
  // Appends the MP3 frames and the sample count to the sound (and to the sound's kept stream-head
  // tag); 1, or 0 for a body shorter than its 4-byte header.
  int Parse(SWFMovieData::CSound& sound);
};
