/*
 * Holds one fixed description of each action code the compiler knows, and looks it up by its byte.
 * kOps lists each Op with its printed name and three numbers. At compile time MakeIndex turns the
 * list into a 256-slot table addressed by the code byte, so FindOp is a single array read with no
 * search. OpName builds on FindOp and gives a fixed name for codes with no entry, so any byte can
 * be named.
 */
#include "compiler/src/opcodes.h"

#include <array>

namespace cobbald {
namespace {

// A short alias that keeps the table readable. It marks stack counts that depend on operands, such
// as CallFunction's argument count or the values a Push holds.
constexpr std::int8_t V = kVariableStack;

// Entry order does not matter for lookups, since MakeIndex places each entry by its code. The last
// two numbers read as values taken from and left on the stack: Add takes 2 and leaves 1,
// PushDuplicate takes 1 and leaves 2, GetTime takes none and leaves 1.
constexpr OpInfo kOps[] = {
    {Op::End, "End", 1, 0, 0},
    {Op::NextFrame, "NextFrame", 3, 0, 0},
    {Op::PreviousFrame, "PreviousFrame", 3, 0, 0},
    {Op::Play, "Play", 3, 0, 0},
    {Op::Stop, "Stop", 3, 0, 0},
    {Op::ToggleQuality, "ToggleQuality", 3, 0, 0},
    {Op::StopSounds, "StopSounds", 3, 0, 0},
    {Op::Add, "Add", 4, 2, 1},
    {Op::Subtract, "Subtract", 4, 2, 1},
    {Op::Multiply, "Multiply", 4, 2, 1},
    {Op::Divide, "Divide", 4, 2, 1},
    {Op::Equals, "Equals", 4, 2, 1},
    {Op::Less, "Less", 4, 2, 1},
    {Op::And, "And", 4, 2, 1},
    {Op::Or, "Or", 4, 2, 1},
    {Op::Not, "Not", 4, 1, 1},
    {Op::StringEquals, "StringEquals", 4, 2, 1},
    {Op::StringLength, "StringLength", 4, 1, 1},
    {Op::StringExtract, "StringExtract", 4, 3, 1},
    {Op::Pop, "Pop", 4, 1, 0},
    {Op::ToInteger, "ToInteger", 4, 1, 1},
    {Op::GetVariable, "GetVariable", 4, 1, 1},
    {Op::SetVariable, "SetVariable", 4, 2, 0},
    {Op::SetTarget2, "SetTarget2", 4, 1, 0},
    {Op::StringAdd, "StringAdd", 4, 2, 1},
    {Op::GetProperty, "GetProperty", 4, 2, 1},
    {Op::SetProperty, "SetProperty", 4, 3, 0},
    {Op::CloneSprite, "CloneSprite", 4, 3, 0},
    {Op::RemoveSprite, "RemoveSprite", 4, 1, 0},
    {Op::Trace, "Trace", 4, 1, 0},
    {Op::StartDrag, "StartDrag", 4, V, 0},
    {Op::EndDrag, "EndDrag", 4, 0, 0},
    {Op::StringLess, "StringLess", 4, 2, 1},
    {Op::Throw, "Throw", 7, 1, 0},
    {Op::CastOp, "CastOp", 7, 2, 1},
    {Op::ImplementsOp, "ImplementsOp", 7, V, 0},
    {Op::RandomNumber, "RandomNumber", 4, 1, 1},
    {Op::MBStringLength, "MBStringLength", 4, 1, 1},
    {Op::CharToAscii, "CharToAscii", 4, 1, 1},
    {Op::AsciiToChar, "AsciiToChar", 4, 1, 1},
    {Op::GetTime, "GetTime", 4, 0, 1},
    {Op::MBStringExtract, "MBStringExtract", 4, 3, 1},
    {Op::MBCharToAscii, "MBCharToAscii", 4, 1, 1},
    {Op::MBAsciiToChar, "MBAsciiToChar", 4, 1, 1},
    {Op::Delete, "Delete", 5, 2, 1},
    {Op::Delete2, "Delete2", 5, 1, 1},
    {Op::DefineLocal, "DefineLocal", 5, 2, 0},
    {Op::CallFunction, "CallFunction", 5, V, 1},
    {Op::Return, "Return", 5, 1, 0},
    {Op::Modulo, "Modulo", 5, 2, 1},
    {Op::NewObject, "NewObject", 5, V, 1},
    {Op::DefineLocal2, "DefineLocal2", 5, 1, 0},
    {Op::InitArray, "InitArray", 5, V, 1},
    {Op::InitObject, "InitObject", 5, V, 1},
    {Op::TypeOf, "TypeOf", 5, 1, 1},
    {Op::TargetPath, "TargetPath", 5, 1, 1},
    {Op::Enumerate, "Enumerate", 5, 1, V},
    {Op::Add2, "Add2", 5, 2, 1},
    {Op::Less2, "Less2", 5, 2, 1},
    {Op::Equals2, "Equals2", 5, 2, 1},
    {Op::ToNumber, "ToNumber", 5, 1, 1},
    {Op::ToString, "ToString", 5, 1, 1},
    {Op::PushDuplicate, "PushDuplicate", 5, 1, 2},
    {Op::StackSwap, "StackSwap", 5, 2, 2},
    {Op::GetMember, "GetMember", 5, 2, 1},
    {Op::SetMember, "SetMember", 5, 3, 0},
    {Op::Increment, "Increment", 5, 1, 1},
    {Op::Decrement, "Decrement", 5, 1, 1},
    {Op::CallMethod, "CallMethod", 5, V, 1},
    {Op::NewMethod, "NewMethod", 5, V, 1},
    {Op::InstanceOf, "InstanceOf", 6, 2, 1},
    {Op::Enumerate2, "Enumerate2", 6, 1, V},
    {Op::BitAnd, "BitAnd", 5, 2, 1},
    {Op::BitOr, "BitOr", 5, 2, 1},
    {Op::BitXor, "BitXor", 5, 2, 1},
    {Op::BitLShift, "BitLShift", 5, 2, 1},
    {Op::BitRShift, "BitRShift", 5, 2, 1},
    {Op::BitURShift, "BitURShift", 5, 2, 1},
    {Op::StrictEquals, "StrictEquals", 6, 2, 1},
    {Op::Greater, "Greater", 6, 2, 1},
    {Op::StringGreater, "StringGreater", 6, 2, 1},
    {Op::Extends, "Extends", 7, 2, 0},
    {Op::GotoFrame, "GotoFrame", 3, 0, 0},
    {Op::GetURL, "GetURL", 3, 0, 0},
    {Op::StoreRegister, "StoreRegister", 5, 1, 1},
    {Op::ConstantPool, "ConstantPool", 5, 0, 0},
    {Op::StrictMode, "StrictMode", 6, 0, 0},
    {Op::WaitForFrame, "WaitForFrame", 3, 0, 0},
    {Op::SetTarget, "SetTarget", 3, 0, 0},
    {Op::GotoLabel, "GotoLabel", 3, 0, 0},
    {Op::WaitForFrame2, "WaitForFrame2", 4, 1, 0},
    {Op::DefineFunction2, "DefineFunction2", 7, 0, V},
    {Op::Try, "Try", 7, 0, 0},
    {Op::With, "With", 5, 1, 0},
    {Op::Push, "Push", 4, 0, V},
    {Op::Jump, "Jump", 4, 0, 0},
    {Op::GetURL2, "GetURL2", 4, 2, 0},
    {Op::DefineFunction, "DefineFunction", 5, 0, V},
    {Op::If, "If", 4, 1, 0},
    {Op::Call, "Call", 4, 1, 0},
    {Op::GotoFrame2, "GotoFrame2", 4, 1, 0},
};

// Every slot starts as nullptr through index{}, and each entry is stored at its code byte, so
// codes missing from kOps stay null. If two entries shared a code, the later one would win.
constexpr std::array<const OpInfo*, 256> MakeIndex() {
  std::array<const OpInfo*, 256> index{};
  // The pointers stay valid for the whole run because kOps is a namespace-scope constexpr array
  // with static storage.
  for (const OpInfo& info : kOps) index[static_cast<std::uint8_t>(info.op)] = &info;
  return index;
}

// Built during compilation, not at program start, so lookups depend on no initialisation order.
constexpr std::array<const OpInfo*, 256> kIndex = MakeIndex();

}  // namespace

// Any byte is a valid index into the 256 slots. The result is nullptr for a code with no entry, so
// callers must check it before use.
const OpInfo* FindOp(std::uint8_t code) {
  return kIndex[code];
}

std::string_view OpName(std::uint8_t code) {
  const OpInfo* info = FindOp(code);
  // Codes with no entry get the literal "Unknown" instead of a null pointer, so the result can
  // always be printed.
  return info ? info->name : std::string_view("Unknown");
}

}  // namespace cobbald
