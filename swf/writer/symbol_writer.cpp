// Symbol definitions: written once per build, just before their first use, with character ids in
// writing order.
#include <algorithm>

#include "platform/mfc/exceptions.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/font_tags.h"
#include "swf/tags/shape_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_record.h"
#include "swf/util/buf_manager.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

namespace {

// Room for the font records that texts may add during a build.
constexpr size_t kFontRoom = 255;

}  // namespace

SWFMovieData::CMovieProperty* CCharacterBuilder::Properties() const {
  return movie_ ? movie_->properties : nullptr;
}

SWFMovieData::CSymbol* CCharacterBuilder::SymbolAt(uint32_t number) const {
  CMovieProperty* p = Properties();
  return p ? p->SymbolAt(number) : nullptr;
}

void CCharacterBuilder::Prepare(CMovie* movie, int keepIds) {
  movie_ = movie;
  keepIds_ = keepIds;
  lastCharacterId_ = 0;
  framesBefore_ = 0;
  jpegTablesWritten_ = 0;
  idIndex_.Reset();
  CMovieProperty* p = Properties();
  const size_t size = p ? p->library.size() : 0;
  if (keepIds)
    lastCharacterId_ = MaxCharacterId();
  else if (p)
    p->ReserveLibrary(size + kFontRoom);
  written_.clear();
  written_.reserve(size + kFontRoom);
  written_.resize(size, 0);
}

uint16_t CCharacterBuilder::NextCharacterId() {
  if (lastCharacterId_ >= 0xFFFF) AfxThrowNotSupportedException();  // ids are 16-bit
  return static_cast<uint16_t>(++lastCharacterId_);
}

bool CCharacterBuilder::IsWritten(uint32_t number) const {
  return number >= 1 && number <= written_.size() && written_[number - 1] != 0;
}

void CCharacterBuilder::MarkWritten(uint32_t number) {
  if (number == 0) return;
  if (written_.size() < number) written_.resize(number, 0);
  written_[number - 1] = 1;
}

uint16_t CCharacterBuilder::CharacterIdOf(uint32_t number) const {
  CSymbol* s = SymbolAt(number);
  return s ? s->GetCharacterId() : 0;
}

void CCharacterBuilder::SetCharacterId(uint32_t number, uint16_t id) {
  if (CSymbol* s = SymbolAt(number)) s->SetCharacterId(id);
}

uint16_t CCharacterBuilder::MaxCharacterId() const {
  uint16_t best = 0;
  if (CMovieProperty* p = Properties())
    for (CSymbol* s : p->library)
      if (s) best = std::max(best, s->GetCharacterId());
  return best;
}

uint32_t CCharacterBuilder::WriteSymbolOnce(uint32_t number, BufManager& out, int withExport) {
  if (IsWritten(number) || !SymbolAt(number)) return 0;
  uint32_t bytes = WriteLibrarySymbol(number, out);
  if (withExport) bytes += WriteLinkageExportOf(number, out);
  return bytes;
}

uint32_t CCharacterBuilder::WriteLibrarySymbol(uint32_t number, BufManager& out) {
  CSymbol* symbol = SymbolAt(number);
  if (!symbol) return 0;
  MarkWritten(number);
  if (keepIds_ && symbol->GetKeptTag()) return WriteParsedSymbol(symbol, out);
  return WriteSymbol(symbol, out);
}

uint32_t CCharacterBuilder::WriteSymbol(CSymbol* symbol, BufManager& out) {
  switch (symbol->GetKind()) {
    case kKindShape:
      return WriteShape(static_cast<CShape*>(symbol), out);
    case kKindMovieClip:
      return WriteSprite(static_cast<CMovieClip*>(symbol), out);
    case kKindButton:
      return WriteButton(static_cast<CBtn*>(symbol), out);
    case kKindTextField:
      return WriteText(static_cast<CTextField*>(symbol), out);
    case kKindSound:
      return WriteSound(symbol, out);
    case kKindPicture:
      return WritePicture(static_cast<CPicture*>(symbol), out);
    case kKindVideo:
      return WriteVideo(symbol, out);
    case kKindMorphShape:
      return WriteMorphShape(static_cast<CMorphShape*>(symbol), out);
    case kKindFont:
      return WriteFont(static_cast<FontRecord*>(symbol), out);
    default:
      return 0;
  }
}

uint32_t CCharacterBuilder::WriteParsedSymbol(CSymbol* symbol, BufManager& out) {
  uint32_t bytes = WriteDependencies(symbol, out);
  TagBase* kept = symbol->GetKeptTag();
  // A font read from a file without its layout block has no advances: the texts written with it
  // in this build measure its glyphs instead. The record itself travels unchanged.
  if (symbol->GetKind() == kKindFont) {
    const auto* fontTag = dynamic_cast<const CFontTagBase*>(kept);
    if (fontTag && !fontTag->HasLayout()) RebuildFontMetrics(static_cast<FontRecord*>(symbol));
  }
  if (kept && kept->GetRecord()) bytes += out.AddChunk(kept->GetRecord(), kept->GetTotalSize(), 0);
  return bytes;
}

uint32_t CCharacterBuilder::WriteParsedTimeline(CMovieClip* clip, BufManager& out) {
  uint32_t bytes = WriteDependencies(clip, out);
  TagBase* kept = clip->GetKeptTag();
  if (kept && kept->GetTagData() && kept->GetBodyLength() >= 4)
    bytes += out.AddChunk(kept->GetTagData() + 4, kept->GetBodyLength() - 4, 0);
  return bytes;
}

uint32_t CCharacterBuilder::WriteDependencies(CSymbol* symbol, BufManager& out) {
  uint32_t bytes = 0;
  for (uint32_t id : symbol->Dependencies()) {
    uint32_t number = SymbolNumberOfId(static_cast<uint16_t>(id));
    if (number) bytes += WriteSymbolOnce(number, out, 1);
  }
  TagBase* kept = symbol->GetKeptTag();
  if (!jpegTablesWritten_ && symbol->GetKind() == kKindPicture && kept && kept->GetCode() == kTagDefBits &&
      movie_->jpegTablesTag && movie_->jpegTablesTag->GetRecord()) {
    bytes += out.AddChunk(movie_->jpegTablesTag->GetRecord(), movie_->jpegTablesTag->GetTotalSize(), 0);
    jpegTablesWritten_ = 1;
  }
  return bytes;
}

int CCharacterBuilder::FindLibraryIndex(uint16_t id) const {
  CMovieProperty* p = Properties();
  if (!p || id < 1) return -1;
  const int size = static_cast<int>(p->library.size());
  for (int i = id - 1; i <= id + 1; ++i)
    if (i >= 0 && i < size && p->library[i] && p->library[i]->GetCharacterId() == id) return i;
  return idIndex_.Find(p->library, id, lastCharacterId_);
}

uint32_t CCharacterBuilder::SymbolNumberOfId(uint16_t id) const {
  return static_cast<uint32_t>(FindLibraryIndex(id) + 1);
}

uint32_t CCharacterBuilder::WriteLinkageExport(CSymbol* symbol, BufManager& out) {
  const CString& name = symbol->linkageName;
  if (name.IsEmpty() || name[0] != '0') return 0;
  TagExportAssets tag;
  tag.AddExportAsset(symbol->GetCharacterId(), name.Mid(1));
  tag.WriteExportAssets();
  return AppendRecord(out, tag);
}

uint32_t CCharacterBuilder::WriteLinkageExportOf(uint32_t number, BufManager& out) {
  CSymbol* s = SymbolAt(number);
  return s ? WriteLinkageExport(s, out) : 0;
}

uint32_t CCharacterBuilder::WriteBitmapFills(CShape* shape, BufManager& out) {
  uint32_t bytes = 0;
  for (FillStyle& fill : shape->fillStyles) {
    if (!fill.IsBitmapFill() || fill.bitmap >= kNoBitmap) continue;
    bytes += WriteSymbolOnce(fill.bitmap, out, 1);
    fill.bitmap = CharacterIdOf(fill.bitmap);
  }
  return bytes;
}

uint32_t CCharacterBuilder::WriteShape(CShape* shape, BufManager& out) {
  uint32_t bytes = WriteBitmapFills(shape, out);
  shape->SetCharacterId(NextCharacterId());
  const uint32_t record = TagDefineShape3::AppendDefinition(*shape, shape->GetCharacterId(), out);
  if (!record) AfxThrowNotSupportedException();  // a coordinate beyond SWF fields
  return bytes + record;
}

uint32_t CCharacterBuilder::WriteSprite(CMovieClip* clip, BufManager& out) {
  uint32_t bytes = 0;
  for (Layer* layer : clip->layers) {
    if (!layer) continue;
    for (Frame* frame : layer->frames) {
      if (!frame) continue;
      // Stream sounds are no characters: the sprite's mixer writes them into its frames.
      if (frame->sound && !(frame->sound->sync & kSoundStream))
        bytes += WriteSymbolOnce(frame->sound->sound, out, 1);
      for (Element* element : frame->elements)
        if (element) bytes += WriteSymbolOnce(element->symbol, out, 1);
    }
  }
  const uint16_t id = NextCharacterId();
  clip->SetCharacterId(id);

  const int32_t role = clip->role;
  clip->SetIsScene(0);
  uint8_t* block = nullptr;
  uint32_t blockLength = 0;
  try {
    blockLength = WriteFrames(clip, &block, nullptr, 0);
  } catch (...) {
    clip->role = role;
    throw;
  }
  clip->role = role;

  bytes += TagDefineSprite::AppendDefinition(block, blockLength, id, out);
  FreeTagBuffer(block);
  if (clip->initActions.data && clip->initActions.length)
    bytes += TagDoInitAction::AppendInitActions(clip->initActions, id, out);
  return bytes;
}
