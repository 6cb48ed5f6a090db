/*
 * Turns an authoring movie into an SWFMovieData description and writes it with BuildSWF. EmitMovie
 * or EmitScene first resets the run's state through StartEmission, then walks scene, layer, frame
 * and element. Each placed element asks the emit-once functions for a library symbol, and these
 * build shapes, timelines, texts, sounds and pictures at most once per kind and id through
 * symbolCache_. Stacks of the current timeline, layer and frame, together with the set of open
 * timelines, let a build find where it is and stop cycles and deep nesting. Progress shares are
 * split evenly down the tree, and the CutItems lists gather what was left out for BuildWarnings.
 */
#include "menu/emitter/swf_emitter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "authoring/frame.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "menu/effects/effect_container.h"
#include "menu/emitter/action_context.h"
#include "menu/emitter/emit_stack.h"
#include "menu/emitter/emit_units.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "ravlin/exports.h"
#include "swf/fonts/system_font_list.h"
#include "swf/util/work_context.h"

using emitter::StackEntry;
using emitter::ToTwips;
using ContainerScope = emitter::ScopedValue<CEffectContainer*>;

namespace {

// Share i of n children of a level with share s: s / n, one more for the first s mod n.
int ChildShare(int share, int count, int index) {
  // Example: ChildShare(10, 3, i) gives 4, 3 and 3; a count of 0 or less gives 0, so no division
  // by zero.
  if (count <= 0) return 0;
  return share / count + (index < share % count ? 1 : 0);
}

// A layer type that no layer of the model has; the description marks such a layer for the
// writer to leave out.
constexpr int32_t kLayerLeftOut = 6;

// Layer flags of the description by authoring layer type: a guide becomes the mask of the layers
// it guides.
uint32_t LayerFlags(int32_t layerType) {
  using namespace SWFMovieData;
  switch (layerType) {
    case kLayerGuide:
      // A guide is marked both as the mask and as masked.
      return kLayerFlagNormal | kLayerFlagMasked | kLayerFlagMask;
    case kLayerGuided:
      return kLayerFlagNormal | kLayerFlagMasked;
    case kLayerLeftOut:
      return kLayerFlagGuide;
    default:
      return kLayerFlagNormal;
  }
}

// Counts every layer, including those EmitFrames skips, so a skipped layer still takes a share
// that nothing posts.
int CountLayers(const CCyObject* timeline) {
  int n = 0;
  for (const CLayer* layer = timeline->layers; layer; layer = layer->next) ++n;
  return n;
}

}  // namespace

CSWFEmitter::CSWFEmitter(CMovie* movie, CWorkContext* job, const CompilerSettings& settings)
    : movie_(movie), job_(job) {
  // Without a movie, player version 7 and script version 2 are used; each settings flag counts as
  // on only when it is exactly 1.
  compiler_ = TakeCompiler({movie ? movie->playerVersion : 7, movie ? movie->scriptVersion : 2,
                            settings.flag2 == 1, settings.flag1 == 1, settings.options.str()});
  ActionScriptClassPath();
  // A long script is compiled in steps that each ask the job whether it is still wanted.
  if (job_)
    compiler_->SetStopCheck([](void* job) { return static_cast<CWorkContext*>(job)->IsCancelled(); }, job_);
  // The compiler is initialised once here; StartEmission repeats this for every later run.
  StartCompilerBuild();
}

void CSWFEmitter::StartCompilerBuild() {
  // The callbacks resolve scene starts, frame labels, class files and includes against movie_.
  compiler_->initialize(SceneStartFrameByName, SceneStartFrameByNumber, FrameOfLabel, FindClassFile,
                        ResolveInclude, movie_);
}

namespace {

// Nulling and zeroing after the free means a block freed a second time passes null to std::free,
// which does nothing.
void FreeBlock(DataBlock& block) {
  std::free(block.data);
  block.data = nullptr;
  block.length = 0;
}

// The description releases frame actions itself; the other action blocks are the emitter's.
void FreeFrameBlocks(SWFMovieData::Frame& frame) {
  // Only the clip actions of placed elements are freed here.
  for (SWFMovieData::PlacedObject* element : frame.elements) FreeBlock(element->clipActions);
}

void FreeLayerBlocks(SWFMovieData::Layer& layer) {
  for (SWFMovieData::Frame* frame : layer.frames) FreeFrameBlocks(*frame);
}

void FreeClipBlocks(SWFMovieData::CMovieClip& clip) {
  FreeBlock(clip.initActions);
  for (SWFMovieData::Layer* layer : clip.layers) FreeLayerBlocks(*layer);
}

// Records under construction: a cancelled or failed emission releases them with their blocks.
struct ClipDeleter {
  // Each deleter frees the record's compiled blocks before the record itself, because the record
  // does not free them.
  void operator()(SWFMovieData::CMovieClip* clip) const {
    FreeClipBlocks(*clip);
    delete clip;
  }
};
struct LayerDeleter {
  void operator()(SWFMovieData::Layer* layer) const {
    FreeLayerBlocks(*layer);
    delete layer;
  }
};
struct FrameDeleter {
  void operator()(SWFMovieData::Frame* frame) const {
    FreeFrameBlocks(*frame);
    delete frame;
  }
};
using ClipPtr = std::unique_ptr<SWFMovieData::CMovieClip, ClipDeleter>;
using LayerPtr = std::unique_ptr<SWFMovieData::Layer, LayerDeleter>;
using FramePtr = std::unique_ptr<SWFMovieData::Frame, FrameDeleter>;

// Covers the scenes, then the library's clips and buttons; without properties, only the scenes are
// freed.
void FreeActionBlocks(SWFMovieData::CMovie& movie) {
  for (SWFMovieData::CMovieClip* scene : movie.scenes) FreeClipBlocks(*scene);
  if (!movie.properties) return;
  for (SWFMovieData::CSymbol* symbol : movie.properties->library) {
    if (auto* clip = dynamic_cast<SWFMovieData::CMovieClip*>(symbol)) FreeClipBlocks(*clip);
    if (auto* button = dynamic_cast<SWFMovieData::CBtn*>(symbol)) FreeBlock(button->actions);
  }
}

}  // namespace

// The emitter owns the description: a pointer returned by EmitMovie or EmitScene dies with it.
CSWFEmitter::~CSWFEmitter() {
  if (description_) FreeActionBlocks(*description_);
  delete description_;
}

void CSWFEmitter::StartEmission() {
  // The compiler hands back the classes of its current build only: a second emission makes them
  // again for its own description.
  if (emitted_) StartCompilerBuild();
  emitted_ = true;
  // Every symbol id cached names a symbol of the description that goes now; the definitions and
  // elements they were made for may have been edited or freed since.
  symbolCache_.clear();
  buttonCache_.clear();
  effects_.Reset();
  compileFailures_.clear();
  // The movie-wide hit-area element budget starts again from full.
  hitAreaLeft_ = kMaxHitAreaElements;
  // Every warning list is emptied, so each run's warnings cover that run only.
  for (CutItems* cut : {&cutHitAreas_, &movieHitAreas_, &hitAreasTooDeep_, &tooDeep_, &cycles_})
    *cut = CutItems();
  refusal_.Empty();
  sceneNumber_ = 1;
  // Any description returned by an earlier run is freed here, together with its action blocks.
  if (description_) FreeActionBlocks(*description_);
  delete description_;
  description_ = new SWFMovieData::CMovie;
  auto* properties = new SWFMovieData::CMovieProperty;
  description_->properties = properties;
  properties->actionScriptVersion = static_cast<uint8_t>(movie_->scriptVersion);
  properties->version = static_cast<uint8_t>(movie_->playerVersion);
  properties->compressed = static_cast<uint8_t>(movie_->compressed);
  properties->frameRate = movie_->frameRate;
  properties->backgroundColor = movie_->backgroundColour;
  // The stage size goes from pixels to twips, saturating like every other coordinate.
  properties->width = ToTwips(movie_->width);
  properties->height = ToTwips(movie_->height);
  // The JPEG quality of the movie travels with each picture (BuildPicture).
}

SWFMovieData::CMovie* CSWFEmitter::EmitMovie() {
  if (!movie_) return nullptr;
  const emitter::ResetScope<DefinitionIndex> run(definitions_);
  StartEmission();
  // Half the job's range is given to the scenes, for example 50 of 0..100; without a job the value
  // is 50.
  const int share = job_ ? (job_->GetRangeMax() - job_->GetRangeMin()) / 2 : 50;
  int sceneCount = 0;
  for (CCyObject* scene = movie_->scenes; scene; scene = scene->next) ++sceneCount;
  int index = 0;
  for (CCyObject* scene = movie_->scenes; scene; scene = scene->next, ++index) {
    // Scene i gets its ChildShare of the total, so the shares add up to share.
    ClipPtr clip(EmitLayers(scene, ChildShare(share, sceneCount, index)));
    description_->scenes.push_back(clip.release());
    SetText("Create Scene i completely");
    ++sceneNumber_;
  }
  // Runs after the scenes, so linked items already placed are found in the cache and are not built
  // twice.
  EmitLinkedDefinitions();
  CollectCompiledClasses();
  return description_;
}

// The items a warning names; more are counted.
constexpr std::size_t kNamedLeftOutItems = 3;

// An unnamed item is only counted.
void CSWFEmitter::CutItems::Add(const CString& name) {
  if (name.IsEmpty())
    ++others;
  else
    AddTold("\"" + zentrix::ui::ValueExcerpt(name.view()) + "\"");
}

void CSWFEmitter::CutItems::AddPlacement(const CString& placed, const CString& holder) {
  const auto quoted = [](const CString& name) {
    return name.IsEmpty() ? std::string("an unnamed item")
                          : "\"" + zentrix::ui::ValueExcerpt(name.view()) + "\"";
  };
  AddTold(quoted(placed) + " in " + quoted(holder));
}

void CSWFEmitter::CutItems::AddTold(const std::string& text) {
  // A text already told is dropped completely: it is neither named again nor counted.
  if (!told.insert(text).second) return;
  // The first three distinct texts are named, and any after them only raise the count.
  if (named.size() >= kNamedLeftOutItems)
    ++others;
  else
    named.push_back(text);
}

// Example: named "a", "b", "c" with 2 others gives "a", "b", "c" and 2 other items; "a" and "b"
// with no others gives "a" and "b". With no items at all the result is empty and has no newline.
std::string CSWFEmitter::CutItems::Text(const char* one, const char* many) const {
  if (named.empty() && others == 0) return std::string();
  std::string items;
  for (std::size_t i = 0; i < named.size(); ++i) {
    items += i == 0 ? "" : i + 1 == named.size() && others == 0 ? " and " : ", ";
    items += named[i];
  }
  if (others > 0)
    items += zentrix::ui::FormatText("%s%lld other item%s", named.empty() ? "" : " and ",
                                     static_cast<long long>(others), others == 1 ? "" : "s");
  // A total of exactly one picks the singular message; its %s receives the item text.
  return zentrix::ui::FormatText(named.size() + static_cast<std::size_t>(others) == 1 ? one : many,
                                 items.c_str()) +
         "\n";
}

CString CSWFEmitter::BuildWarnings() const {
  using zentrix::ui::FormatText;
  // "%%s" survives the first FormatText as "%s", which Text then fills with the items.
  const auto budget = static_cast<long long>(kMaxButtonHitAreaElements);
  const auto movieBudget = static_cast<long long>(kMaxHitAreaElements);
  const std::string text =
      cutHitAreas_.Text(
          FormatText("The hit area of %%s is cut: its clips place more than %lld elements.", budget).c_str(),
          FormatText("The hit areas of %%s are cut: the clips of each place more than %lld elements.", budget)
              .c_str()) +
      movieHitAreas_.Text(
          FormatText(
              "The hit area of %%s is cut: the hit areas of the movie place more than %lld elements in all.",
              movieBudget)
              .c_str(),
          FormatText(
              "The hit areas of %%s are cut: the hit areas of the movie place more than %lld elements in "
              "all.",
              movieBudget)
              .c_str()) +
      hitAreasTooDeep_.Text(
          FormatText("The hit area of %%s is cut: its clips are nested more than %d levels deep.",
                     kMaxHitAreaNesting)
              .c_str(),
          FormatText("The hit areas of %%s are cut: their clips are nested more than %d levels deep.",
                     kMaxHitAreaNesting)
              .c_str()) +
      tooDeep_.Text(
          FormatText("%%s is left out of the movie: it is nested more than %zu levels deep.", kMaxEmitNesting)
              .c_str(),
          FormatText("%%s are left out of the movie: they are nested more than %zu levels deep.",
                     kMaxEmitNesting)
              .c_str()) +
      cycles_.Text(
          "The placement of %s is left out of the movie: it would show a timeline inside itself.",
          "The placements of %s are left out of the movie: each would show a timeline inside itself.") +
      (refusal_.IsEmpty() ? std::string() : refusal_.str() + "\n");
  // Each non-empty part ends in a newline, so an empty result means there is nothing to warn
  // about.
  return CString(text);
}

CString CSWFEmitter::ItemName(const CCyObject& timeline) {
  const int32_t kind = TimelineKindToElementKind(timeline.kind);
  // Only the item of this very timeline: an effect container's timeline may share an id with one
  // of the movie.
  if (const CSymbol* item = definitions_.LibraryItemByRef(*movie_, kind, timeline.id);
      item && !item->libraryName.IsEmpty() &&
      definitions_.Timeline(*movie_, timeline.kind, timeline.id) == &timeline)
    return item->libraryName;
  // Without a named library item for this exact timeline, the timeline's own name is used.
  return timeline.name;
}

void CSWFEmitter::TellCycle(const CCyObject& placed) {
  // The holder's name is empty when no timeline is placing it.
  const CCyObject* holder = PlacingTimeline();
  cycles_.AddPlacement(ItemName(placed), holder ? ItemName(*holder) : CString());
}

SWFMovieData::CMovie* CSWFEmitter::EmitScene(CCyObject* scene) {
  if (!movie_ || !scene) return nullptr;
  const emitter::ResetScope<DefinitionIndex> run(definitions_);
  StartEmission();
  const int share = job_ ? (job_->GetRangeMax() - job_->GetRangeMin()) / 2 : 50;
  // A single scene receives the whole share.
  ClipPtr clip(EmitLayers(scene, share));
  description_->scenes.push_back(clip.release());
  SetText("Create Scene i completely");
  // Classes are collected here before the linked definitions are emitted.
  CollectCompiledClasses();
  EmitLinkedDefinitions();
  return description_;
}

int CSWFEmitter::WriteSwf(const char* path) {
  // Cleared on every write, so BuildWarnings reports only the refusal of the latest write.
  refusal_.Empty();
  if (!description_ || !path) return -1;
  if (job_) job_->m_pSystemFontList = CSystemFontList::GetInstance();
  // Without a job the library's reason goes to a context of its own: with an empty range it posts
  // no progress, and it is never cancelled.
  CWorkContext ownContext(nullptr, nullptr, 0, 0, 1);
  // Every BuildSWF call gets a context: the job's or the local one.
  CWorkContext* work = job_ ? job_ : &ownContext;
  const int written = BuildSWF(description_, path, work, 0);
  // Only a result other than 1 whose text IsMovieRefusedText accepts is kept as the refusal.
  if (written != 1 && IsMovieRefusedText(work->GetText().view())) refusal_ = work->GetText();
  return written;
}

// Trace with layers G (guide), A and B (guided) and N, in list order: G gives [G]; A is put before
// G, giving [A, G]; B gives [A, B, G]; N gives [A, B, G, N]. The final reverse yields N, G, B, A.
// Only the last entry is checked, so a guided layer that follows a normal layer is simply
// appended.
void CSWFEmitter::InsertLayer(std::vector<SWFMovieData::Layer*>& reversed, SWFMovieData::Layer* layer) {
  // Each layer goes before those of the layers above it, except that a guide (flags of a mask)
  // keeps the layers it guides (flags of a masked layer) right behind it. The list is kept
  // reversed while it is made, so that each step is an append.
  if (!reversed.empty() && reversed.back()->IsMask() && layer->IsMasked())
    reversed.insert(reversed.end() - 1, layer);
  else
    reversed.push_back(layer);
}

SWFMovieData::CMovieClip* CSWFEmitter::EmitLayers(CCyObject* scene, int share) {
  // While this entry lives, CurrentTimeline() returns the scene; the entry is popped when the
  // function leaves.
  StackEntry<CCyObject> entry(timelines_, scene);
  ClipPtr clip(new SWFMovieData::CMovieClip);
  clip->SetIsScene(1);
  clip->name = scene->name;
  const int layerCount = CountLayers(scene);
  int index = 0;
  for (CLayer* layer = scene->layers; layer; layer = layer->next, ++index) {
    LayerPtr record(EmitFrames(layer, ChildShare(share, layerCount, index)));
    // A skipped layer gives null and takes no place in the list.
    if (record) InsertLayer(clip->layers, record.release());
    SetText("Create Layer i Completely");
  }
  std::reverse(clip->layers.begin(), clip->layers.end());
  return clip.release();
}

SWFMovieData::CMovieClip* CSWFEmitter::BuildTimelineClip(CCyObject* timeline, bool graphic) {
  StackEntry<CCyObject> entry(timelines_, timeline);
  // The timeline stays in openTimelines_ until this build returns, which is how EmitTimeline
  // detects a cycle.
  emitter::SetEntry<const CCyObject*> open(openTimelines_, timeline);
  ClipPtr clip(new SWFMovieData::CMovieClip);
  clip->SetIsScene(0);
  clip->name = timeline->name;

  // A copy, so appending the registration leaves the timeline's script unchanged.
  CString script = timeline->script;
  if (!graphic) {
    const CSymbol* item = definitions_.LibraryItemByRef(*movie_, kUnitMovieClip, timeline->id);
    // Only an exported movie clip with a class name gets an Object.registerClass statement.
    if (item && item->linkage.GetType() == kLinkageExport && !item->linkage.GetClassName().IsEmpty()) {
      script += MakeRegisterClass(item->linkage.GetIdentifier(), item->linkage.GetClassName());
    }
  }
  // Init actions are compiled only when there is script text.
  if (!script.IsEmpty()) clip->initActions = CompileScript(timeline, nullptr, nullptr, nullptr, &script);

  for (CLayer* layer = timeline->layers; layer; layer = layer->next) {
    // Nested timelines get share 0, so their frames do not move the progress.
    LayerPtr record(EmitFrames(layer, 0));
    if (record) InsertLayer(clip->layers, record.release());
  }
  std::reverse(clip->layers.begin(), clip->layers.end());
  BindLibraryItemClass(*clip, graphic ? kUnitGraphic : kUnitMovieClip, timeline->id);
  return clip.release();
}

SWFMovieData::Layer* CSWFEmitter::EmitFrames(CLayer* layer, int share) {
  const int32_t type = layer->GetType();
  // Mask, folder and excluded layers give no record; a layer without frames gives null as well.
  if (type == kLayerMask || type == kLayerFolder || layer->IsExcluded()) return nullptr;
  StackEntry<CLayer> entry(layers_, layer);
  LayerPtr record;
  if (layer->frames) {
    record.reset(new SWFMovieData::Layer);
    record->flags = LayerFlags(type);
    record->lastFrame = static_cast<uint32_t>(layer->CountFrames());
    record->name = layer->name;
    const int frameCount = layer->CountFrames();
    int index = 0;
    for (CFrame* frame = layer->frames; frame; frame = frame->next, ++index) {
      FramePtr frameRecord(EmitFrame(frame, ChildShare(share, frameCount, index)));
      if (frameRecord) record->frames.push_back(frameRecord.release());
      SetText("Create Frame i Completely");
    }
  }
  return record.release();
}

SWFMovieData::Frame* CSWFEmitter::EmitFrame(CFrame* frame, int share) {
  StackEntry<CFrame> entry(frames_, frame);
  // A frame that is neither a keyframe nor tweened gives no record but still posts its share of
  // progress.
  if (!frame->IsKeyframe() && !frame->HasTween()) {
    SetPosText(CurrentPos() + share, nullptr);
    return nullptr;
  }
  FramePtr record(new SWFMovieData::Frame);
  // A tweened frame that is not a keyframe is marked as a change frame and gets no label.
  record->type = frame->IsKeyframe() ? SWFMovieData::kFrameKey : SWFMovieData::kFrameChange;
  if (!frame->actions.IsEmpty())
    record->actions = CompileScript(CurrentTimeline(), CurrentLayer(), frame, nullptr, nullptr);
  record->start = static_cast<uint32_t>(frame->number);
  if (frame->IsKeyframe()) record->label = frame->label;
  // A sound that cannot be emitted leaves sound null.
  if (!frame->soundRef.IsEmpty()) record->sound = MakeFrameSoundInfo(frame->soundRef);

  const int elementCount = frame->CountElements();
  if (elementCount == 0) {
    SetPosText(CurrentPos() + share, "Create Element Completely");
  } else {
    int k = 0;
    for (const CSymbol* element = frame->elements; element; element = element->next) {
      const int elementShare = ChildShare(share, elementCount, k);
      ++k;
      // Appended, and the whole list turned round at the end: each element goes first, as
      // InsertElement puts it, without moving those before it at every step.
      if (SWFMovieData::PlacedObject* placed = EmitElement(*element)) record->elements.push_back(placed);
      CString text;
      text.Format("Create Element%d Completely;", k);
      SetPosText(CurrentPos() + elementShare, text);
    }
    // After the reverse, the last authoring element comes first.
    std::reverse(record->elements.begin(), record->elements.end());
  }
  return record.release();
}

void CSWFEmitter::InsertElement(SWFMovieData::Frame& record,
                                std::unique_ptr<SWFMovieData::PlacedObject> placed) {
  // Ownership passes to the frame's element list once the pointer has been inserted.
  record.elements.insert(record.elements.begin(), placed.get());
  placed.release();
}

CString CSWFEmitter::MakeRegisterClass(const CString& identifier, const CString& className) {
  CString statement;
  // The identifier goes between quotes exactly as it is; the class name is inserted as an
  // expression.
  statement.Format("Object.registerClass(\"%s\", %s);", identifier.GetString(), className.GetString());
  return statement;
}

SWFMovieData::PlacedObject* CSWFEmitter::EmitElement(const CSymbol& element) {
  // A cancelled job throws here, once per element.
  CheckCancel();
  {
    auto record = std::make_unique<SWFMovieData::PlacedObject>();
    // An element taken by EmitEffect returns the effect's record; otherwise the scratch record is
    // freed when the block ends.
    if (EmitEffect(*record, element)) return record.release();
  }
  const int32_t kind = element.FirstKind();
  const int32_t id = element.FirstDefinitionId();
  uint32_t symbol = 0;
  switch (kind) {
    case kUnitShape:
      symbol = EmitShape(id, 1);
      break;
    case kUnitGraphic:
      symbol = EmitGraphic(id, 1);
      break;
    case kUnitButton:
      symbol = EmitButton(&element, 1);
      break;
    case kUnitMovieClip:
      symbol = EmitMovieClip(id, 1);
      break;
    case kUnitText:
      symbol = EmitText(id, 1);
      break;
    case kUnitTimeline256:
      symbol = EmitKind256Timeline(id, 1);
      break;
    default:
      // Sounds and images placed directly, and unknown kinds, have no symbol to show.
      return nullptr;
  }
  // A reference to a definition the movie does not hold gives no placement (the writer needs a
  // symbol behind every placed element).
  if (symbol == 0) return nullptr;
  auto record = std::make_unique<SWFMovieData::PlacedObject>();
  record->symbol = symbol;
  record->matrix = MakeMatrix(element);
  record->colorTransform = MakeColorTransform(element);
  // Every kind except shapes keeps its instance name.
  if (kind != kUnitShape) record->instanceName = element.instanceName;
  // Clip actions are compiled only for movie clips that have some.
  if (kind == kUnitMovieClip && !element.clipActions.IsEmpty())
    record->clipActions = CompileScript(CurrentTimeline(), CurrentLayer(), CurrentFrame(), &element, nullptr);
  return record.release();
}

SWFMovieData::Matrix* CSWFEmitter::MakeMatrix(const CSymbol& element) const {
  double originX = 0;
  double originY = 0;
  // Scenes place relative to their offset, and other timelines relative to their registration
  // point.
  if (const CCyObject* timeline = CurrentTimeline()) {
    if (timeline->IsScene()) {
      originX = timeline->offsetX;
      originY = timeline->offsetY;
    } else {
      originX = timeline->registrationX;
      originY = timeline->registrationY;
    }
  }
  double m[6];
  element.GetMatrix(originX, originY, m);
  auto* matrix = new SWFMovieData::Matrix;
  // m[4] and m[5] are the pixel translation, made twips here with NaN kept; m[0] and m[3] are the
  // scales, and m[1] and m[2] are the skews.
  emitter::SetMatrix(*matrix, emitter::PositionTwips(m[4]), emitter::PositionTwips(m[5]),
                     static_cast<float>(m[0]), static_cast<float>(m[3]), static_cast<float>(m[1]),
                     static_cast<float>(m[2]));
  return matrix;
}

SWFMovieData::ColorTransform* CSWFEmitter::MakeColorTransform(const CSymbol& element) {
  if (!element.colourOn) return nullptr;
  const CColorTansform& c = element.colourTransform;
  auto* transform = new SWFMovieData::ColorTransform;
  // Percentages become factors, for example 50 becomes 0.5; offsets are copied as they are.
  transform->redMult = static_cast<float>(c.redMultiplier) / 100.0f;
  transform->greenMult = static_cast<float>(c.greenMultiplier) / 100.0f;
  transform->blueMult = static_cast<float>(c.blueMultiplier) / 100.0f;
  transform->alphaMult = static_cast<float>(c.alphaMultiplier) / 100.0f;
  transform->redAdd = static_cast<float>(c.redOffset);
  transform->greenAdd = static_cast<float>(c.greenOffset);
  transform->blueAdd = static_cast<float>(c.blueOffset);
  transform->alphaAdd = static_cast<float>(c.alphaOffset);
  return transform;
}

// ---- emit-once operations ----

uint32_t CSWFEmitter::FindCached(int32_t kind, int32_t id) const {
  // 0 means not found, just as it does for every Emit* result.
  const auto found = symbolCache_.find(SymbolCacheEntry{kind, id});
  return found == symbolCache_.end() ? 0 : found->symbolId;
}

uint32_t CSWFEmitter::AddToLibrary(int32_t kind, int32_t id, SWFMovieData::CSymbol* symbol) {
  const uint32_t symbolId = description_->properties->AddSymbol(symbol);
  // Records the id under (kind, id) so that the next request returns it without building again.
  symbolCache_.insert(SymbolCacheEntry{kind, id, symbolId});
  return symbolId;
}

uint32_t CSWFEmitter::EmitShape(int32_t id, int create) {
  // With create 0 the call only asks whether the symbol already exists.
  if (const uint32_t cached = FindCached(kUnitShape, id)) return cached;
  if (!create) return 0;
  // A shape of the effect container takes its styles from there; one of the movie from the movie.
  const CGShape* shape = container_ ? container_->FindShape(id) : nullptr;
  const CEffectContainer* styles = shape ? container_ : nullptr;
  if (!shape) shape = definitions_.Shape(*movie_, id);
  if (!shape) return 0;
  // Built before it is filed: the shape's bitmap fills file their pictures first.
  std::unique_ptr<SWFMovieData::CShape> record(BuildShape(*shape, styles));
  return AddToLibrary(kUnitShape, id, record.release());
}

uint32_t CSWFEmitter::EmitTimeline(int32_t elementKind, int32_t id, int create) {
  if (const uint32_t cached = FindCached(elementKind, id)) return cached;
  if (!create) return 0;
  const int32_t timelineKind = ElementKindToTimelineKind(elementKind);
  // Graphics come from the movie only; movie clips and kind 256 timelines from the effect
  // container first.
  const bool graphic = elementKind == kUnitGraphic;
  // With a container, movie clips and kind 256 timelines are looked up there first.
  CCyObject* timeline = container_ && !graphic ? container_->FindTimeline(timelineKind, id) : nullptr;
  if (!timeline) timeline = definitions_.Timeline(*movie_, timelineKind, id);
  if (!timeline) return 0;
  // A timeline that shows itself would be built without end: it gets no symbol inside itself.
  if (openTimelines_.count(timeline)) {
    // Reports the cycle and returns 0, so the element that places it is dropped.
    TellCycle(*timeline);
    return 0;
  }
  // Each level is built inside the one that places it: the chain is bounded, and what lies
  // deeper is told.
  if (openTimelines_.size() >= kMaxEmitNesting) {
    tooDeep_.Add(ItemName(*timeline));
    return 0;
  }
  ClipPtr clip;
  {
    // A graphic is built with container_ set to null, so its contents come from the movie; the old
    // value returns when the scope ends.
    ContainerScope scope(container_, graphic ? nullptr : container_);
    // Graphics and kind 256 timelines both build with graphic set, so neither registers a class.
    clip.reset(BuildTimelineClip(timeline, elementKind != kUnitMovieClip));
  }
  // A timeline that shows itself (directly or through others) was filed meanwhile.
  if (const uint32_t cached = FindCached(elementKind, id)) return cached;
  return AddToLibrary(elementKind, id, clip.release());
}

uint32_t CSWFEmitter::EmitGraphic(int32_t id, int create) {
  return EmitTimeline(kUnitGraphic, id, create);
}

uint32_t CSWFEmitter::EmitMovieClip(int32_t id, int create) {
  return EmitTimeline(kUnitMovieClip, id, create);
}

uint32_t CSWFEmitter::EmitKind256Timeline(int32_t id, int create) {
  return EmitTimeline(kUnitTimeline256, id, create);
}

uint32_t CSWFEmitter::EmitText(int32_t id, int create) {
  if (const uint32_t cached = FindCached(kUnitText, id)) return cached;
  if (!create) return 0;
  const CDText* text = definitions_.Text(*movie_, id);
  if (!text) return 0;
  // A text gets no cycle or depth checks; it is built directly.
  return AddToLibrary(kUnitText, id, BuildTextField(*text));
}

uint32_t CSWFEmitter::EmitSound(int32_t id, int create) {
  if (const uint32_t cached = FindCached(kUnitSound, id)) return cached;
  if (!create) return 0;
  CGSound* sound = definitions_.Sound(*movie_, id);
  if (!sound) return 0;
  // ConvertSound throws on failure rather than returning null.
  return AddToLibrary(kUnitSound, id, ConvertSound(*sound));
}

uint32_t CSWFEmitter::EmitSoundDefinition(CGSound* definition, int create) {
  if (!definition) return 0;
  if (const uint32_t cached = FindCached(kUnitSound, definition->id)) return cached;
  if (!create) return 0;
  return AddToLibrary(kUnitSound, definition->id, ConvertSound(*definition));
}

uint32_t CSWFEmitter::EmitImage(int32_t id, int create) {
  if (const uint32_t cached = FindCached(kUnitImage, id)) return cached;
  if (!create) return 0;
  CGImage* image = definitions_.Image(*movie_, id);
  if (!image) return 0;
  return AddToLibrary(kUnitImage, id, BuildPicture(*image));
}

uint32_t CSWFEmitter::EmitImageDefinition(CGImage* definition, int create) {
  if (!definition) return 0;
  if (const uint32_t cached = FindCached(kUnitImage, definition->id)) return cached;
  if (!create) return 0;
  return AddToLibrary(kUnitImage, definition->id, BuildPicture(*definition));
}

// ---- linkage ----

void CSWFEmitter::BindSymbolClass(SWFMovieData::CSymbol& symbol, const CLinkage& linkage) {
  if (linkage.GetType() != kLinkageExport) return;
  // The first-frame flag becomes a leading "1" or "0": identifier "hero" with the flag on gives
  // "1hero".
  symbol.linkageName = CString(linkage.GetFirstFrameFlag() ? "1" : "0") + linkage.GetIdentifier();
  const CString className = linkage.GetClassName();
  if (!className.IsEmpty()) {
    std::string name = className.str();
    // The class is loaded into the compiler, and CollectCompiledClasses later gathers what the
    // compiler built.
    compiler_->LoadClass(name.data());
  }
}

void CSWFEmitter::BindLibraryItemClass(SWFMovieData::CSymbol& symbol, int32_t elementKind,
                                       int32_t definitionId) {
  // Nothing is bound when no library item refers to this kind and id.
  if (const CSymbol* item = definitions_.LibraryItemByRef(*movie_, elementKind, definitionId))
    BindSymbolClass(symbol, item->linkage);
}

int CSWFEmitter::EmitLinkedDefinitions() {
  int count = 0;
  // The count covers only items built here, not those already placed by the timelines.
  for (const CSymbol* item = movie_->libraryItems; item; item = item->next) {
    if (item->linkage.GetType() != kLinkageExport) continue;
    const int32_t id = item->FirstDefinitionId();
    switch (item->FirstKind()) {
      case kUnitShape:
        // Asks first and then builds, counting only when the symbol was missing and the build gave
        // an id.
        if (!EmitShape(id, 0) && EmitShape(id, 1)) ++count;
        break;
      case kUnitGraphic:
        if (!EmitGraphic(id, 0) && EmitGraphic(id, 1)) ++count;
        break;
      case kUnitButton:
        if (!EmitButton(item, 0) && EmitButton(item, 1)) ++count;
        break;
      case kUnitMovieClip:
        if (!EmitMovieClip(id, 0) && EmitMovieClip(id, 1)) ++count;
        break;
      default:
        break;
    }
  }
  // Exported images and sounds are emitted from the movie's own lists by the same rule.
  for (CGImage* image = movie_->images; image; image = image->next)
    if (image->linkage.GetType() == kLinkageExport && !EmitImageDefinition(image, 0) &&
        EmitImageDefinition(image, 1))
      ++count;
  for (CGSound* sound = movie_->sounds; sound; sound = sound->next)
    if (sound->linkage.GetType() == kLinkageExport && !EmitSoundDefinition(sound, 0) &&
        EmitSoundDefinition(sound, 1))
      ++count;
  return count;
}

// ---- progress and cancellation ----

void CSWFEmitter::CheckCancel() {
  // Cancellation leaves by the job's exception, which the record deleters rely on to free partial
  // work.
  if (job_ && job_->IsCancelled()) job_->ThrowCancel();
}

int CSWFEmitter::CurrentPos() const {
  return job_ ? job_->GetPos() : 0;
}

// Without a job, progress is not reported; a null text moves only the position.
void CSWFEmitter::SetPosText(int position, const char* text) {
  if (!job_) return;
  if (text)
    job_->SetTextAndPos(position, text);
  else
    job_->SetPos(position);
}

void CSWFEmitter::SetText(const char* text) {
  if (job_) job_->SetText(text);
}
