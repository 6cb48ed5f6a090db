/*
 * Thin wrappers over the C library's locale-taking strto* functions, all run against one C locale
 * that is made on first use and kept for the process, so a decimal comma in the process locale
 * never changes a result. A null text is treated as empty, and the int parses reuse the 64-bit one
 * and clamp its result to 32 bits.
 */
#include "platform/mfc/number_parse.h"

#include <locale.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace zentrix::mfc {

namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Null becomes an empty literal, so a parse of null returns 0 and end then points at that literal.
const char* Safe(const char* text) {
  return text ? text : "";
}

}  // namespace

long long ParseInt64(const char* text, const char** end, int base) {
  text = Safe(text);
  char* stop = nullptr;
  long long value = strtoll_l(text, &stop, base, CLocale());  // saturates at LLONG_MIN / LLONG_MAX
  if (end) *end = stop;
  return value;
}

int ParseLong(const char* text, const char** end, int base) {
  long long value = ParseInt64(text, end, base);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

int ParseInt(const char* text) {
  return ParseLong(text, nullptr, 10);
}

unsigned ParseULong(const char* text, const char** end, int base) {
  text = Safe(text);
  char* stop = nullptr;
  errno = 0;
  unsigned long long value = strtoull_l(text, &stop, base, CLocale());
  if (end) *end = stop;
  // A minus sign negates the magnitude; compute the 32-bit magnitude first, as a 32-bit strtoul does.
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const bool negative = *p == '-';
  // For "-1", strtoull_l gives 2^64-1; its negation 1 is the magnitude, and 0u - 1 returns
  // 0xFFFFFFFF.
  unsigned long long magnitude = negative ? (0 - value) : value;
  if (errno == ERANGE || magnitude > UINT32_MAX) return UINT32_MAX;
  unsigned result = static_cast<unsigned>(magnitude);
  return negative ? 0u - result : result;
}

double ParseDouble(const char* text, const char** end) {
  text = Safe(text);
  char* stop = nullptr;
  double value = strtod_l(text, &stop, CLocale());
  if (end) *end = stop;
  return value;
}

}  // namespace zentrix::mfc
