#pragma once
// The one reading of a number that the menu script takes unquoted (fadeSpeed, alpha, the item sizes,
// the font size, the offsets and spacings): the script generator passes a value unquoted only when
// it is a number literal, and the value checks of template configurations and project files accept
// only the number that literal gives, so a value never passes the check as one number and reaches
// the menu's classes as another (a hexadecimal 0x7fffffff read as its leading 0, 1e400 as
// infinity, "12abc" as a string).
#include <optional>
#include <string_view>

#include "platform/mfc/cstring.h"

namespace zentrix::menu {

// Whether the text (as it stands) is one number literal of the script's language: an optional
// sign, then either "0x" and hexadecimal digits, or decimal digits with an optional fraction and
// an optional exponent that has digits.
bool IsScriptNumberLiteral(std::string_view text);

// The number the script gets for a value passed unquoted: the value without surrounding white space
// (as UnquotedScriptValue passes it) read as the script's compiler reads that literal (decimal, or
// hexadecimal to an unsigned 64-bit value; a sign in front negates it). Nothing when the value is
// no number literal (then the script gets it as a string) or when its number is not finite.
std::optional<double> ScriptNumberValue(const CString& value);

}  // namespace zentrix::menu
