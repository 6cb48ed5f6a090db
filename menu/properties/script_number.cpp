/*
 * Recognises the number literals a menu script can carry unquoted and computes their value.
 * IsScriptNumberLiteral checks the text's shape, and ScriptNumberValue trims the text, applies
 * that check and converts the text to a finite double.
 */
#include "menu/properties/script_number.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace zentrix::menu {
namespace {

bool IsLiteralDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

bool IsLiteralHexDigit(char ch) {
  return IsLiteralDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// A prefix with no digit after it is not hex, so "0x" then fails the decimal path at the 'x'.
bool IsHexLiteral(std::string_view unsigned_text) {
  return unsigned_text.size() > 2 && unsigned_text[0] == '0' &&
         (unsigned_text[1] == 'x' || unsigned_text[1] == 'X');
}

}  // namespace

bool IsScriptNumberLiteral(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (IsHexLiteral(text.substr(i))) {
    for (i += 2; i < text.size(); ++i)
      if (!IsLiteralHexDigit(text[i])) return false;
    return true;
  }
  // Digits on either side of the point suffice: "5." and ".5" pass, while "." and "-" fail.
  bool digits = false;
  while (i < text.size() && IsLiteralDigit(text[i])) ++i, digits = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsLiteralDigit(text[i])) ++i, digits = true;
  }
  if (!digits) return false;
  // An exponent needs a digit after its optional sign: "1e" and "1e+" fail, while "1e5" passes.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size() || !IsLiteralDigit(text[i])) return false;
    while (i < text.size() && IsLiteralDigit(text[i])) ++i;
  }
  return i == text.size();
}

std::optional<double> ScriptNumberValue(const CString& value) {
  CString trimmed = value;
  trimmed.Trim();
  std::string_view text = trimmed.view();
  if (!IsScriptNumberLiteral(text)) return std::nullopt;
  // The sign is removed and applied at the end because from_chars takes no leading '+' and the hex
  // parse is unsigned.
  const bool negative = text.front() == '-';
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  double number = 0;
  if (IsHexLiteral(text)) {
    // The compiler reads the digits as an unsigned 64-bit number, saturating.
    unsigned long long whole = 0;
    const std::string_view digits = text.substr(2);
    const auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), whole, 16);
    // Seventeen hex digits of F saturate to 2^64 - 1, which becomes 2^64 as a double.
    if (error == std::errc::result_out_of_range) whole = ~0ULL;
    number = static_cast<double>(whole);
  } else {
    // As strtod reads it in the C locale; a number too large for a double (infinite there) or too
    // small to be told from 0 is refused.
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc::result_out_of_range) return std::nullopt;
    if (error != std::errc() || at != text.data() + text.size()) return std::nullopt;
  }
  if (!std::isfinite(number)) return std::nullopt;
  // "-0" gives negative zero.
  return negative ? -number : number;
}

}  // namespace zentrix::menu
