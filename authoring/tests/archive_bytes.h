#pragma once
// Test helpers: hand-built archive byte images, and storing or loading an object through an
// archive over memory.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

namespace authoring_test {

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

template <class T>
Bytes Store(T& object, int version = -1) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar, version);
    ar.Close();
  }
  return file.Detach();
}

// Loads the object from the bytes; returns the number of bytes left unread.
template <class T>
size_t Load(T& object, const Bytes& bytes, int version = 3) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar, version);
  uint8_t rest[64];
  size_t left = 0;
  while (UINT n = ar.Read(rest, sizeof rest)) left += n;
  return left;
}

// Loads and answers the CArchiveException cause, or -1 when the load succeeded.
template <class T>
int LoadFailure(T& object, const Bytes& bytes, int version = 3) {
  try {
    Load(object, bytes, version);
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

// The serialized form of a constructed element (no units), as the layout says.
inline ByteImage DefaultElementBytes(int32_t id = -1) {
  ByteImage b;
  b.i32(-1).i32(-1).i32(id).i32(0).u8(0);  // layer, frame, id, partner, follows guide
  b.str("").str("");                       // instance name, library name
  b.u8(0).u8(0);                           // flag byte, rotation on
  for (double v : {1.0, 1.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) b.f64(v);
  b.u8(0);
  for (int32_t v : {100, 100, 100, 100, 0, 0, 0, 0, 0}) b.i32(v);
  b.u8(0).i32(1).str("");                      // geometry valid, spare, clip actions
  b.i32(0).i32(0).i32(0).f64(-1.0).f64(-1.0);  // guide link
  b.i32(0).i32(0);                             // edge width, tag
  b.i32(0).str("").str("").str("").i32(0);     // linkage
  // effect: category, id, p1, p3, p4, p5, p2, p6, p7, p8, p9, p10, p11, gradient flag, values
  b.i32(0).i32(0).i32(0).i32(-1).u8(1).i32(5).u8(1).u8(0).f32(0).u32(0).u8(0).i32(0).u32(0).u8(0);
  for (int32_t v : {0, 101, 101, -1, -1, 101, 101, 2881, 2881, -1, 181, 181}) b.i32(v);
  b.zeros(8 * 8 + 2 * 16);  // corners, bounds
  return b;
}

}  // namespace authoring_test
