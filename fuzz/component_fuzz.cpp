// Component files (.kqz) imported into a movie, as the editor and the template builder import
// them; what was imported is drawn, as placing it would. One mutation in four repeats an element,
// a unit, a layer or a style of the input many times (component_repeat.h).
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "fuzz/component_repeat.h"
#include "fuzz/fuzz_support.h"
#include "platform/mfc/exceptions.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/draw_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool boxes = (zentrix::fuzz::AnswerMessageBoxes(IDOK), true);
  (void)boxes;
  const std::string path = zentrix::fuzz::InputFile(data, size, "input.kqz");
  CMovie movie;
  int32_t kind = 0;
  int32_t id = 0;
  try {
    if (movie.ImportComponent(path.c_str(), &kind, &id) == 0) return 0;
    CSymbol placed;
    placed.AddUnit(kind, id);
    CDDrawRecord* records = nullptr;
    placed.BuildDrawRecords(&records, nullptr, &movie);
    DeleteDrawRecordList(records);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  return zentrix::fuzz::MutateWithRepeats(data, size, maxSize, seed, 4,
                                          [](const uint8_t* d, size_t n, size_t most, uint32_t s) {
                                            return zentrix::fuzz::RepeatComponentPart(d, n, most, s);
                                          });
}
