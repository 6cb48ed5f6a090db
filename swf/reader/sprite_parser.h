#pragma once
// CSpriteParser: turns the tag stream of one timeline (the main movie or a DefineSprite body) back
// into the movie description: definitions become library symbols at index character id - 1,
// control tags set properties and attach actions, labels and exports, and the display list is
// rebuilt into layers, frame records and elements (timeline_handlers.cpp).
//
// Handlers never read the parser's stream: each reads its record through the header (address,
// length), and the loop moves past the body. A record whose length runs past the data ends the
// parse. Tags the model does not take clear every-tag-understood and are kept by the movie, and so
// are records whose body ends inside their fields (KeepDamaged): nothing half read reaches the model.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/tags/tag_base.h"

class CWorkContext;
class CPictureBudget;
class CPlaceObject2Base;

namespace SWFMovieData {
class CFrameTagList;
class CSound;
}  // namespace SWFMovieData

// Sprites nested deeper than this are kept as raw tags (valid movies nest none).
inline constexpr int kMaxSpriteNesting = 8;

class CSpriteParser {
 public:
  // Raised by a handler to end this timeline's loop; the parse still counts as done.
  class CParseException {
   public:
    explicit CParseException(int code) : code(code) {}
    virtual void Delete() { delete this; }
    virtual ~CParseException() = default;
    int code;
    CString message;
  };
  enum : int { kNoLayerAtDepth = 1 };

  // streamSounds, soundIdSlots and pictures are shared by every parser of a file: one entry per
  // stream-sound segment, where the segment's character id goes once the reader gives it one (null
  // when the segment got no frame record), and the room its lossless pictures share.
  CSpriteParser(SWFMovieData::CMovie* movie, SWFMovieData::CMovieClip* timeline,
                std::vector<uint32_t>* definedIds, CBitStream* stream,
                std::vector<SWFMovieData::CSound*>* streamSounds, std::vector<uint16_t*>* soundIdSlots,
                CPictureBudget* pictures, int* everyTagUnderstood, CWorkContext* work, int progressSpan,
                int nesting = 0);
  CSpriteParser(const CSpriteParser&) = delete;
  CSpriteParser& operator=(const CSpriteParser&) = delete;
  virtual ~CSpriteParser();

  // The tag loop from the stream's position to End or the end of the data. Answers 1.
  // CWorkCancel* and exceptions other than CParseException pass through.
  virtual int Parse(int keepRaw);

  using Handler = void (CSpriteParser::*)(const TagRecord&);
  // Fills the process-wide handler table once from the tag list (tag_list.h); 1 when this call
  // filled it.
  static int RegisterHandlers();
  static Handler HandlerFor(uint32_t code);

 private:
  // Definitions and control tags (sprite_parser.cpp).
  void OnDefineShape(const TagRecord& r);
  void OnDefineMorphShape(const TagRecord& r);
  void OnDefineVideoStream(const TagRecord& r);
  void OnVideoFrame(const TagRecord& r);
  void OnDefineBits(const TagRecord& r);
  void OnDefineButton(const TagRecord& r);
  void OnJPEGTables(const TagRecord& r);
  void OnSetBackgroundColor(const TagRecord& r);
  void OnDefineFont(const TagRecord& r);
  void OnDefineText(const TagRecord& r);
  void OnDoAction(const TagRecord& r);
  void OnDefineFontInfo(const TagRecord& r);
  void OnDefineEditText(const TagRecord& r);
  void OnDefineSprite(const TagRecord& r);
  void OnExportAssets(const TagRecord& r);
  void OnDoInitAction(const TagRecord& r);
  void OnDoABC(const TagRecord& r);
  void OnUnknownTag(const TagRecord& r);
  // A record whose body ends inside its fields: the model takes nothing of it, and it is kept as
  // it is, like a record the model does not take (so a reader without keepRaw asks the user).
  void KeepDamaged(const TagRecord& r);
  // Sounds (sound_handlers.cpp).
  void OnDefineSound(const TagRecord& r);
  void OnStartSound(const TagRecord& r);
  void OnSoundStreamHead(const TagRecord& r);
  void OnSoundStreamBlock(const TagRecord& r);
  void OnDefineButtonSound(const TagRecord& r);
  void StartStreamSegment(SWFMovieData::CSound* sound);
  void PlacePendingSounds();
  void PlaceStreamSound(SWFMovieData::SoundInfo* info);
  void PlaceEventSound(SWFMovieData::SoundInfo* info);
  void DropSoundInfo(SWFMovieData::SoundInfo* info);
  // The display list and frames (timeline_handlers.cpp).
  void OnPlaceObject(const TagRecord& r);
  void OnPlaceObject2(const TagRecord& r);
  void OnPlaceObject3(const TagRecord& r);
  void OnRemoveObject(const TagRecord& r);
  void OnRemoveObject2(const TagRecord& r);
  void OnShowFrame(const TagRecord& r);
  void OnFrameLabel(const TagRecord& r);
  void OnEnd(const TagRecord& r);

  // Stores a definition at library index id - 1 and notes the id; id 0 is not stored (false).
  bool StoreDefinition(uint16_t id, SWFMovieData::CSymbol* symbol);
  void ClearUnderstood();
  int Version() const;

  // Timeline helpers (timeline_handlers.cpp).
  struct Placement {
    uint16_t depth = 0;
    uint16_t characterId = 0;
    bool move = false, hasCharacter = false, hasMatrix = false, hasColorTransform = false;
    bool hasName = false, hasRatio = false, hasClipDepth = false;
    uint16_t ratio = 0, clipDepth = 0;
    SWFMovieData::Matrix matrix;
    SWFMovieData::ColorTransform colorTransform;
    CString name;
    CString clipActionText;
    DataBlock clipActions;  // into the file data
  };
  void ApplyPlacement(const Placement& p, bool placeObject1);
  // A PlaceObject2 or PlaceObject3 that has been read: applied, and its record kept.
  void PlaceFrom(const CPlaceObject2Base& tag, const TagRecord& r);
  void PlaceNew(const Placement& p, bool placeObject1);
  void PlaceModify(const Placement& p);
  void PlaceReplace(const Placement& p);
  void RemoveAtDepth(uint32_t depth);
  // The display layer of a depth; null when there is none.
  SWFMovieData::Layer* FindDisplayLayer(uint32_t depth) const;
  SWFMovieData::Layer* LayerForNewPlacement(uint32_t depth, bool withClipDepth, uint32_t clipDepth,
                                            bool placeObject1);
  void AppendKeyframe(SWFMovieData::Layer* layer, SWFMovieData::Frame* frame);
  // Deletes a record or an element of this timeline, and the movie's context naming it.
  void DeleteFrame(SWFMovieData::Frame* frame);
  void DeleteElement(SWFMovieData::Element* element);
  void RecordDependency(uint32_t characterId);
  void FlushActionFrame();
  void FinishLayers();

  SWFMovieData::CMovie* movie_;
  SWFMovieData::CMovieClip* timeline_;
  std::vector<uint32_t>* definedIds_;
  CBitStream* stream_;
  std::vector<SWFMovieData::CSound*>* streamSounds_;
  std::vector<uint16_t*>* soundIdSlots_;
  CPictureBudget* pictures_;
  int* everyTagUnderstood_;
  CWorkContext* work_;
  int progressSpan_;
  int nesting_;

  std::unique_ptr<SWFMovieData::CFrameTagList> frameTags_;
  int keepRaw_ = 0;
  uint32_t currentFrame_ = 1;
  CString actionText_;
  std::vector<uint8_t> actionBytes_;  // the frame's DoAction bytes, kept with its action frame
  SWFMovieData::Layer* actionLayer_ = nullptr;
  int streamGap_ = 0;
  SWFMovieData::Layer* streamSoundLayer_ = nullptr;
  SWFMovieData::CSound* currentStreamSound_ = nullptr;
  std::vector<SWFMovieData::SoundInfo*> pendingSounds_;  // owned until placed
  std::vector<SWFMovieData::Layer*> eventSoundLayers_;
  std::vector<SWFMovieData::Layer*> labelLayers_;
  std::vector<uint32_t> displayDepths_;             // parallel to the timeline's display layers
  std::vector<SWFMovieData::Layer*> layerAtDepth_;  // by depth; null where none
  std::unordered_set<const SWFMovieData::Element*>
      namedElements_;  // those with an element context  // each depth has one layer
  std::vector<std::pair<uint32_t, uint32_t>> maskRanges_;
  std::vector<SWFMovieData::CSymbol*>* library_ = nullptr;
  bool ended_ = false;
};

// Before a timeline is deleted: clears the sound-id slots that point into its frame records and
// removes the movie's label and element contexts that point into it.
void ForgetClip(SWFMovieData::CMovie& movie, const SWFMovieData::CMovieClip& clip,
                std::vector<uint16_t*>& soundIdSlots);

// Runs one parser over the stream (the main movie or a sprite body). Answers Parse's result.
int ParseSprite(SWFMovieData::CMovie* movie, SWFMovieData::CMovieClip* timeline,
                std::vector<uint32_t>* definedIds, CBitStream* stream,
                std::vector<SWFMovieData::CSound*>* streamSounds, std::vector<uint16_t*>* soundIdSlots,
                CPictureBudget* pictures, int* everyTagUnderstood, CWorkContext* work, int progressSpan,
                int keepRaw, int nesting = 0);
