// The template catalogue (Templates.xml) read as the template picker reads it.
#include <set>
#include <string>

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
    // The thumbnails of each category, and the one message for those that cannot be used (here,
    // under a program folder that is not there, every template).
    std::set<std::string> told;
    for (const zentrix::editor::CatalogueNode* top : catalogue.TopLevel())
      zentrix::editor::InstalledTemplateEntries(
          zentrix::editor::CollectTemplateEntries(top, zentrix::editor::kShowAll), "/nonexistent/program",
          told);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
