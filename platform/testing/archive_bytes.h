#pragma once
// Test helpers: hand-built archive byte images, and storing or loading an object through an
// archive over memory.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

namespace zentrix::testing {

using Bytes = std::vector<uint8_t>;

// Appends fields in the archive's little-endian form.
class ByteImage {
 public:
  ByteImage& i32(int32_t v) { return Raw(&v, 4); }
  ByteImage& u32(uint32_t v) { return Raw(&v, 4); }
  ByteImage& u16(uint16_t v) { return Raw(&v, 2); }
  ByteImage& f32(float v) { return Raw(&v, 4); }
  ByteImage& f64(double v) { return Raw(&v, 8); }
  ByteImage& u8(uint8_t v) { return Raw(&v, 1); }
  ByteImage& i64(int64_t v) { return Raw(&v, 8); }
  ByteImage& zeros(size_t n) {
    bytes_.insert(bytes_.end(), n, 0);
    return *this;
  }
  // A text shorter than 255 bytes: one length byte, then the bytes.
  ByteImage& str(const std::string& text) {
    u8(static_cast<uint8_t>(text.size()));
    return Raw(text.data(), text.size());
  }
  ByteImage& chars(const std::string& text) { return Raw(text.data(), text.size()); }
  ByteImage& bytes(const Bytes& more) { return Raw(more.data(), more.size()); }
  const Bytes& get() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  ByteImage& Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return *this;
  }
  Bytes bytes_;
};

// Storing and loading an object through an archive over memory. Each is a function object whose
// template argument is the schema version used when a call names none, so a test suite can name
// its own defaults: inline constexpr ArchiveStore<0> Store; ...

// Stores the object and answers the bytes written.
template <int kDefaultVersion>
struct ArchiveStore {
  template <class T>
  Bytes operator()(T& object, int version = kDefaultVersion) const {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      object.Serialize(ar, version);
      ar.Close();
    }
    return file.Detach();
  }
};

// Loads the object from the bytes; answers the number of bytes left unread.
template <int kDefaultVersion>
struct ArchiveLoad {
  template <class T>
  size_t operator()(T& object, const Bytes& bytes, int version = kDefaultVersion) const {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar, version);
    uint8_t rest[64];
    size_t left = 0;
    while (UINT n = ar.Read(rest, sizeof rest)) left += n;
    return left;
  }
};

// Loads and answers the CArchiveException cause, or -1 when the load succeeded.
template <int kDefaultVersion>
struct ArchiveLoadFailure {
  template <class T>
  int operator()(T& object, const Bytes& bytes, int version = kDefaultVersion) const {
    try {
      ArchiveLoad<kDefaultVersion>()(object, bytes, version);
    } catch (CArchiveException* e) {
      int cause = e->m_cause;
      e->Delete();
      return cause;
    }
    return -1;
  }
};

}  // namespace zentrix::testing
