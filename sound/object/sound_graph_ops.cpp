// The sound object's operations that decode through the decoding and peak graphs, and the peak
// buffer's release and copy.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "sound/codec/mp3_encoder.h"
#include "sound/object/sound_impl.h"
#include "swf/util/work_context.h"

using namespace SWFMovieData;

#include "sound/graph/decoding_graph.h"
#include "sound/graph/wave_peaks.h"

void DeleteWavePeaks(CWavePeaks* peaks) {
  delete peaks;
}

CWavePeaks* ClonePeaks(const CWavePeaks* peaks) {
  return peaks ? peaks->Clone() : nullptr;
}

CWavePeaks* NewWavePeaks(unsigned count, unsigned channels, unsigned sampleRate, unsigned samplesPerPoint) {
  auto* peaks = new CWavePeaks(count, channels, sampleRate, samplesPerPoint);
  // A zero count needs no arrays, so null comes back only when a nonzero count fails to allocate.
  if (count && !peaks->IsAllocated()) {
    delete peaks;
    return nullptr;
  }
  return peaks;
}

namespace {

// The decoder's probe and run over a file (path) or over the sound's data, into an MP3 file.
template <typename Probe, typename Run>
int EncodeThroughGraph(CAudioGraphDecoder& decoder, int* ok, const char* mp3Path, const SoundFormat& format,
                       uint32_t kbps, uint16_t* seekSamples, Probe probe, Run run) {
  // The encoder and the writer report failures through the same ok flag. It is checked after the
  // run and after each flush.
  CMP3Encoder encoder(ok);
  CMP3Writer writer(ok, mp3Path);
  // Failures map in order to -2 (probe), -3 (no audio), -4 (format, rate or encoder setup), -5
  // (run or flush) and -6 (too many samples).
  if (!probe()) return -2;
  if (!decoder.HasAudio()) return -3;
  if (!format.IsValid() || decoder.GetSampleRate() < kLowestSoundRate) return -4;
  // The mode follows the target format's channels, while the input channel count comes from the
  // decoder.
  const int mode = format.channels != 2 ? kMp3ModeMono : kMp3ModeStereo;
  if (encoder.Setup(decoder.GetChannels(), decoder.GetSampleRate(), format.sampleRate, kbps, mode) < 0)
    return -4;
  *seekSamples = static_cast<uint16_t>(encoder.GetEncoderDelay());
  // The encoder is chained to the writer before the run so that encoded frames reach the file.
  encoder.SetNext(&writer);
  if (!run(&encoder) || !*ok) return -5;
  encoder.Flush();
  if (!*ok || !writer.Flush()) return -5;
  const uint64_t samples = encoder.EncodedSamples();
  // More than INT_MAX samples returns -6, which keeps success results non-negative.
  if (samples > INT_MAX) return -6;
  return static_cast<int>(samples);
}

}  // namespace

int CSoundImpl::ImportFile(const char* path, const char* mp3Path, const SoundFormat& format) {
  CheckCancel();
  struct stat info;
  // A missing path or a failed stat returns -1 before any decoder is built.
  if (!path || stat(path, &info) != 0) return -1;
  int ok = 1;
  CAudioGraphDecoder decoder(&ok);
  decoder.SetWorkContext(workContext);
  skippedBytes = 0;
  // Imports always encode at 32 kbps, while ConvertData uses the format's bit rate.
  return EncodeThroughGraph(
      decoder, &ok, mp3Path, format, 32, &seekSamples,
      [&] {
        const int probed = decoder.ProbeFile(path);
        // skippedBytes is refreshed after both the probe and the run, so it reports the last step
        // that ran.
        skippedBytes = static_cast<uint64_t>(decoder.GetSkippedBytes());
        return probed;
      },
      [&](CFilterBase* target) {
        const int ran = decoder.RunFile(path, target, nullptr, 1174);
        skippedBytes = static_cast<uint64_t>(decoder.GetSkippedBytes());
        return ran;
      });
}

int CSoundImpl::ConvertData(const char* mp3Path, const SoundFormat& format, CWorkContext* context) {
  if (!data || length == 0) return -1;
  // Data longer than 0x7FFFFFFF bytes returns -2 before decoding.
  if (length > 0x7FFFFFFF) return -2;
  int ok = 1;
  CAudioGraphDecoder decoder(&ok);
  decoder.SetWorkContext(context);
  const long count = static_cast<long>(length);
  return EncodeThroughGraph(
      decoder, &ok, mp3Path, format, format.bitRate, &seekSamples,
      [&] { return decoder.ProbeMemory(data, count); },
      [&](CFilterBase* target) { return decoder.RunMemory(data, count, target, nullptr, 1174); });
}

bool CSoundImpl::BuildPeaks() {
  // Reset first, so a failure before the graph opens leaves 0.
  skippedBytes = 0;
  if (!data || length == 0 || length > 0x7FFFFFFF) return false;
  CAudioPeakGraph graph;
  if (!graph.CreateGraph() || graph.Open(data, static_cast<int>(length)) != 0) return false;
  skippedBytes = static_cast<uint64_t>(graph.GetSkippedBytes());
  if (graph.GetSampleRate() < kLowestSoundRate) return false;
  CheckCancel();
  graph.SetWorkContext(workContext);
  CWavePeaks* made = nullptr;
  const bool ran = graph.Run(&made);
  skippedBytes = static_cast<uint64_t>(graph.GetSkippedBytes());
  // On failure the new buffer is freed and the old peaks are kept.
  if (!ran || !made) {
    delete made;
    return false;
  }
  delete peaks;
  peaks = made;
  format = static_cast<uint8_t>(graph.GetFormatCode());
  // The rate code comes from the thousands: 11025 gives 1, 22050 gives 2, 44100 gives 3, and 48000
  // or 5512 give 0.
  switch (graph.GetSampleRate() / 1000) {
    case 11:
      rateCode = 1;
      break;
    case 22:
      rateCode = 2;
      break;
    case 44:
      rateCode = 3;
      break;
    default:
      rateCode = 0;
  }
  const UINT channels = graph.GetChannels();
  // With three or more channels it returns false after peaks, format and rateCode have already
  // been replaced.
  if (channels >= 3) return false;
  // 8-bit samples give size 0 and all others 1; type is 0 for mono and 1 otherwise.
  size = graph.GetBitsPerSample() == 8 ? 0 : 1;
  type = channels == 1 ? 0 : 1;
  sampleCount = static_cast<uint32_t>(graph.GetFrames());
  sampleRate = graph.GetSampleRate();
  bitRate = graph.GetBitRate();
  return true;
}
