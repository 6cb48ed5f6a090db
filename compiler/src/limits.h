#pragma once
// Every hard limit of the compiler, in one place. Tests check each at the limit and one past.
#include <cstddef>

#include "compiler/swf_compiler.h"

namespace cobbald {

// Payload of one action record (u16 length).
inline constexpr std::size_t kMaxRecordPayload = 65535;
// Bytes of the longest string one Push value holds: the record's payload less the value's type
// byte and the string's terminator. A longer string is pushed in pieces of at most this size
// (cut between UTF-8 sequences) joined with StringAdd.
inline constexpr std::size_t kMaxPushStringBytes = kMaxRecordPayload - 2;
// Body of a function, With or Try region (u16 size fields).
inline constexpr std::size_t kMaxBlockBytes = 65535;
// Jump and If reach (i16 offsets).
inline constexpr int kMaxJumpForward = 32767;
inline constexpr int kMinJumpBackward = -32768;
// Registers one DefineFunction2 may use (u8 count; kept below 255 like the reference compilers).
inline constexpr int kMaxFunctionRegisters = 250;
// Nesting of expressions and statements in the source (keeps recursion bounded).
inline constexpr int kMaxNestingDepth = 400;
// The stack every compile runs on (compile_stack.h): a source nested to kMaxNestingDepth in its
// costliest shape, inside classes loaded kMaxClassLoadDepth deep, takes a fraction of it even
// in a sanitizer build, whose frames are several times larger.
inline constexpr std::size_t kCompileStackBytes = 16 * 1024 * 1024;
// Parameters of one function (u16 field; kept far lower).
inline constexpr int kMaxParameters = 255;
// Errors reported for one file before the rest is skipped.
inline constexpr int kMaxErrorsPerFile = 50;
// A source file larger than this is refused before it is read (tokens and tree take tens of
// bytes per source byte at worst).
inline constexpr std::size_t kMaxSourceBytes = kCobbaldMaxStatementBytes;
// A frame script may be larger: it is compiled in parts of at most kMaxSourceBytes (whole
// statements), one part's tokens and tree at a time. Its code, a few bytes per source byte, stays
// well inside the 32-bit length of one DoAction tag.
inline constexpr std::size_t kMaxFrameScriptBytes = kCobbaldMaxFrameScriptBytes;
// #include nesting.
inline constexpr int kMaxIncludeDepth = 16;
// Classes one compiler object loads.
inline constexpr int kMaxClasses = 4096;
// Superclasses and interfaces loaded one inside another (a chain of extends).
inline constexpr int kMaxClassLoadDepth = 100;

}  // namespace cobbald
