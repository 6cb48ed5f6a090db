#pragma once
// The sound symbol of the movie description (kind 4): a sound's SWF format fields and its data.
// The editor creates sounds through CreateSoundIns, reads and writes these fields directly and
// calls the operations below, so field order, widths and the order of the virtual operations are
// shared by both deliverables. CSoundImpl (sound/object/sound_impl.h) defines the operations.
//
// Data is either MP3 frames (format 2; the encoder's delay is in the seek samples) or a whole WAV
// file image, header included (formats 0 and 3).
#include <cstdint>

#include "swf/model/movie.h"
#include "swf/model/records.h"

class CWavePeaks;
class CWorkContext;
class CSoundImpl;

namespace SWFMovieData {

// SWF sound format codes.
enum : uint8_t { kSoundRaw = 0, kSoundAdpcm = 1, kSoundMp3 = 2, kSoundRawLittleEndian = 3 };

class CSound : public CSymbol {
 public:
  explicit CSound(TagBase* keptTag = nullptr);

  int32_t GetKind() const override { return kKindSound; }
  int32_t IsClassPackage() const override { return 0; }
  // Frees the data and deletes the peaks.
  ~CSound() override;

  // 1; -1 without data; -2 for a format code above 3; -3 when the file cannot be created.
  virtual int ExportToFile(const char* path) = 0;
  // Decodes the file and encodes it as MP3 into mp3Path: the encoded sample count, or -1..-5. Like
  // LoadFile, sets skippedBytes to the bytes of an MP3 file that hold no frame (junk between frames).
  virtual int ImportFile(const char* path, const char* mp3Path, const SoundFormat& format) = 0;
  // Replaces the data with the whole file and builds the peaks: 1, or -5.
  virtual int LoadFile(const char* path, int unused) = 0;
  // Appends bytes and adds to the sample count; 1 (0 when memory or the 32-bit length runs out).
  virtual int AppendData(const uint8_t* bytes, uint32_t byteCount, uint32_t samples) = 0;
  // Throws CWorkCancel* when a work context is set and cancelled.
  virtual void CheckCancel();
  // Frees the data and allocates byteCount uninitialised bytes; length and capacity stay as they
  // are. 1, or 0 when the allocation failed.
  virtual int AllocData(uint32_t byteCount) = 0;
  virtual CSoundImpl* Clone() = 0;
  // Computes the waveform peaks and takes the detected format into the format fields.
  virtual bool BuildPeaks() = 0;
  // Fills target with this sound as MP3 data at the format.
  virtual bool ConvertTo(CSoundImpl* target, const SoundFormat& format) = 0;

  uint8_t format = 0;                   // 0 raw native, 1 ADPCM, 2 MP3, 3 raw little-endian
  uint8_t rateCode = 0;                 // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
  uint8_t size = 0;                     // 1 = 16-bit samples
  uint8_t type = 0;                     // 1 = stereo
  uint32_t sampleCount = 0;             // samples per channel
  uint16_t seekSamples = 0;             // MP3: samples to skip at the start
  uint8_t* data = nullptr;              // malloc'ed, owned
  uint32_t length = 0;                  // bytes in use
  uint32_t capacity = 0;                // bytes allocated
  CWorkContext* workContext = nullptr;  // borrowed
  uint32_t sampleRate = 0;              // Hz
  uint32_t bitRate = 0;                 // bits per second
  CWavePeaks* peaks = nullptr;          // owned; null until BuildPeaks makes them
  uint64_t skippedBytes = 0;            // of the file last loaded or imported, those that hold no sound

 protected:
  // Frees the data block (length and capacity are left to the caller).
  void FreeData();
};

// Hz of a SWF rate code: 5512, 11025, 22050, 44100.
uint32_t RateOfCode(uint8_t rateCode);
// The rate code of 11025, 22050 or 44100 Hz (1, 2, 3); 0 for any other rate.
uint8_t CodeOfRate(uint32_t hz);

// The MP3 bit rates (kbps) a sound format may name.
bool IsValidBitRate(uint32_t kbps);

}  // namespace SWFMovieData

// Releases a peak buffer; defined beside CWavePeaks, so that the model needs only its name.
void DeleteWavePeaks(CWavePeaks* peaks);
