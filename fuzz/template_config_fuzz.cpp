// A template's configuration (Config_V.xml, Config_H.xml) loaded and read into the menu data and
// the builder's settings, as applying a template does.
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "menu/config/builder_settings.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "platform/mfc/exceptions.h"
#include "platform/ui/message_box.h"

using namespace zentrix::menu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool boxes = (zentrix::fuzz::AnswerMessageBoxes(IDOK), true);
  (void)boxes;
  const std::string path = zentrix::fuzz::InputFile(data, size, "Config_V.xml");
  try {
    std::unique_ptr<zentrix::msxml::DOMDocument> document = LoadConfigXml(CString(path));
    if (!document) return 0;
    CMenuData menu;
    CMenuBuilderSettings settings;
    ReadTemplateSettings(*document, menu, settings);
    ReadTemplateItems(*document, menu);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
