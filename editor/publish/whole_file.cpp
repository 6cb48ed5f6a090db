/*
 * Writes the bytes to the path through CReplacingFile, in pieces of at most 1 GiB, and commits
 * only after every piece is written; a thrown CException becomes false, with its message in
 * problem.
 */
#include "editor/publish/whole_file.h"

#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

namespace zentrix::editor {

bool WriteWholeFile(const CString& path, std::string_view bytes, CString& problem) {
  try {
    CReplacingFile file(path);
    // CFile writes at most 4 GiB at a time.
    constexpr std::size_t kPiece = std::size_t(1) << 30;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
      const std::size_t count = std::min(kPiece, bytes.size() - at);
      file.Write(bytes.data() + at, static_cast<UINT>(count));
    }
    file.Commit();
  } catch (CException* error) {
    // When the exception gives no message, the failure is named by the path.
    if (!error->GetErrorMessage(problem)) problem = CString(("Cannot write " + path.str()).c_str());
    error->Delete();
    return false;
  }
  return true;
}

}  // namespace zentrix::editor
