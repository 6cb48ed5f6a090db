#include "sound/graph/audio_mem_filter.h"

#include "sound/graph/little_endian.h"

const CLSID CLSID_AudioMemSource = {
    0x9656D632, 0x17F8, 0x48D0, {0x96, 0x39, 0xA0, 0x86, 0x84, 0xCC, 0xEF, 0xF0}};

namespace {

constexpr uint32_t kRiff = 0x46464952;
constexpr uint32_t kWave = 0x45564157;
constexpr uint32_t kFmt = 0x20746D66;
constexpr int64_t kFmtBodyBytes = 12;  // format tag, channels, rate, average bytes per second

}  // namespace

CAudioMemFilter::CAudioMemFilter(HRESULT* result)
    : CAsyncReader(nullptr, CLSID_AudioMemSource, &m_stream, result) {}

// The stream is a member declared after the base; the base only keeps its address until reads
// begin, which needs SetData first.
CAudioMemFilter::~CAudioMemFilter() = default;

int CAudioMemFilter::SetData(const uint8_t* data, int64_t length, uint32_t) {
  m_data = data;
  m_length = data ? length : 0;
  m_stream.Init(m_data, m_length, 0xFFFFFFFF);
  m_mt.majortype = MEDIATYPE_Stream;
  m_mt.formattype = GUID{};
  m_mt.format.clear();

  auto bareStream = [this] {
    m_info.isWave = 0;
    m_info.isMp3 = 1;
    m_mt.subtype = MEDIASUBTYPE_MPEG1Audio;
    return 1;
  };
  if (m_length < 33) return bareStream();
  if (ReadLe32(m_data) != kRiff || ReadLe32(m_data + 8) != kWave) return bareStream();
  int64_t offset = 12;
  for (;;) {
    if (offset > m_length - 8) return bareStream();
    uint32_t id = ReadLe32(m_data + offset);
    uint32_t size = ReadLe32(m_data + offset + 4);
    if (id == kFmt) break;
    offset += 8 + int64_t(size);
  }
  const uint8_t* body = m_data + offset + 8;
  // A format chunk cut off by the end of the data is no usable WAVE file.
  if (offset + 8 + kFmtBodyBytes > m_length) return bareStream();
  uint16_t tag = ReadLe16(body);
  m_info.isWave = 1;
  m_info.isMp3 = tag == 0x55 ? 1 : 0;
  // MPEG audio in a WAVE file goes to the audio splitter as a bare stream's does, never to the WAVE
  // parser, which would take the header's claim for the frames' format.
  m_mt.subtype = m_info.isMp3 ? MEDIASUBTYPE_MPEG1Audio : MEDIASUBTYPE_WAVE;
  m_info.channels = ReadLe16(body + 2);
  m_info.sampleRate = ReadLe32(body + 4);
  m_info.bitRate = ReadLe32(body + 8) * 8;
  return 1;
}
