#pragma once
// What every timeline parser of one file shares while the file is read: the ids defined so far,
// the stream-sound segments and the slots their ids go to, the room the read's pictures and
// records share, and where the movie's named-element and label contexts sit, so that a deleted
// element or a redefined sprite drops its own contexts without a walk over the movie's.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "swf/model/movie.h"
#include "swf/model/read_allowance.h"

class CPictureBudget;
namespace SWFMovieData {
class CSound;
}

// The slots into which the stream-sound segments' character ids go once the reader gives them one,
// in the order of the segments; a slot forgotten (its frame record went) reads as null.
class CSoundIdSlots {
 public:
  void Add(uint32_t* slot) {
    at_[slot] = slots_.size();
    slots_.push_back(slot);
  }
  void Forget(const uint32_t* slot) {
    auto it = at_.find(slot);
    if (it == at_.end()) return;
    slots_[it->second] = nullptr;
    at_.erase(it);
  }
  size_t Size() const { return slots_.size(); }
  uint32_t* At(size_t i) const { return slots_[i]; }
  void Clear() {
    slots_.clear();
    at_.clear();
  }

 private:
  std::vector<uint32_t*> slots_;
  std::unordered_map<const uint32_t*, size_t> at_;
};

// The movie's named-element and label contexts that the read made, by element and by timeline.
// A context dropped during the read leaves an empty place in the movie's list, closed by Compact
// when the read ends (on every road out of it).
class CContextIndex {
 public:
  explicit CContextIndex(SWFMovieData::CMovie& movie) : movie_(movie) {}
  ~CContextIndex() { Compact(); }
  CContextIndex(const CContextIndex&) = delete;
  CContextIndex& operator=(const CContextIndex&) = delete;

  void AddElementContext(const SWFMovieData::Element* element, const SWFMovieData::CMovieClip* timeline,
                         SWFMovieData::CElementContext* context);
  void AddLabelContext(const SWFMovieData::CMovieClip* timeline, SWFMovieData::CFrameContext* context);
  // Deletes the context of a named element; false when it has none.
  bool DropElement(const SWFMovieData::Element* element);
  // Deletes every context of a timeline.
  void DropTimeline(const SWFMovieData::CMovieClip* timeline);
  // Closes the places the dropped contexts left in the movie's lists.
  void Compact();

 private:
  SWFMovieData::CMovie& movie_;
  std::unordered_map<const SWFMovieData::Element*, size_t> elementAt_;
  std::unordered_map<const SWFMovieData::CMovieClip*, std::vector<size_t>> elementsOf_;
  std::unordered_map<const SWFMovieData::CMovieClip*, std::vector<size_t>> labelsOf_;
  bool dropped_ = false;
};

// The most frames a timeline of a file holds: the format numbers frames with 16 bits (a movie's
// and a sprite's frame count, a frame to go to), so a frame past this one cannot be told apart.
inline constexpr uint32_t kMostFramesPerTimeline = 65535;
// Of the budget a read's pictures and records share, the most its records (clips, layers, frames,
// elements, shapes, texts, tags kept, and the lists that hold them) take: a record costs a few
// bytes of a file, and a compressed body of a few kilobytes can repeat one millions of times.
inline constexpr uint64_t kMostRecordBytesPerMovie = uint64_t(256) << 20;

// What a read makes, charged as it is made (read_allowance.h): at most its room, and no more than
// the pictures' budget leaves.
class CRecordAllowance : public SWFMovieData::CReadAllowance {
 public:
  CRecordAllowance(CPictureBudget* shared, uint64_t room) : CReadAllowance(room), shared_(shared) {}

 protected:
  bool TakeShared(uint64_t bytes) noexcept override;

 private:
  CPictureBudget* shared_;
};

struct CReadState {
  explicit CReadState(SWFMovieData::CMovie& movie, CPictureBudget* budget,
                      uint64_t recordRoom = kMostRecordBytesPerMovie)
      : budget(budget), records(budget, recordRoom), contexts(movie) {}
  std::vector<uint32_t> definedIds;
  std::vector<SWFMovieData::CSound*> streamSounds;  // one per stream-sound segment
  CSoundIdSlots soundIdSlots;                       // one per segment that got a frame record
  CPictureBudget* budget;                           // the room the file's pictures and records share
  CRecordAllowance records;                         // what the read makes of records
  int everyTagUnderstood = 1;
  bool dataCut = false;  // the file data was cut at kMostMovieDataBytes
  CContextIndex contexts;
};
