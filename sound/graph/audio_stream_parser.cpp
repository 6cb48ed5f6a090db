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
  // The need bytes at offset through the window, read when it does not hold them; null when fewer
  // remain before the end or the reader fails. The window is made at its first read, no longer
  // than the data: a short stream makes a short one.
  const uint8_t* Bytes(int64_t offset, int64_t need) {
    if (m_memory) return offset >= 0 && need <= m_end - offset ? m_memory + offset : nullptr;
    if (offset < m_start || offset + need > m_start + m_fill) {
      const int64_t n = std::min<int64_t>(kWindow, m_end - offset);
      m_fill = 0;
      if (n < need) return nullptr;
      if (m_bytes.empty()) m_bytes.resize(static_cast<size_t>(std::min<int64_t>(kWindow, m_end)));
      if (m_reader->SyncRead(offset, static_cast<long>(n), m_bytes.data()) != S_OK) return nullptr;
      m_start = offset;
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

// Entries in ascending order, let go from the front, in one vector that is made at the first entry:
// what was let go leaves the vector once it is half of it, so the vector holds about what the queue
// does. Entries are named by index; an index stays valid until the next PopFront or Clear.
template <typename T>
class CFrontQueue {
 public:
  bool Empty() const { return m_head == m_items.size(); }
  size_t Head() const { return m_head; }
  size_t End() const { return m_items.size(); }
  T& At(size_t i) { return m_items[i]; }
  T& Front() { return m_items[m_head]; }
  auto Begin() { return m_items.begin() + static_cast<std::ptrdiff_t>(m_head); }
  auto Finish() { return m_items.end(); }
  void PushBack(const T& item) { m_items.push_back(item); }
  void PopFront() {
    if (++m_head * 2 < m_items.size() || m_head < kCompactFrom) return;
    m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head));
    m_head = 0;
  }
  void Clear() {
    m_items.clear();
    m_head = 0;
  }
  // Removes the entry at i, moving the shorter side; the index of the entry that followed it.
  size_t Erase(size_t i) {
    const auto at = m_items.begin() + static_cast<std::ptrdiff_t>(i);
    if (i - m_head < m_items.size() - i) {
      std::move_backward(m_items.begin() + static_cast<std::ptrdiff_t>(m_head), at, at + 1);
      ++m_head;
      return i + 1;
    }
    m_items.erase(at);
    return i;
  }

 private:
  static constexpr size_t kCompactFrom = 16;
  std::vector<T> m_items;
  size_t m_head = 0;
};

// The headers of the stream's format ahead of the walk. Asked about spans that start further on
// each time, it looks at each byte once: the headers found from the start of the last span on and
// how far the search went are kept, and each header is judged once.
//
// A header is real by its own end when the data ends there or a frame header starts there. Headers
// crowd a claim as junk that spells header words does: more than one under it, and one in every
// kCrowdSpacing bytes. Compressed audio spells a header word by chance far more rarely than that,
// so a frame whose body holds a few stays a frame.
class CStreamHeadersAhead {
 public:
  CStreamHeadersAhead(CHeaderWords& words, const MpegFrameHeader& stream, int64_t dataEnd)
      : m_words(words), m_stream(stream), m_dataEnd(dataEnd) {}

  // Every span asked about from here on starts at offset or after it: what lies before is let go.
  void Pass(int64_t offset) {
    if (offset < m_from) {
      m_found.Clear();
      m_exact.Clear();
      m_searched = offset;
    }
    m_from = offset;
    while (!m_found.Empty() && m_found.Front() < m_from) m_found.PopFront();
    while (!m_exact.Empty() && m_exact.Front().offset < m_from) m_exact.PopFront();
    m_searched = std::max(m_searched, m_from);
  }

  // Whether headers of the stream's format crowd the claim from `from` to `to`.
  bool Crowd(int64_t from, int64_t to) {
    const int64_t headers = Count(from + 1, to);
    return headers > 1 && headers * kCrowdSpacing >= to - from;
  }

  // Whether a header of the stream's format real by its own end, and not crowded, starts after from
  // and before to.
  bool FrameUnder(int64_t from, int64_t to) {
    Extend(to);
    size_t first =
        m_exact.Head() +
        static_cast<size_t>(std::upper_bound(m_exact.Begin(), m_exact.Finish(), from,
                                             [](int64_t at, const Found& f) { return at < f.offset; }) -
                            m_exact.Begin());
    // A crowded one is let go for good; each is judged once. The judging may add entries behind
    // (Extend), so the entry is named by its index.
    while (first < m_exact.End() && m_exact.At(first).offset < to &&
           Crowd(m_exact.At(first).offset, m_exact.At(first).end))
      first = m_exact.Erase(first);
    return first < m_exact.End() && m_exact.At(first).offset < to;
  }

 private:
  void Extend(int64_t to) {
    for (; m_searched < to && m_dataEnd - m_searched >= 4; ++m_searched) {
      MpegFrameHeader header;
      if (!m_words.FrameAt(m_searched, &header) || !SameFormat(header, m_stream)) continue;
      const int64_t end = m_searched + header.frameLength;
      MpegFrameHeader following;
      m_found.PushBack(m_searched);
      if (end == m_dataEnd || (end < m_dataEnd && m_words.FrameAt(end, &following)))
        m_exact.PushBack({m_searched, end});
    }
  }

  // How many headers of the stream's format start from `from` (not before the passed offset) to `to`.
  int64_t Count(int64_t from, int64_t to) {
    Extend(to);
    from = std::max(from, m_from);
    return std::lower_bound(m_found.Begin(), m_found.Finish(), to) -
           std::lower_bound(m_found.Begin(), m_found.Finish(), from);
  }

  struct Found {
    int64_t offset;
    int64_t end;
  };
  static constexpr int64_t kCrowdSpacing = 32;
  CHeaderWords& m_words;
  const MpegFrameHeader& m_stream;
  int64_t m_dataEnd;
  int64_t m_from = 0;
  int64_t m_searched = 0;
  CFrontQueue<int64_t> m_found;  // the offsets of the headers from m_from to m_searched
  CFrontQueue<Found> m_exact;    // those of them real by their own end, not yet found crowded
};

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
    SetPosition(next);
    uint32_t following = 0;
    if (!ReadHeaderWord(&following)) return false;
    if (!IsPlausibleHeader(following) ||
        (following & kMpegFixedHeaderBits) != (word & kMpegFixedHeaderBits)) {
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
// keeps the frames of the stream's format it takes: the frames ReadFrame hands out. A frame is
// real when it is confirmed: it ends where the data ends, or where a frame header of the stream's
// format or of its own or a tag (ID3, APEv2, Lyrics3) begins. A frame of the stream's format
// followed by junk is real too when a header of that format starts within the junk's reach after
// it, or the data ends within that reach (junk or a tag closes the stream); one of another format
// when OtherFormatPastJunk says so.
// A real frame of the stream's format is stepped over whole, so its body is not walked; a real
// frame of another format, however few and wherever they stand, means that the stream has no one
// format: decoded as the first frame's format, such frames would be dropped or played at the wrong
// speed. Any other sync is a byte of data, as damage makes: the walk moves on by one byte, so the
// bytes it claims are walked too and no real frame hides under it.
bool CAudioStreamParser::FramesKeepOneFormat() {
  CHeaderWords words(m_reader, m_dataEnd, m_memory);
  CHeaderWords wordsAhead(m_reader, m_dataEnd, m_memory);
  CStreamHeadersAhead ahead(wordsAhead, m_firstHeader, m_dataEnd);
  m_frames.clear();
  for (int64_t position = m_scanStart; m_dataEnd - position >= 4;) {
    MpegFrameHeader header;
    if (!words.FrameAt(position, &header)) {
      ++position;
      continue;
    }
    ahead.Pass(position);
    const bool ours = SameFormat(header, m_firstHeader);
    const int64_t next = position + header.frameLength;
    MpegFrameHeader following;
    const bool byHeader = next < m_dataEnd && words.FrameAt(next, &following) &&
                          (SameFormat(following, m_firstHeader) || SameFormat(following, header));
    // A tag right at its end confirms a frame as the data's end does: the audio stops there.
    const bool byTag = !byHeader && next < m_dataEnd && words.TagAt(next);
    const bool confirmed = next == m_dataEnd || byHeader || byTag;
    const bool pastJunk = !confirmed && next < m_dataEnd &&
                          (ours ? words.EndsPastJunk(next) || words.NextPastJunk(next, header) >= 0
                                : OtherFormatPastJunk(words, next, header, m_firstHeader, m_dataEnd));
    // The chain goes on when the frame that confirms this one is confirmed in turn: a header of the
    // stream's format or of its own at its end, or the data's end, and no crowd of headers under it.
    // A claim crowded by headers of the stream's format is junk's, as is one confirmed less than a
    // chain when a frame of the stream's format that is real by its own end and not crowded starts
    // under it: junk that spells header words claims the frames behind it, and may find a header
    // word by chance in the body of one to end on.
    MpegFrameHeader afterFollowing;
    const int64_t after = byHeader ? next + following.frameLength : m_dataEnd;
    const bool chained =
        byTag || (confirmed &&
                  (after == m_dataEnd ||
                   (after < m_dataEnd && !ahead.Crowd(next, after) && words.FrameAt(after, &afterFollowing) &&
                    (SameFormat(afterFollowing, m_firstHeader) || SameFormat(afterFollowing, following)))));
    if ((!confirmed && !pastJunk) || ahead.Crowd(position, next) ||
        (!chained && ahead.FrameUnder(position, next))) {
      ++position;
      continue;
    }
    if (!ours) {
      m_frames.clear();
      return false;
    }
    m_frames.push_back({position, header.frameLength});
    position = next;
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
  // The search for the first frame passes over a frame with junk behind it when a frame of its
  // format follows right at the end of a later one; the walk takes it, and the data starts there.
  const auto first = FirstFrameFrom(m_frames, m_audioStart);
  if (first != m_frames.end()) m_dataStart = std::min(m_dataStart, first->offset);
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
