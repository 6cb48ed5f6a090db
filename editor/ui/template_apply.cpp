#include "editor/ui/template_apply.h"

#include <string>

#include "editor/catalogue/catalogue_strings.h"
#include "editor/catalogue/template_links.h"
#include "editor/resources/editor_strings.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_item.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {

namespace {

constexpr char kTemplateNotApplied[] = "\nThe template was not applied: the menu is unchanged.";

}  // namespace

bool ApplyTemplateEntry(const TemplateEntry* entry, bool& withoutAsking, const CString& programFolder,
                        ITemplateApplyHost& host) {
  RegisterCatalogueStrings();
  RegisterEditorShellStrings();
  if (entry == nullptr) {
    // Only a user's apply is told that nothing is selected; at start-up the picker is empty because
    // the catalogue names no usable template, which its reading has told.
    if (withoutAsking)
      withoutAsking = false;
    else
      AfxMessageBox(kIdsNoTemplateSelected, MB_ICONINFORMATION);
    return false;
  }
  const TemplateEntry chosen = *entry;
  // The catalogue's check was made when it was read: a link made or changed since then that takes
  // a file of the template out of the Templates folder is refused before anything is read.
  const std::string leaves = TemplateLeavesText(programFolder, chosen);
  if (!leaves.empty()) {
    ui::ShowMessageBox(leaves + kTemplateNotApplied, MB_OK | MB_ICONERROR);
    withoutAsking = false;
    return false;
  }
  host.ShowPreviewPage();
  if (host.IsModified()) {
    const int answer = host.PromptSaveChanges();
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
      host.SaveDocument();
      // A save that did not happen (its dialog cancelled, the file not written) keeps the work.
      if (host.IsModified()) return false;
    }
  }
  // From here the apply got past the save question; whatever follows, the mark is spent.
  const bool startUp = withoutAsking;
  withoutAsking = false;
  const CString folder = TemplateFolderOfEntry(programFolder, chosen);

  // Whether the menu's items are carried over is settled before anything changes: a question closed
  // without an answer, or a template that cannot give the menu any items, leaves the document, its
  // name and its modified mark as they were.
  bool reuseItems = false;
  if (!startUp) {
    // The template's default items; null when its configuration cannot be loaded or has no items.
    const CString configPath = menu::TemplateConfigPath(folder, chosen.type);
    std::string unreadable;
    const std::unique_ptr<msxml::DOMDocument> config =
        configPath.IsEmpty() ? nullptr : menu::LoadConfigXml(configPath, &unreadable);
    const std::unique_ptr<CMenuItem> defaults = config ? menu::ReadDefaultItemTree(*config) : nullptr;
    const CMenuItem* current = host.MenuRoot();
    const int menuStyle = host.MenuStyle();
    if (config == nullptr && current != nullptr && current->next != nullptr) {
      // Without its configuration the template has neither settings nor items: it is not applied.
      ui::ShowMessageBox(menu::ConfigLoadFailureText(configPath, unreadable) + kTemplateNotApplied,
                         MB_OK | MB_ICONERROR);
      return false;
    }
    if (defaults == nullptr && current != nullptr && current->next != nullptr) {
      // The template's own items are unknown, whatever its style: taking them would leave the menu
      // empty. The menu keeps its items, as when the user keeps them.
      ui::ShowMessageBox(ui::FormatText("The template configuration \"%s\" has no menu items.\nThe menu "
                                        "keeps its items.",
                                        ui::PathExcerpt(configPath.view()).c_str()),
                         MB_OK | MB_ICONWARNING);
      reuseItems = true;
    } else if (menuStyle != chosen.style) {
      AfxMessageBox(kIdsStylesDiffer, MB_ICONINFORMATION);
    } else if (defaults != nullptr && current != nullptr && !defaults->IsSameTree(*current)) {
      // When the template's default items equal the menu's, nothing is lost by taking them.
      const int answer = AfxMessageBox(kIdsKeepMenuStructure, MB_YESNO | MB_ICONQUESTION);
      if (answer != IDYES && answer != IDNO) return false;  // closed: nothing changes
      reuseItems = answer == IDYES;
    }
  }
  host.DeletePreviewFile();
  host.SetTemplateIdentity(chosen.style, chosen.type, chosen.folder);
  // A template that cannot be loaded changes nothing (the load says why): the document keeps its
  // file and its mark. One that loads is a new document: "Untitled", modified when it carries the
  // menu's own items.
  if (!host.LoadTemplate(folder, reuseItems)) return false;
  host.ResetPathName();
  host.SetModified(reuseItems);
  return true;
}

}  // namespace zentrix::editor
