// Component files (.kqz) imported into a movie, as the editor and the template builder import
// them; what was imported is drawn, as placing it would. Two roads: into a movie of its own, the
// top item drawn with that movie; and into the movie being edited, as when a template is picked:
// a movie with a scene and definitions of its own under the small ids files use, the top item
// placed on the scene, every timeline's keyframes drawn through the current movie and the scene
// painted. One mutation in four repeats an element, a unit, a layer or a style of the input many
// times (component_repeat.h).
#include <memory>

#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/symbol.h"
#include "authoring/text.h"
#include "fuzz/component_repeat.h"
#include "fuzz/fuzz_support.h"
#include "platform/gdi/dc.h"
#include "platform/mfc/exceptions.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/draw_record.h"
#include "shapes/model/shape.h"

namespace {

// The painted surface: small, the drawing's cost is in its records, not in its pixels.
constexpr int kSurface = 48;

// The movie being edited for one input, and none again afterwards (also when a read throws).
class EditedMovie {
 public:
  EditedMovie() : movie(CMovie::CreateWithScene()) { TheProject().SetCurrentMovie(movie.get()); }
  ~EditedMovie() { TheProject().SetCurrentMovie(nullptr); }
  EditedMovie(const EditedMovie&) = delete;
  EditedMovie& operator=(const EditedMovie&) = delete;

  std::unique_ptr<CMovie> movie;
};

void ImportAlone(const char* path) {
  CMovie movie;
  int32_t kind = 0;
  int32_t id = 0;
  if (movie.ImportComponent(path, &kind, &id) == 0) return;
  CSymbol placed;
  placed.AddUnit(kind, id);
  CDDrawRecord* records = nullptr;
  placed.BuildDrawRecords(&records, nullptr, &movie);
  DeleteDrawRecordList(records);
}

void ImportIntoEditedMovie(const char* path) {
  EditedMovie edited;
  CMovie& movie = *edited.movie;
  // Definitions of its own under the ids a small file chooses: a reference the import leaves
  // unmapped names one of these.
  for (int i = 0; i < 3; ++i) {
    movie.AddShape(new CGShape);
    movie.AddText(new CDText);
    movie.AddSymbol(kTimelineGraphic, "");
    movie.AddSymbol(kTimelineMovieClip, "");
  }
  int32_t kind = 0;
  int32_t id = 0;
  if (movie.ImportComponent(path, &kind, &id) == 0) return;
  CCyObject* scene = movie.scenes;
  if (!scene || !scene->layers || !scene->layers->frames) return;
  auto* placed = new CSymbol;
  placed->AddUnit(kind, id);
  scene->layers->frames->AddElement(placed, &movie);
  movie.currentTimelineId = scene->id;
  movie.RefreshAllNestedSymbols();
  scene->RebuildLayers(1, true, 0, nullptr);
  CDC dc(kSurface, kSurface);
  scene->DrawElements(&dc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool boxes = (zentrix::fuzz::AnswerMessageBoxes(IDOK), true);
  (void)boxes;
  const std::string path = zentrix::fuzz::InputFile(data, size, "input.kqz");
  for (auto road : {ImportAlone, ImportIntoEditedMovie}) {
    try {
      road(path.c_str());
    } catch (CException* e) {
      e->Delete();
    }
  }
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  return zentrix::fuzz::MutateWithRepeats(data, size, maxSize, seed, 4,
                                          [](const uint8_t* d, size_t n, size_t most, uint32_t s) {
                                            return zentrix::fuzz::RepeatComponentPart(d, n, most, s);
                                          });
}
