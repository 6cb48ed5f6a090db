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
// file or page that was not written (and that the movie was not built, when it was refused); " (from
// big.vqz)" after it for a job of a document no longer open. Read after the job's end message.
CString BuildResultText(const CSWFExportContext& job, const CString& fromDocument = CString());

// The first line of the box for a job that ended without its file written (its failure follows):
// "The movie was not built, and nothing was written to <file>." when the menu's movie was refused
// (the failure names what to change; "The movie was not built." for a preview); "The menu could not
// be published to <page>: none of its files was written." when a file that goes with the movie
// failed; else "The movie could not be written to <file>.".
CString BuildFailureHead(const CSWFExportContext& job);

}  // namespace zentrix::editor
