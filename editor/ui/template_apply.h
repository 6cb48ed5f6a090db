#pragma once
// Applying the picker's current template to the open menu, without widgets: the save question,
// the template identity handed to the main frame, and whether the menu's items are carried over.
#include "editor/catalogue/template_catalogue.h"
#include "platform/mfc/cstring.h"

class CMenuItem;

namespace zentrix::editor {

// What the apply needs of the main frame and its document.
class ITemplateApplyHost {
 public:
  virtual ~ITemplateApplyHost() = default;
  virtual bool IsModified() const = 0;
  virtual void SetModified(bool modified) = 0;
  // Save question (string 6): IDYES, IDNO or IDCANCEL.
  virtual int PromptSaveChanges() = 0;
  // The framework's save of the document (its outcome does not matter here).
  virtual void SaveDocument() = 0;
  virtual void DeletePreviewFile() = 0;
  // The document's path becomes "Untitled".
  virtual void ResetPathName() = 0;
  // The style of the open menu, as the frame holds it.
  virtual int MenuStyle() const = 0;
  virtual void SetTemplateIdentity(int style, int orientation, const CString& templateName) = 0;
  virtual bool LoadTemplate(const CString& folder, bool reuseCurrentItems) = 0;
  // The open menu's placeholder root item (its chain holds the items); null when there is none.
  virtual const CMenuItem* MenuRoot() const = 0;
  // The centre sheet shows its preview page.
  virtual void ShowPreviewPage() = 0;
};

// Applies `entry` (null: no current entry, string 43; at start-up nothing is told and the mark is
// cleared). `withoutAsking` is the start-up mark: the
// template loads with its own items and no question; it is cleared by an apply that got past the
// save question. Returns whether a template was loaded. Nothing of the document changes (its items,
// its file name, its modified mark) unless the template loads: not when the save question is
// cancelled or a Yes does not save, not when the keep-items question is closed without an answer,
// not when the template's configuration cannot be loaded (told once, with the file and the reason)
// nor when the template fails to load. A loaded template makes the document "Untitled", modified
// when it carries the menu's items. A configuration without items never replaces the menu's items,
// whatever the template's style: the menu keeps them, and the user is told.
bool ApplyTemplateEntry(const TemplateEntry* entry, bool& withoutAsking, const CString& programFolder,
                        ITemplateApplyHost& host);

}  // namespace zentrix::editor
