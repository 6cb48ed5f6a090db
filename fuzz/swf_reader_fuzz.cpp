// SWF files, plain (FWS), compressed (CWS) or behind a projector, as the editor's import and the
// library's ParseSWF and ParseSWFProperty read them: the header alone, then the whole movie kept
// raw and folded into tweens (the question about unsupported tags answered with OK).
#include <memory>

#include "fuzz/fuzz_support.h"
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
