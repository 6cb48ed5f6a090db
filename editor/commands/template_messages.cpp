/*
 * Builds the texts shown when a project's template cannot be used, on opening and on Export or
 * Publish. Both name the template and its folder through the excerpt helpers and share one clause
 * for a missing folder.
 */
#include "editor/commands/template_messages.h"

#include "platform/ui/excerpt.h"

namespace zentrix::editor {

namespace {

// "its folder <folder> is missing", or what stands for it when the name names no folder.
std::string MissingFolderClause(const CString& folder) {
  // An empty folder means the template name led to no folder below the templates, so no path can
  // be named.
  if (folder.IsEmpty()) return "its name names no folder of the program's templates";
  return "its folder " + ui::PathExcerpt(folder.view()) + " is missing";
}

}  // namespace

std::string MissingTemplateText(const CString& templateName, const CString& folder) {
  return "The template \"" + ui::ValueExcerpt(templateName.view()) +
         "\" of this project is not installed: " + MissingFolderClause(folder) +
         ".\n\nThe project's items and settings are open and can be saved, but the menu cannot be "
         "previewed, exported or published until that template is installed or another one is applied.";
}

std::string TemplateUnavailableText(const char* action, const CString& templateName, const CString& folder,
                                    bool folderPresent) {
  std::string text = std::string("The menu cannot be ") + action + ": ";
  // A present folder means its files were there but unreadable, so its path is named as it is;
  // otherwise the missing-folder clause says why.
  if (folderPresent)
    text += "the files of its template \"" + ui::ValueExcerpt(templateName.view()) + "\" in " +
            ui::PathExcerpt(folder.view()) + " could not be read.";
  else
    text += "its template \"" + ui::ValueExcerpt(templateName.view()) + "\" is not installed (" +
            MissingFolderClause(folder) + ").";
  return text + "\n\nInstall the template, or apply another one in the template picker.";
}

}  // namespace zentrix::editor
