#pragma once
// The messages about a menu whose template cannot be used: a project whose template folder is not
// there, and Export or Publish refused because the menu has no movie. They name the template as the
// project holds it and its folder, never the template's component files.
#include <string>

#include "platform/mfc/cstring.h"

namespace zentrix::editor {

// Opening a project: its template (`templateName`, as the project holds it) has no folder. `folder`
// is where it was looked for ("" when the name names no folder below the program's templates).
std::string MissingTemplateText(const CString& templateName, const CString& folder);

// Export or Publish refused (`action`: "exported", "published"): the template's folder is missing
// (`folderPresent` false), or it is there but its files could not be read.
std::string TemplateUnavailableText(const char* action, const CString& templateName, const CString& folder,
                                    bool folderPresent);

}  // namespace zentrix::editor
