#include "swf/reader/sprite_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "swf/model/video.h"
#include "swf/reader/parse_contexts.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/bitmap_tags.h"
#include "swf/tags/button_tags.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/edit_text_tags.h"
#include "swf/tags/font_tags.h"
#include "swf/tags/morph_shape_tags.h"
#include "swf/tags/shape_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/tags/text_tags.h"
#include "swf/tags/video_tags.h"
#include "swf/util/work_context.h"

using namespace SWFMovieData;

namespace {

// One entry per tag code; empty entries are tags the reader does not know.
std::array<CSpriteParser::Handler, kTagCodeCount>& HandlerTable() {
  static std::array<CSpriteParser::Handler, kTagCodeCount> table{};
  return table;
}

// The codes whose records the model takes; every other record clears every-tag-understood.
constexpr std::array<bool, kTagCodeCount> TakenCodes() {
  std::array<bool, kTagCodeCount> taken{};
#define ZX_SWF_TAG_TAKEN(code, Name, Handler, Taken) taken[code] = (Taken) != 0;
  ZX_SWF_TAG_CLASSES(ZX_SWF_TAG_TAKEN)
#undef ZX_SWF_TAG_TAKEN
  return taken;
}
constexpr std::array<bool, kTagCodeCount> kTakenCodes = TakenCodes();

std::once_flag g_handlersOnce;

}  // namespace

CSpriteParser::CSpriteParser(CMovie* movie, CMovieClip* timeline, std::vector<uint32_t>* definedIds,
                             CBitStream* stream, std::vector<CSound*>* streamSounds,
                             std::vector<uint16_t*>* soundIdSlots, CPictureBudget* pictures,
                             int* everyTagUnderstood, CWorkContext* work, int progressSpan, int nesting)
    : movie_(movie),
      timeline_(timeline),
      definedIds_(definedIds),
      stream_(stream),
      streamSounds_(streamSounds),
      soundIdSlots_(soundIdSlots),
      pictures_(pictures),
      everyTagUnderstood_(everyTagUnderstood),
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
#define ZX_SWF_TAG_HANDLER(code, Name, Handler, Taken) t[code] = &CSpriteParser::Handler;
    ZX_SWF_TAG_CLASSES(ZX_SWF_TAG_HANDLER)
#undef ZX_SWF_TAG_HANDLER
    filled = 1;
  });
  return filled;
}

CSpriteParser::Handler CSpriteParser::HandlerFor(uint32_t code) {
  RegisterHandlers();
  const auto& t = HandlerTable();
  const Handler handler = code < t.size() ? t[code] : nullptr;
  return handler ? handler : &CSpriteParser::OnUnknownTag;
}

int CSpriteParser::Version() const {
  return movie_->properties ? movie_->properties->version : 0;
}

void CSpriteParser::ClearUnderstood() {
  if (everyTagUnderstood_ && *everyTagUnderstood_ == 1) *everyTagUnderstood_ = 0;
}

bool CSpriteParser::StoreDefinition(uint16_t id, CSymbol* symbol) {
  if (id == 0) {
    delete symbol;
    return false;
  }
  if (library_->size() < id) library_->resize(id, nullptr);
  if (CSymbol* old = (*library_)[id - 1]; old && old->GetKind() == kKindMovieClip)
    ForgetClip(*movie_, *static_cast<CMovieClip*>(old), *soundIdSlots_);
  delete (*library_)[id - 1];
  (*library_)[id - 1] = symbol;
  definedIds_->push_back(id);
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
    if (!kTakenCodes[record.code]) ClearUnderstood();
    try {
      (this->*HandlerFor(record.code))(record);
    } catch (CParseException* e) {
      const int code = e->code;
      e->Delete();
      if (code == kNoLayerAtDepth) break;
    }
    BitStreamSkipBytes(*stream_, record.length);
    BitStreamAlignRead(*stream_);
    if (record.code == kTagEnd) break;
    if (BitStreamBytePointer(*stream_) == dataStart + dataLength) break;
  }
  FinishLayers();
  return 1;
}

void CSpriteParser::FinishLayers() {
  // A timeline that ends without End still gives back its frame tags.
  if (frameTags_ && !frameTags_->IsEmpty()) timeline_->frameTagContexts.push_back(frameTags_.release());
  frameTags_.reset();
  for (Layer* layer : eventSoundLayers_) timeline_->layers.push_back(layer);
  eventSoundLayers_.clear();
  if (streamSoundLayer_) timeline_->layers.push_back(streamSoundLayer_);
  streamSoundLayer_ = nullptr;
  for (Layer* layer : labelLayers_) timeline_->layers.push_back(layer);
  labelLayers_.clear();
  if (actionLayer_) timeline_->layers.push_back(actionLayer_);
  actionLayer_ = nullptr;
}

// ---- definitions ----

void CSpriteParser::OnDefineShape(const TagRecord& r) {
  std::unique_ptr<CShapeTagVersion> tag = CreateTagAs<CShapeTagVersion>(r);
  auto* shape = new CShape();
  tag->ParseDefinition(*shape);
  const uint16_t id = tag->GetCharacterId();
  shape->SetKeptTag(tag.release());
  shape->SetCharacterId(id);
  StoreDefinition(id, shape);
}

void CSpriteParser::OnDefineMorphShape(const TagRecord& r) {
  std::unique_ptr<CMorphShapeTagVersion> tag = CreateTagAs<CMorphShapeTagVersion>(r);
  auto* morph = new CMorphShape();
  tag->ParseDefinition(*morph);
  const uint16_t id = tag->GetCharacterId();
  morph->SetKeptTag(tag.release());
  morph->SetCharacterId(id);
  StoreDefinition(id, morph);
}

void CSpriteParser::OnDefineVideoStream(const TagRecord& r) {
  auto tag = std::make_unique<TagDefineVideoStream>(r);
  auto* video = new CVideo();
  tag->ReadDefineVideoStream(*video);  // binds: the video keeps the tag
  tag.release();
  StoreDefinition(video->GetCharacterId(), video);
}

void CSpriteParser::OnVideoFrame(const TagRecord& r) {
  TagVideoFrame tag(r);
  if (!tag.ReadStreamId()) return;
  // A frame of a stream that was never defined has nowhere to go.
  const uint32_t id = tag.streamId;
  if (id < 1 || id > library_->size() || !(*library_)[id - 1] || (*library_)[id - 1]->GetKind() != kKindVideo)
    return;
  tag.ReadVideoFrame(*static_cast<CVideo*>((*library_)[id - 1]));
}

void CSpriteParser::OnDefineBits(const TagRecord& r) {
  std::unique_ptr<CBitsTagBase> tag = CreateTagAs<CBitsTagBase>(r);
  auto* picture = new CPicture();
  tag->ReadPicture(*picture, movie_->jpegTablesTag, pictures_);
  const uint16_t id = tag->GetCharacterId();
  picture->SetKeptTag(tag.release());
  picture->SetCharacterId(id);
  StoreDefinition(id, picture);
}

void CSpriteParser::OnDefineButton(const TagRecord& r) {
  std::unique_ptr<CButtonTagBase> tag = CreateTagAs<CButtonTagBase>(r);
  auto* button = new CBtn();
  tag->ParseDefinition(*button, Version(), keepRaw_ == 0);
  const uint16_t id = tag->GetCharacterId();
  button->SetKeptTag(tag.release());
  button->SetCharacterId(id);
  StoreDefinition(id, button);
}

void CSpriteParser::OnDefineFont(const TagRecord& r) {
  std::unique_ptr<CFontTagBase> tag = CreateTagAs<CFontTagBase>(r);
  auto* font = new FontRecord();
  tag->ParseDefinition(*font, Version());
  const uint16_t id = tag->GetCharacterId();
  font->SetKeptTag(tag.release());
  font->SetCharacterId(id);
  StoreDefinition(id, font);
}

void CSpriteParser::OnDefineText(const TagRecord& r) {
  std::unique_ptr<CStaticTextTagVersion> tag = CreateTagAs<CStaticTextTagVersion>(r);
  auto* text = new CTextField();
  tag->ParseDefinition(*text, *library_, Version());
  const uint16_t id = tag->GetCharacterId();
  text->SetKeptTag(tag.release());
  text->SetCharacterId(id);
  StoreDefinition(id, text);
}

void CSpriteParser::OnDefineEditText(const TagRecord& r) {
  auto tag = std::make_unique<TagDefineEditText>(r);
  auto* text = new CTextField();
  tag->ParseToField(*text, *library_, Version());
  const uint16_t id = tag->GetCharacterId();
  text->SetKeptTag(tag.release());
  text->SetCharacterId(id);
  StoreDefinition(id, text);
}

void CSpriteParser::OnDefineSprite(const TagRecord& r) {
  if (nesting_ >= kMaxSpriteNesting) {
    OnUnknownTag(r);
    return;
  }
  auto tag = std::make_unique<TagDefineSprite>(r);
  tag->ReadSpriteHeader();
  const uint16_t id = tag->GetCharacterId();
  auto* clip = new CMovieClip();
  clip->SetIsScene(0);
  clip->SetCharacterId(id);
  clip->SetKeptTag(tag.release());
  if (id == 0) {
    delete clip;
    return;
  }
  // Stored once its timeline is read: a definition inside the body cannot replace it meanwhile.
  if (r.length > 4) {
    CBitStream body;
    BitStreamOpenInBuffer(body, r.buffer + r.headerSize + 4, r.length - 4, r.bytesAfter);
    try {
      ParseSprite(movie_, clip, definedIds_, &body, streamSounds_, soundIdSlots_, pictures_,
                  everyTagUnderstood_, nullptr, 0, keepRaw_, nesting_ + 1);
    } catch (...) {
      ForgetClip(*movie_, *clip, *soundIdSlots_);
      delete clip;
      throw;
    }
  }
  StoreDefinition(id, clip);
}

// ---- control tags ----

void CSpriteParser::OnJPEGTables(const TagRecord& r) {
  // The last tables read serve later DefineBits, in every timeline.
  delete movie_->jpegTablesTag;
  movie_->jpegTablesTag = new TagJpegTables(r);
}

void CSpriteParser::OnSetBackgroundColor(const TagRecord& r) {
  TagBackGroundColor tag(r);
  if (!tag.ParseBody()) return KeepDamaged(r);
  movie_->properties->backgroundColor = tag.red | (tag.green << 8) | (tag.blue << 16);
}

void CSpriteParser::OnDoAction(const TagRecord& r) {
  TagDoAction tag(r);
  CString text;
  tag.ReadDoAction(text, Version(), 0, keepRaw_ == 0);
  if (keepRaw_ == 0) {
    actionText_ += text;
    const DataBlock* block = tag.GetActions();
    if (block->data && block->length)
      actionBytes_.insert(actionBytes_.end(), block->data, block->data + block->length);
  }
  frameTags_->actionTags.push_back(RawTag::Of(r));
}

void CSpriteParser::OnDefineFontInfo(const TagRecord& r) {
  std::unique_ptr<CFontInfTagBase> tag = CreateTagAs<CFontInfTagBase>(r);
  tag->ParseDefinition(*library_, Version());
  // The font's tag may point at it: kept as long as the movie.
  movie_->attachedTags.push_back(tag.release());
}

void CSpriteParser::OnExportAssets(const TagRecord& r) {
  TagExportAssets tag(r);
  if (!tag.ParseBody()) return KeepDamaged(r);
  for (const auto& entry : tag.entries) {
    const uint32_t id = entry.characterId;
    if (id >= 1 && id <= library_->size() && (*library_)[id - 1])
      (*library_)[id - 1]->linkageName = "1" + entry.name;
  }
}

void CSpriteParser::OnDoInitAction(const TagRecord& r) {
  auto tag = std::make_unique<TagDoInitAction>(r);
  CString text;
  tag->ReadDoInitAction(text, Version(), 0, keepRaw_ == 0);
  const uint32_t id = tag->spriteId;
  if (id >= 1 && id <= library_->size() && (*library_)[id - 1] &&
      (*library_)[id - 1]->GetKind() == kKindMovieClip) {
    auto* clip = static_cast<CMovieClip*>((*library_)[id - 1]);
    clip->initActionText = text;
    // The block points into the file data, which the movie keeps.
    if (r.length > 2) {
      clip->initActions.data = r.buffer + r.headerSize + 2;
      clip->initActions.length = r.length - 2;
    }
    delete clip->initActionTag;
    clip->initActionTag = tag.release();
  }
}

void CSpriteParser::OnDoABC(const TagRecord& r) {
  auto tag = std::make_unique<TagDoABC>(r);
  CString text;
  tag->ReadDoABC(text, 0);
  delete movie_->doAbcTag;
  movie_->doAbcTag = tag.release();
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

void ForgetClip(CMovie& movie, const CMovieClip& clip, std::vector<uint16_t*>& soundIdSlots) {
  for (const Layer* layer : clip.layers)
    for (const Frame* frame : layer->frames)
      if (frame->sound)
        std::replace(soundIdSlots.begin(), soundIdSlots.end(), &frame->sound->sound,
                     static_cast<uint16_t*>(nullptr));
  std::erase_if(movie.elementContexts, [&clip](CElementContext* c) {
    auto* named = dynamic_cast<CNamedElementContext*>(c);
    if (!named || named->timeline != &clip) return false;
    delete c;
    return true;
  });
  std::erase_if(movie.frameContexts, [&clip](CFrameContext* c) {
    auto* label = dynamic_cast<CLabelFrameContext*>(c);
    if (!label || label->timeline != &clip) return false;
    delete c;
    return true;
  });
}

int ParseSprite(CMovie* movie, CMovieClip* timeline, std::vector<uint32_t>* definedIds, CBitStream* stream,
                std::vector<CSound*>* streamSounds, std::vector<uint16_t*>* soundIdSlots,
                CPictureBudget* pictures, int* everyTagUnderstood, CWorkContext* work, int progressSpan,
                int keepRaw, int nesting) {
  CSpriteParser parser(movie, timeline, definedIds, stream, streamSounds, soundIdSlots, pictures,
                       everyTagUnderstood, work, progressSpan, nesting);
  return parser.Parse(keepRaw);
}
