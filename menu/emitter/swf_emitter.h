#pragma once
// CSWFEmitter: turns one build job's copy of an authoring movie into a movie description
// (SWFMovieData::CMovie) and hands it to BuildSWF. Every definition an element shows becomes one
// library symbol, made once per emission and found again through the symbol cache; every element
// becomes a placed element record that refers to it. Scripts go through the compiler bridge
// (action_context.h). An element that carries an effect is shown by the clip an effect plug-in
// builds (menu/effects), when the effects package is installed. An emitter may emit again (the
// movie edited or not): each emission starts from nothing the one before made or found.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "authoring/definition_index.h"
#include "compiler/swf_compiler.h"
#include "menu/effects/effect_builder.h"
#include "menu/emitter/compiler_pool.h"
#include "platform/mfc/cstring.h"
#include "swf/model/movie.h"

class CMovie;
class CCyObject;
class CLayer;
class CFrame;
class CSymbol;
class CGShape;
class CGImage;
class CGSound;
class CDText;
class CLinkage;
class CLineStyle;
class CFillStyle;
class CGSoundRefInf;
class CWorkContext;
class CEffectContainer;

namespace SWFMovieData {
class CSound;
}

// A script that did not compile: where it was and what the compiler said.
struct CompileFailure {
  int kind = 0;  // the _CODE_TYPE of the script
  int result = 0;
  CString location;  // "timeline Symbol1", "frame 3 of layer Layer 1 in Scene 1", ...
  std::string messages;
};

// What the sound module keeps of a sound definition: its sound object (the library's, owned by the
// definition) and its export format. The module registers the access; without it, emitting a
// sound fails loudly (not supported).
struct SoundDefinitionParts {
  SWFMovieData::CSound* object = nullptr;
  SWFMovieData::SoundFormat exportFormat;
};
using SoundDefinitionAccess = bool (*)(CGSound& definition, SoundDefinitionParts& parts);
void SetSoundDefinitionAccess(SoundDefinitionAccess access);

// The format a sound is converted to: mode 1 the sound's own (rate by its rate code, channels by
// its stereo flag, the MP3 bit rate of an MP3 sound, else the export bit rate), mode 2 the export
// format, any other mode the movie's default sound settings.
SWFMovieData::SoundFormat ConversionFormat(int32_t formatMode, const SWFMovieData::CSound& object,
                                           const SWFMovieData::SoundFormat& exportFormat,
                                           const CMovie& movie);

// A job's compiler settings: its two compiler flags (1 = on) and its option text.
struct CompilerSettings {
  int flag1 = 0;
  int flag2 = 0;
  CString options;
};

// What flattening the hit areas of the buttons of one emission may look at, in elements met: in
// all, and for the hit area of one button (as many as a button has depths), so that one large hit
// area leaves the others whole.
constexpr int64_t kMaxHitAreaElements = int64_t{1} << 18;
constexpr int64_t kMaxButtonHitAreaElements = int64_t{1} << 16;
// How deep the clips of a hit area are flattened; what lies deeper is left out of it.
constexpr int kMaxHitAreaNesting = 32;
// How deep movie clips, graphics and buttons are built inside each other; a timeline placed
// deeper is left out, and the user told.
constexpr std::size_t kMaxEmitNesting = 64;

// A library symbol made in one emission: the element kind and definition id it was made for, and
// its symbol id. Entries are ordered by what they were made for.
struct SymbolCacheEntry {
  int32_t kind = 0;
  int32_t definitionId = 0;
  uint32_t symbolId = 0;
  bool operator<(const SymbolCacheEntry& other) const {
    return std::pair(kind, definitionId) < std::pair(other.kind, other.definitionId);
  }
};

class CSWFEmitter {
 public:
  // job may be null: no progress, cancellation or compile notices then. The compiler is made for
  // the movie's player and script versions with the job's settings (second flag first).
  CSWFEmitter(CMovie* movie, CWorkContext* job, const CompilerSettings& settings = CompilerSettings());
  virtual ~CSWFEmitter();
  CSWFEmitter(const CSWFEmitter&) = delete;
  CSWFEmitter& operator=(const CSWFEmitter&) = delete;

  // The description with every scene of the movie (null when the movie has no scene).
  SWFMovieData::CMovie* EmitMovie();
  // The description with that one scene.
  SWFMovieData::CMovie* EmitScene(CCyObject* scene);
  // A description that shows one element on a stage of w x h pixels with a white background,
  // in a scene of its own (scroll 1800, 1850); neither linked definitions nor classes are made.
  SWFMovieData::CMovie* EmitElementMovie(CSymbol* element, int width, int height);
  // Placed element records of every element on the first frame of every layer of the timeline,
  // each put first, their symbols added to the description; the caller owns them and their
  // clip-action blocks (released with free). None before an emission (there is no description).
  std::vector<SWFMovieData::PlacedObject*> CollectTimelineElements(CCyObject* timeline);
  // BuildSWF (description, path, job, 0): 1, or -1 when the file cannot be created or the movie
  // holds what a SWF file cannot (then BuildWarnings says what). The job's system font list is set
  // first. -1 as well when nothing has been emitted.
  int WriteSwf(const char* path);

  // The description; it and the action blocks of its clips, elements and buttons belong to the
  // emitter and go with it.
  SWFMovieData::CMovie* GetMovie() const { return description_; }
  // Scripts and classes of the last emission that failed to compile, in the order they were met.
  const std::vector<CompileFailure>& CompileFailures() const { return compileFailures_; }
  // What the last emission left out, for the user, one line for each kind of cut: the buttons
  // whose hit areas were cut (by their own size, by the emission's, by nesting), the timelines
  // nested too deep to be shown and the placements that would show a timeline inside itself, each
  // told once, by item name; empty when nothing was left out. After a WriteSwf that the library
  // refused, also its reason (kMovieRefusedText and what the movie holds that a SWF file cannot).
  CString BuildWarnings() const;
  // The effect road: its cache, transition states and counters.
  const CEffectBuilder& Effects() const { return effects_; }
  // For tests: effect plug-ins are looked for below this folder instead of the program folder.
  void SetEffectsProgramFolder(const CString& folder) { effects_ = CEffectBuilder(folder); }

  // ---- emit-once operations: a library symbol id, 0 when not made (create 0) or not found ----
  uint32_t EmitShape(int32_t id, int create);
  uint32_t EmitGraphic(int32_t id, int create);
  uint32_t EmitMovieClip(int32_t id, int create);
  uint32_t EmitKind256Timeline(int32_t id, int create);
  uint32_t EmitText(int32_t id, int create);
  uint32_t EmitSound(int32_t id, int create);
  uint32_t EmitSoundDefinition(CGSound* definition, int create);
  uint32_t EmitImage(int32_t id, int create);
  uint32_t EmitImageDefinition(CGImage* definition, int create);
  // Per placed element (or library item standing for one), not per definition.
  uint32_t EmitButton(const CSymbol* element, int create);

  // ---- conversions (public for tests) ----
  // The shape's styles are looked up in `styles` (the effect container it came from) first, then
  // in the movie.
  SWFMovieData::CShape* BuildShape(const CGShape& shape, const CEffectContainer* styles = nullptr);
  SWFMovieData::LineStyle MakeLineStyle(const CLineStyle& style) const;
  static uint8_t FillType(int32_t authoringType);
  SWFMovieData::FillStyle MakeFillStyle(const CFillStyle& fill, const CGShape& shape);
  SWFMovieData::CPicture* BuildPicture(CGImage& image);
  SWFMovieData::CTextField* BuildTextField(const CDText& text);
  SWFMovieData::CSymbol* ConvertSound(CGSound& sound);
  SWFMovieData::SoundInfo* MakeFrameSoundInfo(const CGSoundRefInf& reference);
  // For an element whose first reference is a sound (kind 5): a new sound info naming that sound's
  // symbol (EmitSound with create 1), synchronisation, loops and envelope left at none; null for
  // any other element, or when the sound is not in the movie.
  SWFMovieData::SoundInfo* MakeElementSoundInfo(const CSymbol& element);
  SWFMovieData::CBtn* BuildButton(const CSymbol& element);
  SWFMovieData::Matrix* MakeMatrix(const CSymbol& element) const;
  static SWFMovieData::ColorTransform* MakeColorTransform(const CSymbol& element);
  SWFMovieData::PlacedObject* EmitElement(const CSymbol& element);
  // Puts the placed object first in the frame record's list, which then owns it: a frame's
  // elements end up in reverse order, the last one lowest.
  static void InsertElement(SWFMovieData::Frame& record, std::unique_ptr<SWFMovieData::PlacedObject> placed);
  // The statement that registers a class for an exported clip:
  // Object.registerClass("identifier", className);
  static CString MakeRegisterClass(const CString& identifier, const CString& className);
  // 1 when the element was shown by its effect's clip (the record is complete), 0 to emit it
  // normally.
  int EmitEffect(SWFMovieData::PlacedObject& record, const CSymbol& element);
  // The container's result as a new library movie clip; its id (0 when there is no result).
  uint32_t EmitEffectResult(CEffectContainer& container);

 private:
  // Drops what the emission before made and found (its description, symbols, buttons, effect
  // results, budgets, reports; the compiler starts a new build) and makes the new description
  // with the movie's properties.
  void StartEmission();
  // Starts a build of the compiler with the movie's look-ups.
  void StartCompilerBuild();
  SWFMovieData::CMovieClip* EmitLayers(CCyObject* scene, int share);
  SWFMovieData::CMovieClip* BuildTimelineClip(CCyObject* timeline, bool graphic);
  SWFMovieData::Layer* EmitFrames(CLayer* layer, int share);
  SWFMovieData::Frame* EmitFrame(CFrame* frame, int share);
  // Adds a layer's record to the clip's layers, kept in reverse order while the clip is made.
  static void InsertLayer(std::vector<SWFMovieData::Layer*>& reversed, SWFMovieData::Layer* layer);

  uint32_t FindCached(int32_t kind, int32_t id) const;
  uint32_t AddToLibrary(int32_t kind, int32_t id, SWFMovieData::CSymbol* symbol);
  uint32_t EmitTimeline(int32_t elementKind, int32_t id, int create);

  // Why the flattening of a hit area left part of it out.
  struct HitAreaCuts {
    bool ownBudget = false;    // the button's elements (buttonHitAreaLeft_) ran out
    bool movieBudget = false;  // the emission's (hitAreaLeft_) ran out
    bool tooDeep = false;      // clips nested deeper than kMaxHitAreaNesting
  };
  // The clips open on the way from the button's Hit state to the element being flattened.
  using HitAreaPath = std::deque<const CCyObject*>;
  // False when a budget ran out, and the flattening stopped. A clip already on the path is not
  // entered again: its placement would show it inside itself, and is told as such.
  bool FlattenHitArea(const CSymbol& element, std::vector<SWFMovieData::ButtonRecord>& collector,
                      const SWFMovieData::Matrix& matrix, HitAreaPath& path, HitAreaCuts& cuts);
  uint32_t ButtonContentSymbol(const CSymbol& element);

  // ---- linkage ----
  int EmitLinkedDefinitions();
  void BindSymbolClass(SWFMovieData::CSymbol& symbol, const CLinkage& linkage);
  void BindLibraryItemClass(SWFMovieData::CSymbol& symbol, int32_t elementKind, int32_t definitionId);

  // ---- compiler bridge ----
  // Compiles one script located at the given place into a new block from the C heap (empty for a
  // failed compile); failures are recorded and reported to the job.
  DataBlock CompileScript(const CCyObject* timeline, const CLayer* layer, const CFrame* frame,
                          const CSymbol* element, const CString* timelineScript);
  void NotifyCompile(int code, const InfsMgr& infos, int kind, const CString& location);
  int CollectCompiledClasses();
  void AddClassPackage(SWFClassInf& info);

  // ---- progress and cancellation ----
  void CheckCancel();
  int CurrentPos() const;
  void SetPosText(int position, const char* text);
  void SetText(const char* text);

  CCyObject* CurrentTimeline() const { return timelines_.empty() ? nullptr : timelines_.back(); }
  // The timeline whose element is being emitted: the clip of a hit area being flattened, else the
  // current one.
  const CCyObject* PlacingTimeline() const { return hitAreaTimeline_ ? hitAreaTimeline_ : CurrentTimeline(); }
  // The name the user knows a timeline by: its library item's, else its own.
  CString ItemName(const CCyObject& timeline);
  // Tells that the placement of `placed` is left out of the placing timeline: it is open already.
  void TellCycle(const CCyObject& placed);
  CLayer* CurrentLayer() const { return layers_.empty() ? nullptr : layers_.back(); }
  CFrame* CurrentFrame() const { return frames_.empty() ? nullptr : frames_.back(); }

  CMovie* movie_;
  SWFMovieData::CMovie* description_ = nullptr;
  // Whether an emission has started: the constructor starts the compiler's first build, each
  // later emission a build of its own.
  bool emitted_ = false;
  // Library symbols made, each once.
  std::set<SymbolCacheEntry> symbolCache_;
  // The movie's definitions, styles, timelines and library items by id, for the look-ups of one
  // run (an emission, a collection of placements): emptied when a run starts and ends and after
  // an effect plug-in, which is handed the movie, has run.
  DefinitionIndex definitions_;
  std::map<const CSymbol*, uint32_t> buttonCache_;
  CWorkContext* job_;
  CEffectBuilder effects_;
  // The container whose result is being emitted: its shapes, styles and timelines are looked up
  // before the movie's. None outside an effect result and inside graphics.
  CEffectContainer* container_ = nullptr;
  // Elements whose effect clip is being built: such an element inside its own clip is shown
  // without its effect.
  std::vector<const CSymbol*> effectsInProgress_;
  PooledCompiler compiler_;
  std::deque<CCyObject*> timelines_;
  // The movie clips, graphics and buttons being built (a subset of timelines_), found at once.
  std::set<const CCyObject*> openTimelines_;
  // What the hit areas of the emission, and of the button being built, may still look at: one for
  // each element met below a Hit state, so that also a fan-out of clips that make no record ends.
  int64_t hitAreaLeft_ = 0;
  int64_t buttonHitAreaLeft_ = 0;
  // The clip of a hit area whose elements are being flattened; none outside a hit area and inside
  // the timelines built from it.
  const CCyObject* hitAreaTimeline_ = nullptr;
  // Items the emission left out part of, by why: the first few as told (quoted excerpts of their
  // names), the others counted, each once however often it was met.
  struct CutItems {
    std::vector<std::string> named;
    int64_t others = 0;
    std::set<std::string> told;
    // An item by its name (an unnamed one is counted).
    void Add(const CString& name);
    // A placement: the placed item inside the one that places it.
    void AddPlacement(const CString& placed, const CString& holder);
    std::string Text(const char* one, const char* many) const;

   private:
    void AddTold(const std::string& text);
  };
  CutItems cutHitAreas_;      // by their own budget
  CutItems movieHitAreas_;    // by the emission's budget
  CutItems hitAreasTooDeep_;  // by the nesting of their clips
  CutItems tooDeep_;          // timelines nested too deep
  CutItems cycles_;           // placements that would show a timeline inside itself
  CString refusal_;           // why the library refused the last WriteSwf; empty when it did not
  std::deque<CLayer*> layers_;
  std::deque<CFrame*> frames_;
  int32_t sceneNumber_ = 1;
  std::vector<CompileFailure> compileFailures_;
};
