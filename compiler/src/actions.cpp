/*
 * Encodes and decodes action records. Each record is a code byte, followed, when HasPayload
 * accepts the code, by a little-endian 16-bit payload length and then the payload. WriteAction and
 * the two size queries all build payloads through PutPayload and PutValue, so a measured size
 * always equals the written one. ReadActions splits a buffer into records and hands each payload
 * to GetPayload through a Cursor of its own, so no field can read past its record. Describe and
 * Disassemble turn decoded actions into one text line each.
 */
#include "compiler/src/actions.h"

#include <cstring>
#include <sstream>

#include "compiler/src/limits.h"

namespace cobbald {
namespace {

// ---- writing ----

void PutU8(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
}
// Little-endian: 0x1234 is written as 0x34 then 0x12, and bits above the low 16 are dropped.
void PutU16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
// Strings end with a zero byte, so a string that holds a NUL would be cut short when Cursor::str
// reads it back; HoldsNul detects such actions.
void PutStr(std::vector<std::uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

// Writes the type byte and then the bytes that type needs; Null and Undefined are the type byte
// alone.
void PutValue(std::vector<std::uint8_t>& out, const PushValue& v) {
  PutU8(out, static_cast<unsigned>(v.type));
  switch (v.type) {
    case PushValue::Type::String:
      PutStr(out, v.text);
      break;
    case PushValue::Type::Float: {
      // The number is narrowed to single precision, so a Float value read back can differ from the
      // one written: 0.1 returns as about 0.10000000149.
      float f = static_cast<float>(v.number);
      std::uint32_t bits;
      std::memcpy(&bits, &f, 4);
      PutU32(out, bits);
      break;
    }
    case PushValue::Type::Null:
    case PushValue::Type::Undefined:
      break;
    case PushValue::Type::Register:
    case PushValue::Type::Boolean:
    case PushValue::Type::Constant8:
      PutU8(out, static_cast<unsigned>(v.integer));
      break;
    case PushValue::Type::Double: {
      std::uint64_t bits;
      std::memcpy(&bits, &v.number, 8);
      // The high 32-bit half goes first and each half is little-endian, which is not a plain
      // 8-byte little-endian write; GetValue reads the halves in this same order.
      PutU32(out, static_cast<std::uint32_t>(bits >> 32));
      PutU32(out, static_cast<std::uint32_t>(bits));
      break;
    }
    case PushValue::Type::Integer:
      PutU32(out, static_cast<std::uint32_t>(v.integer));
      break;
    case PushValue::Type::Constant16:
      PutU16(out, static_cast<unsigned>(v.integer));
      break;
  }
}

}  // namespace

void WritePushValue(const PushValue& value, std::vector<std::uint8_t>& out) {
  PutValue(out, value);
}

namespace {

// Each case here must match the same case in GetPayload field for field, or records written here
// would not read back.
void PutPayload(const Action& a, std::vector<std::uint8_t>& out) {
  switch (a.op()) {
    case Op::Push:
      for (const PushValue& v : a.values) PutValue(out, v);
      break;
    case Op::ConstantPool:
      PutU16(out, static_cast<unsigned>(a.strings.size()));
      for (const std::string& s : a.strings) PutStr(out, s);
      break;
    case Op::GetURL:
      // A missing first or second string is written as an empty one, so a GetURL payload always
      // holds two strings.
      PutStr(out, a.strings.size() > 0 ? a.strings[0] : std::string());
      PutStr(out, a.strings.size() > 1 ? a.strings[1] : std::string());
      break;
    case Op::GotoLabel:
    case Op::SetTarget:
      PutStr(out, a.strings.empty() ? std::string() : a.strings[0]);
      break;
    case Op::GotoFrame:
    case Op::With:
      PutU16(out, a.number);
      break;
    case Op::WaitForFrame:
      PutU16(out, a.number);
      PutU8(out, a.byte);
      break;
    case Op::WaitForFrame2:
    case Op::StoreRegister:
    case Op::StrictMode:
    case Op::GetURL2:
      PutU8(out, a.byte);
      break;
    case Op::GotoFrame2:
      PutU8(out, a.byte);
      // The frame number is present only when bit 0x02 of the flag byte is set; GetPayload tests
      // the same bit.
      if (a.byte & 0x02) PutU16(out, a.number);
      break;
    case Op::Jump:
    case Op::If:
      // The offset is stored as 16-bit two's complement, so -5 becomes 0xFFFB; offsets outside
      // -32768 to 32767 wrap.
      PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(a.offset)));
      break;
    case Op::Call:
      break;
    case Op::DefineFunction:
      PutStr(out, a.name);
      PutU16(out, static_cast<unsigned>(a.params.size()));
      for (const FunctionParam& p : a.params) PutStr(out, p.name);
      PutU16(out, a.codeSize);
      break;
    case Op::DefineFunction2:
      PutStr(out, a.name);
      PutU16(out, static_cast<unsigned>(a.params.size()));
      PutU8(out, a.registerCount);
      PutU16(out, a.flags);
      for (const FunctionParam& p : a.params) {
        PutU8(out, p.reg);
        PutStr(out, p.name);
      }
      PutU16(out, a.codeSize);
      break;
    case Op::Try:
      PutU8(out, a.tryFlags);
      PutU16(out, a.trySize);
      PutU16(out, a.catchSize);
      PutU16(out, a.finallySize);
      // The kTryCatchInRegister bit picks what follows the three sizes: one register byte, or a
      // zero-terminated catch name.
      if (a.tryFlags & kTryCatchInRegister)
        PutU8(out, a.catchRegister);
      else
        PutStr(out, a.catchName);
      break;
    default:
      // Ops with no case of their own keep their payload as the raw bytes that were read, written
      // back unchanged.
      out.insert(out.end(), a.raw.begin(), a.raw.end());
      break;
  }
}

// ---- reading ----

class Cursor {
 public:
  // Reads little-endian fields from a byte range. The first read that would pass the end clears
  // ok_ and jumps to the end, so every later read also fails, returning 0 or empty, and any loop
  // that tests atEnd stops.
  Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ >= size_; }
  std::size_t pos() const { return pos_; }
  std::uint8_t u8() {
    if (pos_ + 1 > size_) return fail(), 0;
    return data_[pos_++];
  }
  std::uint16_t u16() {
    if (pos_ + 2 > size_) return fail(), 0;
    std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t u32() {
    if (pos_ + 4 > size_) return fail(), 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
  }
  // A string runs up to the next zero byte, which is consumed but not kept: the bytes 'a', 'b', 0
  // give "ab" and advance three. With no zero before the end, the read fails.
  std::string str() {
    const void* zero = pos_ < size_ ? std::memchr(data_ + pos_, 0, size_ - pos_) : nullptr;
    if (!zero) return fail(), std::string();
    std::size_t end = static_cast<const std::uint8_t*>(zero) - data_;
    std::string s(reinterpret_cast<const char*>(data_ + pos_), end - pos_);
    pos_ = end + 1;
    return s;
  }
  std::vector<std::uint8_t> bytes(std::size_t n) {
    if (pos_ + n > size_) return fail(), std::vector<std::uint8_t>();
    std::vector<std::uint8_t> b(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return b;
  }

 private:
  void fail() {
    ok_ = false;
    pos_ = size_;
  }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Reads one type byte and then the value bytes for that type, in PutValue's layout.
PushValue GetValue(Cursor& c) {
  PushValue v;
  std::uint8_t type = c.u8();
  v.type = static_cast<PushValue::Type>(type);
  switch (v.type) {
    case PushValue::Type::String:
      v.text = c.str();
      break;
    case PushValue::Type::Float: {
      std::uint32_t bits = c.u32();
      float f;
      std::memcpy(&f, &bits, 4);
      v.number = f;
      break;
    }
    case PushValue::Type::Null:
    case PushValue::Type::Undefined:
      break;
    case PushValue::Type::Register:
    case PushValue::Type::Boolean:
    case PushValue::Type::Constant8:
      v.integer = c.u8();
      break;
    case PushValue::Type::Double: {
      std::uint64_t high = c.u32();
      std::uint64_t low = c.u32();
      std::uint64_t bits = (high << 32) | low;
      std::memcpy(&v.number, &bits, 8);
      break;
    }
    case PushValue::Type::Integer:
      v.integer = static_cast<std::int32_t>(c.u32());
      break;
    case PushValue::Type::Constant16:
      v.integer = c.u16();
      break;
    default:
      // A record payload is at most 65535 bytes long, so this request always exceeds what remains
      // and fails the cursor, which ends the Push loop in GetPayload.
      v.type = PushValue::Type::Undefined;
      c.bytes(1 << 30);  // unknown type: fail
  }
  return v;
}

// Fills the action's fields from one record's payload in PutPayload's order and returns false if
// any field read past the payload. Leftover bytes are not checked here; ReadActions rejects them.
bool GetPayload(Action& a, Cursor& c) {
  // A Push payload holds no count: values are read until the payload ends, and each value's type
  // byte decides how many bytes it takes.
  switch (a.op()) {
    case Op::Push:
      while (!c.atEnd() && c.ok()) a.values.push_back(GetValue(c));
      break;
    case Op::ConstantPool: {
      unsigned count = c.u16();
      for (unsigned i = 0; i < count && c.ok(); ++i) a.strings.push_back(c.str());
      break;
    }
    case Op::GetURL:
      a.strings.push_back(c.str());
      a.strings.push_back(c.str());
      break;
    case Op::GotoLabel:
    case Op::SetTarget:
      a.strings.push_back(c.str());
      break;
    case Op::GotoFrame:
    case Op::With:
      a.number = c.u16();
      break;
    case Op::WaitForFrame:
      a.number = c.u16();
      a.byte = c.u8();
      break;
    case Op::WaitForFrame2:
    case Op::StoreRegister:
    case Op::StrictMode:
    case Op::GetURL2:
      a.byte = c.u8();
      break;
    case Op::GotoFrame2:
      a.byte = c.u8();
      if (a.byte & 0x02) a.number = c.u16();
      break;
    case Op::Jump:
    case Op::If:
      // Read back as signed, so 0xFFFB gives -5 again.
      a.offset = static_cast<std::int16_t>(c.u16());
      break;
    case Op::Call:
      break;
    case Op::DefineFunction: {
      a.name = c.str();
      unsigned n = c.u16();
      // DefineFunction parameters carry no register, so each is stored with register 0, and
      // Describe prints no register for it.
      for (unsigned i = 0; i < n && c.ok(); ++i) a.params.push_back({0, c.str()});
      a.codeSize = c.u16();
      break;
    }
    case Op::DefineFunction2: {
      a.name = c.str();
      unsigned n = c.u16();
      a.registerCount = c.u8();
      a.flags = c.u16();
      for (unsigned i = 0; i < n && c.ok(); ++i) {
        FunctionParam p;
        p.reg = c.u8();
        p.name = c.str();
        a.params.push_back(p);
      }
      a.codeSize = c.u16();
      break;
    }
    case Op::Try:
      a.tryFlags = c.u8();
      a.trySize = c.u16();
      a.catchSize = c.u16();
      a.finallySize = c.u16();
      if (a.tryFlags & kTryCatchInRegister)
        a.catchRegister = c.u8();
      else
        a.catchName = c.str();
      break;
    default:
      while (!c.atEnd()) a.raw.push_back(c.u8());
      break;
  }
  return c.ok();
}

std::string ValueText(const PushValue& v) {
  std::ostringstream s;
  switch (v.type) {
    case PushValue::Type::String:
      s << '"' << v.text << '"';
      break;
    case PushValue::Type::Float:
      s << v.number << 'f';
      break;
    case PushValue::Type::Null:
      s << "null";
      break;
    case PushValue::Type::Undefined:
      s << "undefined";
      break;
    case PushValue::Type::Register:
      s << 'r' << v.integer;
      break;
    case PushValue::Type::Boolean:
      s << (v.integer ? "true" : "false");
      break;
    case PushValue::Type::Double:
      s << v.number;
      break;
    case PushValue::Type::Integer:
      s << v.integer;
      break;
    case PushValue::Type::Constant8:
    case PushValue::Type::Constant16:
      s << "c" << v.integer;
      break;
  }
  return s.str();
}

}  // namespace

// The size excludes the code byte and the two length bytes that WriteAction adds.
std::size_t PayloadSize(const Action& action) {
  // Measured by writing into a buffer this thread keeps: sizes are asked for every record and
  // every pushed value, and a new buffer each time was one allocation per question.
  thread_local std::vector<std::uint8_t> payload;
  payload.clear();
  PutPayload(action, payload);
  return payload.size();
}

std::size_t PushValueSize(const PushValue& value) {
  thread_local std::vector<std::uint8_t> bytes;
  bytes.clear();
  PutValue(bytes, value);
  return bytes.size();
}

// Checks every string the action's payload can write: pushed strings, string operands, parameter
// names, the function name and the catch name.
bool HoldsNul(const Action& action) {
  const auto nul = [](const std::string& s) { return s.find('\0') != std::string::npos; };
  for (const PushValue& v : action.values)
    if (v.type == PushValue::Type::String && nul(v.text)) return true;
  for (const std::string& s : action.strings)
    if (nul(s)) return true;
  for (const FunctionParam& p : action.params)
    if (nul(p.name)) return true;
  return nul(action.name) || nul(action.catchName);
}

bool WriteAction(const Action& action, std::vector<std::uint8_t>& out) {
  const std::size_t start = out.size();
  out.push_back(action.code);
  if (!HasPayload(action.code)) return true;
  // The payload goes straight after a length left open, which is filled in once it is known.
  PutU16(out, 0);
  PutPayload(action, out);
  // The 3 subtracted are the code byte and the length field, so a GotoFrame record takes 5 bytes
  // and stores length 2.
  const std::size_t size = out.size() - start - 3;
  if (size > kMaxRecordPayload) {
    out.resize(start);  // no part of a record that cannot be encoded
    return false;
  }
  // The length goes into the placeholder little-endian, just as PutU16 would write it.
  out[start + 1] = static_cast<std::uint8_t>(size & 0xFF);
  out[start + 2] = static_cast<std::uint8_t>((size >> 8) & 0xFF);
  return true;
}

// Stops at the first bad record and returns the records before it, setting *error, when it is
// given, to that record's start offset and a message; a clean read leaves *error untouched.
std::vector<Action> ReadActions(const std::uint8_t* data, std::size_t size, std::optional<ReadError>* error) {
  std::vector<Action> actions;
  Cursor c(data, size);
  while (!c.atEnd()) {
    std::size_t start = c.pos();
    Action a;
    a.code = c.u8();
    if (HasPayload(a.code)) {
      std::uint16_t length = c.u16();
      // A length that runs past the buffer fails this read, and the record is reported by its
      // start offset.
      std::vector<std::uint8_t> payload = c.bytes(length);
      if (!c.ok()) {
        if (error) *error = ReadError{start, "record length runs past the end"};
        return actions;
      }
      Cursor sub(payload.data(), payload.size());
      // A payload with bytes left over after its fields counts as malformed, so each payload must
      // be used up exactly.
      if (!GetPayload(a, sub) || !sub.atEnd()) {
        if (error) *error = ReadError{start, std::string("malformed ") + std::string(OpName(a.code))};
        return actions;
      }
    }
    actions.push_back(std::move(a));
  }
  return actions;
}

// Writes the op name, then the operands for the ops handled below; every other op prints its name
// alone.
std::string Describe(const Action& a) {
  std::ostringstream s;
  s << OpName(a.code);
  switch (a.op()) {
    case Op::Push:
      for (std::size_t i = 0; i < a.values.size(); ++i) s << (i ? ", " : " ") << ValueText(a.values[i]);
      break;
    case Op::ConstantPool:
    case Op::GetURL:
    case Op::GotoLabel:
    case Op::SetTarget:
      for (std::size_t i = 0; i < a.strings.size(); ++i) s << (i ? ", \"" : " \"") << a.strings[i] << '"';
      break;
    case Op::Jump:
    case Op::If:
      s << ' ' << a.offset;
      break;
    case Op::GotoFrame:
    case Op::With:
      s << ' ' << a.number;
      break;
    case Op::StoreRegister:
      s << " r" << int(a.byte);
      break;
    case Op::GetURL2:
    case Op::GotoFrame2:
      s << " flags " << int(a.byte);
      break;
    case Op::DefineFunction:
    case Op::DefineFunction2:
      s << " \"" << a.name << "\" (";
      // A register suffix such as ":r3" appears only for a nonzero register, so DefineFunction
      // parameters and register-0 parameters look the same.
      for (std::size_t i = 0; i < a.params.size(); ++i)
        s << (i ? ", " : "") << a.params[i].name
          << (a.params[i].reg ? ":r" + std::to_string(a.params[i].reg) : "");
      s << ") size " << a.codeSize;
      if (a.op() == Op::DefineFunction2) s << " regs " << int(a.registerCount) << " flags " << a.flags;
      break;
    case Op::Try:
      s << " flags " << int(a.tryFlags) << " sizes " << a.trySize << '/' << a.catchSize << '/'
        << a.finallySize;
      break;
    default:
      break;
  }
  return s.str();
}

// One line per action, each ending in a newline; an empty list gives an empty string.
std::string Disassemble(const std::vector<Action>& actions) {
  std::string text;
  for (const Action& a : actions) text += Describe(a) + "\n";
  return text;
}

}  // namespace cobbald
