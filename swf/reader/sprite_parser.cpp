#include "swf/reader/sprite_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "swf/model/read_allowance.h"
#include "swf/reader/parse_contexts.h"
#include "swf/tags/bitmap_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/util/work_context.h"

using namespace SWFMovieData;

namespace {

// One entry per tag code, its class's reader; empty entries are tags the reader does not know.
std::array<CSpriteParser::Handler, kTagCodeCount>& HandlerTable() {
  static std::array<CSpriteParser::Handler, kTagCodeCount> table{};
  return table;
}

// The codes whose records the model takes; every other record clears every-tag-understood.
constexpr std::array<bool, kTagCodeCount> TakenCodes() {
  std::array<bool, kTagCodeCount> taken{};
#define ZX_SWF_TAG_TAKEN(code, Name, Taken) taken[code] = (Taken) != 0;
  ZX_SWF_TAG_CLASSES(ZX_SWF_TAG_TAKEN)
#undef ZX_SWF_TAG_TAKEN
  return taken;
}
constexpr std::array<bool, kTagCodeCount> kTakenCodes = TakenCodes();

std::once_flag g_handlersOnce;

}  // namespace

CSpriteParser::CSpriteParser(CMovie* movie, CMovieClip* timeline, CReadState* state, CBitStream* stream,
                             CWorkContext* work, int progressSpan, int nesting)
    : movie_(movie),
      timeline_(timeline),
      state_(state),
      stream_(stream),
      work_(work),
      progressSpan_(progressSpan),
      nesting_(nesting) {
  RegisterHandlers();
}

CSpriteParser::~CSpriteParser() {
  // Sounds started in a frame that never ended belong to no frame record.
  for (SoundInfo* info : pendingSounds_) DropSoundInfo(info);
  // Layers kept aside when the parse did not finish.
  for (Layer* layer : eventSoundLayers_) delete layer;
  delete streamSoundLayer_;
  for (Layer* layer : labelLayers_) delete layer;
  delete actionLayer_;
}

int CSpriteParser::RegisterHandlers() {
  int filled = 0;
  std::call_once(g_handlersOnce, [&filled] {
    auto& t = HandlerTable();
    for (uint32_t code = 0; code < kTagCodeCount; ++code) t[code] = TagReaderOf(code);
    filled = 1;
  });
  return filled;
}

CSpriteParser::Handler CSpriteParser::HandlerFor(uint32_t code) {
  RegisterHandlers();
  const auto& t = HandlerTable();
  return code < t.size() ? t[code] : nullptr;
}

int CSpriteParser::Version() const {
  return movie_->properties ? movie_->properties->version : 0;
}

void CSpriteParser::ClearUnderstood() {
  if (state_->everyTagUnderstood == 1) state_->everyTagUnderstood = 0;
}

bool CSpriteParser::StoreDefinition(uint16_t id, CSymbol* symbol) {
  if (id == 0) {
    delete symbol;
    return false;
  }
  if (library_->size() < id) library_->resize(id, nullptr);
  if (CSymbol* old = (*library_)[id - 1]; old && old->GetKind() == kKindMovieClip)
    ForgetClip(*state_, *static_cast<CMovieClip*>(old));
  delete (*library_)[id - 1];
  (*library_)[id - 1] = symbol;
  state_->definedIds.push_back(id);
  return true;
}

int CSpriteParser::Parse(int keepRaw) {
  keepRaw_ = keepRaw;
  currentFrame_ = 1;
  actionText_.Empty();
  actionBytes_.clear();
  actionLayer_ = nullptr;
  streamGap_ = 0;
  streamSoundLayer_ = nullptr;
  currentStreamSound_ = nullptr;
  library_ = &movie_->properties->library;
  frameTags_ = std::make_unique<CFrameTagList>();

  const uint8_t* dataStart = stream_->start;
  const uint64_t dataLength = stream_->length;
  const int startPos = work_ ? work_->GetPos() : 0;
  for (;;) {
    if (work_) {
      const uint64_t bytesRead = BitStreamBitPosition(*stream_) / 8;
      const uint64_t step =
          dataLength ? bytesRead * static_cast<uint64_t>(progressSpan_ > 0 ? progressSpan_ : 0) / dataLength
                     : 0;
      work_->UpdatePos(static_cast<int>(startPos + static_cast<int64_t>(step)), true);
      if (work_->IsCancelled()) work_->ThrowCancel();
    }
    BitStreamAlignRead(*stream_);
    uint8_t* address = BitStreamBytePointer(*stream_);
    if (!address || BitStreamBytesLeft(*stream_) < 2) break;
    const uint16_t head = BitStreamReadU16(*stream_);
    TagRecord record;
    record.code = head >> 6;
    record.length = head & 63;
    record.headerSize = 2;
    if (record.length == 63) {
      if (BitStreamBytesLeft(*stream_) < 4) break;
      record.length = BitStreamReadU32(*stream_);
      record.headerSize = 6;
    }
    record.buffer = address;
    // A body that runs past the data ends the parse: no handler reads beyond it.
    if (record.length > BitStreamBytesLeft(*stream_)) break;
    // The body's reader may load what follows it up to the end of the data (past a sprite's end).
    record.bytesAfter = BitStreamBytesLeft(*stream_) - record.length + BitStreamBytesAfterEnd(*stream_);
    if (currentFrame_ > kMostFramesPerTimeline && record.code != kTagEnd) {
      // A frame past the last one the format can name: the timeline ends with the frames it can
      // name, as at End, and the rest is lost, as after a damaged record.
      KeepDamaged(record);
      EndTimeline(record);
      break;
    }
    if (!kTakenCodes[record.code]) ClearUnderstood();
    // What the record makes is charged as it is made (read_allowance.h); the bytes its readers
    // copy out of its body (sound data, action bytes, tables, names) are charged here, once: a
    // sprite's body is charged record by record.
    SWFMovieData::ChargeRead(record.headerSize +
                             (record.code == kTagDefineSprite ? 4 : uint64_t{record.length}));
    try {
      const Handler read = HandlerFor(record.code);
      const TagRead result = read ? read(record, *this) : TagRead::kKept;
      if (result == TagRead::kDamaged)
        KeepDamaged(record);
      else if (result == TagRead::kKept)
        OnUnknownTag(record);
      else if (result == TagRead::kTakenInPart)
        ClearUnderstood();
    } catch (CParseException* e) {
      const int code = e->code;
      e->Delete();
      if (code == kNoLayerAtDepth) {
        // A removal at a depth that holds nothing ends the timeline there, as End would: what was
        // built is kept (a scene stays in the movie), and the read's question says the rest is lost.
        ClearUnderstood();
        if (!ended_) EndTimeline(TagRecord{});
        break;
      }
    }
    if (state_->records.Spent()) {
      // Past the read's room the rest of the file is lost, as after a damaged record (a record
      // the room ran out in read as cut short and is kept as it is).
      ClearUnderstood();
      break;
    }
    BitStreamSkipBytes(*stream_, record.length);
    BitStreamAlignRead(*stream_);
    if (record.code == kTagEnd) break;
    if (BitStreamBytePointer(*stream_) == dataStart + dataLength) break;
  }
  // A timeline whose data ends without End (a file or a sprite cut short, data cut at the read's
  // bound, a record past the data, the read's room spent) ends where its data ends, as End would:
  // its frames are kept, and the read's question says that what followed may be lost.
  if (!ended_) {
    ClearUnderstood();
    EndTimeline(TagRecord{});
  }
  FinishLayers();
  return 1;
}

void CSpriteParser::FinishLayers() {
  // Blocks and labels of a frame that neither ShowFrame nor End closed feed and name nothing.
  if (!frameBlocks_.empty() || !frameLabels_.empty()) ClearUnderstood();
  frameBlocks_.clear();
  frameLabels_.clear();
  // A timeline that ends without End still gives back its frame tags.
  if (frameTags_ && !frameTags_->IsEmpty()) timeline_->frameTagContexts.push_back(frameTags_.release());
  frameTags_.reset();
  // The display layers, made in the order their depths came, take their display order.
  const std::vector<Layer*> display = displayOrder_.Layers();
  std::copy(display.begin(), display.end(), timeline_->layers.begin());
  for (Layer* layer : eventSoundLayers_) timeline_->layers.push_back(layer);
  eventSoundLayers_.clear();
  if (streamSoundLayer_) timeline_->layers.push_back(streamSoundLayer_);
  streamSoundLayer_ = nullptr;
  for (Layer* layer : labelLayers_) timeline_->layers.push_back(layer);
  labelLayers_.clear();
  if (actionLayer_) timeline_->layers.push_back(actionLayer_);
  actionLayer_ = nullptr;
}

void CSpriteParser::ReadSpriteTimeline(CMovieClip& clip, const TagRecord& sprite) {
  CBitStream body;
  BitStreamOpenInBuffer(body, sprite.buffer + sprite.headerSize + 4, sprite.length - 4, sprite.bytesAfter);
  try {
    ParseSprite(movie_, &clip, state_, &body, nullptr, 0, keepRaw_, nesting_ + 1);
  } catch (...) {
    ForgetClip(*state_, clip);
    throw;
  }
}

void CSpriteParser::AddFrameActions(const CString& text, const DataBlock& actions, const TagRecord& record) {
  if (keepRaw_ == 0) {
    actionText_ += text;
    if (actions.data && actions.length)
      actionBytes_.insert(actionBytes_.end(), actions.data, actions.data + actions.length);
  }
  frameTags_->actionTags.push_back(RawTag::Of(record));
}

void CSpriteParser::OnUnknownTag(const TagRecord& r) {
  ClearUnderstood();
  auto* tag = new TagBase(r);
  tag->ParseBody();
  movie_->unparsedTags.push_back(tag);
}

void CSpriteParser::KeepDamaged(const TagRecord& r) {
  OnUnknownTag(r);
}

void ForgetClip(CReadState& state, const CMovieClip& clip) {
  for (const Layer* layer : clip.layers)
    for (const Frame* frame : layer->frames)
      if (frame->sound) state.soundIdSlots.Forget(&frame->sound->sound);
  state.contexts.DropTimeline(&clip);
}

int ParseSprite(CMovie* movie, CMovieClip* timeline, CReadState* state, CBitStream* stream,
                CWorkContext* work, int progressSpan, int keepRaw, int nesting) {
  // What the read makes is charged to its allowance, whoever runs the parse.
  SWFMovieData::CReadAllowanceScope allowance(&state->records);
  CSpriteParser parser(movie, timeline, state, stream, work, progressSpan, nesting);
  return parser.Parse(keepRaw);
}
