// Project files (.vqz) read as the editor opens them: header check, then the menu data.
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
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
