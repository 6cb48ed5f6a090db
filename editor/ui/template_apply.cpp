#include "editor/ui/template_apply.h"

#include <string>

#include "editor/catalogue/catalogue_strings.h"
#include "editor/resources/editor_strings.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_item.h"
#include "platform/ui/message_box.h"
#include "platform/win32/path.h"

namespace zentrix::editor {

bool ApplyTemplateEntry(const TemplateEntry* entry, bool& withoutAsking, const CString& programFolder,
                        ITemplateApplyHost& host) {
  RegisterCatalogueStrings();
  RegisterEditorShellStrings();
  if (entry == nullptr) {
    AfxMessageBox(kIdsNoTemplateSelected, MB_ICONINFORMATION);
    return false;
  }
  const TemplateEntry chosen = *entry;
  host.ShowPreviewPage();
  if (host.IsModified()) {
    const int answer = host.PromptSaveChanges();
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) host.SaveDocument();
    host.SetModified(false);
  }
  host.DeletePreviewFile();
  host.ResetPathName();
  const int menuStyle = host.MenuStyle();
  host.SetTemplateIdentity(chosen.style, chosen.type, chosen.folder);
  const CString folder = win32::ToNativePath(TemplateFolderOfEntry(programFolder, chosen).str()).c_str();

  bool loaded = false;
  if (withoutAsking) {
    loaded = host.LoadTemplate(folder, false);
    withoutAsking = false;
    return loaded;
  }
  // The template's default items; null when its configuration cannot be loaded (the load below
  // tells why, once, naming the file) or has no items.
  const CString configPath = menu::TemplateConfigPath(folder, chosen.type);
  std::string unreadable;  // told by the load below
  const std::unique_ptr<msxml::DOMDocument> config =
      configPath.IsEmpty() ? nullptr : menu::LoadConfigXml(configPath, &unreadable);
  const std::unique_ptr<CMenuItem> defaults = config ? menu::ReadDefaultItemTree(*config) : nullptr;
  const CMenuItem* current = host.MenuRoot();
  if (defaults == nullptr && current != nullptr && current->next != nullptr) {
    // The template's own items are unknown, whatever its style: taking them would leave the menu
    // empty. The menu keeps its items, as when the user keeps them.
    if (config)
      ui::ShowMessageBox(ui::FormatText("The template configuration \"%s\" has no menu items.\nThe menu "
                                        "keeps its items.",
                                        configPath.GetString()),
                         MB_OK | MB_ICONWARNING);
    host.SetModified(true);
    loaded = host.LoadTemplate(folder, true);
  } else if (menuStyle != chosen.style) {
    AfxMessageBox(kIdsStylesDiffer, MB_ICONINFORMATION);
    loaded = host.LoadTemplate(folder, false);
  } else if (defaults == nullptr || current == nullptr || defaults->IsSameTree(*current)) {
    // When the template's default items equal the menu's, nothing is lost by taking them.
    loaded = host.LoadTemplate(folder, false);
  } else if (AfxMessageBox(kIdsKeepMenuStructure, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    host.SetModified(true);
    loaded = host.LoadTemplate(folder, true);
  } else {
    loaded = host.LoadTemplate(folder, false);
  }
  withoutAsking = false;
  return loaded;
}

}  // namespace zentrix::editor
