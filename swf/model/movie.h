#pragma once
// The movie description: a movie of scenes plus a library of symbols held by the movie
// properties. Every reference to a library symbol is a symbol number, its 1-based library
// position; character ids exist only in written files.
//
// Both deliverables compile these classes: the editor fills a description, the library writes it.
// Objects are destroyed through their virtual destructors only.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/model/record_arena.h"
#include "swf/model/records.h"
#include "swf/model/shared_text.h"
#include "swf/model/text_records.h"

class TagBase;
class TagDoABC;
class TagDoInitAction;
namespace Gdiplus {
class Bitmap;
}

namespace SWFMovieData {

class CSymbol;
class CMovieClip;

// Symbol kinds.
enum SymbolKind : int32_t {
  kKindShape = 0,
  kKindMovieClip = 1,
  kKindButton = 2,
  kKindTextField = 3,
  kKindSound = 4,
  kKindPicture = 5,
  kKindVideo = 6,
  kKindMorphShape = 7,
  kKindFont = 8,
  kKindSymbol = 9,
};

class CSymbol {
 public:
  ZX_ARENA_RECORD
  explicit CSymbol(TagBase* keptTag = nullptr) : keptTag_(keptTag) {}
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  virtual int32_t GetKind() const { return kind_; }
  virtual int32_t IsClassPackage() const { return 0; }
  virtual ~CSymbol();

  uint16_t GetCharacterId() const { return characterId_; }
  void SetCharacterId(uint16_t id) { characterId_ = id; }
  TagBase* GetKeptTag() const { return keptTag_; }
  // Takes ownership of the tag; a previous kept tag is deleted.
  void SetKeptTag(TagBase* tag);
  // Hands the kept tag back to the caller without deleting it.
  TagBase* ReleaseKeptTag() {
    TagBase* tag = keptTag_;
    keptTag_ = nullptr;
    return tag;
  }
  std::vector<uint32_t>& Dependencies() { return dependencies_; }
  const std::vector<uint32_t>& Dependencies() const { return dependencies_; }

  // Export name with a one-character prefix: "0" exports right after the definition, "1" in the
  // movie's first ExportAssets; the exported name is the text after the prefix.
  CString linkageName;

 protected:
  int32_t kind_ = kKindSymbol;

 private:
  uint16_t characterId_ = 0;
  std::vector<uint32_t> dependencies_;
  TagBase* keptTag_ = nullptr;
};

class CShape : public CSymbol {
 public:
  explicit CShape(TagBase* keptTag = nullptr) : CSymbol(keptTag) { kind_ = kKindShape; }

  std::vector<LineStyle> lineStyles;      // 1-based; 0 = no line
  std::vector<FillStyle> fillStyles;      // 1-based; 0 = no fill
  std::vector<StyleChange> styleChanges;  // 1-based from the outline points
  std::vector<EdgePoint> outline;         // in drawing order
};

class CMorphShape : public CSymbol {
 public:
  explicit CMorphShape(TagBase* keptTag = nullptr) : CSymbol(keptTag) { kind_ = kKindMorphShape; }
  ~CMorphShape() override;
  CShape* GetStartShape() const { return startShape; }
  CShape* GetEndShape() const { return endShape; }

  CShape* startShape = nullptr;  // owned
  CShape* endShape = nullptr;    // owned
  uint32_t frameCount = 0;       // frames of its tween, as the reader recovers them from ratios
};

class CBtn : public CSymbol {
 public:
  explicit CBtn(TagBase* keptTag = nullptr) : CSymbol(keptTag) { kind_ = kKindButton; }

  uint8_t menuFlags = 0;  // DefineButton2 flags byte (bit 0: track as menu)
  std::vector<ButtonRecord> records;
  CString actionText;
  DataBlock actions;  // condition-action records; not released by the button
  // DefineButtonSound order: over-up to idle, idle to over-up, over-up to over-down,
  // over-down to over-up; sound 0 = none.
  SoundInfo sounds[4];
};

// Frame record types.
enum : uint32_t { kFrameKey = 0, kFrameChange = 1, kFrameShapeTween = 2 };

// One placed element of a frame record; element i sits at depth base of the layer + i.
class Element {
 public:
  ZX_ARENA_RECORD
  Element() = default;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  virtual ~Element();

  uint32_t symbol = 0;  // symbol number
  CString instanceName;
  Matrix* matrix = nullptr;                  // owned; null = none
  ColorTransform* colorTransform = nullptr;  // owned; null = none
  CString clipActionText;
  DataBlock clipActions;  // written when pointer and length are non-zero; not released
};

// The editor's emitter calls the same record a placed object.
using PlacedObject = Element;

using ElementList = std::vector<Element*, RecordAllocator<Element*>>;

// A move that a read folded into a run of regular moves (with keepRaw 0): what the record's last
// element shows from this frame on. A record keeps the moves of the frames after its start, in
// frame order, each before the next record's start; the writer writes them frame by frame, so
// that the run plays as the file had it while the model shows two keyframes.
struct FoldedMove {
  uint32_t frame = 0;  // 1-based
  bool hasMatrix = false;
  bool hasColorTransform = false;
  Matrix matrix;
  ColorTransform colorTransform;
};

using FoldedMoveList = std::vector<FoldedMove, RecordAllocator<FoldedMove>>;

// One frame record: covers the frames from its start up to the next record's start.
class Frame {
 public:
  ZX_ARENA_RECORD
  Frame() = default;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  virtual ~Frame();

  uint32_t type = kFrameKey;
  uint32_t start = 1;          // 1-based
  ElementList elements;        // owned
  SoundInfo* sound = nullptr;  // owned; null = none
  CString label;
  CString actionText;
  DataBlock actions;           // DoAction bytes, allocated with malloc and released with free
  FoldedMoveList foldedMoves;  // the moves a read folded into this record's frames
};

using FrameList = std::vector<Frame*, RecordAllocator<Frame*>>;

// Layer flags, bits of Layer::flags (not the editor's layer types).
enum : uint32_t {
  kLayerFlagNormal = 1,
  kLayerFlagGuide = 4,  // never written
  kLayerFlagMasked = 8,
  kLayerFlagMask = 16,  // together with kLayerFlagMasked
};

class Layer {
 public:
  ZX_ARENA_RECORD
  Layer() = default;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  ~Layer();

  bool IsGuide() const { return (flags & kLayerFlagGuide) != 0; }
  bool IsMask() const {
    return (flags & (kLayerFlagMasked | kLayerFlagMask)) == (kLayerFlagMasked | kLayerFlagMask);
  }
  bool IsMasked() const { return (flags & kLayerFlagMasked) != 0 && (flags & kLayerFlagMask) == 0; }

  CString name;
  uint32_t flags = kLayerFlagNormal;
  uint32_t lastFrame = 0;  // 1-based; the layer's objects are removed after it
  FrameList frames;        // increasing start, owned
};

// Contexts the reader keeps while it rebuilds timelines; it derives its own kinds from these.
class CFrameTagContext {
 public:
  ZX_ARENA_RECORD
  virtual ~CFrameTagContext() = default;
};
class CElementContext {
 public:
  ZX_ARENA_RECORD
  virtual ~CElementContext() = default;
};
class CFrameContext {
 public:
  ZX_ARENA_RECORD
  virtual ~CFrameContext() = default;
};

// A scene (role 0) or a movie-clip symbol (role non-zero).
class CMovieClip : public CSymbol {
 public:
  explicit CMovieClip(TagBase* keptTag = nullptr) : CSymbol(keptTag) { kind_ = kKindMovieClip; }
  ~CMovieClip() override;
  int32_t IsClassPackage() const override { return classPackage; }

  bool IsScene() const { return role == 0; }
  void SetIsScene(int flag) { role = flag ? 0 : 1; }
  // The largest last frame among the layers (guide layers included).
  uint32_t FrameCount() const;

  int32_t role = 0;
  DataBlock initActions;  // DoInitAction body after the sprite id; not released
  CString initActionText;
  int32_t classPackage = 0;
  std::vector<Layer*> layers;  // owned; the first layer gets the lowest depths
  CString name;
  std::vector<CFrameTagContext*> frameTagContexts;  // owned; the reader's raw tags, one per frame
  TagDoInitAction* initActionTag = nullptr;         // owned; set by the reader
};

class CPicture : public CSymbol {
 public:
  explicit CPicture(TagBase* keptTag = nullptr) : CSymbol(keptTag) { kind_ = kKindPicture; }

  int32_t alpha = 0;                        // non-zero: the image has an alpha channel
  std::shared_ptr<Gdiplus::Bitmap> bitmap;  // the image
  int32_t jpegQuality = 100;
  int32_t format = 1;  // 1: JPEG; other: lossless
};

struct TextFontEntry {
  CString face;
  uint8_t flags = 0;
};

}  // namespace SWFMovieData
ZX_RECORD_LIST_OF(SWFMovieData::TextFontEntry);
namespace SWFMovieData {

class CTextField : public CSymbol {
 public:
  explicit CTextField(TagBase* keptTag = nullptr) : CSymbol(keptTag) { kind_ = kKindTextField; }

  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // twips
  uint8_t textKind = 0;                            // 0 static, 1 edit text with one font, 2 HTML edit text
  std::vector<TextParagraph> paragraphs;
  uint8_t selectable = 1;
  uint8_t border = 1;
  uint8_t editable = 1;
  uint8_t lineMode = 0;  // 0 single line, 1 multiline wrapped, 2 multiline, 3 password
  uint16_t maxLength = 0;
  SWFString variableName;
  CString initialText;
  std::vector<CString> embedRanges;
  SharedText embedCharacters;  // a text read from a file shares its font's codes with the font's other texts
  CString fontFace;
  uint8_t fontFlags = 0;
  std::vector<TextFontEntry> fontList;
  uint16_t fontHeight = 600;
  RGBA color;
  uint8_t alignment = 0;
  int16_t leading = 0;
  uint16_t indent = 0;
  uint16_t leftMargin = 0;
  uint16_t rightMargin = 0;
};

class FontRecord : public CSymbol {
 public:
  explicit FontRecord(TagBase* keptTag = nullptr) : CSymbol(keptTag) { kind_ = kKindFont; }

  CString faceName;
  uint8_t styleFlags = 0;  // bit 0 bold, bit 1 italic
  int32_t withLayout = 0;
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t leading = 0;
  CString collectedCharacters;
  std::vector<uint16_t> codeTable;  // UTF-16 code units, ascending, no duplicates
  std::vector<uint16_t> advances;   // one per code, 1024-unit em
  int32_t CodeCount() const { return static_cast<int32_t>(codeTable.size()); }
  // Replaces the codes, and forgets the text made of the old ones.
  void SetCodeTable(std::vector<uint16_t> codes) {
    codeTable = std::move(codes);
    codeText.reset();
  }
  // The codes as text (up to the first code 0), made by the first edit text read that names the
  // font and shared by every other: what such a text embeds. SetCodeTable forgets it.
  std::optional<SharedText> codeText;
};

class CMovieProperty {
 public:
  CMovieProperty() = default;
  CMovieProperty(const CMovieProperty&) = delete;
  CMovieProperty& operator=(const CMovieProperty&) = delete;

  // Reserves room for count entries; answers the capacity.
  virtual size_t ReserveLibrary(size_t count);
  // Appends a symbol (taking ownership); answers its symbol number.
  virtual uint32_t AddSymbol(CSymbol* symbol);
  virtual ~CMovieProperty();

  // The symbol of a number, or null for 0 or a number beyond the library.
  CSymbol* SymbolAt(uint32_t number) const {
    return number >= 1 && number <= library.size() ? library[number - 1] : nullptr;
  }

  uint32_t backgroundColor = 0xFFFFFF;  // red in the lowest byte
  float frameRate = 12.0f;
  uint32_t frameCount = 0;  // as read from a file header
  int32_t width = 8000;     // twips
  int32_t height = 6000;    // twips
  int32_t originX = 0;
  int32_t originY = 0;
  uint8_t version = 7;
  uint8_t compressed = 1;
  uint8_t actionScriptVersion = 2;
  SoundFormat soundFormat;
  char optionCharacter = '_';
  std::vector<CSymbol*> library;  // owned; position + 1 is the symbol number
};

class CMovie {
 public:
  CMovie() = default;
  CMovie(const CMovie&) = delete;
  CMovie& operator=(const CMovie&) = delete;
  virtual ~CMovie();

  CMovieProperty* properties = nullptr;           // owned
  std::vector<CMovieClip*> scenes;                // owned, in playing order
  TagBase* jpegTablesTag = nullptr;               // owned
  TagBase* doAbcTag = nullptr;                    // owned (a TagDoABC)
  std::vector<TagBase*> unparsedTags;             // owned
  std::vector<TagBase*> attachedTags;             // owned; tags that kept tags point at (font infos)
  std::vector<CElementContext*> elementContexts;  // owned
  std::vector<CFrameContext*> frameContexts;      // owned
  uint8_t* rawData = nullptr;                     // owned, released with free
  uint32_t rawDataLength = 0;
};

// Axis-aligned bounds of a shape's outline grown by its widest line, in twips.
Rect ComputeShapeBounds(const CShape& shape);

}  // namespace SWFMovieData
