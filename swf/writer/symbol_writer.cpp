// Symbol definitions: written once per build, just before their first use, with character ids in
// writing order.
#include <algorithm>

#include "swf/stream/tag_buffer.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/font_tags.h"
#include "swf/tags/shape_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_record.h"
#include "swf/util/buf_manager.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/refusal.h"

using namespace SWFMovieData;

namespace {

// Room for the font records that texts may add during a build.
constexpr size_t kFontRoom = 255;

}  // namespace

// Null when movie_ is null; the lookups below then answer null, 0 or -1.
SWFMovieData::CMovieProperty* CCharacterBuilder::Properties() const {
  return movie_ ? movie_->properties : nullptr;
}

// Numbers count from 1 over the library, as IsWritten and SymbolNumberOfId use them. The answer is
// null when there are no properties.
SWFMovieData::CSymbol* CCharacterBuilder::SymbolAt(uint32_t number) const {
  CMovieProperty* p = Properties();
  return p ? p->SymbolAt(number) : nullptr;
}

// Starts a build by clearing every per-build mark, then picks where new character ids start. With
// keepIds they follow the highest id already in the library, so no new id repeats a kept one.
// Without keepIds they start at 1, and the library gets room for the fonts that texts may add.
// written_ holds one flag per library entry, with the same spare room.
void CCharacterBuilder::Prepare(CMovie* movie, int keepIds) {
  movie_ = movie;
  keepIds_ = keepIds;
  lastCharacterId_ = 0;
  framesBefore_ = 0;
  jpegTablesWritten_ = 0;
  idIndex_.Reset();
  textFonts_ = TextFontList();
  textFontsMade_ = false;
  faceUses_.Reset();
  maskSprites_.clear();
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

// Ids are handed out in writing order, and 0xFFFF is the last one given. A call with
// lastCharacterId_ at 65534 answers 65535, and the next call refuses the movie.
uint16_t CCharacterBuilder::NextCharacterId() {
  if (lastCharacterId_ >= 0xFFFF) RefuseMovie(TooManyCharactersReason());  // ids are 16-bit
  return static_cast<uint16_t>(++lastCharacterId_);
}

// Number 0, or a number past the flags, counts as not written.
bool CCharacterBuilder::IsWritten(uint32_t number) const {
  return number >= 1 && number <= written_.size() && written_[number - 1] != 0;
}

// Grows the flags for a number beyond the library size at Prepare, such as a font added during the
// build. Number 0 is ignored.
void CCharacterBuilder::MarkWritten(uint32_t number) {
  if (number == 0) return;
  if (written_.size() < number) written_.resize(number, 0);
  written_[number - 1] = 1;
}

// 0 when no symbol has that number.
uint16_t CCharacterBuilder::CharacterIdOf(uint32_t number) const {
  CSymbol* s = SymbolAt(number);
  return s ? s->GetCharacterId() : 0;
}

void CCharacterBuilder::SetCharacterId(uint32_t number, uint16_t id) {
  if (CSymbol* s = SymbolAt(number)) s->SetCharacterId(id);
}

// The highest id among the non-null library entries, or 0 for an empty library.
uint16_t CCharacterBuilder::MaxCharacterId() const {
  uint16_t best = 0;
  if (CMovieProperty* p = Properties())
    for (CSymbol* s : p->library)
      if (s) best = std::max(best, s->GetCharacterId());
  return best;
}

// Answers 0 bytes when the symbol is already written in this build or does not exist, so each
// definition appears once.
uint32_t CCharacterBuilder::WriteSymbolOnce(uint32_t number, BufManager& out, int withExport) {
  if (IsWritten(number) || !SymbolAt(number)) return 0;
  return WriteDefinitionsFrom(number, out, withExport);
}

// Unlike WriteSymbolOnce, it does not check the written flag, and the root gets no linkage export;
// its needs still get theirs.
uint32_t CCharacterBuilder::WriteLibrarySymbol(uint32_t number, BufManager& out) {
  return WriteDefinitionsFrom(number, out, 0);
}

namespace {

// One definition under way: what it needs and how far they are written.
struct PendingDefinition {
  SWFMovieData::CSymbol* symbol;
  // Library numbers of the symbols it needs, each unwritten when collected.
  std::vector<uint32_t> needs;
  // Index in needs of the next one to visit.
  size_t next = 0;
  // Whether its linkage export follows its records.
  int withExport = 0;
};

// Definition runs nest only where a definition's own records ask for a symbol that its needs
// did not list, which none does; the bound keeps the stack small whatever a movie holds.
constexpr int32_t kMostDefinitionRuns = 4;

}  // namespace

// Writes a symbol and everything it needs as a depth-first walk on an explicit stack, so long
// chains of needs do not deepen the call stack. A symbol's records are written only once all its
// needs are, so every definition comes before its first use. Example: A needs B and B needs C, so
// A, B and C are opened in turn, then C, B and A are written. Needs always get their linkage
// export; the root gets one only when rootExport is set.
uint32_t CCharacterBuilder::WriteDefinitionsFrom(uint32_t number, BufManager& out, int rootExport) {
  CSymbol* root = SymbolAt(number);
  if (!root) return 0;
  // definitionRuns_ counts the runs active on the call stack. RunCount lowers it when this run
  // ends, also when an exception leaves it.
  if (definitionRuns_ >= kMostDefinitionRuns)
    RefuseMovie(NestedDefinitionsReason(Refused(*root), kMostDefinitionRuns));
  ++definitionRuns_;
  struct RunCount {
    int32_t& runs;
    ~RunCount() { --runs; }
  } count{definitionRuns_};

  // A symbol is marked written before what it needs, so that symbols needing each other end.
  std::vector<PendingDefinition> pending;
  auto open = [&](uint32_t n, CSymbol* symbol, int withExport) {
    MarkWritten(n);
    pending.push_back(PendingDefinition{symbol, {}, 0, withExport});
    CollectNeeds(symbol, pending.back().needs);
  };
  open(number, root, rootExport);
  uint32_t bytes = 0;
  while (!pending.empty()) {
    // top is a reference into pending. It is not used after open pushes, which may move the
    // elements, and its symbol and export flag are copied out before pop_back.
    PendingDefinition& top = pending.back();
    if (top.next < top.needs.size()) {
      const uint32_t need = top.needs[top.next++];
      // A need is checked again here because a branch opened earlier may have written it since it
      // was collected.
      if (CSymbol* symbol = IsWritten(need) ? nullptr : SymbolAt(need)) open(need, symbol, 1);
      continue;
    }
    CSymbol* symbol = top.symbol;
    const int withExport = top.withExport;
    pending.pop_back();
    bytes += WriteOwnRecords(symbol, out);
    if (withExport) bytes += WriteLinkageExport(symbol, out);
  }
  return bytes;
}

// Skips numbers already written or naming no symbol. Duplicates in one list stay, and
// WriteDefinitionsFrom skips them when it visits them.
void CCharacterBuilder::NeedSymbol(uint32_t number, std::vector<uint32_t>& needs) const {
  if (!IsWritten(number) && SymbolAt(number)) needs.push_back(number);
}

// With keepIds, a symbol that kept its read record needs what that record names by id, mapped back
// to library numbers. An id with no library entry maps to 0 and is dropped. Otherwise the symbol's
// needs come from its kind.
void CCharacterBuilder::CollectNeeds(CSymbol* symbol, std::vector<uint32_t>& needs) {
  if (keepIds_ && symbol->GetKeptTag()) {
    for (uint32_t id : symbol->Dependencies()) NeedSymbol(SymbolNumberOfId(static_cast<uint16_t>(id)), needs);
    return;
  }
  CollectKindNeeds(symbol, needs);
}

// Shapes need their bitmap fills, and clips the sounds and element symbols of every frame. Buttons
// need their record symbols and sounds, texts their fonts, and morph shapes the bitmap fills of
// both shapes; other kinds need nothing.
void CCharacterBuilder::CollectKindNeeds(CSymbol* symbol, std::vector<uint32_t>& needs) {
  switch (symbol->GetKind()) {
    case kKindShape:
      CollectBitmapFills(static_cast<CShape*>(symbol), needs);
      return;
    case kKindMovieClip:
      for (const Layer* layer : static_cast<CMovieClip*>(symbol)->layers) {
        if (!layer) continue;
        for (const Frame* frame : layer->frames) {
          if (!frame) continue;
          // Stream sounds are no characters: the sprite's mixer writes them into its frames.
          if (frame->sound && !(frame->sound->sync & kSoundStream)) NeedSymbol(frame->sound->sound, needs);
          for (const Element* element : frame->elements)
            if (element) NeedSymbol(element->symbol, needs);
        }
      }
      return;
    case kKindButton: {
      const auto* button = static_cast<CBtn*>(symbol);
      for (const ButtonRecord& record : button->records) NeedSymbol(record.symbol, needs);
      for (const SoundInfo& sound : button->sounds)
        if (sound.sound) NeedSymbol(sound.sound, needs);
      return;
    }
    case kKindTextField:
      // A text that keeps its glyph indices needs what its read record names by id. Any other text
      // needs the fonts that CollectTextFonts picks.
      if (KeepsGlyphIndices(static_cast<CTextField*>(symbol))) {
        for (uint32_t id : symbol->Dependencies())
          NeedSymbol(SymbolNumberOfId(static_cast<uint16_t>(id)), needs);
        return;
      }
      CollectTextFonts(static_cast<CTextField*>(symbol), needs);
      return;
    case kKindMorphShape: {
      const auto* morph = static_cast<CMorphShape*>(symbol);
      if (morph->startShape) CollectBitmapFills(morph->startShape, needs);
      if (morph->endShape) CollectBitmapFills(morph->endShape, needs);
      return;
    }
    default:
      return;
  }
}

// Takes the same branch as CollectNeeds, so the records written match the needs already written
// before them.
uint32_t CCharacterBuilder::WriteOwnRecords(CSymbol* symbol, BufManager& out) {
  if (keepIds_ && symbol->GetKeptTag()) return DefineParsedSymbol(symbol, out);
  return WriteKindRecords(symbol, out);
}

// Answers 0 bytes for a kind with no writer.
uint32_t CCharacterBuilder::WriteKindRecords(CSymbol* symbol, BufManager& out) {
  switch (symbol->GetKind()) {
    case kKindShape:
      return DefineShape(static_cast<CShape*>(symbol), out);
    case kKindMovieClip:
      return DefineSprite(static_cast<CMovieClip*>(symbol), out);
    case kKindButton:
      return DefineButton(static_cast<CBtn*>(symbol), out);
    case kKindTextField:
      return DefineText(static_cast<CTextField*>(symbol), out);
    case kKindSound:
      return WriteSound(symbol, out);
    case kKindPicture:
      return WritePicture(static_cast<CPicture*>(symbol), out);
    case kKindVideo:
      return WriteVideo(symbol, out);
    case kKindMorphShape:
      return DefineMorphShape(static_cast<CMorphShape*>(symbol), out);
    case kKindFont:
      return WriteFont(static_cast<FontRecord*>(symbol), out);
    default:
      return 0;
  }
}

// Writes the needs one level deep, each through WriteSymbolOnce and its own walk, then the
// symbol's records. The symbol itself is not marked written here.
uint32_t CCharacterBuilder::WriteSymbol(CSymbol* symbol, BufManager& out) {
  std::vector<uint32_t> needs;
  CollectKindNeeds(symbol, needs);
  uint32_t bytes = 0;
  for (uint32_t need : needs) bytes += WriteSymbolOnce(need, out, 1);
  return bytes + WriteKindRecords(symbol, out);
}

// Ids that map to no library entry give number 0 and are skipped.
uint32_t CCharacterBuilder::WriteParsedSymbol(CSymbol* symbol, BufManager& out) {
  uint32_t bytes = 0;
  for (uint32_t id : symbol->Dependencies())
    if (uint32_t number = SymbolNumberOfId(static_cast<uint16_t>(id)))
      bytes += WriteSymbolOnce(number, out, 1);
  return bytes + DefineParsedSymbol(symbol, out);
}

// The JPEG tables go first when this is the build's first DefineBits picture. The kept record is
// then appended whole, header included.
uint32_t CCharacterBuilder::DefineParsedSymbol(CSymbol* symbol, BufManager& out) {
  TagBase* kept = symbol->GetKeptTag();
  uint32_t bytes = AppendJpegTablesFor(symbol, out);
  // A font read from a file without its layout block has no advances: the texts written with it
  // in this build measure its glyphs instead. The record itself travels unchanged.
  if (symbol->GetKind() == kKindFont) {
    const auto* fontTag = dynamic_cast<const CFontTagBase*>(kept);
    if (fontTag && !fontTag->HasLayout()) RebuildFontMetrics(static_cast<FontRecord*>(symbol));
  }
  if (kept && kept->GetRecord()) bytes += out.AddChunk(kept->GetRecord(), kept->GetTotalSize(), 0);
  return bytes;
}

// Appends the kept body past its first four bytes, after the dependencies. A body shorter than
// four bytes adds only the dependencies.
uint32_t CCharacterBuilder::WriteParsedTimeline(CMovieClip* clip, BufManager& out) {
  uint32_t bytes = WriteDependencies(clip, out);
  TagBase* kept = clip->GetKeptTag();
  if (kept && kept->GetTagData() && kept->GetBodyLength() >= 4)
    bytes += out.AddChunk(kept->GetTagData() + 4, kept->GetBodyLength() - 4, 0);
  return bytes;
}

// Ids naming no library entry are skipped.
uint32_t CCharacterBuilder::WriteDependencies(CSymbol* symbol, BufManager& out) {
  uint32_t bytes = 0;
  for (uint32_t id : symbol->Dependencies()) {
    uint32_t number = SymbolNumberOfId(static_cast<uint16_t>(id));
    if (number) bytes += WriteSymbolOnce(number, out, 1);
  }
  return bytes + AppendJpegTablesFor(symbol, out);
}

// jpegTablesWritten_ is cleared by Prepare, so the tables go out at most once per build.
uint32_t CCharacterBuilder::AppendJpegTablesFor(CSymbol* symbol, BufManager& out) {
  // A DefineBits picture joins the movie's JPEG tables, written once before the first of them.
  TagBase* kept = symbol->GetKeptTag();
  if (jpegTablesWritten_ || symbol->GetKind() != kKindPicture || !kept || kept->GetCode() != kTagDefBits ||
      !movie_->jpegTablesTag || !movie_->jpegTablesTag->GetRecord())
    return 0;
  jpegTablesWritten_ = 1;
  return out.AddChunk(movie_->jpegTablesTag->GetRecord(), movie_->jpegTablesTag->GetTotalSize(), 0);
}

// Tries indices id-1 to id+1 first, so id 7 checks indices 6, 7 and 8; otherwise idIndex_ searches
// up to lastCharacterId_. Answers -1 for id 0 or when there are no properties.
int CCharacterBuilder::FindLibraryIndex(uint16_t id) const {
  CMovieProperty* p = Properties();
  if (!p || id < 1) return -1;
  const int size = static_cast<int>(p->library.size());
  for (int i = id - 1; i <= id + 1; ++i)
    if (i >= 0 && i < size && p->library[i] && p->library[i]->GetCharacterId() == id) return i;
  return idIndex_.Find(p->library, id, lastCharacterId_);
}

// -1 from FindLibraryIndex becomes 0, which names no symbol.
uint32_t CCharacterBuilder::SymbolNumberOfId(uint16_t id) const {
  return static_cast<uint32_t>(FindLibraryIndex(id) + 1);
}

// Only a linkage name whose first character is '0' is exported, and that character is dropped:
// "0Ball" exports as "Ball".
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

// Bitmap numbers at or above kNoBitmap are not library symbols and are not needed.
void CCharacterBuilder::CollectBitmapFills(const CShape* shape, std::vector<uint32_t>& needs) const {
  for (const FillStyle& fill : shape->fillStyles)
    if (fill.IsBitmapFill() && fill.bitmap < kNoBitmap) NeedSymbol(fill.bitmap, needs);
}

// Replaces each fill's library number with the picture's character id in place, so the pictures
// must be written first. The owner names the refusal when the id equals kNoBitmapField.
void CCharacterBuilder::SetBitmapFillIds(CShape* shape, const CSymbol& owner) {
  for (FillStyle& fill : shape->fillStyles) {
    if (!fill.IsBitmapFill() || fill.bitmap == kNoBitmap) continue;
    const uint16_t id = CharacterIdOf(fill.bitmap);
    if (id == kNoBitmapField) RefuseMovie(BitmapFillBeyondIdsReason(Refused(owner), id));
    fill.bitmap = id;
  }
}

// Writes the pictures first, so that SetBitmapFillIds finds their ids.
uint32_t CCharacterBuilder::WriteBitmapFills(CShape* shape, BufManager& out) {
  std::vector<uint32_t> needs;
  CollectBitmapFills(shape, needs);
  uint32_t bytes = 0;
  for (uint32_t need : needs) bytes += WriteSymbolOnce(need, out, 1);
  SetBitmapFillIds(shape, *shape);
  return bytes;
}

uint32_t CCharacterBuilder::WriteShape(CShape* shape, BufManager& out) {
  return WriteSymbol(shape, out);
}

// Fill ids are set before the record is built from them. The shape's own id is taken only after
// the gradient check passes.
uint32_t CCharacterBuilder::DefineShape(CShape* shape, BufManager& out) {
  // A focal gradient, or one of more colours than DefineShape3 holds, takes DefineShape4.
  const size_t colours = MostGradientColours(*shape);
  if (colours > kMostGradientColours)
    RefuseMovie(GradientEntriesReason(Refused(*shape), colours, kMostGradientColours));
  SetBitmapFillIds(shape, *shape);
  shape->SetCharacterId(NextCharacterId());
  const uint32_t record = WrittenShapeVersion(*shape) == 4
                              ? TagDefineShape4::AppendDefinition(*shape, shape->GetCharacterId(), out)
                              : TagDefineShape3::AppendDefinition(*shape, shape->GetCharacterId(), out);
  if (!record) RefuseMovie(ShapeBeyondFieldsReason(Refused(*shape)));  // a coordinate beyond SWF fields
  return record;
}

uint32_t CCharacterBuilder::WriteSprite(CMovieClip* clip, BufManager& out) {
  return WriteSymbol(clip, out);
}

// The sprite's id is taken before its frames, so the definitions its frames need get higher ids.
// WriteFrames builds the frame records into block and may append definitions to out. role is put
// back whether WriteFrames returns or throws.
uint32_t CCharacterBuilder::DefineSprite(CMovieClip* clip, BufManager& out) {
  uint32_t bytes = 0;
  const uint16_t id = NextCharacterId();
  clip->SetCharacterId(id);

  const int32_t role = clip->role;
  clip->SetIsScene(0);
  uint8_t* block = nullptr;
  uint32_t blockLength = 0;
  // The chunk count before the frames, used to total the definitions they add.
  const uint32_t chunks = out.GetChunkCount();
  try {
    blockLength = WriteFrames(clip, &block, nullptr, 0, &out);
  } catch (...) {
    clip->role = role;
    throw;
  }
  clip->role = role;
  // The definitions its frames needed (the sprites of its mask layers) went before it.
  for (uint32_t c = chunks; c < out.GetChunkCount(); ++c) bytes += out.GetChunkLength(c);

  bytes += TagDefineSprite::AppendDefinition(block, blockLength, id, out);
  FreeTagBuffer(block);
  // Init actions follow the sprite record and name its id; empty ones are skipped.
  if (clip->initActions.data && clip->initActions.length)
    bytes += TagDoInitAction::AppendInitActions(clip->initActions, id, out);
  return bytes;
}
