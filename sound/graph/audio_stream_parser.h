#pragma once
// CAudioStreamParser: reads a bare MPEG audio stream, or the data chunk of a WAVE file holding MPEG
// audio (mpeg_in_wave.h), through IAsyncReader. On construction it
// checks that the stream is MPEG audio Layer III, skips ID3v2 tags at the front and the ID3v1,
// APEv2 and Lyrics3 tags at the end, finds the first frame (confirmed by the frame or tag that follows it),
// recognises a VBR information frame ("Xing", "Info", "VBRI"), builds the media type of the stream and
// estimates its duration. A stream that holds a frame of another MPEG version, layer, sample rate or channel
// count than its first is refused: it has no one format to decode to. The audio splitter's worker then
// positions it by byte offset and reads frame by frame; every frame read refines the duration
// estimate.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/dshow/interfaces.h"
#include "platform/dshow/media_type.h"

struct MpegFrameHeader {
  uint32_t sync = 0;
  uint32_t versionId = 0;  // 0 MPEG 2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
  uint32_t layer = 0;      // the layer number 1, 2 or 3 once decoded
  uint32_t protection = 0;
  uint32_t bitRateIndex = 0;
  uint32_t sampleRateIndex = 0;
  uint32_t padding = 0;
  uint32_t privateBit = 0;
  uint32_t channelMode = 0;  // 3: single channel
  uint32_t modeExtension = 0;
  uint32_t copyright = 0;
  uint32_t original = 0;
  uint32_t emphasis = 0;
  int32_t sampleRate = 0;      // Hz
  int32_t frameLength = 0;     // bytes, header included
  int32_t bytesPerSecond = 0;  // bit rate / 8
  int32_t bitRate = 0;         // bits per second
  int64_t duration = 0;        // 100-ns units
  int Channels() const { return channelMode == 3 ? 1 : 2; }
};

// A frame of the stream, as the parser's walk took it: where it starts and how long it is.
struct MpegFrameSpan {
  int64_t offset = 0;
  int32_t length = 0;
};

// The first of the frames (in order of their offsets) that starts at offset or after it.
std::vector<MpegFrameSpan>::const_iterator FirstFrameFrom(const std::vector<MpegFrameSpan>& frames,
                                                          int64_t offset);

// The parser's refusal of a stream whose frames do not keep one format (the code DirectShow gives a
// stream it cannot play), told apart from E_FAIL so that the caller can say why.
inline constexpr HRESULT kMpegFramesChangeFormat = static_cast<HRESULT>(0x80040265);

class CAudioStreamParser {
 public:
  // result: S_OK, E_UNEXPECTED (no reader), E_FAIL (no length, a system or video stream, no
  // frame within the first 64 KiB, not Layer III), kMpegFramesChangeFormat, E_OUTOFMEMORY.
  CAudioStreamParser(IAsyncReader* reader, HRESULT* result);
  // The same, with no duration estimate when estimate is false. memory, when not null, holds the
  // very bytes the reader serves (the whole stream): the walk then looks at them where they are
  // instead of reading them into blocks and windows of its own.
  CAudioStreamParser(IAsyncReader* reader, HRESULT* result, bool estimate, const uint8_t* memory = nullptr);
  // What the constructor's result would be, without estimating the duration.
  static HRESULT Check(IAsyncReader* reader);
  ~CAudioStreamParser();
  CAudioStreamParser(const CAudioStreamParser&) = delete;
  CAudioStreamParser& operator=(const CAudioStreamParser&) = delete;

  int64_t GetEstimatedDuration() const { return m_duration.load(); }
  int64_t GetDataStart() const { return m_dataStart; }
  int64_t GetDataEnd() const { return m_dataEnd; }
  const CMediaType& GetMediaType() const { return m_mediaType; }
  const MpegFrameHeader& GetFirstHeader() const { return m_firstHeader; }
  uint32_t HasTag() const { return m_hasTag; }
  uint32_t GetBitRate() const { return m_bitRate; }
  uint32_t GetSampleRate() const { return m_sampleRate; }
  uint32_t GetChannels() const { return m_channels; }
  int64_t GetTagDuration() const { return m_tagDuration; }
  // Every frame of the stream's format that the walk over the data took, in order (a VBR
  // information frame and frames before the data start included); empty when the stream was refused.
  const std::vector<MpegFrameSpan>& GetFrames() const { return m_frames; }
  // The bytes from where the search for the first frame began to the end of the data that no frame
  // the walk took holds: junk and padding between frames, and around them.
  int64_t GetSkippedBytes() const { return m_skippedBytes; }

  // The offset of the next whole byte not yet consumed.
  int64_t GetPosition() const;
  // Limited to 0 .. the stream length; empties the bits read ahead.
  void SetPosition(int64_t offset);
  // n from 1 to 64 bits, most significant first; with peek the bits stay unread. 0 when the
  // stream ends first.
  uint64_t ReadBits(int n, bool peek = false);
  // What the reader says is available of the stream now; 0 when it cannot tell.
  int64_t GetAvailableLength();
  // S_OK while a byte remains after the position, E_FAIL at or past the stream's end.
  HRESULT HasMoreData();
  // Drops the bits read ahead that do not fill a whole byte, so that the next read starts on the
  // byte boundary after the bits already read.
  void AlignToByte();
  // Drops the bits read ahead, then reads count bytes.
  HRESULT ReadData(uint8_t* destination, int64_t count);
  // Reads count bytes at the read position through the block cache: S_OK, S_FALSE at the end of
  // the stream, or the reader's failure.
  HRESULT Read(uint8_t* destination, int64_t count);
  // Finds the next of the frames the walk took that starts from the position on, within window
  // bytes; leaves the position at its first byte. Without one, moves the position past the window.
  bool ReadFrame(int32_t* frameLength, int64_t* frameDuration, int64_t window);

 private:
  static constexpr int64_t kBlockSize = 2048;

  HRESULT Parse(bool estimate);
  // pastJunk: a frame may also be followed by junk before the next of its format.
  bool FindFirstFrame(bool pastJunk);
  bool ReadVbrTag();
  bool FramesKeepOneFormat();
  bool FormatChangesBeforeAFirstFrame();
  int64_t SkipId3Tag(uint32_t word);
  bool ReadHeaderWord(uint32_t* word);
  bool DecodeFromStream(int64_t window, MpegFrameHeader* header, CMediaType* type, uint32_t* bitRate);
  bool DecodeFromWord(uint32_t word, MpegFrameHeader* header);
  bool DecodeBits(uint32_t bits, MpegFrameHeader* header);
  void CountFrame(int64_t position, int32_t bytesPerSecond);
  int64_t StreamLength();

  CMediaType m_mediaType;
  std::atomic<int64_t> m_duration{0};
  MpegFrameHeader m_firstHeader;
  int64_t m_dataStart = 0;
  int64_t m_dataEnd = 0;
  int64_t m_streamStart = 0;  // where the stream's bytes begin: 0, or a WAVE file's data chunk
  int64_t m_scanStart = 0;    // where the search for the first frame began, behind the leading tags
  int64_t m_audioStart = 0;   // where audio frames may start: the scan start, or past a VBR information frame
  int64_t m_bytesPerSecondSum = 0;
  std::map<int64_t, int32_t> m_framesSeen;
  std::vector<MpegFrameSpan> m_frames;
  IAsyncReader* m_reader;
  const uint8_t* m_memory = nullptr;  // the stream's bytes, when the reader serves them from memory
  std::unique_ptr<uint8_t[]> m_block;
  int64_t m_blockStart = 0;
  int64_t m_blockFill = 0;
  int64_t m_blockSize = 0;
  int64_t m_readPosition = 0;
  int64_t m_streamLength = 0;
  uint32_t m_hasTag = 0;
  uint32_t m_bitRate = 0;
  uint32_t m_sampleRate = 0;
  uint32_t m_channels = 0;
  int64_t m_tagDuration = 0;
  int64_t m_skippedBytes = 0;
  bool m_tagAfterData = false;   // the data ends before an ID3v1, APEv2 or Lyrics3 tag
  unsigned __int128 m_bits = 0;  // wide enough that a 64-bit read never loses held bits
  int32_t m_bitsHeld = 0;
};
