#pragma once
// The HTML page of a published menu: an object element and an embed element that show the SWF
// movie, which lies next to the page under the same name with the extension "swf", and the
// scripts of the web player in the folder beside it (player_folder.h), which takes the elements
// over in browsers that have no plug-in.
#include <string_view>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

namespace zentrix::editor {

// What the page is made from, read when it is built.
struct HtmlPageSource {
  CString swfPath;     // the published movie; its file name and title go into the page
  int stageWidth = 0;  // the template movie's stage, pixels
  int stageHeight = 0;
  DWORD backgroundColor = 0xFFFFFF;  // the template movie's colour, red in the lowest byte
  CString transparent;               // the general property `transparent`: "true" (any case) or not
};

// The page: 19 lines joined by "\r\n" (none after the last). Texts from the movie's path are
// escaped for HTML, and in the two movie addresses '%', '#', '?' and control characters are
// percent-encoded, so any file name gives a well-formed page that finds its movie.
CString BuildHtmlPage(const HtmlPageSource& source);

// & < > " ' as character references.
CString EscapeHtml(std::string_view text);
// A file name as a relative URL: '%', '#', '?', '\' and control characters as %XX; the rest unchanged.
CString FileNameAsUrl(std::string_view fileName);

}  // namespace zentrix::editor
