#include "platform/flashplayer/tests/tiny_movie.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace zentrix::flashplayer::testing {

namespace {

constexpr int kTwips = 20;

// Bits, most significant first, padded to a byte at the end.
class BitWriter {
 public:
  void Unsigned(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) Bit((value >> i) & 1);
  }
  void Signed(std::int32_t value, int bits) { Unsigned(std::uint32_t(value) & ((1u << bits) - 1), bits); }
  Bytes Finish() {
    if (used_) bytes_.push_back(current_);
    used_ = 0;
    current_ = 0;
    return bytes_;
  }

 private:
  void Bit(unsigned bit) {
    current_ = std::uint8_t(current_ | (bit << (7 - used_)));
    if (++used_ == 8) {
      bytes_.push_back(current_);
      used_ = 0;
      current_ = 0;
    }
  }
  Bytes bytes_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// Copies through memcpy: GCC 12 warns falsely about vector::insert of bytes at -O2.
void Append(Bytes& to, const Bytes& from) {
  const size_t at = to.size();
  to.resize(at + from.size());
  if (!from.empty()) std::memcpy(to.data() + at, from.data(), from.size());
}

void U16(Bytes& to, unsigned value) {
  to.push_back(std::uint8_t(value));
  to.push_back(std::uint8_t(value >> 8));
}

Bytes Rect(int x0, int x1, int y0, int y1) {
  BitWriter bits;
  bits.Unsigned(20, 5);  // room for stages up to 26214 pixels
  for (int v : {x0, x1, y0, y1}) bits.Signed(v, 20);
  return bits.Finish();
}

Bytes Tag(unsigned code, const Bytes& body) {
  Bytes tag;
  if (body.size() < 63) {
    U16(tag, (code << 6) | unsigned(body.size()));
  } else {
    U16(tag, (code << 6) | 63);
    U16(tag, unsigned(body.size() & 0xFFFF));
    U16(tag, unsigned(body.size() >> 16));
  }
  Append(tag, body);
  return tag;
}

// DefineShape 1: a solid red rectangle outlined by four straight edges.
Bytes DefineRedRectangle(const TinyMovie& m) {
  const int x0 = m.rect_left * kTwips, y0 = m.rect_top * kTwips;
  const int w = (m.rect_right - m.rect_left) * kTwips, h = (m.rect_bottom - m.rect_top) * kTwips;
  Bytes body;
  U16(body, 1);
  Append(body, Rect(x0, x0 + w, y0, y0 + h));
  Append(body, {1, 0x00, 0xFF, 0x00, 0x00});  // one solid fill: red
  body.push_back(0);                          // no line styles
  BitWriter bits;
  bits.Unsigned(1, 4);  // fill index bits
  bits.Unsigned(0, 4);  // line index bits
  // Style change: move to the top-left corner, fill style 0 = 1.
  bits.Unsigned(0b000011, 6);
  bits.Unsigned(16, 5);
  bits.Signed(x0, 16);
  bits.Signed(y0, 16);
  bits.Unsigned(1, 1);
  auto edge = [&](int dx, int dy) {
    bits.Unsigned(0b11, 2);     // edge, straight
    bits.Unsigned(16 - 2, 4);   // 16 bits per delta
    bits.Unsigned(0, 1);        // not a general line
    bits.Unsigned(dx == 0, 1);  // vertical?
    bits.Signed(dx == 0 ? dy : dx, 16);
  };
  edge(w, 0);
  edge(0, h);
  edge(-w, 0);
  edge(0, -h);
  bits.Unsigned(0, 6);  // end of shape
  Append(body, bits.Finish());
  return Tag(2, body);
}

// ActionPush of a string, then ActionTrace.
Bytes TraceActions(const std::string& text) {
  const unsigned length = unsigned(text.size() + 2);
  Bytes actions{0x96, std::uint8_t(length), std::uint8_t(length >> 8), 0 /* string */};
  actions.reserve(actions.size() + text.size() + 2);
  actions.insert(actions.end(), text.begin(), text.end());
  actions.push_back(0);
  actions.push_back(0x26);
  return actions;
}

// DefineButton2 2 over shape 1: traces "over" on roll-over and "release" on release.
Bytes GetUrlActions(const std::string& url, const std::string& target) {
  // ActionGetURL: the address and the target, each ending in a zero byte.
  Bytes actions{0x83};
  U16(actions, unsigned(url.size() + target.size() + 2));
  actions.insert(actions.end(), url.begin(), url.end());
  actions.push_back(0);
  actions.insert(actions.end(), target.begin(), target.end());
  actions.push_back(0);
  return actions;
}

Bytes DefineButton(const std::string& link) {
  Bytes records{0x0F};   // up, over, down, hit
  U16(records, 1);       // character
  U16(records, 1);       // depth
  records.push_back(0);  // identity matrix
  records.push_back(0);  // no colour transform
  records.push_back(0);  // end of records
  Bytes over = TraceActions("over");
  over.push_back(0);
  Bytes release = link.empty() ? TraceActions("release") : GetUrlActions(link, "");
  release.push_back(0);
  Bytes body;
  U16(body, 2);
  body.push_back(0);  // not a menu button
  U16(body, unsigned(2 + records.size()));
  Append(body, records);
  U16(body, unsigned(4 + over.size()));  // to the next condition
  Append(body, {0x01, 0x00});            // idle to over-up
  Append(body, over);
  U16(body, 0);                // the last condition
  Append(body, {0x08, 0x00});  // over-down to over-up
  Append(body, release);
  return Tag(34, body);
}

// One ActionPush of several values.
class Push {
 public:
  Push& Text(const std::string& text) {
    values_.push_back(0);
    values_.insert(values_.end(), text.begin(), text.end());
    values_.push_back(0);
    return *this;
  }
  Push& Int(std::int32_t value) {
    values_.push_back(7);
    for (int i = 0; i < 4; ++i) values_.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
    return *this;
  }
  Push& Bool(bool value) {
    values_.push_back(5);
    values_.push_back(value ? 1 : 0);
    return *this;
  }
  void AppendTo(Bytes& actions) const {
    actions.push_back(0x96);
    U16(actions, unsigned(values_.size()));
    Append(actions, values_);
  }

 private:
  Bytes values_;
};

constexpr std::uint8_t kGetVariable = 0x1C, kSetVariable = 0x1D, kSetMember = 0x4F, kCallMethod = 0x52,
                       kNewObject = 0x40, kPop = 0x17, kAdd2 = 0x47, kLess2 = 0x48, kIf = 0x9D;

// Appends the body of a loop whose actions end in its condition, then an ActionIf back to its start
// while the condition holds.
void AppendLoop(Bytes& actions, Bytes loop) {
  // The jump counts from the end of the ActionIf's own five bytes.
  loop.push_back(kIf);
  U16(loop, 2);
  U16(loop, unsigned(-int(loop.size() + 2)) & 0xFFFF);
  Append(actions, loop);
}

// name.member = the value pushed by value.
void SetMember(Bytes& actions, const std::string& name, const std::string& member, const Push& value) {
  Push().Text(name).AppendTo(actions);
  actions.push_back(kGetVariable);
  Push().Text(member).AppendTo(actions);
  value.AppendTo(actions);
  actions.push_back(kSetMember);
}

// Pushes new Date().getTime(): the real clock's milliseconds (getTimer is the player's own clock,
// which does not keep pace with the real one inside a script).
void NowActions(Bytes& a) {
  Push().Int(0).Int(0).Text("Date").AppendTo(a);
  a.push_back(kNewObject);
  Push().Text("getTime").AppendTo(a);
  a.push_back(kCallMethod);
}

// until = now + milliseconds; while (now < until) {}
Bytes BusyActions(int milliseconds) {
  const std::string until = "busyUntil";
  Bytes a;
  Push().Text(until).AppendTo(a);
  NowActions(a);
  Push().Int(milliseconds).AppendTo(a);
  a.push_back(kAdd2);
  a.push_back(kSetVariable);
  Bytes loop;
  NowActions(loop);
  Push().Text(until).AppendTo(loop);
  loop.push_back(kGetVariable);
  loop.push_back(kLess2);
  AppendLoop(a, std::move(loop));
  return a;
}

// The script of one label: _root.createTextField(field, depth, x, y, w, h); field.text = text;
// format = new TextFormat(); format.font/size/bold/italic = ...; field.setTextFormat(format).
Bytes LabelActions(const DeviceLabel& label, int depth) {
  const std::string field = "label" + std::to_string(depth);
  const std::string format = "format" + std::to_string(depth);
  const int width = label.size * int(label.text.size() + 1), height = label.size * 3 / 2;
  Bytes a;
  Push()
      .Int(height)
      .Int(width)
      .Int(label.y)
      .Int(label.x)
      .Int(depth)
      .Text(field)
      .Int(6)
      .Text("_root")
      .AppendTo(a);
  a.push_back(kGetVariable);
  Push().Text("createTextField").AppendTo(a);
  a.push_back(kCallMethod);
  a.push_back(kPop);
  SetMember(a, field, "text", Push().Text(label.text));
  Push().Text(format).Int(0).Text("TextFormat").AppendTo(a);
  a.push_back(kNewObject);
  a.push_back(kSetVariable);
  SetMember(a, format, "font", Push().Text(label.font));
  SetMember(a, format, "size", Push().Int(label.size));
  SetMember(a, format, "bold", Push().Bool(label.bold));
  SetMember(a, format, "italic", Push().Bool(label.italic));
  Push().Text(format).AppendTo(a);
  a.push_back(kGetVariable);
  Push().Int(1).Text(field).AppendTo(a);
  a.push_back(kGetVariable);
  Push().Text("setTextFormat").AppendTo(a);
  a.push_back(kCallMethod);
  a.push_back(kPop);
  return a;
}

// kept = new Array(); i = 0;
// do { kept[i] = new flash.display.BitmapData(2880, 2880, false, 0x00FF00); i = i + 1; } while (i < count)
Bytes BitmapActions(int count) {
  constexpr std::uint8_t kGetMember = 0x4E, kNewMethod = 0x53;
  constexpr int kSide = 2880;  // the largest side the first players with bitmaps allowed
  Bytes a;
  Push().Text("kept").Int(0).Text("Array").AppendTo(a);
  a.push_back(kNewObject);
  a.push_back(kSetVariable);
  Push().Text("i").Int(0).AppendTo(a);
  a.push_back(kSetVariable);
  Bytes loop;
  Push().Text("kept").AppendTo(loop);
  loop.push_back(kGetVariable);
  Push().Text("i").AppendTo(loop);
  loop.push_back(kGetVariable);
  Push().Int(0x00FF00).Bool(false).Int(kSide).Int(kSide).Int(4).Text("flash").AppendTo(loop);
  loop.push_back(kGetVariable);
  Push().Text("display").AppendTo(loop);
  loop.push_back(kGetMember);
  Push().Text("BitmapData").AppendTo(loop);
  loop.push_back(kNewMethod);
  loop.push_back(kSetMember);
  Push().Text("i").Text("i").AppendTo(loop);
  loop.push_back(kGetVariable);
  Push().Int(1).AppendTo(loop);
  loop.push_back(kAdd2);
  loop.push_back(kSetVariable);
  Push().Text("i").AppendTo(loop);
  loop.push_back(kGetVariable);
  Push().Int(count).AppendTo(loop);
  loop.push_back(kLess2);
  AppendLoop(a, std::move(loop));
  return a;
}

Bytes PlaceObject2(unsigned character, unsigned depth) {
  Bytes body{0x02};  // has character
  U16(body, depth);
  U16(body, character);
  return Tag(26, body);
}

// DefineSound of a square wave (uncompressed little-endian, 11 kHz, 16-bit, mono) and a StartSound
// that loops it.
Bytes ToneTags(unsigned character) {
  constexpr std::uint32_t kSamples = 1100;
  Bytes define;
  U16(define, character);
  define.push_back((3 << 4) | (1 << 2) | (1 << 1));
  for (int i = 0; i < 4; ++i) define.push_back(std::uint8_t(kSamples >> (8 * i)));
  for (std::uint32_t i = 0; i < kSamples; ++i) U16(define, (i / 25) % 2 ? 0x2000 : 0xE000);
  Bytes start;
  U16(start, character);
  start.push_back(0x04);  // has loops
  U16(start, 100);
  Bytes tags = Tag(14, define);
  Append(tags, Tag(15, start));
  return tags;
}

}  // namespace

Bytes WriteTinyMovie(const TinyMovie& m) {
  Bytes body = Rect(0, m.width * kTwips, 0, m.height * kTwips);
  U16(body, unsigned(m.frame_rate) << 8);
  U16(body, m.frame2_trace.empty() ? 1 : 2);
  Append(body, Tag(9, Bytes(m.background, m.background + 3)));
  Append(body, DefineRedRectangle(m));
  if (m.as_button) {
    Append(body, DefineButton(m.button_link));
    Append(body, PlaceObject2(2, 1));
  } else {
    Append(body, PlaceObject2(1, 1));
  }
  if (m.sound) Append(body, ToneTags(3));
  if (!m.trace.empty() || !m.link_url.empty() || !m.throw_value.empty() || !m.labels.empty() ||
      m.stage_no_scale || m.endless_loop || m.busy_milliseconds > 0 || m.bitmaps > 0) {
    Bytes actions;
    if (m.busy_milliseconds > 0) Append(actions, BusyActions(m.busy_milliseconds));
    if (m.bitmaps > 0) Append(actions, BitmapActions(m.bitmaps));
    if (m.stage_no_scale) {
      SetMember(actions, "Stage", "scaleMode", Push().Text("noScale"));
      SetMember(actions, "Stage", "align", Push().Text("TL"));
    }
    if (!m.trace.empty()) Append(actions, TraceActions(m.trace));
    for (size_t i = 0; i < m.labels.size(); ++i) Append(actions, LabelActions(m.labels[i], int(10 + i)));
    if (!m.throw_value.empty()) {
      Bytes thrown = TraceActions(m.throw_value);
      thrown.back() = 0x2A;  // ActionThrow in place of ActionTrace
      Append(actions, thrown);
      Append(actions, TraceActions("not reached"));
    }
    if (m.endless_loop) {
      // ActionJump back over its own five bytes.
      Append(actions, Bytes{0x99, 0x02, 0x00, 0xFB, 0xFF});
      Append(actions, TraceActions("not reached"));
    }
    if (!m.link_url.empty()) Append(actions, GetUrlActions(m.link_url, m.link_target));
    actions.push_back(0);
    Append(body, Tag(12, actions));
  }
  Append(body, Tag(1, {}));
  if (!m.frame2_trace.empty()) {
    Bytes actions = TraceActions(m.frame2_trace);
    actions.push_back(0);
    Append(body, Tag(12, actions));
    Append(body, Tag(1, {}));
  }
  Append(body, Tag(0, {}));
  Bytes file{'F', 'W', 'S', 10};
  const std::uint32_t length = std::uint32_t(8 + body.size());
  for (int i = 0; i < 4; ++i) file.push_back(std::uint8_t(length >> (8 * i)));
  Append(file, body);
  return file;
}

Bytes WriteTextsMovie(const std::vector<std::string>& texts) {
  Bytes body = Rect(0, 200 * kTwips, 0, 150 * kTwips);
  U16(body, 12 << 8);  // 12 frames per second
  U16(body, 1);        // one frame
  // Constant pools of as many texts as the action's 16-bit length holds, one DoAction each.
  for (size_t first = 0; first < texts.size();) {
    Bytes pool;
    size_t count = 0;
    U16(pool, 0);  // the count, set below
    while (first + count < texts.size() && count < 0xFFFF &&
           pool.size() + texts[first + count].size() + 1 <= 0xFFFF) {
      pool.insert(pool.end(), texts[first + count].begin(), texts[first + count].end());
      pool.push_back(0);
      ++count;
    }
    if (count == 0) throw std::runtime_error("a text too long for a constant pool");
    pool[0] = std::uint8_t(count);
    pool[1] = std::uint8_t(count >> 8);
    Bytes actions{0x88};  // ActionConstantPool
    U16(actions, unsigned(pool.size()));
    Append(actions, pool);
    actions.push_back(0);
    Append(body, Tag(12, actions));
    first += count;
  }
  Append(body, Tag(1, {}));
  Append(body, Tag(0, {}));
  Bytes file{'F', 'W', 'S', 10};
  const std::uint32_t length = std::uint32_t(8 + body.size());
  for (int i = 0; i < 4; ++i) file.push_back(std::uint8_t(length >> (8 * i)));
  Append(file, body);
  return file;
}

Bytes CompressMovie(const Bytes& uncompressed) {
  uLongf size = compressBound(uLong(uncompressed.size() - 8));
  Bytes packed(size);
  if (compress(packed.data(), &size, uncompressed.data() + 8, uLong(uncompressed.size() - 8)) != Z_OK)
    throw std::runtime_error("compress failed");
  packed.resize(size);
  Bytes file(uncompressed.begin(), uncompressed.begin() + 8);
  file[0] = 'C';
  Append(file, packed);
  return file;
}

}  // namespace zentrix::flashplayer::testing
