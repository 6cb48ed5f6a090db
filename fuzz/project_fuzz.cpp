// Project files (.vqz) read as the editor opens them: header check, then the menu data. What is
// read whole must be written again: the writer refuses only what the reader would refuse.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "menu/project/project_file.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    CMemFile file(data, static_cast<UINT>(size));
    CArchive archive(&file, CArchive::load);
    std::unique_ptr<CMenuData> menu = zentrix::menu::ReadProjectFile(archive);
    archive.Close();
    try {
      CMemFile written;
      CArchive store(&written, CArchive::store);
      zentrix::menu::WriteProjectFile(store, *menu);
      store.Close();
    } catch (CException* e) {
      e->Delete();
      std::abort();  // a menu that was read is refused by the writer
    }
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
