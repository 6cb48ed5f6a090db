#pragma once
// A pull source: a filter with one output pin "Output" that offers IAsyncReader over a stream of
// bytes (a memory block or a file). Reads are synchronous, served on the reading thread.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dshow/filter.h"
#include "platform/dshow/interfaces.h"

// The bytes behind a reader.
class CAsyncStream {
 public:
  virtual ~CAsyncStream() = default;
  virtual int64_t Size() = 0;
  // Copies up to length bytes at position; the count copied (0 at or past the end), -1 on error.
  virtual long Read(int64_t position, long length, uint8_t* buffer) = 0;
};

// A memory block; borrowed, never copied or freed.
class CMemStream : public CAsyncStream {
 public:
  CMemStream() = default;
  // The rate limit is accepted for the SDK's signature; reads never wait.
  void Init(const uint8_t* data, int64_t length, uint32_t kBytesPerSecond = 0xFFFFFFFF);
  int64_t Size() override { return m_length; }
  long Read(int64_t position, long length, uint8_t* buffer) override;

 private:
  std::mutex m_mutex;
  const uint8_t* m_data = nullptr;
  int64_t m_length = 0;
};

// A file opened for reading.
class CFileStream : public CAsyncStream {
 public:
  ~CFileStream() override;
  // False when the file cannot be opened.
  bool Open(const std::string& path);
  int64_t Size() override { return m_size; }
  long Read(int64_t position, long length, uint8_t* buffer) override;

 private:
  std::mutex m_mutex;
  std::FILE* m_file = nullptr;
  int64_t m_size = 0;
};

class CAsyncReader;

class CAsyncOutputPin : public CBasePin, public IAsyncReader {
 public:
  CAsyncOutputPin(HRESULT* result, CAsyncReader* reader, CAsyncStream* stream, CCritSec* lock);

  HRESULT CheckMediaType(const CMediaType& type) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  IAsyncReader* GetAsyncReader() override { return this; }

  HRESULT Length(int64_t* total, int64_t* available) override;
  HRESULT SyncRead(int64_t position, long length, uint8_t* buffer) override;

 private:
  CAsyncReader* m_reader;
  CAsyncStream* m_stream;
};

class CAsyncReader : public CBaseFilter {
 public:
  CAsyncReader(const char* objectName, const CLSID& clsid, CAsyncStream* stream, HRESULT* result);
  ~CAsyncReader() override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &m_outputPin : nullptr; }
  // The type announced on the output pin (major type and subtype).
  const CMediaType& MediaType() const { return m_mt; }

 protected:
  CCritSec m_csFilter;
  CMediaType m_mt;
  CAsyncOutputPin m_outputPin;
};

// The system's file source: a reader over a file whose type is recognised from its first bytes
// ("RIFF....WAVE": a WAVE stream, anything else: an MPEG audio stream).
class CFileSourceFilter : public CAsyncReader {
 public:
  // Null when the file cannot be opened.
  static CFileSourceFilter* Create(const std::string& path);

 private:
  explicit CFileSourceFilter(std::unique_ptr<CFileStream> stream);
  std::unique_ptr<CFileStream> m_file;
};
