#pragma once
// What tag readers hand their records to: the reader of one timeline (the main movie or a sprite
// body). Each tag class reads its own records (a static ReadRecord beside its writer) and gives
// the movie what they say through this interface; the timeline's layers, frames and sound layers
// are the reader's business. The reader (CSpriteParser) implements it; its dispatch goes by the
// tag list (tag_list.h) to Tag<Name>::ReadRecord.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/model/movie.h"
#include "swf/model/records.h"
#include "swf/tags/tag_base.h"

class CPictureBudget;
namespace SWFMovieData {
class CSound;
}  // namespace SWFMovieData

// What became of a record.
enum class TagRead {
  kTaken,        // what the record says is in the movie (or where its tag keeps it)
  kTakenInPart,  // as kTaken, but the record says more than the movie holds: that much is lost
  kDamaged,      // the body ends inside its fields: the movie takes nothing of it
  kKept,         // the reader keeps the record as a tag the model does not take
};

// One placement of the display list as a PlaceObject record gives it.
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

class CTimelineReader {
 public:
  // How a tag class reads one of its records.
  using ReadFunction = TagRead (*)(const TagRecord& record, CTimelineReader& reader);

  virtual SWFMovieData::CMovie& Movie() = 0;
  // The SWF version of the file.
  virtual int Version() const = 0;
  // True when records are kept as they are and no action text is made.
  virtual bool KeepsRaw() const = 0;
  // The room the lossless pictures of the file share.
  virtual CPictureBudget* Pictures() = 0;
  // The symbol defined under a character id; null when there is none.
  SWFMovieData::CSymbol* SymbolOfId(uint32_t id) { return Movie().properties->SymbolAt(id); }
  std::vector<SWFMovieData::CSymbol*>& Library() { return Movie().properties->library; }

  // Stores a definition (owned from here) under its character id; id 0 is not stored (false).
  virtual bool StoreDefinition(uint16_t id, SWFMovieData::CSymbol* symbol) = 0;
  // A definition that keeps its tag: stored under the tag's character id.
  TagRead StoreWithTag(std::unique_ptr<SWFMovieData::CSymbol> symbol, std::unique_ptr<CDefinitionTag> tag) {
    const uint16_t id = tag->GetCharacterId();
    symbol->SetKeptTag(tag.release());
    symbol->SetCharacterId(id);
    StoreDefinition(id, symbol.release());
    return TagRead::kTaken;
  }
  // False when sprites nest too deep to read one more.
  virtual bool CanReadSprite() const = 0;
  // Reads a sprite's tags into its timeline; the body starts after the sprite id and frame count.
  virtual void ReadSpriteTimeline(SWFMovieData::CMovieClip& clip, const TagRecord& sprite) = 0;

  // The frame's actions (and the record, kept among the frame's action tags).
  virtual void AddFrameActions(const CString& text, const DataBlock& actions, const TagRecord& record) = 0;
  // A placement or a removal in the current frame (and the record, kept among its display-list tags).
  virtual void Place(const Placement& placement, bool placeObject1, const TagRecord& record) = 0;
  virtual void Remove(uint32_t depth, const TagRecord& record) = 0;
  virtual void AddLabel(const CString& label) = 0;
  virtual void ShowFrame(const TagRecord& record) = 0;
  virtual void EndTimeline(const TagRecord& record) = 0;

  // An event sound started in the current frame (owned from here).
  virtual void StartSound(SWFMovieData::SoundInfo* info) = 0;
  // A stream head: the sound (owned from here) that the blocks after it feed.
  virtual void StartStreamSound(SWFMovieData::CSound* sound) = 0;
  // A SoundStreamBlock of the current frame: it feeds the stream when its frame is shown (a block
  // before any stream head, or after the timeline's last frame, feeds none).
  virtual void AddStreamBlock(const TagRecord& record) = 0;

  // A record whose content the model takes otherwise than its fields say (data that is not what
  // they name, a count past what the data holds): the read tells the user, as for content it does
  // not take.
  virtual void TellUnlikeItsFields() = 0;

 protected:
  ~CTimelineReader() = default;
};
