/*
 * Builds AVM1 action bytes for tests by chaining calls onto one growing buffer. Actions with no
 * data go through Op as a single byte. Actions with data go through Record, which writes the code,
 * a 16-bit little-endian payload length and the payload. Bytes returns a copy with the closing
 * 0x00 appended, so the builder stays usable afterwards.
 */
#pragma once
// Hand-assembled AVM1 action lists for test movies.
#include <cstdint>
#include <string>
#include <vector>

namespace swf_test {

class Avm1 {
 public:
  // The payload is a type byte 0x00, then the string's bytes, then a terminating zero. For
  // example, PushString("a") appends 96 03 00 00 61 00.
  Avm1& PushString(const std::string& s) {
    std::vector<uint8_t> payload = {0x00};
    payload.insert(payload.end(), s.begin(), s.end());
    payload.push_back(0);
    return Record(0x96, payload);
  }
  Avm1& PushInt(int32_t v) {
    std::vector<uint8_t> payload = {0x07};
    // The value is written low byte first after its 0x07 type byte, so PushInt(1) appends 96 05 00
    // 07 01 00 00 00.
    for (int i = 0; i < 4; ++i) payload.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return Record(0x96, payload);
  }
  Avm1& Trace(const std::string& s) { return PushString(s).Op(0x26); }
  Avm1& GetVariable() { return Op(0x1C); }
  Avm1& GetMember() { return Op(0x4E); }
  Avm1& CallMethod() { return Op(0x52); }
  Avm1& Pop() { return Op(0x17); }
  Avm1& TraceTop() { return Op(0x26); }
  Avm1& Play() { return Op(0x06); }
  Avm1& Stop() { return Op(0x07); }
  Avm1& GotoLabel(const std::string& label) {
    std::vector<uint8_t> payload(label.begin(), label.end());
    payload.push_back(0);
    return Record(0x8C, payload);
  }
  Avm1& Op(uint8_t code) {
    bytes_.push_back(code);
    return *this;
  }
  // The list with its closing End.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = bytes_;
    out.push_back(0x00);
    return out;
  }

 private:
  // The length field counts only the payload, not the code or the two length bytes themselves.
  Avm1& Record(uint8_t code, const std::vector<uint8_t>& payload) {
    bytes_.push_back(code);
    bytes_.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(payload.size() >> 8));
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace swf_test
