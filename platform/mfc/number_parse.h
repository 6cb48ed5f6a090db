#pragma once
// Leading-number parses of texts, in the C locale whatever the process locale is.
// Each skips leading white space, takes an optional sign and as many digits as form a number,
// and ignores what follows; a text without a number gives 0. Results that do not fit saturate
// at the type's limits (as the C runtime the system was built on does for atoi).

namespace zentrix::mfc {

// atoi: decimal int, saturating at INT_MIN / INT_MAX.
int ParseInt(const char* text);
// strtol: long in base 2..36, or 0 for C's prefix rules (0x hexadecimal, 0 octal); 32-bit LONG range,
// saturating. end, when given, receives the first character not used (text itself when none was).
int ParseLong(const char* text, const char** end = nullptr, int base = 10);
// strtoul: unsigned 32-bit; a leading minus negates modulo 2^32 as strtoul does; saturates at 0xFFFFFFFF.
unsigned ParseULong(const char* text, const char** end = nullptr, int base = 10);
// 64-bit strtoll, saturating.
long long ParseInt64(const char* text, const char** end = nullptr, int base = 10);
// strtod / atof: decimal or hexadecimal floating point, inf and nan; overflow gives +-HUGE_VAL.
double ParseDouble(const char* text, const char** end = nullptr);

}  // namespace zentrix::mfc
