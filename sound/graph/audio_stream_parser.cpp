#include "sound/graph/audio_stream_parser.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

#include "sound/codec/mpeg_audio_header.h"
#include "sound/graph/little_endian.h"
#include "sound/graph/mpeg_in_wave.h"

namespace {

constexpr uint32_t kXing = 0x58696E67;
constexpr uint32_t kInfo = 0x496E666F;
constexpr uint32_t kVbri = 0x56425249;
constexpr int64_t kFirstFrameLimit = 65536;
constexpr int kSearchWords = 65536;
// How far past a frame of the stream's format junk may run before the next of its headers: damage
// between frames is short, while a claim that far from any header is taken as data. Zero padding,
// however long, is passed over before the reach is counted.
constexpr int64_t kJunkReach = 256;

// The header word's fields; false for a word no frame starts with.
bool DecodeHeaderBits(uint32_t bits, MpegFrameHeader* header) {
  MpegFrameHeader h;
  h.sync = bits >> 21;
  h.versionId = (bits >> 19) & 3;
  uint32_t layerField = (bits >> 17) & 3;
  h.protection = (bits >> 16) & 1;
  h.bitRateIndex = (bits >> 12) & 15;
  h.sampleRateIndex = (bits >> 10) & 3;
  h.padding = (bits >> 9) & 1;
  h.privateBit = (bits >> 8) & 1;
  h.channelMode = (bits >> 6) & 3;
  h.modeExtension = (bits >> 4) & 3;
  h.copyright = (bits >> 3) & 1;
  h.original = (bits >> 2) & 1;
  h.emphasis = bits & 3;
  if (h.versionId == 1 || layerField == 0 || h.sampleRateIndex == 3 || h.bitRateIndex == 15 ||
      h.emphasis == 2) {
    return false;
  }
  h.layer = 4 - layerField;
  h.bitRate = MpegBitRateKbps(h.versionId, h.layer, h.bitRateIndex) * 1000;
  if (h.bitRate == 0) return false;
  h.sampleRate = MpegSampleRate(h.versionId, h.sampleRateIndex);
  h.frameLength = MpegFrameLength(h.versionId, h.layer, h.bitRate, h.sampleRate, static_cast<int>(h.padding));
  int samplesPerFrame = MpegSamplesPerFrame(h.versionId, h.layer);
  h.duration = int64_t(samplesPerFrame) * 10000000 / h.sampleRate;
  h.bytesPerSecond = h.bitRate / 8;
  *header = h;
  return true;
}

}  // namespace

std::vector<MpegFrameSpan>::const_iterator FirstFrameFrom(const std::vector<MpegFrameSpan>& frames,
                                                          int64_t offset) {
  return std::lower_bound(frames.begin(), frames.end(), offset,
                          [](const MpegFrameSpan& span, int64_t at) { return span.offset < at; });
}

CAudioStreamParser::CAudioStreamParser(IAsyncReader* reader, HRESULT* result)
    : CAudioStreamParser(reader, result, true) {}

HRESULT CAudioStreamParser::Check(IAsyncReader* reader) {
  HRESULT hr = E_FAIL;
  CAudioStreamParser parser(reader, &hr, false);
  return hr;
}

CAudioStreamParser::CAudioStreamParser(IAsyncReader* reader, HRESULT* result, bool estimate,
                                       const uint8_t* memory)
    : m_reader(reader), m_memory(memory) {
  HRESULT hr = E_FAIL;
  if (!reader) {
    hr = E_UNEXPECTED;
  } else {
    int64_t total = 0;
    if (FAILED(reader->Length(&total, nullptr)) || total < 0) {
      hr = E_FAIL;
    } else {
      m_streamLength = total;
      // Bytes in memory are read where they are: no block of their copies.
      if (!m_memory) m_block.reset(new (std::nothrow) uint8_t[kBlockSize]);
      if (!m_memory && !m_block) {
        hr = E_OUTOFMEMORY;
      } else {
        m_blockSize = kBlockSize;
        hr = Parse(estimate);
      }
    }
  }
  if (result) *result = hr;
}

CAudioStreamParser::~CAudioStreamParser() = default;

int64_t CAudioStreamParser::StreamLength() {
  int64_t total = 0;
  if (m_reader && SUCCEEDED(m_reader->Length(&total, nullptr)) && total >= 0) m_streamLength = total;
  return m_streamLength;
}

int64_t CAudioStreamParser::GetPosition() const {
  return m_readPosition - m_bitsHeld / 8;
}

void CAudioStreamParser::SetPosition(int64_t offset) {
  int64_t length = StreamLength();
  m_readPosition = offset < 0 ? 0 : (offset > length ? length : offset);
  m_bits = 0;
  m_bitsHeld = 0;
}

HRESULT CAudioStreamParser::Read(uint8_t* destination, int64_t count) {
  if (!m_reader) return E_NOINTERFACE;
  if (count <= 0) return S_OK;
  if (m_memory) {
    // What the block path gives: the bytes up to the stream's end, S_FALSE when they fall short.
    const int64_t n = std::clamp<int64_t>(m_streamLength - m_readPosition, 0, count);
    if (n > 0) std::memcpy(destination, m_memory + m_readPosition, static_cast<size_t>(n));
    m_readPosition += n;
    return n == count ? S_OK : S_FALSE;
  }
  if (!m_block) {
    HRESULT hr = m_reader->SyncRead(m_readPosition, static_cast<long>(count), destination);
    m_readPosition += count;
    return hr;
  }
  if (m_readPosition >= m_blockStart && m_readPosition < m_blockStart + m_blockFill) {
    int64_t n = std::min(count, m_blockStart + m_blockFill - m_readPosition);
    std::memcpy(destination, m_block.get() + (m_readPosition - m_blockStart), static_cast<size_t>(n));
    destination += n;
    count -= n;
    m_readPosition += n;
  }
  while (count > m_blockSize) {
    HRESULT hr = m_reader->SyncRead(m_readPosition, static_cast<long>(m_blockSize), destination);
    if (hr != S_OK) return hr;
    destination += m_blockSize;
    count -= m_blockSize;
    m_readPosition += m_blockSize;
  }
  while (count > 0) {
    int64_t size = std::min(m_blockSize, m_streamLength - m_readPosition);
    if (size <= 0) return S_FALSE;
    HRESULT hr = m_reader->SyncRead(m_readPosition, static_cast<long>(size), m_block.get());
    if (hr != S_OK) return hr;
    m_blockStart = m_readPosition;
    m_blockFill = size;
    int64_t n = std::min(count, size);
    std::memcpy(destination, m_block.get(), static_cast<size_t>(n));
    destination += n;
    count -= n;
    m_readPosition += n;
  }
  return S_OK;
}

uint64_t CAudioStreamParser::ReadBits(int n, bool peek) {
  if (n < 1 || n > 64) return 0;
  while (m_bitsHeld < n) {
    uint8_t byte = 0;
    if (Read(&byte, 1) != S_OK) return 0;
    m_bits = (m_bits << 8) | byte;
    m_bitsHeld += 8;
  }
  unsigned __int128 mask = (static_cast<unsigned __int128>(1) << n) - 1;
  uint64_t value = static_cast<uint64_t>((m_bits >> (m_bitsHeld - n)) & mask);
  if (!peek) {
    m_bitsHeld -= n;
    m_bits &= (static_cast<unsigned __int128>(1) << m_bitsHeld) - 1;
  }
  return value;
}

int64_t CAudioStreamParser::GetAvailableLength() {
  int64_t total = 0;
  int64_t available = 0;
  if (!m_reader || FAILED(m_reader->Length(&total, &available))) return 0;
  return available;
}

HRESULT CAudioStreamParser::HasMoreData() {
  return GetPosition() < StreamLength() ? S_OK : E_FAIL;
}

void CAudioStreamParser::AlignToByte() {
  m_bitsHeld -= m_bitsHeld % 8;
  m_bits &= (static_cast<unsigned __int128>(1) << m_bitsHeld) - 1;
}

HRESULT CAudioStreamParser::ReadData(uint8_t* destination, int64_t count) {
  SetPosition(GetPosition());
  return Read(destination, count);
}

bool CAudioStreamParser::ReadHeaderWord(uint32_t* word) {
  if (m_dataEnd - GetPosition() < 5) return false;
  *word = static_cast<uint32_t>(ReadBits(32));
  return true;
}

bool CAudioStreamParser::DecodeBits(uint32_t bits, MpegFrameHeader* header) {
  return DecodeHeaderBits(bits, header);
}

bool CAudioStreamParser::DecodeFromStream(int64_t window, MpegFrameHeader* header, CMediaType* type,
                                          uint32_t* bitRate) {
  while (window >= 4) {
    if (ReadBits(11, true) == 0x7FF) break;
    ReadBits(8);
    --window;
  }
  if (window < 4) return false;
  MpegFrameHeader h;
  if (!DecodeBits(static_cast<uint32_t>(ReadBits(32)), &h)) return false;
  if (bitRate) *bitRate = static_cast<uint32_t>(h.bitRate);
  if (type) {
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    wave.nChannels = static_cast<uint16_t>(h.Channels());
    wave.nSamplesPerSec = static_cast<uint32_t>(h.sampleRate);
    wave.nAvgBytesPerSec = static_cast<uint32_t>(h.bytesPerSecond);
    wave.nBlockAlign = static_cast<uint16_t>(h.frameLength);
    *type = CMediaType{};
    type->majortype = MEDIATYPE_Audio;
    type->subtype = MEDIASUBTYPE_MP3;
    type->SetWaveFormat(wave);
  }
  h.bitRate = 0;  // only the word form keeps it in the record
  *header = h;
  return true;
}

bool CAudioStreamParser::DecodeFromWord(uint32_t word, MpegFrameHeader* header) {
  if (!IsPlausibleHeader(word)) return false;
  SetPosition(GetPosition() - 4);
  return DecodeBits(static_cast<uint32_t>(ReadBits(32)), header);
}

int64_t CAudioStreamParser::SkipId3Tag(uint32_t word) {
  int64_t afterWord = GetPosition();
  if (m_dataEnd - afterWord < 6 || (word & 0xFF) == 0xFF) return -1;
  if (ReadBits(8) == 0xFF) {
    SetPosition(afterWord);
    return -1;
  }
  int64_t length = 0;
  if (ReadBits(8) & 0x10) length += 10;
  int64_t size = 0;
  for (int i = 0; i < 4; ++i) {
    uint64_t byte = ReadBits(8);
    if (byte & 0x80) {
      SetPosition(afterWord);
      return -1;
    }
    size = size << 7 | static_cast<int64_t>(byte);
  }
  return length + size;
}

bool CAudioStreamParser::ReadVbrTag() {
  int64_t frameStart = GetPosition() - 4;
  SetPosition(frameStart);
  if (!DecodeFromStream(512, &m_firstHeader, &m_mediaType, &m_bitRate)) {
    SetPosition(frameStart + 4);
    return false;
  }
  const MpegFrameHeader& h = m_firstHeader;
  bool mpeg1 = h.versionId == 3;
  bool mono = h.channelMode == 3;
  uint32_t frameCount = 0xFFFFFFFF;
  bool hasTag = false;
  SetPosition(frameStart + 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17)));
  uint32_t id = static_cast<uint32_t>(ReadBits(32));
  if (id == kXing || id == kInfo) {
    hasTag = true;
    uint32_t flags = static_cast<uint32_t>(ReadBits(32));
    if (flags & 1) frameCount = static_cast<uint32_t>(ReadBits(32));
  }
  SetPosition(frameStart + 36);
  if (static_cast<uint32_t>(ReadBits(32)) == kVbri) {
    hasTag = true;
    if (ReadBits(16) == 1) {
      ReadBits(64);
      frameCount = static_cast<uint32_t>(ReadBits(32));
    }
  }
  if (!hasTag) {
    m_hasTag = 0;
    SetPosition(frameStart + 4);
    return false;
  }
  SetPosition(frameStart + h.frameLength);
  // A tag without a frame count gives no duration (the count would be a placeholder).
  if (frameCount != 0xFFFFFFFF) {
    int samplesPerFrame = mpeg1 ? 1152 : 576;
    auto duration = static_cast<int64_t>(double(frameCount) * samplesPerFrame * 10000000.0 / h.sampleRate);
    if (duration != 0) m_tagDuration = duration;
  }
  return true;
}

namespace {

// What a decoder is set up for: two frames that differ in one of these do not decode as one sound.
bool SameFormat(const MpegFrameHeader& a, const MpegFrameHeader& b) {
  return a.versionId == b.versionId && a.layer == b.layer && a.sampleRate == b.sampleRate &&
         a.Channels() == b.Channels();
}

// Header words of a stream read through a window of its own, so that a walk over every byte of
// damage costs a look into memory per byte, not a read.
class CHeaderWords {
 public:
  // memory, when not null, holds the stream's bytes, which are then looked at in place.
  CHeaderWords(IAsyncReader* reader, int64_t end, const uint8_t* memory)
      : m_reader(reader), m_end(end), m_memory(memory) {}

  // false when fewer than four bytes remain before the end, or the reader fails.
  bool At(int64_t offset, uint32_t* word) {
    const uint8_t* b = Bytes(offset, 4);
    if (!b) return false;
    *word = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return true;
  }

  // The first header of like's format that starts within the junk's reach after from and the
  // zeros there; -1 when there is none. Junk short of the reach may come before zero padding too:
  // the rest of the reach is then counted past the zeros.
  int64_t NextPastJunk(int64_t from, const MpegFrameHeader& like) {
    const int64_t start = PastZeros(from);
    const int64_t found = NextFrameLike(start, kJunkReach, like);
    if (found >= 0) return found;
    const int64_t zeros = FirstZero(start, kJunkReach);
    if (zeros < 0) return -1;
    const int64_t past = PastZeros(zeros);
    if (past <= start + kJunkReach) return -1;  // the search above went as far
    return NextFrameLike(past, kJunkReach - (zeros - start), like);
  }

  // Whether the data ends within the junk's reach after from and the zeros there, or after junk
  // short of the reach and zero padding that runs to the end.
  bool EndsPastJunk(int64_t from) {
    const int64_t start = PastZeros(from);
    if (m_end - start <= kJunkReach) return true;
    const int64_t zeros = FirstZero(start, kJunkReach);
    return zeros >= 0 && PastZeros(zeros) == m_end;
  }

  // The first offset from `from` to `from + reach` that holds a zero byte; -1 when there is none.
  int64_t FirstZero(int64_t from, int64_t reach) {
    const int64_t last = std::min(from + reach, m_end);
    for (int64_t at = from; at < last; ++at) {
      const uint8_t* b = Bytes(at, 1);
      if (!b) return -1;
      if (*b == 0) return at;
    }
    return -1;
  }

  // The first offset from `from` on that holds a byte other than zero; the end when none does.
  // Padding between frames is zeros, however long. The last run of zeros found is kept, so that
  // the claims that end in one run do not walk it again.
  int64_t PastZeros(int64_t from) {
    if (m_zerosKnown && from >= m_zerosFrom && from <= m_zerosTo) return m_zerosTo;
    int64_t at = from;
    for (const uint8_t* b; at < m_end && (b = Bytes(at, 1)) && *b == 0;) {
      if (m_zerosKnown && at == m_zerosFrom) {
        at = m_zerosTo;
        break;
      }
      ++at;
    }
    if (at > from) {
      m_zerosKnown = true;
      m_zerosFrom = from;
      m_zerosTo = at;
    }
    return at;
  }

  // Whether a tag that writers put between or after MPEG audio frames starts at offset: APEv2,
  // Lyrics3 (its start, or the end of a version 2 tag), ID3v2 or ID3v1; or a chunk of a WAVE file
  // (LIST, id3) behind a data chunk written before its size was known, which runs to the file's end.
  bool TagAt(int64_t offset) {
    static constexpr std::string_view kMarks[] = {"APETAGEX", "LYRICSBEGIN", "LYRICS200",
                                                  "TAG",      "LIST",        "id3 "};
    for (std::string_view mark : kMarks) {
      const uint8_t* b = Bytes(offset, int64_t(mark.size()));
      if (b && std::memcmp(b, mark.data(), mark.size()) == 0) return true;
    }
    // "ID3", a version byte and a revision byte; neither is 0xFF.
    const uint8_t* b = Bytes(offset, 5);
    return b && std::memcmp(b, "ID3", 3) == 0 && b[3] != 0xFF && b[4] != 0xFF;
  }

  // The length an ID3v2 tag starting at offset declares (its header, its size in four bytes of seven
  // bits, and its footer when a flag says so); 0 when none starts there.
  int64_t Id3v2At(int64_t offset) {
    const uint8_t* b = Bytes(offset, 10);
    if (!b || std::memcmp(b, "ID3", 3) != 0 || b[3] == 0xFF || b[4] == 0xFF) return 0;
    int64_t size = 0;
    for (int i = 6; i < 10; ++i) {
      if (b[i] & 0x80) return 0;
      size = size << 7 | b[i];
    }
    return 10 + size + ((b[5] & 0x10) ? 10 : 0);
  }

  // Whether a frame header with a length starts at offset.
  bool FrameAt(int64_t offset, MpegFrameHeader* header) {
    uint32_t word = 0;
    return At(offset, &word) && IsPlausibleHeader(word) && DecodeHeaderBits(word, header) &&
           header->frameLength > 0;
  }

  // The first offset from `from` to `from + reach` where a frame header of like's format starts;
  // -1 when there is none. Searches from offsets that only grow look at each byte once per
  // format: the span known to hold no header of the format is kept and searched on from its end.
  int64_t NextFrameLike(int64_t from, int64_t reach, const MpegFrameHeader& like) {
    ClearSpan& clear = m_clear[FormatKey(like)];
    int64_t at = from;
    if (clear.known && from >= clear.from && from <= clear.to) {
      at = clear.to;
      if (clear.hit) return at - from <= reach ? at : -1;
    } else {
      clear.known = true;
      clear.from = from;
      clear.hit = false;
    }
    const int64_t last = std::min(from + reach, m_end - 4);
    for (; at <= last; ++at) {
      MpegFrameHeader header;
      if (FrameAt(at, &header) && SameFormat(header, like)) {
        clear.to = at;
        clear.hit = true;
        return at;
      }
    }
    clear.to = std::max(at, from);
    return -1;
  }

 private:
  static constexpr int64_t kWindow = 65536;
  // How far before the offset asked for a read starts: the look-ups at the ends of claims taken in
  // the order of their starts go back by less than the longest frame, and find their bytes still held.
  static constexpr int64_t kBehind = 4096;
  // The need bytes at offset through the window, read when it does not hold them; null when fewer
  // remain before the end or the reader fails. The window is made at its first read, no longer
  // than the data: a short stream makes a short one.
  const uint8_t* Bytes(int64_t offset, int64_t need) {
    if (m_memory) return offset >= 0 && need <= m_end - offset ? m_memory + offset : nullptr;
    if (offset < m_start || offset + need > m_start + m_fill) {
      const int64_t start = std::max<int64_t>(0, offset - kBehind);
      const int64_t n = std::min<int64_t>(kWindow, m_end - start);
      m_fill = 0;
      if (offset + need > start + n) return nullptr;
      if (m_bytes.empty()) m_bytes.resize(static_cast<size_t>(std::min<int64_t>(kWindow, m_end)));
      if (m_reader->SyncRead(start, static_cast<long>(n), m_bytes.data()) != S_OK) return nullptr;
      m_start = start;
      m_fill = n;
    }
    return m_bytes.data() + (offset - m_start);
  }
  // A span searched for headers of one format: none starts in from .. to, except at to when hit.
  struct ClearSpan {
    bool known = false;
    bool hit = false;
    int64_t from = 0;
    int64_t to = 0;
  };
  // One number per format that SameFormat tells apart (version, layer, rate index, channel count).
  static size_t FormatKey(const MpegFrameHeader& h) {
    return ((size_t(h.versionId) * 4 + h.layer) * 4 + h.sampleRateIndex) * 2 + (h.Channels() == 2 ? 1 : 0);
  }
  IAsyncReader* m_reader;
  int64_t m_end;
  const uint8_t* m_memory;
  int64_t m_start = 0;
  int64_t m_fill = 0;
  std::vector<uint8_t> m_bytes;
  std::array<ClearSpan, 128> m_clear{};
  bool m_zerosKnown = false;
  int64_t m_zerosFrom = 0;  // from here to m_zerosTo every byte is zero
  int64_t m_zerosTo = 0;
};

// Whether the frame at start, followed by no header, is the first of a stream with junk between
// its frames: a frame of its format starts within the junk's reach after it, and another within
// reach after that one (or the data ends there), so a lone sync in data does not pass for a stream.
bool FollowedPastJunk(CHeaderWords& words, int64_t start, int64_t dataEnd) {
  MpegFrameHeader first;
  if (!words.FrameAt(start, &first) || start + first.frameLength > dataEnd) return false;
  const int64_t second = words.NextPastJunk(start + first.frameLength, first);
  MpegFrameHeader header;
  if (second < 0 || !words.FrameAt(second, &header)) return false;
  const int64_t end = second + header.frameLength;
  if (end > dataEnd) return false;
  return words.EndsPastJunk(end) || words.NextPastJunk(end, first) >= 0;
}

// Whether a frame of another format than stream's, ending at next and followed by no header, is
// real: the next header of its format starts within the junk's reach, and the frame there is real
// in its own right (it ends where the data ends, or a header of its format or of the stream's starts
// at its end or within reach after it). Syncs in damaged or cut data (the body of a cut last frame
// holds runs of 0xFF, each a Layer I sync) rarely come in such a chain.
bool OtherFormatPastJunk(CHeaderWords& words, int64_t next, const MpegFrameHeader& frame,
                         const MpegFrameHeader& stream, int64_t dataEnd) {
  const int64_t second = words.NextPastJunk(next, frame);
  MpegFrameHeader header;
  if (second < 0 || !words.FrameAt(second, &header)) return false;
  const int64_t end = second + header.frameLength;
  if (end >= dataEnd) return end == dataEnd;
  return words.NextPastJunk(end, frame) >= 0 || words.NextPastJunk(end, stream) >= 0;
}

// One of the spans the choice of frames picks from: a header of the stream's format whose claim
// the data holds, or an ID3v2 tag by the length it declares.
struct Claim {
  int64_t offset = 0;
  int32_t length = 0;
  bool tag = false;
  bool exact = false;    // confirmed by what starts right at its end
  bool chained = false;  // and what confirms it is confirmed in turn
  bool chosen = false;
  int64_t End() const { return offset + length; }
};

// The claims held at once by the walk, and the bytes past a window's claims that their choice looks
// at: more than twice the longest frame. The walk's working memory is bounded by these, whatever
// the data holds.
constexpr size_t kHeldClaims = 1 << 14;
constexpr int64_t kWindowOverlap = 4096;

// The first of the claims (in order of their offsets) that starts at offset or after it.
std::vector<Claim>::iterator FirstClaimFrom(std::vector<Claim>& claims, int64_t offset) {
  return std::lower_bound(claims.begin(), claims.end(), offset,
                          [](const Claim& claim, int64_t at) { return claim.offset < at; });
}

// Chooses the frames of the stream among the claims of a stretch of it, where claims overlap one
// another and none reaches out of it; the stretches a walk hands in one after another cut the data
// where no claim spans the cut, so that each choice stands on its own.
//
// A claim is exact when what starts right at its end confirms it: a header of the stream's format,
// a tag or the data's end (for an ID3v2 tag, past zero padding: a frame header of any format, a tag
// or the data's end). Of the exact claims, those that do not overlap and hold the most bytes are
// chosen (of choices that hold as many, the one whose claims hold fewer headers, then the earliest):
// chained frames are taken whatever their bodies spell, and junk that spells header words takes
// bytes only where it is chained frames itself.
//
// A frame outside every chosen claim that a header of the stream's format follows within the junk's
// reach (or the data's end) is loose: a frame that damage or padding follows, or junk. Loose frames
// that overlap one another are told apart by count: the most of them that do not overlap are chosen
// when they are at least twice as many as the most of the others that do not overlap. A frame with
// junk behind it keeps its place beside a header word in a frame's body, whose claim spans several
// frames; of header words of junk, each run that does not overlap stands beside another as long.
class CFrameChoice {
 public:
  CFrameChoice(CHeaderWords& ahead, const MpegFrameHeader& stream, int64_t dataEnd)
      : m_ahead(ahead), m_stream(stream), m_dataEnd(dataEnd) {}

  // Marks the chosen claims of the stretch, given in the order of their offsets. Those that start
  // before from overlap a claim chosen before them: none of them is chosen.
  void Choose(std::vector<Claim>& claims, int64_t from) {
    m_order.resize(claims.size());
    for (size_t k = 0; k < claims.size(); ++k) {
      Confirm(claims[k]);
      m_order[k] = uint32_t(k);
    }
    Most(claims, m_order, [&](size_t k) {
      const Claim& claim = claims[k];
      if (!claim.exact || claim.offset < from) return Worth{-1, 0};
      // Headers of the stream's format that crowd a claim, as junk that spells header words does:
      // more than one under it, and one in every kCrowdSpacing bytes. Compressed audio spells a
      // header word by chance far more rarely. A crowded claim counts only when it is chained, and
      // of two choices that hold as many bytes, the one whose claims hold fewer headers is taken.
      const int64_t under = int64_t(Successor(claims, m_order, k) - k) - 1;
      if (under > 1 && under * kCrowdSpacing >= claim.length && !claim.chained) return Worth{-1, 0};
      return Worth{claim.length, under};
    });
    for (size_t k = 0; k < claims.size(); ++k) claims[k].chosen = m_taken[k] != 0;
    // The loose frames; chosen claims do not overlap, so they end in the order of their offsets.
    m_loose.clear();
    size_t chosen = 0;
    m_order.clear();
    for (size_t k = 0; k < claims.size(); ++k)
      if (claims[k].chosen) m_order.push_back(uint32_t(k));
    for (size_t k = 0; k < claims.size(); ++k) {
      const Claim& claim = claims[k];
      while (chosen < m_order.size() && claims[m_order[chosen]].End() <= claim.offset) ++chosen;
      const bool overlaps =
          claim.offset < from || (chosen < m_order.size() && claims[m_order[chosen]].offset < claim.End());
      if (!claim.chosen && !claim.tag && !overlaps && Loose(claim)) m_loose.push_back(uint32_t(k));
    }
    // Each run of loose frames that overlap one another, one after another.
    for (size_t first = 0; first < m_loose.size();) {
      size_t last = first + 1;
      for (int64_t end = claims[m_loose[first]].End();
           last < m_loose.size() && claims[m_loose[last]].offset < end; ++last)
        end = std::max(end, claims[m_loose[last]].End());
      m_order.assign(m_loose.begin() + std::ptrdiff_t(first), m_loose.begin() + std::ptrdiff_t(last));
      const int64_t most = Most(claims, m_order, [](size_t) { return Worth{1, 0}; });
      m_run.assign(m_taken.begin(), m_taken.end());
      const int64_t others = Most(claims, m_order, [&](size_t i) { return Worth{m_run[i] ? -1 : 1, 0}; });
      if (2 * others <= most + 1 && int64_t(m_order.size()) - most <= most) {
        for (size_t i = 0; i < m_order.size(); ++i)
          if (m_run[i]) claims[m_order[i]].chosen = true;
      }
      first = last;
    }
  }

 private:
  // What a choice of claims is worth: the bytes (or frames) they hold, then the fewer doubts.
  struct Worth {
    int64_t held = 0;
    int64_t doubts = 0;
    Worth operator+(const Worth& other) const { return {held + other.held, doubts + other.doubts}; }
    bool operator<(const Worth& other) const {
      return held != other.held ? held < other.held : doubts > other.doubts;
    }
  };

  // Of the claims that order lists (by offset), what those of them that do not overlap are worth
  // at most, where weight(i) is what the i-th is worth alone and a negative hold leaves it out;
  // marks those chosen in m_taken by their place in order, the earliest on a tie. From the last
  // claim back: what the claims from the i-th on are worth is what those from the next are, or the
  // i-th's weight and what those from the first after its end are.
  template <typename Weight>
  int64_t Most(const std::vector<Claim>& claims, const std::vector<uint32_t>& order, Weight weight) {
    const size_t n = order.size();
    m_best.assign(n + 1, Worth{});
    for (size_t i = n; i-- > 0;) {
      m_best[i] = m_best[i + 1];
      const Worth w = weight(i);
      if (w.held >= 0) m_best[i] = std::max(m_best[i], w + m_best[Successor(claims, order, i)]);
    }
    m_taken.assign(n, 0);
    for (size_t i = 0; i < n;) {
      const Worth w = weight(i);
      const size_t next = w.held >= 0 ? Successor(claims, order, i) : n;
      m_taken[i] = w.held >= 0 && !(w + m_best[next] < m_best[i + 1]);
      i = m_taken[i] ? next : i + 1;
    }
    return m_best[0].held;
  }

  // The first place after i in order whose claim starts at the end of the i-th or later: a search that
  // doubles its step from i, so that it costs the log of the claims that start under the i-th.
  static size_t Successor(const std::vector<Claim>& claims, const std::vector<uint32_t>& order, size_t i) {
    const int64_t end = claims[order[i]].End();
    size_t low = i + 1;
    size_t step = 1;
    while (low + step <= order.size() && claims[order[low + step - 1]].offset < end) {
      low += step;
      step *= 2;
    }
    const auto high = order.begin() + std::ptrdiff_t(std::min(low + step, order.size()));
    return size_t(std::lower_bound(order.begin() + std::ptrdiff_t(low), high, end,
                                   [&](uint32_t k, int64_t at) { return claims[k].offset < at; }) -
                  order.begin());
  }

  // Sets whether the claim is exact, and chained: the header that confirms it is confirmed in turn
  // (by a header of the stream's format, a tag or the data's end at its own end), or a tag or the
  // data's end confirms it.
  void Confirm(Claim& claim) {
    MpegFrameHeader header;
    const int64_t end = claim.End();
    if (claim.tag) {
      const int64_t after = m_ahead.PastZeros(end);
      claim.exact = claim.chained =
          after == m_dataEnd || m_ahead.FrameAt(after, &header) || m_ahead.TagAt(after);
      return;
    }
    claim.exact = claim.chained = end == m_dataEnd || m_ahead.TagAt(end);
    if (claim.exact || !m_ahead.FrameAt(end, &header) || !SameFormat(header, m_stream)) return;
    claim.exact = true;
    const int64_t after = end + header.frameLength;
    MpegFrameHeader following;
    claim.chained =
        after == m_dataEnd ||
        (after < m_dataEnd &&
         ((m_ahead.FrameAt(after, &following) && SameFormat(following, m_stream)) || m_ahead.TagAt(after)));
  }

  bool Loose(const Claim& claim) {
    const int64_t end = claim.End();
    return end < m_dataEnd && (m_ahead.NextPastJunk(end, m_stream) >= 0 || m_ahead.EndsPastJunk(end));
  }

  static constexpr int64_t kCrowdSpacing = 32;
  CHeaderWords& m_ahead;
  const MpegFrameHeader& m_stream;
  int64_t m_dataEnd;
  // Kept from one stretch to the next, so that a stream of short stretches allocates little. A
  // choice is made among kHeldClaims claims at most: their places fit 32 bits.
  std::vector<uint32_t> m_order;  // the claims a choice is made among
  std::vector<uint32_t> m_loose;
  std::vector<Worth> m_best;
  std::vector<char> m_taken;
  std::vector<char> m_run;
};

// Whether a real frame of another format than stream's starts from `from` on where none of the chosen
// frames and tags lies, and overlaps none of them.
bool FrameOfAnotherFormatBeside(CHeaderWords& words, CHeaderWords& ahead,
                                const std::vector<MpegFrameSpan>& frames,
                                const std::vector<MpegFrameSpan>& tags, const MpegFrameHeader& stream,
                                int64_t from, int64_t dataEnd) {
  auto frame = frames.begin();
  auto tag = tags.begin();
  for (int64_t position = from; dataEnd - position >= 4;) {
    // The next chosen frame or tag from the position on.
    const bool frameNext = frame != frames.end() && (tag == tags.end() || frame->offset < tag->offset);
    const MpegFrameSpan* held = frameNext ? &*frame : (tag != tags.end() ? &*tag : nullptr);
    const int64_t heldFrom = held ? held->offset : dataEnd;
    if (position >= heldFrom) {
      position = std::max(position, held->offset + held->length);
      (frameNext ? frame : tag)++;
      continue;
    }
    MpegFrameHeader header;
    if (words.FrameAt(position, &header) && !SameFormat(header, stream)) {
      const int64_t next = position + header.frameLength;
      MpegFrameHeader following;
      if (next <= heldFrom &&
          (next == dataEnd ||
           (ahead.FrameAt(next, &following) &&
            (SameFormat(following, stream) || SameFormat(following, header))) ||
           ahead.TagAt(next) || OtherFormatPastJunk(ahead, next, header, stream, dataEnd))) {
        return true;
      }
    }
    ++position;
  }
  return false;
}

// Where the audio ends before the APEv2 and Lyrics3 version 2 tags that end the data at end, in
// any order; end when none does. Each tag gives its own length, so a few reads find them all.
int64_t EndBeforeTrailingTags(IAsyncReader* reader, int64_t start, int64_t end) {
  for (;;) {
    uint8_t footer[32];
    if (end - start < int64_t(sizeof footer) ||
        reader->SyncRead(end - int64_t(sizeof footer), long(sizeof footer), footer) != S_OK)
      return end;
    int64_t length = 0;
    if (std::memcmp(footer, "APETAGEX", 8) == 0) {
      // Size: the items and this footer; flags bit 31: a header of 32 bytes comes before them.
      const uint32_t size = ReadLe32(footer + 12);
      const uint32_t flags = ReadLe32(footer + 20);
      length = int64_t(size) + ((flags & 0x80000000u) ? 32 : 0);
    } else if (std::memcmp(footer + 23, "LYRICS200", 9) == 0) {
      // Six decimal digits before the end mark count the bytes from "LYRICSBEGIN" on.
      int64_t size = 0;
      for (int i = 17; i < 23 && size >= 0; ++i)
        size = footer[i] >= '0' && footer[i] <= '9' ? size * 10 + (footer[i] - '0') : -1;
      uint8_t begin[11];
      if (size < 11 || size + 15 > end - start ||
          reader->SyncRead(end - 15 - size, long(sizeof begin), begin) != S_OK ||
          std::memcmp(begin, "LYRICSBEGIN", 11) != 0)
        return end;
      length = size + 15;
    } else {
      return end;
    }
    if (length < int64_t(sizeof footer) || length > end - start) return end;
    end -= length;
  }
}

}  // namespace

bool CAudioStreamParser::FindFirstFrame(bool pastJunk) {
  CHeaderWords words(m_reader, m_dataEnd, m_memory);
  for (;;) {
    uint32_t word = 0;
    if (!ReadHeaderWord(&word)) return false;
    if (GetPosition() - m_streamStart > kFirstFrameLimit) return false;
    MpegFrameHeader header;
    if (!IsPlausibleHeader(word) && !IsFreeFormatMpegHeaderWord(word)) {
      if ((word >> 8) == 0x494433) {  // "ID3"
        int64_t length = SkipId3Tag(word);
        if (length > 0) SetPosition(GetPosition() + length);
        m_scanStart = std::min(GetPosition(), m_dataEnd);
        m_audioStart = m_scanStart;
        continue;
      }
      bool found = false;
      for (int i = 0; i < kSearchWords; ++i) {
        if (!ReadHeaderWord(&word)) return false;
        if (IsPlausibleHeader(word) && DecodeFromWord(word, &header)) {
          found = true;
          break;
        }
        SetPosition(GetPosition() - 3);
      }
      if (!found) return false;
    }
    if (m_hasTag == 0 && IsPlausibleHeader(word) && DecodeFromWord(word, &header) && header.layer == 3 &&
        ReadVbrTag()) {
      m_hasTag = 1;
      m_dataStart = GetPosition();
      m_audioStart = m_dataStart;
      continue;
    }
    if (!IsPlausibleHeader(word) || !DecodeFromWord(word, &header)) continue;
    int64_t candidate = GetPosition() - 4;
    int64_t next = candidate + header.frameLength;
    if (next > m_dataEnd) return false;
    // A tag right at its end confirms a frame, a lone one too: the audio stops there. The data's end
    // alone does not, unless a tag follows it.
    const bool byTag = (next == m_dataEnd && m_tagAfterData) || (next < m_dataEnd && words.TagAt(next));
    SetPosition(next);
    uint32_t following = 0;
    if (!byTag && !ReadHeaderWord(&following)) return false;
    if (!byTag && (!IsPlausibleHeader(following) ||
                   (following & kMpegFixedHeaderBits) != (word & kMpegFixedHeaderBits))) {
      if (!pastJunk || !FollowedPastJunk(words, candidate, m_dataEnd)) {
        SetPosition(candidate + 1);
        continue;
      }
    }
    SetPosition(candidate);
    uint32_t again = static_cast<uint32_t>(ReadBits(32));
    if (!DecodeFromWord(again, &m_firstHeader)) continue;
    m_dataStart = candidate;
    SetPosition(m_dataStart);
    if (m_hasTag == 0) {
      DecodeFromStream(512, &m_firstHeader, &m_mediaType, &m_bitRate);
      // The stream form does not keep the bit rate in the record.
      m_firstHeader.bitRate = static_cast<int32_t>(m_bitRate);
      SetPosition(m_dataStart);
    }
    return true;
  }
}

// Walks the stream from where the search for the first frame began to the end of the data, and
// keeps the frames of the stream's format that CFrameChoice chooses: the frames ReadFrame hands out.
// The walk looks at each byte once; the claims that overlap one another are chosen among together.
// Then the bytes no chosen frame or tag holds are walked for frames of another format: one that is
// real (it ends where the data ends, or where a frame header of the stream's format or of its own or
// a tag begins, or OtherFormatPastJunk says so) and overlaps no chosen claim means that the stream
// has no one format: decoded as the first frame's format, such frames would be dropped or played at
// the wrong speed.
bool CAudioStreamParser::FramesKeepOneFormat() {
  CHeaderWords words(m_reader, m_dataEnd, m_memory);
  CHeaderWords ahead(m_reader, m_dataEnd, m_memory);
  CFrameChoice choice(ahead, m_firstHeader, m_dataEnd);
  m_frames.clear();
  std::vector<MpegFrameSpan> tags;
  std::vector<Claim> claims;
  int64_t reach = m_scanStart;  // the furthest end of the claims not yet chosen among
  int64_t taken = m_scanStart;  // the end of the last claim taken
  // Keeps the chosen claims of the first `decided` of those held, and lets go of them all.
  auto take = [&](size_t decided) {
    for (size_t k = 0; k < decided; ++k) {
      const Claim& claim = claims[k];
      if (!claim.chosen) continue;
      (claim.tag ? tags : m_frames).push_back({claim.offset, claim.length});
      taken = claim.End();
    }
    claims.erase(claims.begin(), claims.begin() + std::ptrdiff_t(decided));
  };
  for (int64_t position = m_scanStart;; ++position) {
    const bool more = m_dataEnd - position >= 4;
    if (!claims.empty() && (position >= reach || !more)) {
      choice.Choose(claims, taken);
      take(claims.size());
    } else if (claims.size() >= kHeldClaims) {
      // A stretch of more claims than are held at once (data that spells a header word every few
      // bytes) is chosen among window by window: the claims of a window are chosen with those that
      // start up to kWindowOverlap bytes after them in view, which holds every claim that starts
      // under one of them and what a choice near their end weighs; the overlap's claims are chosen
      // among again with the next window's.
      choice.Choose(claims, taken);
      const int64_t cut = claims.back().offset - kWindowOverlap;
      take(size_t(FirstClaimFrom(claims, cut) - claims.begin()));
    }
    if (!more) break;
    MpegFrameHeader header;
    Claim claim;
    claim.offset = position;
    if (words.FrameAt(position, &header)) {
      if (!SameFormat(header, m_firstHeader) || header.frameLength > m_dataEnd - position) continue;
      claim.length = header.frameLength;
    } else {
      // A tag that claims more than the data holds has no end to confirm it: its bytes are walked.
      const int64_t length = words.Id3v2At(position);
      if (length <= 0 || length > m_dataEnd - position) continue;
      claim.length = static_cast<int32_t>(length);
      claim.tag = true;
    }
    claims.push_back(claim);
    reach = std::max(reach, claim.End());
  }
  if (FrameOfAnotherFormatBeside(words, ahead, m_frames, tags, m_firstHeader, m_scanStart, m_dataEnd)) {
    m_frames.clear();
    return false;
  }
  return true;
}

// Whether two real frames of different formats follow each other within the window the first frame
// is searched in: a stream whose frames change format at every frame has no first frame (one
// followed by a frame of its format) to find, yet is a stream of frames.
bool CAudioStreamParser::FormatChangesBeforeAFirstFrame() {
  CHeaderWords words(m_reader, m_dataEnd, m_memory);
  const int64_t end = std::min(m_dataEnd, m_scanStart + kFirstFrameLimit);
  for (int64_t position = m_scanStart; position < end && m_dataEnd - position >= 4; ++position) {
    MpegFrameHeader first;
    MpegFrameHeader second;
    MpegFrameHeader third;
    if (!words.FrameAt(position, &first)) continue;
    const int64_t next = position + first.frameLength;
    if (next >= m_dataEnd || !words.FrameAt(next, &second) || SameFormat(first, second)) continue;
    const int64_t after = next + second.frameLength;
    if (after == m_dataEnd || (after < m_dataEnd && words.FrameAt(after, &third))) return true;
  }
  return false;
}

HRESULT CAudioStreamParser::Parse(bool estimate) {
  // Frames kept in a WAVE file are its data chunk's bytes; a bare stream is all frames and tags.
  WaveDataSpan wave;
  const bool inWave = FindMpegInWave(m_reader, &wave);
  m_streamStart = inWave ? wave.start : 0;
  m_dataEnd = inWave ? wave.end : StreamLength();
  m_dataStart = m_scanStart = m_audioStart = m_streamStart;
  SetPosition(m_streamStart);
  if (ReadBits(24) == 0x000001) return E_FAIL;
  if (!inWave && m_streamLength >= 129) {
    SetPosition(m_streamLength - 128);
    if (ReadBits(24) == 0x544147) m_dataEnd -= 128;  // "TAG"
  }
  if (!inWave) m_dataEnd = EndBeforeTrailingTags(m_reader, m_streamStart, m_dataEnd);
  m_tagAfterData = !inWave && m_dataEnd < m_streamLength;
  SetPosition(m_streamStart);
  m_hasTag = 0;
  if (!FindFirstFrame(false)) {
    // No frame is followed right at its end by another: the frames may have junk between them.
    m_dataStart = m_scanStart = m_audioStart = m_streamStart;
    m_hasTag = 0;
    SetPosition(m_streamStart);
    if (!FindFirstFrame(true)) return FormatChangesBeforeAFirstFrame() ? kMpegFramesChangeFormat : E_FAIL;
  }
  if (!FramesKeepOneFormat()) return kMpegFramesChangeFormat;
  // Data whose every header the walk took for junk holds no frame: no stream of no sound.
  if (m_frames.empty()) return E_FAIL;
  m_skippedBytes = m_dataEnd - m_scanStart;
  for (const MpegFrameSpan& frame : m_frames) m_skippedBytes -= frame.length;
  if (m_firstHeader.layer != 3) return E_FAIL;
  // The data starts at the first frame the walk takes: the search for the first frame passes over a
  // frame with junk behind it when a frame of its format follows right at the end of a later one,
  // and takes junk that spells header words far apart for a frame with junk behind it.
  const auto first = FirstFrameFrom(m_frames, m_audioStart);
  if (first != m_frames.end()) m_dataStart = first->offset;
  m_sampleRate = static_cast<uint32_t>(m_firstHeader.sampleRate);
  m_channels = static_cast<uint32_t>(m_firstHeader.Channels());
  SetPosition(m_dataStart);
  if (!estimate) return S_OK;

  auto start = std::chrono::steady_clock::now();
  int64_t previous = -1;
  int unchanged = 0;
  int32_t frameLength = 0;
  int64_t frameDuration = 0;
  while (ReadFrame(&frameLength, &frameDuration, 8192)) {
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(1000)) break;
    SetPosition(GetPosition() + frameLength);
    int64_t estimate = m_duration.load();
    if (estimate == previous) {
      if (++unchanged >= 10) break;
    } else {
      unchanged = 0;
      previous = estimate;
    }
  }
  return S_OK;
}

bool CAudioStreamParser::ReadFrame(int32_t* frameLength, int64_t* frameDuration, int64_t window) {
  const int64_t position = GetPosition();
  const int64_t limit = std::min(m_dataEnd, position + window);
  const auto frame = FirstFrameFrom(m_frames, position);
  MpegFrameHeader header;
  if (frame == m_frames.end() || frame->offset > limit - 4) {
    SetPosition(std::max(position, limit));
    return false;
  }
  SetPosition(frame->offset);
  if (!DecodeBits(static_cast<uint32_t>(ReadBits(32)), &header)) {
    SetPosition(frame->offset + 1);  // the data changed under the walk: what it took is gone
    return false;
  }
  SetPosition(frame->offset);
  CountFrame(frame->offset, header.bytesPerSecond);
  if (frameLength) *frameLength = frame->length;
  if (frameDuration) *frameDuration = header.duration;
  return true;
}

void CAudioStreamParser::CountFrame(int64_t position, int32_t bytesPerSecond) {
  if (m_framesSeen.count(position)) return;
  m_bytesPerSecondSum += bytesPerSecond;
  if (m_bytesPerSecondSum == 0) return;
  m_framesSeen[position] = bytesPerSecond;
  int64_t average = m_bytesPerSecondSum / static_cast<int64_t>(m_framesSeen.size());
  if (average > 0) m_duration = (m_dataEnd - m_dataStart) * 10000000 / average;
}
