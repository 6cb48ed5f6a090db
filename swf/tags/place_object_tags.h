#pragma once
// Display-list tags: PlaceObject, PlaceObject2, PlaceObject3, RemoveObject, RemoveObject2.
#include <cstdint>

#include "platform/mfc/cstring.h"
#include "swf/tags/tag_base.h"

class TagRemoveObject : public CRemoveObjectTagBase {
 public:
  using CRemoveObjectTagBase::CRemoveObjectTagBase;
  TagRemoveObject() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  int ParseBody() override;

  uint16_t characterId = 0;
  uint16_t depth = 0;
};

class TagRemoveObject2 : public CRemoveObjectTagBase {
 public:
  using CRemoveObjectTagBase::CRemoveObjectTagBase;
  TagRemoveObject2() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  int ParseBody() override;
  int WriteRemoveObject2();

  uint16_t depth = 0;
};

// Read only: CharacterId, Depth, MATRIX and, when bytes are left, a CXFORM.
class TagPlaceObject : public CPlaceObjectTagBase {
 public:
  using CPlaceObjectTagBase::CPlaceObjectTagBase;
  TagPlaceObject() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  int IsPlaceObject() const override { return 1; }
  int ParseBody() override;
};

// What PlaceObject2 and PlaceObject3 share: the placement flags and fields of PlaceObject2, which
// PlaceObject3 extends, and their reading.
class CPlaceObject2Base : public CPlaceObjectTagBase {
 public:
  using CPlaceObjectTagBase::CPlaceObjectTagBase;
  CPlaceObject2Base() = default;
  int HasClipActions() const override { return hasClipActions; }
  DataBlock* GetClipActions() override { return &clipActions; }

  uint8_t hasClipActions = 0;
  uint8_t hasClipDepth = 0;
  uint8_t hasName = 0;
  uint8_t hasRatio = 0;
  uint8_t hasMatrix = 0;
  uint8_t hasCharacter = 0;
  uint8_t move = 0;
  uint16_t ratio = 0;
  CString name;
  uint16_t clipDepth = 0;
  CString actionText;
  DataBlock clipActions;

 protected:
  // Clears the placement flags and sets the depth to 1; the record fields stay.
  void ResetPlacementFlags();
  // The eight flag bits of PlaceObject2, the first byte of both bodies.
  void ReadPlacementFlags(CBitStream& s);
  // The fields that follow the depth (and PlaceObject3's class name): character id, MATRIX,
  // CXFORMWITHALPHA, then on a byte boundary ratio, name and clip depth, each as flagged.
  void ReadPlacementFields(CBitStream& s);
  // The clip actions, the rest of the body when flagged (they point into the record); withText
  // also makes their action text (the movie's version is the byte code's).
  void ReadClipActions(CBitStream& s, int version, int withText);
};

class TagPlaceObject2 : public CPlaceObject2Base {
 public:
  using CPlaceObject2Base::CPlaceObject2Base;
  TagPlaceObject2() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  // Clears the placement flags and sets the depth to 1; the record fields stay.
  void Reset() override;
  int IsPlaceObject2() const override { return 1; }

  // Writes the record from the flags and fields; both arguments are unused. Answers 1, or 0 when
  // a field does not fit (no record is then held).
  int WritePlaceObject2(int version = 0, int flag = 0);
  // Reads the body; the clip actions point into the record and, with withText, their action text
  // is made (empty without clip actions).
  int ReadPlaceObject2(int version = 0, int withText = 0);

  void SetMatrixField(const SWFMovieData::Matrix& m) {
    SetMatrix(m);
    hasMatrix = 1;
  }
  void SetColorTransformField(const SWFMovieData::ColorTransform& cx) { SetColorTransform(cx); }
  void SetCharacterField(uint16_t id) {
    SetCharacterId(id);
    hasCharacter = 1;
  }
};

// Read only.
class TagPlaceObject3 : public CPlaceObject2Base {
 public:
  using CPlaceObject2Base::CPlaceObject2Base;
  TagPlaceObject3() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  void Reset() override;
  int IsPlaceObject3() const override { return 1; }
  // Answers 1, or 0 for a filter list (reading stops after ClipDepth) or a damaged body. The clip
  // actions and their text as for ReadPlaceObject2.
  int ReadPlaceObject3(int version = 0, int withText = 0);

  uint8_t hasImage = 0;
  uint8_t hasClassName = 0;
  uint8_t hasCacheAsBitmap = 0;
  uint8_t hasBlendMode = 0;
  uint8_t hasFilterList = 0;
  CString className;
  uint8_t blendMode = 0;
};
