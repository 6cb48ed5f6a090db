// Movie archives (the whole-movie form) loaded into a movie with a scene of its own, with the
// editor's sound definitions: the first byte picks the archive's version (0, 1 or 2), the rest is
// the archive. A movie read whole is stored again and cloned, as the editor keeps it.
#include <memory>

#include "authoring/movie.h"
#include "fuzz/fuzz_support.h"
#include "menu/sound/library_sound.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/ui/message_box.h"

namespace {
// The versions the archive's fields depend on: the image record's extra word, the open chain.
constexpr int kVersions = 3;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (zentrix::fuzz::AnswerMessageBoxes(IDOK), InitSoundDefinitions(), true);
  (void)ready;
  if (size == 0) return 0;
  const int version = data[0] % kVersions;
  std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
  try {
    CMemFile file(data + 1, static_cast<UINT>(size - 1));
    CArchive archive(&file, CArchive::load);
    movie->Serialize(archive, version);
    archive.Close();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  try {
    CMemFile stored;
    CArchive archive(&stored, CArchive::store);
    movie->Serialize(archive, version);
    archive.Close();
    std::unique_ptr<CMovie> copy(movie->Clone());
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
