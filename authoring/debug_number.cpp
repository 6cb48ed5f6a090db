/*
 * Appends a text to chs.txt in the private temporary folder, rebuilding the path on each call; a
 * missing folder, failed open or failed write returns false.
 */
#include "authoring/debug_number.h"

#include <cstring>

#include "platform/mfc/file.h"
#include "platform/win32/temp.h"

namespace {
constexpr const char* kDebugNumberFileName = "chs.txt";
}

std::string DebugNumberFilePath() {
  const std::string folder = zentrix::win32::PrivateTempFolder();
  return folder.empty() ? std::string() : folder + kDebugNumberFileName;
}

bool WriteDebugNumber(const char* text) {
  const std::string path = DebugNumberFilePath();
  if (path.empty()) return false;
  CFile file;
  // modeNoTruncate keeps earlier texts, so each call adds to the end; a null or empty text still
  // creates the file and returns true.
  if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite)) return false;
  try {
    file.SeekToEnd();
    if (text && *text) file.Write(text, static_cast<UINT>(std::strlen(text)));
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    file.Abort();
    return false;
  }
  return true;
}
