#pragma once
// The value texts of the property panel: the range check with its messages, the standard forms of
// numbers and colours, the picture-path check, and the text splitting of the dependency rules.
#include <functional>
#include <optional>
#include <vector>

#include "platform/mfc/cstring.h"

class CPropertyInf;

namespace zentrix::editor {

// The comparison tolerance of the number checks: the smallest e with 1 + e != 1.
inline constexpr double kPropertyEpsilon = 2.220446049250313e-16;

// Cuts a text at every separator character: an empty text gives one empty piece, two separators in
// a row an empty piece, a leading separator an empty first piece; a trailing one adds no piece.
void SplitText(const CString& text, const char* separators, std::vector<CString>& pieces);

// A decimal digit text written in upper-case hexadecimal by long division; "0" (and a text without
// digits) gives "0". Characters other than digits are ignored.
CString DecimalToHex(const CString& decimal);
// The standard colour text of a decimal red-green-blue number: "0x" and at least six hexadecimal
// digits, red first ("0xFFFFFF" for white).
CString ColourText(const CString& decimal);
// The red-green-blue number (red in the high byte) that a colour value names: hexadecimal with an
// optional "0x".
unsigned ColourValue(const CString& value);

// The range check of a typed text against the descriptor's range: integers (bounds allowed) and
// numbers (bounds rejected); other range types pass. A failure shows string 150 or 151 with the
// bounds and answers false.
bool ValidatePropertyText(const CPropertyInf& descriptor, const CString& text);

// The standard form of a typed text (editors 0 and 1): blanks removed; integers as "%d"; numbers cut
// to one decimal, "0" near zero, whole numbers without decimals. nullopt when the result equals
// the stored value (nothing to do).
std::optional<CString> NormalisePropertyText(const CPropertyInf& descriptor, const CString& text);

// The picture check of a typed path. The path (blanks removed) is taken as it is, below the program
// folder when it begins with ".\" (or "./"), or below the program folder's parent when it begins
// with "..\" (or "../"). An empty path passes (no picture). ".", "..", a path beginning with "\"
// (a drive-relative or network form), a path that names no file and a file that is no loadable
// picture fail with string 44. Separators of the resolved path are '/': after "./" and "../" the
// path is this system's ('\' is a character of a name); after ".\" and "..\" and in another
// relative path a '\' separates folders, and string 44 then says so.
struct PictureCheck {
  enum Outcome { kUnchanged, kAccepted, kFailed } outcome = kUnchanged;
  CString path;  // the resolved path when accepted
};
using PictureLoader = std::function<bool(const CString& path)>;
PictureCheck CheckPicturePath(const CString& typed, const CString& stored, const CString& programFolder,
                              const PictureLoader& canLoad);
// Whether a file is a picture the image layer reads: a still JPEG or PNG by its header and its data
// running whole to its end (its pixels are decoded by the builds), any other file by decoding it.
bool CanLoadPicture(const CString& path);

}  // namespace zentrix::editor
