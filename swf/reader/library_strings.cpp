/*
 * Adds the library's one string-table entry, once per process, with call_once guarding against
 * concurrent first callers.
 */
#include "swf/reader/library_strings.h"

#include <mutex>

#include "platform/ui/string_table.h"

void RegisterLibraryStrings() {
  static std::once_flag once;
  std::call_once(once, [] {
    zentrix::ui::RegisterStrings(
        {{kIdsUnsupportedTags,
          "The SWF File may contain some unsupported features, they will be lost after "
          "importing. Do you want to continue?"}});
  });
}
