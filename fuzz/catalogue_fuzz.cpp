// The template catalogue (Templates.xml) read as the template picker reads it.
#include "editor/catalogue/template_catalogue.h"
#include "fuzz/fuzz_support.h"
#include "platform/mfc/exceptions.h"
#include "platform/ui/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool boxes = (zentrix::fuzz::AnswerMessageBoxes(IDOK), true);
  (void)boxes;
  const std::string path = zentrix::fuzz::InputFile(data, size, "Templates.xml");
  try {
    zentrix::editor::CTemplateCatalogue catalogue;
    zentrix::editor::LoadTemplateCatalogue(CString(path), catalogue);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
