#pragma once
// CCharacterBuilder: the writing state of one movie build and the operations that turn a movie
// description into tag records. Timelines are written frame by frame (frame_writer.cpp); library
// symbols are defined once, just before the first record that uses them, and get character ids in
// writing order (symbol_writer.cpp and the per-kind writer files).
#include <cstdint>
#include <map>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/model/movie.h"
#include "swf/tags/character_ids.h"
#include "swf/tags/text_font_list.h"
#include "swf/writer/library_id_index.h"
#include "swf/writer/text_face_uses.h"

class BufManager;
class CWorkContext;
class TagPlaceObject2;
struct RefusedSymbol;

// The most frames a timeline, or a whole movie, can have in a SWF file.
constexpr uint32_t kMaxFrameCount = 0xFFFF;
// The longest block of frames a timeline can give: a DefineSprite record adds its id (2 bytes)
// and a long header (6) to it, and the record's size is 32-bit.
constexpr uint64_t kMaxTimelineBlock = UINT32_MAX - 8;
// The deepest depth a placement can have in a timeline (depths are 16-bit, from 1).
constexpr uint32_t kMaxDepth = 0xFFFF;

class CCharacterBuilder : public CCharacterIds {
 public:
  CCharacterBuilder() = default;
  CCharacterBuilder(const CCharacterBuilder&) = delete;
  CCharacterBuilder& operator=(const CCharacterBuilder&) = delete;
  virtual ~CCharacterBuilder() = default;

  // ---- symbols ----
  // Binds the builder to a movie for one build. With keepIds, symbols read from a file keep their
  // character ids and their kept records are copied through.
  void Prepare(SWFMovieData::CMovie* movie, int keepIds);
  uint16_t NextCharacterId();
  bool IsWritten(uint32_t number) const;
  void MarkWritten(uint32_t number);
  uint16_t CharacterIdOf(uint32_t number) const final;
  void SetCharacterId(uint32_t number, uint16_t id);
  uint16_t MaxCharacterId() const;
  bool IsRenumbering() const { return keepIds_ == 0; }

  // Each answers the bytes it added to out.
  uint32_t WriteSymbolOnce(uint32_t number, BufManager& out, int withExport);
  uint32_t WriteLibrarySymbol(uint32_t number, BufManager& out);
  uint32_t WriteSymbol(SWFMovieData::CSymbol* symbol, BufManager& out);
  uint32_t WriteParsedSymbol(SWFMovieData::CSymbol* symbol, BufManager& out);
  uint32_t WriteParsedTimeline(SWFMovieData::CMovieClip* clip, BufManager& out);
  uint32_t WriteDependencies(SWFMovieData::CSymbol* symbol, BufManager& out);
  uint32_t WriteLinkageExport(SWFMovieData::CSymbol* symbol, BufManager& out);
  uint32_t WriteLinkageExportOf(uint32_t number, BufManager& out);

  uint32_t WriteShape(SWFMovieData::CShape* shape, BufManager& out);
  uint32_t WriteSprite(SWFMovieData::CMovieClip* clip, BufManager& out);
  uint32_t WriteButton(SWFMovieData::CBtn* button, BufManager& out);
  uint32_t WriteText(SWFMovieData::CTextField* text, BufManager& out);
  uint32_t WriteSound(SWFMovieData::CSymbol* sound, BufManager& out);
  uint32_t WritePicture(SWFMovieData::CPicture* picture, BufManager& out);
  uint32_t WriteVideo(SWFMovieData::CSymbol* video, BufManager& out);
  uint32_t WriteMorphShape(SWFMovieData::CMorphShape* morph, BufManager& out);
  uint32_t WriteFont(SWFMovieData::FontRecord* font, BufManager& out);
  // Writes the pictures of the shape's bitmap fills and switches the fills to their ids (which
  // DefineShape does itself: a shape whose fills this switched is not to be defined again).
  uint32_t WriteBitmapFills(SWFMovieData::CShape* shape, BufManager& out);

  // Library look-up by character id: 0-based index or -1; symbol number or 0. The indices next to
  // id - 1 first (where a read library keeps it), then the first in library order.
  int FindLibraryIndex(uint16_t id) const;
  uint32_t SymbolNumberOfId(uint16_t id) const;

  // ---- fonts of texts ----
  // The first library font of the face and flags (found in TextFonts); symbol number or 0.
  uint32_t FindFontNumber(const CString& face, uint8_t flags) const;
  // The library's fonts, indexed for the texts of this build: made at the first look-up, kept true
  // as the build adds fonts and measures them.
  const TextFontList& TextFonts() const;
  SWFMovieData::FontRecord* FindFont(const CString& face, uint8_t flags) const;
  uint32_t AddFont(const CString& face, uint8_t flags);
  void PrepareFontRecord(SWFMovieData::FontRecord* font);
  void CollectFontCharacters(SWFMovieData::FontRecord* font);
  uint32_t WriteTextFonts(SWFMovieData::CTextField* text, BufManager& out);
  // Advances, ascent and descent of a font read from a file without them, measured from the glyph
  // shapes of its kept font record (a bounds width of 0 counts as 400, extents in the DefineFont3
  // em above 5000 are divided by 20, each grows by 21 %). 1, or 0 when the font has no kept font
  // record or its glyphs cannot be read (the font is unchanged then).
  int RebuildFontMetrics(SWFMovieData::FontRecord* font);
  // Code table, advances, ascent, descent and leading of a font read from a file, taken from the
  // installed face of its name and style: the codes of its kept font record, each advance that of
  // the code's glyph outline in the face (missing characters as the outline gives them). 1, or 0
  // when the face is not installed or the font has no kept font record (the font is unchanged then).
  int LoadFontGlyphs(SWFMovieData::FontRecord* font);
  int32_t MaxGlyphCount() const;
  // The widest rounded advance of the font at size (twips): with kept ids, of its kept record's
  // advances when it has them, else of the font's own.
  uint32_t MaxFontAdvance(const SWFMovieData::FontRecord* font, uint16_t size) const;
  uint32_t MaxAdvance(uint16_t size) const;

  // ---- timelines ----
  // A scene's frames into body (or a movie-clip symbol's kept timeline with keep ids).
  uint32_t WriteTimeline(SWFMovieData::CMovieClip* clip, BufManager& body, CWorkContext* work, int share);
  uint32_t AppendFrames(SWFMovieData::CMovieClip* clip, BufManager& body, CWorkContext* work, int share);
  // Every frame of the clip into a new buffer (AllocTagBuffer) that the caller owns; answers its
  // length. A movie-clip symbol's buffer starts with its frame count (u16). The definitions the
  // frames need go to definitions (a sprite's go before its record), or into the frames when null.
  uint32_t WriteFrames(SWFMovieData::CMovieClip* clip, uint8_t** buffer, CWorkContext* work, int share,
                       BufManager* definitions = nullptr);

  SWFMovieData::CMovie* GetMovie() const { return movie_; }
  int KeepIds() const { return keepIds_; }
  int FramesBefore() const { return framesBefore_; }
  // When set, a scene that is not the movie's last still ends with End (a scene written alone).
  void SetWritingSingleScene(bool single) { singleScene_ = single; }

 private:
  struct TimelineState;
  SWFMovieData::CMovieProperty* Properties() const;
  SWFMovieData::CSymbol* SymbolAt(uint32_t number) const;

  uint32_t WriteKeyFrame(TimelineState& t, const SWFMovieData::Frame& cur, const SWFMovieData::Frame* prev,
                         size_t k, uint32_t f, size_t layer);
  uint32_t WritePlacement(TimelineState& t, const SWFMovieData::Frame& cur, const SWFMovieData::Frame* prev,
                          size_t e, uint32_t f, size_t layer);
  uint32_t WriteChangeFrame(TimelineState& t, const SWFMovieData::Frame* prev, const SWFMovieData::Frame& cur,
                            size_t e, uint32_t f, size_t layer);
  uint32_t WriteTweenFrame(TimelineState& t, const SWFMovieData::Frame& cur, const SWFMovieData::Frame* next,
                           uint32_t f, size_t layer);
  uint32_t WriteRemove(TimelineState& t, size_t e, size_t layer);
  // A key frame's label and sound.
  uint32_t WriteFrameMarks(TimelineState& t, const SWFMovieData::Frame& cur, size_t k, size_t layer);
  // ---- mask layers of several elements (mask_layer_writer.cpp) ----
  // Whether a record of the mask layer shows two or more elements: then the layer shows each
  // record through a sprite that holds them.
  bool MasksWithSprite(const SWFMovieData::Layer& layer) const;
  // Frame f of record k of such a layer: its sprite, placed with the layer's clip depth, where
  // what the layer shows changes.
  uint32_t WriteMaskFrame(TimelineState& t, const SWFMovieData::Layer& layer, size_t k, uint32_t f, size_t L);
  // The sprite that shows what record k shows on frame f, defined on first use; 0 when it shows
  // nothing.
  uint16_t MaskSpriteOf(TimelineState& t, const SWFMovieData::Layer& layer, size_t k, uint32_t f, size_t L);
  uint32_t RemoveMaskSprite(TimelineState& t, size_t layer);
  // The layer's sprite id placed on frame f with the layer's clip depth (and the name, when given).
  uint32_t PlaceMaskSprite(TimelineState& t, uint16_t id, uint32_t f, size_t L,
                           const CString& name = CString());
  // Frame f of the timeline tells the sprite of layer L's run of records the frame to show.
  uint32_t DriveClipRun(TimelineState& t, uint32_t f, size_t L);
  // The sprite of the block (frame count and records), defined on first use.
  uint16_t MaskSpriteFor(TimelineState& t, std::vector<uint8_t> block);
  // Whether record `to` keeps a clip of record `from` placed, as a timeline keeps one: the same
  // clip at the same place among their elements, its name unchanged or none.
  bool KeepsClip(const SWFMovieData::Frame& from, const SWFMovieData::Frame& to) const;
  // Whether what record k shows changes on its frames after its first (folded moves, a shape
  // tween's steps, a video's frames).
  bool ChangesWithin(const SWFMovieData::Layer& layer, size_t k) const;
  // Whether the record shows a clip.
  bool ShowsClip(const SWFMovieData::Frame& record) const;
  // The last record of the run from record k (which shows a clip) that keeps a clip placed.
  size_t ClipRunEnd(const SWFMovieData::Layer& layer, size_t k) const;
  // At the start of record k (frame f): when the records from k keep a clip placed while what they
  // show changes, their sprite of as many frames as they cover, placed; 0 bytes when there is none.
  uint32_t StartClipRun(TimelineState& t, const SWFMovieData::Layer& layer, size_t k, uint32_t f, size_t L);
  // Record k of the layer becomes current: its folded moves start, and the previous record's end
  // state is what its elements showed last.
  void EnterRecord(TimelineState& t, const SWFMovieData::Layer& layer, size_t L, size_t k);
  // The folded move of frame f, when the current record has one there.
  uint32_t WriteFoldedMove(TimelineState& t, const SWFMovieData::Frame& cur, uint32_t f, size_t layer);
  // The placed videos of record k that play on at frame f (not a start frame): the frame to show
  // and, the first time in this build, its VideoFrame.
  uint32_t WriteVideoFrames(TimelineState& t, const SWFMovieData::Frame& cur, size_t k, uint32_t f,
                            size_t layer);
  // An event sound's definition (first use) and StartSound; a stream sound joins the timeline's
  // mixer and plays up to the frame before streamEnd.
  uint32_t WriteFrameSound(TimelineState& t, const SWFMovieData::SoundInfo& sound, uint32_t streamEnd,
                           BufManager& out);
  uint32_t AppendPlacement(TimelineState& t, TagPlaceObject2& tag);
  uint32_t AppendPlacement(TimelineState& t, TagPlaceObject2& tag, BufManager& out);
  // What a definition needs written before its own records, in the order they are written (each
  // with its linkage export): the kept dependencies of a read symbol (with kept ids), else a
  // shape's and a morph's pictures, a sprite's sounds and placed symbols, a button's records and
  // sounds, a text's fonts (added to the library when missing). Numbers already written are left
  // out.
  void CollectNeeds(SWFMovieData::CSymbol* symbol, std::vector<uint32_t>& needs);
  // The symbol's own records, once what it needs is written.
  uint32_t WriteOwnRecords(SWFMovieData::CSymbol* symbol, BufManager& out);
  // The same by the symbol's kind alone, as a symbol built in memory is written.
  void CollectKindNeeds(SWFMovieData::CSymbol* symbol, std::vector<uint32_t>& needs);
  uint32_t WriteKindRecords(SWFMovieData::CSymbol* symbol, BufManager& out);

  // The definitions of number and, before each, what it needs, depth first, followed through a
  // list of pending definitions on the heap: a chain of symbols that each need the next, however
  // long, takes no stack. rootExport: the linkage export of number follows its definition.
  uint32_t WriteDefinitionsFrom(uint32_t number, BufManager& out, int rootExport);
  // The own records of each kind, once what they need is written.
  uint32_t DefineShape(SWFMovieData::CShape* shape, BufManager& out);
  uint32_t DefineSprite(SWFMovieData::CMovieClip* clip, BufManager& out);
  uint32_t DefineButton(SWFMovieData::CBtn* button, BufManager& out);
  uint32_t DefineText(SWFMovieData::CTextField* text, BufManager& out);
  uint32_t DefineMorphShape(SWFMovieData::CMorphShape* morph, BufManager& out);
  uint32_t DefineParsedSymbol(SWFMovieData::CSymbol* symbol, BufManager& out);
  // The movie's JPEG tables before the first kept DefineBits picture; the bytes added.
  uint32_t AppendJpegTablesFor(SWFMovieData::CSymbol* symbol, BufManager& out);
  // A bitmap fill's picture number becomes the picture's character id; a picture written as the
  // 65535th character, which the fill's field reads as none, refuses the owner (the shape or morph).
  void SetBitmapFillIds(SWFMovieData::CShape* shape, const SWFMovieData::CSymbol& owner);
  void CollectBitmapFills(const SWFMovieData::CShape* shape, std::vector<uint32_t>& needs) const;
  void CollectTextFonts(SWFMovieData::CTextField* text, std::vector<uint32_t>& needs);
  // A static text read from a file whose fonts all lack codes (a DefineFont without DefineFontInfo):
  // its glyphs are named by index, so it travels as its record under new ids, and so do its fonts.
  bool KeepsGlyphIndices(const SWFMovieData::CTextField* text) const;
  // A read font without codes: its record under its new id (0 when there is none to copy).
  uint32_t WriteFontWithoutCodes(SWFMovieData::FontRecord* font, BufManager& out);
  // What a refusal names the symbol by: its kind and name, and the frame of the timeline whose
  // writing needed it (refusal_place.cpp).
  RefusedSymbol Refused(const SWFMovieData::CSymbol& symbol) const;
  // Appends number to needs unless it is written or names no symbol.
  void NeedSymbol(uint32_t number, std::vector<uint32_t>& needs) const;
  // The font's codes or advances changed: the texts' font index takes it in again.
  void FontChanged(const SWFMovieData::FontRecord* font);

  SWFMovieData::CMovie* movie_ = nullptr;
  std::vector<int32_t> written_;
  int32_t lastCharacterId_ = 0;
  int32_t keepIds_ = 0;
  int32_t jpegTablesWritten_ = 0;
  int32_t framesBefore_ = 0;
  bool singleScene_ = false;
  mutable CLibraryIdIndex idIndex_;  // what FindLibraryIndex does not find next to id - 1
  mutable TextFontList textFonts_;   // the library's fonts (TextFonts), once made
  mutable bool textFontsMade_ = false;
  CTextFaceUses faceUses_;                  // the library's texts by face, for the fonts the build adds
  int32_t definitionRuns_ = 0;              // WriteDefinitionsFrom calls under way on this builder
  const TimelineState* writing_ = nullptr;  // the innermost timeline being written, for refusals
  // The mask sprites of this build by their blocks (frame count and records), each defined once.
  std::map<std::vector<uint8_t>, uint16_t> maskSprites_;
};
