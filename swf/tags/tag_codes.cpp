/*
 * Maps a tag code to its class's name text, with one switch case per class row of the tag list.
 */
#include "swf/tags/tag_codes.h"

const char* TagNameOfCode(uint32_t code) {
  switch (code) {
#define ZX_SWF_TAG_NAME(code, Name, ...) \
  case code:                             \
    return #Name;
    ZX_SWF_TAG_CLASSES(ZX_SWF_TAG_NAME)
#undef ZX_SWF_TAG_NAME
    default:
      return "Unknown";
  }
}
