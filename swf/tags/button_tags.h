#pragma once
// Button tags: DefineButton2 (written for every button) and DefineButton (read; its writer is
// offered unused), the BUTTONRECORD codec, DefineButtonSound and DefineButtonCxform.
#include <cstdint>
#include <vector>

#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/tags/character_ids.h"
#include "swf/tags/tag_base.h"

// The largest BUTTONRECORD: flags, id and depth (5 bytes), a MATRIX of 203 bits (26 bytes) and a
// CXFORMWITHALPHA of 126 bits (16 bytes). Without the colour transform: 31 bytes.
inline constexpr uint32_t kMaxButtonRecordSize = 47;
inline constexpr uint32_t kMaxButtonRecordSizeV1 = 31;

// One BUTTONRECORD after its flags byte (the writer writes the flags, the reader's caller has read
// them). Version 2 and above carry the colour transform. The writer takes the written character
// id of the record's symbol from ids; the reader stores the file's character id in symbol.
int WriteButtonRecord(CBitStream& s, const SWFMovieData::ButtonRecord& record, const CCharacterIds& ids,
                      int version);
int ReadButtonRecord(CBitStream& s, SWFMovieData::ButtonRecord& record, int version);

// The button's actions point at the bytes, which are not copied.
void SetButtonActions(SWFMovieData::CBtn& button, uint8_t* bytes, uint32_t length);

class CButtonTagBase : public CDefinitionTag {
 public:
  using CDefinitionTag::CDefinitionTag;
  CButtonTagBase() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  int IsTrackAsMenu() const { return trackAsMenu_; }
  // Reads the held body into the button and binds it; answers 1, or 0 when the body ends inside
  // a field or its action offset points outside it (what was read is kept). With makeText the
  // actions are also turned into text.
  virtual int ParseDefinition(SWFMovieData::CBtn& button, int movieVersion, int makeText) = 0;
  // Builds the record from the button with the tag's character id; answers 1, or 0 when a field
  // does not fit its encoding (no record then).
  virtual int WriteDefinition(const SWFMovieData::CBtn& button, const CCharacterIds& ids) = 0;

 protected:
  uint8_t trackAsMenu_ = 0;
};

class TagDefineButton : public CButtonTagBase {
 public:
  using CButtonTagBase::CButtonTagBase;
  TagDefineButton() = default;
  const char* GetName() const override;
  int ParseDefinition(SWFMovieData::CBtn& button, int movieVersion, int makeText) override;
  // The actions are followed by one more 0 byte.
  int WriteDefinition(const SWFMovieData::CBtn& button, const CCharacterIds& ids) override;
};

class TagDefineButton2 : public CButtonTagBase {
 public:
  using CButtonTagBase::CButtonTagBase;
  TagDefineButton2() = default;
  // DefineButton2 of the button under id, then its DefineButtonSound when a sound is set.
  // Answers the bytes added to out; 0, with nothing added, when a field does not fit its encoding.
  static uint32_t AppendDefinition(const SWFMovieData::CBtn& button, uint16_t id, const CCharacterIds& ids,
                                   BufManager& out);
  const char* GetName() const override;
  int ParseDefinition(SWFMovieData::CBtn& button, int movieVersion, int makeText) override;
  int WriteDefinition(const SWFMovieData::CBtn& button, const CCharacterIds& ids) override;
};

class TagDefineButtonSound : public TagBase {
 public:
  using TagBase::TagBase;
  TagDefineButtonSound() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  // Reads the body into the button its id names (library entry id - 1). A sound id beyond the
  // library or naming a symbol that is not a sound reads as no sound. Answers 1; 0 when the id
  // names no button (nothing is changed) or the body ends inside an entry.
  int ReadButtonSound(const std::vector<SWFMovieData::CSymbol*>& library);
  // The four sounds of the button, sound ids from ids. An envelope of more than 255
  // points keeps its first 255. Answers 1.
  int WriteButtonSound(const SWFMovieData::CBtn& button, const CCharacterIds& ids, uint16_t buttonId);
};

// DefineButtonCxform: the character id and a colour transform without alpha. Answers 1, or 0 when
// the transform does not fit its fields.
int WriteButtonCxform(TagBase& tag, uint16_t characterId, const SWFMovieData::ColorTransform& transform);
