#pragma once
// Strings in tag bodies: UTF-8 with a terminating NUL whatever the movie version. The system's text
// is UTF-8 already, so writing copies the bytes up to the first NUL.
#include <cstdint>

#include "platform/mfc/cstring.h"
#include "swf/stream/bit_stream.h"

// The UTF-8 byte length of text plus 1 for the NUL.
uint32_t Utf8StringSize(const CString& text);
// Writes the string at the stream's (aligned) position; 0 when it does not fit.
int WriteUtf8String(CBitStream& s, const CString& text);
// Reads the bytes up to a NUL inside the stream's data and moves past the NUL. A string that is
// not terminated inside the data answers 0 and leaves the stream at its end (overrun set).
int ReadTagString(CBitStream& s, CString& text);
