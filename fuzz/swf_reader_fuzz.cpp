// SWF files, plain (FWS), compressed (CWS) or behind a projector, as the editor's import and the
// library's ParseSWF and ParseSWFProperty read them: the header alone, then the whole movie kept
// raw and folded into tweens (the question about unsupported tags answered with OK). One mutation
// in four repeats a tag or a record of the input many times (swf_repeat.h).
#include <memory>

#include "fuzz/fuzz_support.h"
#include "fuzz/swf_repeat.h"
#include "platform/mfc/exceptions.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool boxes = (zentrix::fuzz::AnswerMessageBoxes(IDOK), true);
  (void)boxes;
  const std::string path = zentrix::fuzz::InputFile(data, size, "input.swf");
  {
    CBuildContext context;
    SWFMovieData::CMovieProperty property;
    ReadMovieHeader(context, &property, path.c_str());
  }
  for (int keepRaw : {1, 0}) {
    auto movie = std::make_unique<SWFMovieData::CMovie>();
    CBuildContext context;
    try {
      ReadMovieFile(context, movie.get(), path.c_str(), nullptr, keepRaw);
    } catch (CException* e) {
      e->Delete();
    }
  }
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  return zentrix::fuzz::MutateWithRepeats(data, size, maxSize, seed, 4,
                                          [](const uint8_t* d, size_t n, size_t most, uint32_t s) {
                                            return zentrix::fuzz::RepeatSwfPart(d, n, most, s);
                                          });
}
