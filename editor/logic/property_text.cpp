#include "editor/logic/property_text.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "editor/logic/logic_strings.h"
#include "editor/logic/message_boxes.h"
#include "menu/drawing/picture_frames.h"
#include "menu/properties/property_inf.h"
#include "menu/properties/property_table.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/picture_file.h"
#include "platform/gdiplus/picture_header.h"
#include "platform/gdiplus/stream.h"
#include "platform/mfc/number_parse.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_table.h"
#include "platform/win32/path.h"

namespace zentrix::editor {
namespace {

CString Trimmed(const CString& text) {
  CString copy = text;
  copy.Trim();
  return copy;
}

// Digits with an optional leading '-', and at most `points` decimal points; not empty.
bool IsPlainNumber(const CString& text, int points) {
  if (text.IsEmpty()) return false;
  int seen = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char ch = text.GetAt(i);
    if (ch >= '0' && ch <= '9') continue;
    if (ch == '-' && i == 0) continue;
    if (ch == '.' && ++seen <= points) continue;
    return false;
  }
  return true;
}

void RangeBounds(const CString& range, CString& low, CString& high) {
  const int comma = range.Find(',');
  low = comma < 0 ? range : range.Left(comma);
  high = comma < 0 ? CString() : range.Mid(comma + 1);
}

bool IsSeparator(char ch) {
  return ch == '\\' || ch == '/';
}

// Whether anything is there: a pipe, a device or a folder is there but is no picture, and is told as
// one, with its name (it was said not to exist).
bool FileExists(const CString& path) {
  struct stat info {};
  return ::stat(path.GetString(), &info) == 0;
}

}  // namespace

void SplitText(const CString& text, const char* separators, std::vector<CString>& pieces) {
  if (text.IsEmpty()) {
    pieces.emplace_back();
    return;
  }
  int start = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (std::strchr(separators, text.GetAt(i)) == nullptr || text.GetAt(i) == '\0') continue;
    pieces.push_back(text.Mid(start, i - start));
    start = i + 1;
  }
  if (start < text.GetLength()) pieces.push_back(text.Mid(start));
}

CString DecimalToHex(const CString& decimal) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string number;
  for (int i = 0; i < decimal.GetLength(); ++i) {
    const char ch = decimal.GetAt(i);
    if (ch >= '0' && ch <= '9' && !(number.empty() && ch == '0')) number += ch;
  }
  if (number.empty()) return "0";
  std::string hex;
  while (!number.empty()) {
    std::string quotient;
    int remainder = 0;
    for (char digit : number) {
      remainder = remainder * 10 + (digit - '0');
      const int q = remainder / 16;
      remainder %= 16;
      if (!quotient.empty() || q != 0) quotient += static_cast<char>('0' + q);
    }
    hex.insert(hex.begin(), kDigits[remainder]);
    number = quotient;
  }
  return hex.c_str();
}

CString ColourText(const CString& decimal) {
  CString hex = DecimalToHex(decimal);
  while (hex.GetLength() < 6) hex.Insert(0, '0');
  return CString("0x") + hex;
}

unsigned ColourValue(const CString& value) {
  return zentrix::mfc::ParseULong(value.GetString(), nullptr, 16);
}

bool ValidatePropertyText(const CPropertyInf& descriptor, const CString& text) {
  CString low;
  CString high;
  RangeBounds(descriptor.range, low, high);
  const CString typed = Trimmed(text);
  if (descriptor.rangeType == zentrix::menu::kRangeInteger) {
    const int min = zentrix::mfc::ParseInt(low.GetString());
    const int max = zentrix::mfc::ParseInt(high.GetString());
    const int value = zentrix::mfc::ParseInt(typed.GetString());
    if (IsPlainNumber(typed, 0) && value >= min && value <= max) return true;
    MessageBoxFmt(MB_OK | MB_ICONINFORMATION, kIdsIntegerRange, min, max);
    return false;
  }
  if (descriptor.rangeType == zentrix::menu::kRangeNumber) {
    const double min = zentrix::mfc::ParseDouble(low.GetString());
    const double max = zentrix::mfc::ParseDouble(high.GetString());
    const double value = zentrix::mfc::ParseDouble(typed.GetString());
    if (IsPlainNumber(typed, 1) && value - min >= kPropertyEpsilon && max - value >= kPropertyEpsilon)
      return true;
    MessageBoxFmt(MB_OK | MB_ICONINFORMATION, kIdsNumberRange, min, max);
    return false;
  }
  return true;
}

std::optional<CString> NormalisePropertyText(const CPropertyInf& descriptor, const CString& text) {
  CString t = Trimmed(text);
  if (t == descriptor.value) return std::nullopt;
  if (descriptor.rangeType == zentrix::menu::kRangeNumber) {
    const int point = t.Find('.');
    if (point >= 0) {
      for (int i = point + 1; i < t.GetLength(); ++i) {
        if (t.GetAt(i) >= '0' && t.GetAt(i) <= '9') {
          t = t.Left(i + 1);
          break;
        }
      }
    }
    if (t == descriptor.value) return std::nullopt;
  }
  if (descriptor.rangeType == zentrix::menu::kRangeInteger) {
    t.Format("%d", zentrix::mfc::ParseInt(t.GetString()));
  } else if (descriptor.rangeType == zentrix::menu::kRangeNumber) {
    const double v = zentrix::mfc::ParseDouble(t.GetString());
    const double whole = std::trunc(v);
    if (std::fabs(v) < kPropertyEpsilon)
      t = "0";
    else if (std::fabs(v - whole) < kPropertyEpsilon)
      t.Format("%.0f", whole);
    else
      t.Format("%.1f", v);
  }
  if (t == descriptor.value) return std::nullopt;
  return t;
}

PictureCheck CheckPicturePath(const CString& typed, const CString& stored, const CString& programFolder,
                              const PictureLoader& canLoad) {
  PictureCheck check;
  const CString entered = Trimmed(typed);
  if (entered.CompareNoCase(stored.GetString()) == 0) return check;
  const auto at = [&entered](int i) { return entered.GetAt(i); };
  // What follows ".\\" or "..\\" and a path not starting with '/' or '.' are Windows forms (the
  // stored form of a relative path), whose '\\' become '/'. What follows "./" or "../", an absolute
  // path and the program folder are this system's and are kept as they are: there a '\\' is a
  // character of a name, and the path made is absolute, which is stored as it is.
  const auto form = [](const CString& text, char prefixSeparator) {
    return prefixSeparator == '/' ? text : CString(win32::ToNativePath(text.view()));
  };
  CString p(win32::StoredPathToNative(entered.view()));
  // The '\\' typed after the prefix that were taken for separators.
  bool separatorsRead = at(0) != '/' && entered.Find('\\') >= 0;
  // The prefix ends with its separator at `sep`: "./" and "../" may be followed by more '/' (".//a" is
  // "./a"), which are one separator; ".\\" and "..\\" may not.
  const auto prefixEnds = [&at](int sep) {
    return at(sep) == '/' || (IsSeparator(at(sep)) && !IsSeparator(at(sep + 1)));
  };
  // What follows the prefix, from its separator on (extra '/' dropped).
  const auto rest = [&entered, &at](int sep) {
    while (at(sep) == '/' && at(sep + 1) == '/') ++sep;
    return entered.Mid(sep);
  };
  if (at(0) == '.' && prefixEnds(1)) {
    p = programFolder + form(rest(1), at(1));
    separatorsRead = at(1) == '\\' && entered.Mid(2).Find('\\') >= 0;
  } else if (at(0) == '.' && at(1) == '.' && prefixEnds(2)) {
    const int cut = programFolder.ReverseFind('/');
    p = (cut >= 0 ? programFolder.Left(cut) : CString()) + form(rest(2), at(2));
    separatorsRead = at(2) == '\\' && entered.Mid(3).Find('\\') >= 0;
  }
  const bool refused = entered == "." || entered == ".." || at(0) == '\\';
  if (refused || (!p.IsEmpty() && !FileExists(p))) {
    std::string text =
        ui::FormatText(ui::LoadString(kIdsPictureMissing).c_str(), ui::PathExcerpt(p.view()).c_str());
    // The file looked for is not what was typed: say how it was read.
    if (!refused && separatorsRead)
      text +=
          "\nIn a picture path that does not start with \"/\", \"./\" or \"../\", a \"\\\" separates "
          "folders.";
    ui::ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    check.outcome = PictureCheck::kFailed;
    return check;
  }
  if (!p.IsEmpty() && (!canLoad || !canLoad(p))) {
    // The file is there but is no picture the image layer can read. The file is named, as the
    // thumbnails name a picture they cannot show, and why it gives none is said, as for the
    // template's background picture (a pipe, a device, a folder, a file too large to read).
    std::string text = ui::LoadString(kIdsNotAPicture) + "\n" + ui::PathExcerpt(p.view());
    if (const std::string reason = PictureFailureReason(p); !reason.empty()) text += "\n\n" + reason;
    ui::ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    check.outcome = PictureCheck::kFailed;
    return check;
  }
  if (p.CompareNoCase(stored.GetString()) == 0) return check;
  check.outcome = PictureCheck::kAccepted;
  check.path = p;
  return check;
}

bool CanLoadPicture(const CString& path) {
  std::vector<std::uint8_t> bytes;
  if (Gdiplus::ReadPictureFile(path.str(), &bytes) != Gdiplus::Ok) return false;
  // A still JPEG or PNG is taken by its header and by its data running whole to its end, as the
  // builder lays out a background: decoding a large one here would hold the window for seconds.
  // Should its pixels then not decode, the build that finds it tells the user, naming the file.
  if (Gdiplus::ReadWholePictureHeader(bytes.data(), bytes.size(), nullptr)) return true;
  Gdiplus::MemoryStream stream(std::move(bytes));
  Gdiplus::Bitmap picture(&stream);
  return picture.GetLastStatus() == Gdiplus::Ok && picture.GetWidth() > 0 && picture.GetHeight() > 0;
}

}  // namespace zentrix::editor
