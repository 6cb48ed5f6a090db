/*
 * Serves byte reads for a pull source from a borrowed memory block or a file and exposes them
 * through one output pin. The pin's Length and SyncRead forward to the stream's Size and Read: a
 * short read becomes S_FALSE and a -1 becomes E_FAIL. The pin's type checks consult the owning
 * reader's announced type, which the file source fills in by sniffing the file's first 12 bytes.
 * Each stream guards its reads with its own mutex.
 */
#include "platform/dshow/async_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/win32/regular_file.h"

void CMemStream::Init(const uint8_t* data, int64_t length, uint32_t) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_data = data;
  // A null block or a non-positive length leaves an empty stream, so every later read returns 0.
  m_length = data && length > 0 ? length : 0;
}

long CMemStream::Read(int64_t position, long length, uint8_t* buffer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (position < 0 || length < 0) return -1;
  if (position >= m_length) return 0;
  // The count is clamped to what remains: with 10 bytes, position 8 and length 5 copy 2.
  int64_t count = std::min<int64_t>(length, m_length - position);
  std::memcpy(buffer, m_data + position, static_cast<size_t>(count));
  return static_cast<long>(count);
}

CFileStream::~CFileStream() {
  if (m_file) std::fclose(m_file);
}

bool CFileStream::Open(const std::string& path) {
  // Regular files only, opened without waiting on a pipe or a device.
  const int fd = zentrix::win32::OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return false;
  m_file = ::fdopen(fd, "rb");
  // When fdopen fails, the descriptor is still this code's to close; once it succeeds, the FILE
  // owns it.
  if (!m_file) {
    ::close(fd);
    return false;
  }
  // The size is the end offset; a failed ftell gives size 0 and a false result.
  if (std::fseek(m_file, 0, SEEK_END) != 0) return false;
  long end = std::ftell(m_file);
  m_size = end < 0 ? 0 : end;
  return end >= 0;
}

long CFileStream::Read(int64_t position, long length, uint8_t* buffer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_file || position < 0 || length < 0) return -1;
  if (position >= m_size) return 0;
  // Seek and read stay under one lock because they share the FILE's position.
  if (std::fseek(m_file, static_cast<long>(position), SEEK_SET) != 0) return -1;
  size_t got = std::fread(buffer, 1, static_cast<size_t>(length), m_file);
  // Zero bytes with no error flag set is the end of file and is reported as 0.
  if (got == 0 && std::ferror(m_file)) return -1;
  return static_cast<long>(got);
}

CAsyncOutputPin::CAsyncOutputPin(HRESULT* result, CAsyncReader* reader, CAsyncStream* stream, CCritSec* lock)
    : CBasePin("Output", reader, lock, result, PINDIR_OUTPUT), m_reader(reader), m_stream(stream) {}

HRESULT CAsyncOutputPin::CheckMediaType(const CMediaType& type) {
  const CMediaType& offered = m_reader->MediaType();
  if (!(type.majortype == offered.majortype)) return S_FALSE;
  // A null subtype matches any subtype, while the major type must always match.
  if (!type.subtype.IsNull() && !(type.subtype == offered.subtype)) return S_FALSE;
  return S_OK;
}

HRESULT CAsyncOutputPin::GetMediaType(int position, CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  // Only one type is offered, at position 0.
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  if (!type) return E_POINTER;
  *type = m_reader->MediaType();
  return S_OK;
}

HRESULT CAsyncOutputPin::Length(int64_t* total, int64_t* available) {
  int64_t size = m_stream->Size();
  if (total) *total = size;
  if (available) *available = size;
  return S_OK;
}

HRESULT CAsyncOutputPin::SyncRead(int64_t position, long length, uint8_t* buffer) {
  if (!buffer && length > 0) return E_POINTER;
  long got = m_stream->Read(position, length, buffer);
  if (got < 0) return E_FAIL;
  // A read that stops short of length, as near the end, is S_FALSE rather than an error.
  return got == length ? S_OK : S_FALSE;
}

CAsyncReader::CAsyncReader(const char* objectName, const CLSID& clsid, CAsyncStream* stream, HRESULT* result)
    : CBaseFilter(objectName, &m_csFilter, clsid), m_outputPin(result, this, stream, &m_csFilter) {
  if (result) *result = S_OK;
}

CAsyncReader::~CAsyncReader() = default;

CFileSourceFilter::CFileSourceFilter(std::unique_ptr<CFileStream> stream)
    : CAsyncReader(nullptr, GUID{}, stream.get(), nullptr), m_file(std::move(stream)) {
  uint8_t head[12] = {};
  long got = m_file->Read(0, sizeof head, head);
  m_mt.majortype = MEDIATYPE_Stream;
  // Fewer than 12 bytes, or a header without RIFF at 0 and WAVE at 8, falls to MPEG1 audio.
  bool wave = got == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
  m_mt.subtype = wave ? MEDIASUBTYPE_WAVE : MEDIASUBTYPE_MPEG1Audio;
}

CFileSourceFilter* CFileSourceFilter::Create(const std::string& path) {
  auto stream = std::make_unique<CFileStream>();
  if (!stream->Open(path)) return nullptr;
  return new CFileSourceFilter(std::move(stream));
}
