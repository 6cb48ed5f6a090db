#pragma once
// Names for new scenes, symbols, folders and layers that clash with none already there.
#include <string>

#include "platform/mfc/cstring.h"

namespace authoring_names {

// The format filled in with the number ("Layer %d" and 3 make "Layer 3").
inline CString NumberedName(const char* format, int n) {
  CString text;
  text.Format(format, n);
  return text;
}

// The name, or the name with "_1", "_2" ... appended, whichever is free first; taken(name)
// answers whether a name is in use.
template <class Taken>
CString FreeName(const CString& base, Taken taken) {
  if (!taken(base)) return base;
  for (int i = 1;; ++i) {
    CString candidate = base + NumberedName("_%d", i);
    if (!taken(candidate)) return candidate;
  }
}

// A name as the library compares names: ASCII letters in either case alike, up to the first NUL.
inline std::string NameKey(const CString& text) {
  std::string key(text.GetString());
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace authoring_names
