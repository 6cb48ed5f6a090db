#pragma once
// The status bar's texts for the builds the user waits for: an export or publish under way (what,
// which file, and how far it has come), and how it ended. Previews have none.
#include "platform/mfc/cstring.h"

class CSWFExportContext;

namespace zentrix::editor {

// "Exporting menu.swf: waiting for the build before it...", "...: building the movie (40%)...",
// "...: writing the file..."; a publish names its page ("Publishing menu.html: ..."). A job of a
// document no longer open names it: "Exporting menu.swf from big.vqz: ...".
CString BuildProgressText(const CSWFExportContext& job, const CString& fromDocument = CString());
// "Exported to <file>", "Published <page>", or "Export failed: ..." / "Publish failed: ..." with the
// file or page that was not written; " (from big.vqz)" after it for a job of a document no longer
// open. Read after the job's end message.
CString BuildResultText(const CSWFExportContext& job, const CString& fromDocument = CString());

}  // namespace zentrix::editor
