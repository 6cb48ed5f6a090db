#pragma once
// CSpriteParser: turns the tag stream of one timeline (the main movie or a DefineSprite body) back
// into the movie description: definitions become library symbols at index character id - 1,
// control tags set properties and attach actions, labels and exports, and the display list is
// rebuilt into layers, frame records and elements (timeline_handlers.cpp).
//
// Each record goes to its tag class's ReadRecord (the tag list makes the dispatch), which reads the
// record through its header (address, length) and hands what it says to the parser through
// CTimelineReader; the loop moves past the body. A record whose length runs past the data ends the
// parse. Tags the model does not take clear every-tag-understood and are kept by the movie, and so
// are records whose body ends inside their fields (KeepDamaged): nothing half read reaches the model.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/model/movie.h"
#include "swf/reader/display_layer_order.h"
#include "swf/reader/read_state.h"
#include "swf/stream/bit_stream.h"
#include "swf/tags/tag_base.h"
#include "swf/tags/timeline_reader.h"

class CWorkContext;
class CPictureBudget;

namespace SWFMovieData {
class CFrameTagList;
class CSound;
}  // namespace SWFMovieData

// Sprites nested deeper than this are kept as raw tags (valid movies nest none).
inline constexpr int kMaxSpriteNesting = 8;

class CSpriteParser : public CTimelineReader {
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

  // The read state is shared by every parser of a file (read_state.h).
  CSpriteParser(SWFMovieData::CMovie* movie, SWFMovieData::CMovieClip* timeline, CReadState* state,
                CBitStream* stream, CWorkContext* work, int progressSpan, int nesting = 0);
  CSpriteParser(const CSpriteParser&) = delete;
  CSpriteParser& operator=(const CSpriteParser&) = delete;
  virtual ~CSpriteParser();

  // The tag loop from the stream's position to End or the end of the data, which ends the timeline
  // as End does (and clears every-tag-understood). Answers 1.
  // CWorkCancel* and exceptions other than CParseException pass through.
  virtual int Parse(int keepRaw);

  using Handler = CTimelineReader::ReadFunction;
  // Fills the process-wide handler table once from the tag list (tag_list.h); 1 when this call
  // filled it.
  static int RegisterHandlers();
  // The class reader of a code; null for a code without a class of its own.
  static Handler HandlerFor(uint32_t code);

  // ---- what tag classes hand to the timeline (timeline_reader.h) ----
  SWFMovieData::CMovie& Movie() override { return *movie_; }
  int Version() const override;
  bool KeepsRaw() const override { return keepRaw_ != 0; }
  CPictureBudget* Pictures() override { return state_->budget; }
  // Stores a definition at library index id - 1 and notes the id; id 0 is not stored (false).
  bool StoreDefinition(uint16_t id, SWFMovieData::CSymbol* symbol) override;
  bool CanReadSprite() const override { return nesting_ < kMaxSpriteNesting; }
  void ReadSpriteTimeline(SWFMovieData::CMovieClip& clip, const TagRecord& sprite) override;
  void AddFrameActions(const CString& text, const DataBlock& actions, const TagRecord& record) override;
  void Place(const Placement& placement, bool placeObject1, const TagRecord& record) override;
  void Remove(uint32_t depth, const TagRecord& record) override;
  void AddLabel(const CString& label) override;
  void ShowFrame(const TagRecord& record) override;
  void EndTimeline(const TagRecord& record) override;
  void StartSound(SWFMovieData::SoundInfo* info) override;
  void StartStreamSound(SWFMovieData::CSound* sound) override;
  void AddStreamBlock(const TagRecord& record) override;
  void TellUnlikeItsFields() override { ClearUnderstood(); }

 private:
  // A record that no class reads, or that its class keeps: the movie keeps it as it is.
  void OnUnknownTag(const TagRecord& r);
  // A record whose body ends inside its fields: the model takes nothing of it, and it is kept as
  // it is, like a record the model does not take (so a reader without keepRaw asks the user).
  void KeepDamaged(const TagRecord& r);
  // Sounds (sound_handlers.cpp).
  void PlacePendingSounds();
  void PlaceStreamSound(SWFMovieData::SoundInfo* info);
  // Where the frame's event sounds go, in order: the frame's label records (the last label's
  // first), then the display layers keyed in this frame (the top one first), then the event sound
  // layers (the first one first).
  struct EventSoundPlaces {
    size_t labels = 0;
    bool keyedFound = false;
    std::vector<SWFMovieData::Frame*> keyed;
    size_t keyedTaken = 0;
    size_t soundLayers = 0;
  };
  void PlaceEventSound(SWFMovieData::SoundInfo* info, EventSoundPlaces& places);
  std::vector<SWFMovieData::Frame*> KeyedFramesTopFirst();
  void DropSoundInfo(SWFMovieData::SoundInfo* info);
  // The sound the current frame's blocks feed; null before any stream head.
  SWFMovieData::CSound* StreamBlockSound();
  // Feeds the blocks read so far in the current frame to their stream.
  void FeedStreamBlocks();
  // The labels read so far in the current frame go to its label layers.
  void PlaceLabels();
  void PlaceLabel(const CString& label);
  // What follows a timeline's last ShowFrame is shown by no frame: it is left out, and the read
  // asks. A timeline without ShowFrame keeps what it holds as its only frame, and the read asks.
  void EndLastFrame();

  void ClearUnderstood();

  // Timeline helpers (timeline_handlers.cpp).
  void ApplyPlacement(const Placement& p, bool placeObject1);
  void PlaceNew(const Placement& p, bool placeObject1);
  void PlaceModify(const Placement& p);
  void PlaceReplace(const Placement& p);
  // A morph moved on with a ratio from the keyframe k (null: none) starts its shape tween there.
  void StartMorphTween(const Placement& p, const SWFMovieData::Element& e, SWFMovieData::Frame* k);
  // A fold moves the run's last record to this frame: the frames it passes keep what they showed
  // (shown, the last record's element) among the moves of the run's first record.
  void KeepFoldedMove(SWFMovieData::Frame& run, const SWFMovieData::Frame& last,
                      const SWFMovieData::Element& shown);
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
  CReadState* state_;
  CBitStream* stream_;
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
  std::vector<TagRecord> frameBlocks_;  // the current frame's SoundStreamBlocks, fed at ShowFrame
  std::vector<CString> frameLabels_;    // the current frame's labels, placed at ShowFrame
  uint32_t labelFrame_ = 0;             // the frame of the last label
  size_t labelsInFrame_ = 0;            // its labels, in the first label layers
  std::vector<uint32_t> keyedDepths_;   // the depths placed or removed in this frame
  std::set<uint32_t> dependencies_;     // the timeline's dependencies, ordered (ids a file chooses)
  CDisplayLayerOrder displayOrder_;     // the timeline's first layers, in display order
  CMaskCoverage masks_;                 // the depths the masks placed so far cover
  // The display layer of each depth placed so far: as many entries as layers, not as the
  // deepest depth.
  std::map<uint32_t, SWFMovieData::Layer*, std::less<>,
           SWFMovieData::RecordAllocator<std::pair<const uint32_t, SWFMovieData::Layer*>>>
      layerAtDepth_;
  std::unordered_set<const SWFMovieData::Element*> namedElements_;  // those with an element context
  std::vector<SWFMovieData::CSymbol*>* library_ = nullptr;
  bool ended_ = false;  // EndTimeline ran
};

// Before a timeline is deleted: clears the sound-id slots that point into its frame records and
// removes the movie's label and element contexts that point into it.
void ForgetClip(CReadState& state, const SWFMovieData::CMovieClip& clip);

// Runs one parser over the stream (the main movie or a sprite body). Answers Parse's result.
int ParseSprite(SWFMovieData::CMovie* movie, SWFMovieData::CMovieClip* timeline, CReadState* state,
                CBitStream* stream, CWorkContext* work, int progressSpan, int keepRaw, int nesting = 0);
