// Sound files (WAV, MP3) as the editor imports them: the file becomes the sound's data and its
// peaks are drawn from it; then it is converted to a movie's sound format, as building the movie
// does (11 kHz mono MP3).
#include "fuzz/fuzz_support.h"
#include "platform/mfc/exceptions.h"
#include "sound/object/sound_impl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = zentrix::fuzz::InputFile(data, size, "input.sound");
  try {
    CSoundImpl sound;
    if (sound.LoadFile(path.c_str(), 0) != 1) return 0;
    CSoundImpl converted;
    sound.ConvertTo(&converted, SWFMovieData::SoundFormat{11025, 16, 1});
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
