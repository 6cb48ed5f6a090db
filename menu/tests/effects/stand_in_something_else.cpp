// The one export of a stand-in plug-in without CreateEffect and Uninitialize: a library that is
// no effect plug-in at all.
#include "menu/tests/effects/stand_in_export.h"

STAND_IN_EXPORT int SomethingElse() {
  return 0;
}
