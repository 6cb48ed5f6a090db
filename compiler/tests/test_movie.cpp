/*
 * Builds a small uncompressed SWF movie in memory for playback tests. Each define, place or frame
 * call encodes its record into a local byte buffer with the little-endian and bit-packed helpers
 * below, and tag() then appends it, with its header, to tags_. Character ids come from nextId_ in
 * call order, so a character must be defined before any sprite, button or placement names it.
 * finish() wraps the collected tags in the file header, stage rectangle, frame rate, frame count
 * and End tag, and changes no state.
 */
#include "compiler/tests/test_movie.h"

#include <algorithm>

namespace cobbald::testing {
namespace {

// Twips per pixel: every pixel size or position is multiplied by this, so a 200 px stage is 4000
// twips wide.
constexpr int kTwips = 20;

// Packs fields most significant bit first into whole bytes of out_. The destructor pads the last
// partial byte with zeros, so a writer's scope must end before the bytes it wrote are copied.
class Bits {
 public:
  explicit Bits(Bytes& out) : out_(out) {}
  ~Bits() { align(); }
  void put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((value >> i) & 1));
      if (++n_ == 8) {
        out_.push_back(acc_);
        acc_ = 0;
        n_ = 0;
      }
    }
  }
  void putSigned(std::int32_t value, int count) {
    // The mask keeps the low count bits of the two's complement value, so -4000 in 13 bits is
    // written as 8192 - 4000 = 4192.
    put(static_cast<std::uint32_t>(value) & ((1u << count) - 1), count);
  }
  void align() {
    if (n_) put(0, 8 - n_);
  }

 private:
  Bytes& out_;
  std::uint8_t acc_ = 0;
  int n_ = 0;
};

// Finds the smallest signed field width that holds v, capped at 31. For example, 0 and -1 take 1
// bit, and 4000 takes 13 because 4000 < 1 << 12.
int SignedBits(std::int32_t v) {
  int bits = 1;
  while (bits < 31 && (v < -(1 << (bits - 1)) || v >= (1 << (bits - 1)))) ++bits;
  return bits;
}

void U8(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
}
// Little-endian: the low byte comes first.
void U16(Bytes& b, unsigned v) {
  U8(b, v & 0xFF);
  U8(b, (v >> 8) & 0xFF);
}
void U32(Bytes& b, std::uint32_t v) {
  U16(b, v & 0xFFFF);
  U16(b, v >> 16);
}
void Str(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}

// All four fields share one 5-bit width. For 0, 4000, 0, 2000 that is 5 + 4 * 13 = 57 bits, padded
// to 8 bytes when w goes out of scope.
void Rect(Bytes& b, int xmin, int xmax, int ymin, int ymax) {
  int bits = std::max({SignedBits(xmin), SignedBits(xmax), SignedBits(ymin), SignedBits(ymax)});
  Bits w(b);
  w.put(static_cast<std::uint32_t>(bits), 5);
  w.putSigned(xmin, bits);
  w.putSigned(xmax, bits);
  w.putSigned(ymin, bits);
  w.putSigned(ymax, bits);
}

// The offsets are in twips, and (0, 0) takes 1 + 1 + 5 + 1 + 1 = 9 bits, which is 2 bytes.
void Translate(Bytes& b, int x, int y) {
  Bits w(b);
  w.put(0, 1);  // no scale
  w.put(0, 1);  // no rotate
  int bits = std::max(SignedBits(x), SignedBits(y));
  w.put(static_cast<std::uint32_t>(bits), 5);
  w.putSigned(x, bits);
  w.putSigned(y, bits);
}

}  // namespace

TestMovie::TestMovie(int version, int widthPx, int heightPx, int fps)
    : version_(version), width_(widthPx), height_(heightPx), fps_(fps) {
  // A white background is emitted first, so it comes before every other tag.
  Bytes bg;
  U8(bg, 0xFF);
  U8(bg, 0xFF);
  U8(bg, 0xFF);
  tag(9, bg);
}

void TestMovie::tag(int code, const Bytes& body) {
  // Short header: the code goes in the top 10 bits and the length in the low 6, so showFrame gives
  // 0x0040. A length of 63 or more writes 0x3F there, followed by the real length in 32 bits.
  if (body.size() < 63) {
    U16(tags_, static_cast<unsigned>((code << 6) | body.size()));
  } else {
    U16(tags_, static_cast<unsigned>((code << 6) | 0x3F));
    U32(tags_, static_cast<std::uint32_t>(body.size()));
  }
  tags_.insert(tags_.end(), body.begin(), body.end());
}

int TestMovie::defineRectangle(int widthPx, int heightPx, std::uint32_t rgb) {
  int id = nextId_++;
  int w = widthPx * kTwips, h = heightPx * kTwips;
  Bytes b;
  U16(b, static_cast<unsigned>(id));
  Rect(b, 0, w, 0, h);
  U8(b, 1);     // one fill style
  U8(b, 0x00);  // solid
  U8(b, (rgb >> 16) & 0xFF);
  U8(b, (rgb >> 8) & 0xFF);
  U8(b, rgb & 0xFF);
  U8(b, 0);  // no line styles
  {
    Bits s(b);
    s.put(1, 4);  // fill bits
    s.put(0, 4);  // line bits
    // style change: move to (0,0), fill style 1
    s.put(0, 1);
    s.put(0, 1);  // new styles
    s.put(0, 1);  // line style
    s.put(1, 1);  // fill style 1
    s.put(0, 1);  // fill style 0
    s.put(1, 1);  // move to
    s.put(1, 5);
    s.putSigned(0, 1);
    s.putSigned(0, 1);
    s.put(1, 1);  // fill style 1 = 1
    // The four edges run right, down, left and up. They sum to zero, so the outline closes at the
    // origin.
    const int deltas[4][2] = {{w, 0}, {0, h}, {-w, 0}, {0, -h}};
    for (const auto& d : deltas) {
      // The width field stores bits - 2, so the width must be at least 2.
      int bits = std::max({SignedBits(d[0]), SignedBits(d[1]), 2});
      s.put(1, 1);  // edge
      s.put(1, 1);  // straight
      s.put(static_cast<std::uint32_t>(bits - 2), 4);
      s.put(1, 1);  // general line
      s.putSigned(d[0], bits);
      s.putSigned(d[1], bits);
    }
    s.put(0, 6);  // end of shape
  }
  tag(2, b);
  return id;
}

// Nested tags are built by hand, because tag() appends only to the movie's top-level list.
int TestMovie::defineSprite(int characterId) {
  int id = nextId_++;
  Bytes b;
  U16(b, static_cast<unsigned>(id));
  U16(b, 1);
  Bytes inner;
  // PlaceObject2: character at depth 1
  Bytes place;
  U8(place, 0x02);
  U16(place, 1);
  U16(place, static_cast<unsigned>(characterId));
  U16(inner, (26 << 6) | static_cast<unsigned>(place.size()));
  inner.insert(inner.end(), place.begin(), place.end());
  U16(inner, 1 << 6);  // ShowFrame
  U16(inner, 0);       // End
  b.insert(b.end(), inner.begin(), inner.end());
  tag(39, b);
  return id;
}

// Defines an empty one-frame sprite, then the export and the init actions refer to its id, so the
// sprite is emitted first.
void TestMovie::addClass(const std::string& className, const Bytes& initActions) {
  int id = nextId_++;
  Bytes sprite;
  U16(sprite, static_cast<unsigned>(id));
  U16(sprite, 1);
  U16(sprite, 1 << 6);
  U16(sprite, 0);
  tag(39, sprite);
  Bytes exports;
  U16(exports, 1);
  U16(exports, static_cast<unsigned>(id));
  Str(exports, "__Packages." + className);
  tag(56, exports);
  Bytes init;
  U16(init, static_cast<unsigned>(id));
  init.insert(init.end(), initActions.begin(), initActions.end());
  tag(59, init);
}

void TestMovie::addLinkedSprite(int characterId, const std::string& linkId, const Bytes& initActions) {
  int id = defineSprite(characterId);
  Bytes exports;
  U16(exports, 1);
  U16(exports, static_cast<unsigned>(id));
  Str(exports, linkId);
  tag(56, exports);
  Bytes init;
  U16(init, static_cast<unsigned>(id));
  init.insert(init.end(), initActions.begin(), initActions.end());
  tag(59, init);
}

int TestMovie::defineButton(int characterId, const Bytes& conditionActions) {
  int id = nextId_++;
  Bytes b;
  U16(b, static_cast<unsigned>(id));
  U8(b, 0);
  Bytes records;
  U8(records, 0x0F);  // up, over, down, hit
  U16(records, static_cast<unsigned>(characterId));
  U16(records, 1);
  Translate(records, 0, 0);
  U8(records, 0);  // colour transform with alpha: no terms
  U8(records, 0);  // end of records
  // The offset counts from this 2-byte field to the first condition action, and 0 means none. The
  // records here are 1 + 2 + 2 + 2 + 1 + 1 = 9 bytes, so the offset is 11.
  U16(b, conditionActions.empty() ? 0 : static_cast<unsigned>(2 + records.size()));
  b.insert(b.end(), records.begin(), records.end());
  b.insert(b.end(), conditionActions.begin(), conditionActions.end());
  tag(34, b);
  return id;
}

void TestMovie::place(int characterId, int depth, int xPx, int yPx, const std::string& name,
                      const Bytes& clipActions) {
  Bytes b;
  // Each flag matches a field written below: 0x20 is set only when a name is written and 0x80 only
  // when clip actions are given.
  std::uint8_t flags = 0x02 | 0x04;
  if (!name.empty()) flags |= 0x20;
  if (!clipActions.empty()) flags |= 0x80;
  U8(b, flags);
  U16(b, static_cast<unsigned>(depth));
  U16(b, static_cast<unsigned>(characterId));
  Translate(b, xPx * kTwips, yPx * kTwips);
  if (!name.empty()) Str(b, name);
  b.insert(b.end(), clipActions.begin(), clipActions.end());
  tag(26, b);
}

void TestMovie::doAction(const Bytes& actions) {
  tag(12, actions);
}

void TestMovie::showFrame() {
  tag(1, {});
  ++frames_;
}

Bytes TestMovie::finish() const {
  Bytes body;
  Rect(body, 0, width_ * kTwips, 0, height_ * kTwips);
  // The frame rate is 8.8 fixed point, so 12 fps becomes 0x0C00.
  U16(body, static_cast<unsigned>(fps_ << 8));
  // The header counts at least one frame, even if showFrame was never called.
  U16(body, static_cast<unsigned>(std::max(frames_, 1)));
  body.insert(body.end(), tags_.begin(), tags_.end());
  U16(body, 0);
  // The 32-bit length covers the whole file, including these 8 header bytes.
  Bytes file{'F', 'W', 'S', static_cast<std::uint8_t>(version_)};
  U32(file, static_cast<std::uint32_t>(8 + body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace cobbald::testing
