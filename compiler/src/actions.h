#pragma once
// Typed AVM1 action records with a writer and a reader that mirror each other. The assembler
// writes its output through WriteAction; tests and the disassembler read bytes back with
// ReadActions and compare records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/src/opcodes.h"

namespace cobbald {

struct PushValue {
  enum class Type : std::uint8_t {
    String = 0,
    Float = 1,
    Null = 2,
    Undefined = 3,
    Register = 4,
    Boolean = 5,
    Double = 6,
    Integer = 7,
    Constant8 = 8,
    Constant16 = 9,
  };
  Type type = Type::Undefined;
  std::string text;          // String
  double number = 0;         // Float, Double
  std::int32_t integer = 0;  // Integer, Register, Boolean, Constant8/16 (index)

  static PushValue Str(std::string s) { return {Type::String, std::move(s), 0, 0}; }
  static PushValue Int(std::int32_t v) { return {Type::Integer, {}, 0, v}; }
  static PushValue Dbl(double v) { return {Type::Double, {}, v, 0}; }
  static PushValue Bool(bool v) { return {Type::Boolean, {}, 0, v ? 1 : 0}; }
  static PushValue Reg(int r) { return {Type::Register, {}, 0, r}; }
  static PushValue Null() { return {Type::Null, {}, 0, 0}; }
  static PushValue Undef() { return {Type::Undefined, {}, 0, 0}; }
  static PushValue Const(int index) {
    return {index < 256 ? Type::Constant8 : Type::Constant16, {}, 0, index};
  }
  friend bool operator==(const PushValue&, const PushValue&) = default;
};

struct FunctionParam {
  std::uint8_t reg = 0;  // DefineFunction2 only; 0 = a named local
  std::string name;
  friend bool operator==(const FunctionParam&, const FunctionParam&) = default;
};

// DefineFunction2 flag bits.
enum FunctionFlags : std::uint16_t {
  kPreloadThis = 0x0001,
  kSuppressThis = 0x0002,
  kPreloadArguments = 0x0004,
  kSuppressArguments = 0x0008,
  kPreloadSuper = 0x0010,
  kSuppressSuper = 0x0020,
  kPreloadRoot = 0x0040,
  kPreloadParent = 0x0080,
  kPreloadGlobal = 0x0100,
};

// Try flag bits.
enum TryFlags : std::uint8_t { kTryHasCatch = 0x01, kTryHasFinally = 0x02, kTryCatchInRegister = 0x04 };

// One action record; which fields count depends on the code.
struct Action {
  std::uint8_t code = 0;
  std::vector<PushValue> values;     // Push
  std::vector<std::string> strings;  // ConstantPool; GetURL url+target; GotoLabel, SetTarget
  std::int32_t offset = 0;           // Jump, If (relative to the next record)
  std::uint16_t number = 0;          // GotoFrame, WaitForFrame frame; With size; GotoFrame2 bias
  std::uint8_t byte = 0;             // StoreRegister, GetURL2, GotoFrame2 flags, WaitForFrame skip
  // DefineFunction(2)
  std::string name;
  std::vector<FunctionParam> params;
  std::uint8_t registerCount = 0;
  std::uint16_t flags = 0;
  std::uint16_t codeSize = 0;
  // Try
  std::uint8_t tryFlags = 0;
  std::uint16_t trySize = 0, catchSize = 0, finallySize = 0;
  std::string catchName;
  std::uint8_t catchRegister = 0;
  // Records this table does not know: the payload as it stands.
  std::vector<std::uint8_t> raw;

  Op op() const { return static_cast<Op>(code); }
  friend bool operator==(const Action&, const Action&) = default;

  static Action Simple(Op op) {
    Action a;
    a.code = static_cast<std::uint8_t>(op);
    return a;
  }
};

// Appends the record's bytes; false, with nothing appended, when the payload does not fit its u16
// length.
bool WriteAction(const Action& action, std::vector<std::uint8_t>& out);
// A string of the record holds a NUL byte: the player would end the string there and read the
// rest as the record's next fields, so such a record cannot be written.
bool HoldsNul(const Action& action);
// The payload size the record will have (without the 1- or 3-byte header).
std::size_t PayloadSize(const Action& action);
// The bytes one value takes in a Push payload.
std::size_t PushValueSize(const PushValue& value);
// Appends one value of a Push payload, as WriteAction writes it.
void WritePushValue(const PushValue& value, std::vector<std::uint8_t>& out);
inline std::size_t RecordSize(const Action& action) {
  return HasPayload(action.code) ? 3 + PayloadSize(action) : 1;
}

struct ReadError {
  std::size_t offset = 0;
  std::string reason;
};

// Reads records up to the end of the bytes (an End record is returned like any other; function,
// With and Try bodies follow their headers as ordinary records). Every read is bounded.
std::vector<Action> ReadActions(const std::uint8_t* data, std::size_t size,
                                std::optional<ReadError>* error = nullptr);
inline std::vector<Action> ReadActions(const std::vector<std::uint8_t>& bytes,
                                       std::optional<ReadError>* error = nullptr) {
  return ReadActions(bytes.data(), bytes.size(), error);
}

// One line per record, for messages and the disassembler.
std::string Describe(const Action& action);
std::string Disassemble(const std::vector<Action>& actions);

}  // namespace cobbald
