#pragma once
// The system font list the tests hand to libravlin.so through the work context. The library keeps
// the first list a build hands it for as long as it is loaded, and looks families up in that one:
// every test of a process hands this same list and adds to it the families it needs.
#include "swf/fonts/system_font_list.h"

namespace swf_test {

inline CSystemFontList& CallerFontList() {
  static CSystemFontList list{CSystemFontList::EmptyTag{}};
  return list;
}

}  // namespace swf_test
