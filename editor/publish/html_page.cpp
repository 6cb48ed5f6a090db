/*
 * Writes a standalone HTML page that embeds a movie file by its file name. The title and name come
 * from the path, escaped for HTML. The movie address escapes a few characters for a URL and is
 * then escaped for HTML. The stage size and background colour go into both the object and embed
 * elements.
 */
#include "editor/publish/html_page.h"

#include <string>

#include "editor/publish/player_folder.h"
#include "platform/ui/message_box.h"
#include "platform/win32/path.h"

namespace zentrix::editor {
namespace {

// The player vendor's addresses: the control's download and the plug-in's page.
constexpr char kPlayerCodebase[] =
    "https://fpdownload.adobe.com/pub/shockwave/cabs/flash/swflash.cab#version=7,0,0,0";
constexpr char kPluginsPage[] = "https://www.adobe.com/go/getflashplayer";

// Six upper-case hexadecimal digits of a red-green-blue number.
std::string Hex6(DWORD rgb) {
  // Only the low 24 bits are written, e.g. 0x1FF8000 gives "FF8000".
  return zentrix::ui::FormatText("%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
}

// The movie's colour (red in the lowest byte) as 0xRRGGBB.
DWORD ToRgb(DWORD colour) {
  // The lowest and third bytes swap: 0x00332211 becomes 0x112233.
  return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

}  // namespace

// A single pass, so an escape is never escaped again. All other bytes, non-ASCII ones included,
// are copied unchanged.
CString EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += ch;
    }
  }
  return CString(std::move(escaped));
}

CString FileNameAsUrl(std::string_view fileName) {
  std::string url;
  url.reserve(fileName.size());
  for (char ch : fileName) {
    const auto byte = static_cast<unsigned char>(ch);
    // A browser reads a '\\' in an address as a '/': it is escaped as the character of a name it is.
    if (ch == '%' || ch == '#' || ch == '?' || ch == '\\' || byte < 0x20 || byte == 0x7F) {
      url += zentrix::ui::FormatText("%%%02X", static_cast<unsigned>(byte));
    } else {
      url += ch;
    }
  }
  return CString(std::move(url));
}

CString BuildHtmlPage(const HtmlPageSource& source) {
  const std::string title = EscapeHtml(zentrix::win32::NativeFileTitle(source.swfPath.view())).str();
  const std::string_view fileName = zentrix::win32::NativeFileName(source.swfPath.view());
  const std::string name = EscapeHtml(fileName).str();
  // The URL escaping comes first, so an '&' in the name still becomes "&amp;" inside the
  // attributes.
  const std::string movie = EscapeHtml(FileNameAsUrl(fileName).view()).str();
  const std::string width = std::to_string(source.stageWidth);
  const std::string height = std::to_string(source.stageHeight);
  const std::string colour = Hex6(ToRgb(source.backgroundColor));
  // The mode is "transparent" only when the setting equals "true" ignoring case; otherwise the
  // attribute value is empty.
  const std::string wmode = source.transparent.CompareNoCase("true") == 0 ? "transparent" : "";

  // The object's id takes the escaped file name, while the embed's name takes the escaped title.
  const std::string lines[] = {
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">",
      "<head>",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />",
      "<title>" + title + "</title>",
      // The web player beside the page (player_folder.h) replaces the object/embed element below.
      "<script src=\"" + std::string(kPagePlayerFolder) + "/page.js\"></script>",
      "<script src=\"" + std::string(kPagePlayerFolder) + "/ruffle.js\"></script>",
      "</head>",
      "<body bgcolor=\"#" + Hex6(0xFFFFFF) + "\">",
      "\t<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\" codebase=\"" +
          std::string(kPlayerCodebase) + "\" width=\"" + width + "\" height=\"" + height + "\" id=\"" + name +
          "\" align=\"middle\">",
      "\t<param name=\"allowScriptAccess\" value=\"sameDomain\" />",
      "\t<param name=\"allowFullScreen\" value=\"false\" />",
      "\t<param name=\"movie\" value=\"" + movie + "\" />",
      "\t<param name=\"quality\" value=\"high\" />",
      "\t<param name=\"wmode\" value=\"" + wmode + "\">",
      "\t<param name=\"bgcolor\" value=\"#" + colour + "\" />",
      "\t<embed src=\"" + movie + "\" quality=\"high\" bgcolor=\"#" + colour + "\" width=\"" + width +
          "\" height=\"" + height + "\" name=\"" + title +
          "\" align=\"middle\" allowScriptAccess=\"sameDomain\" allowFullScreen=\"false\" "
          "type=\"application/x-shockwave-flash\" pluginspage=\"" +
          std::string(kPluginsPage) + "\"  />",
      "\t</object>",
      "</body>",
      "</html>",
  };
  std::string page;
  for (const std::string& line : lines) {
    // Lines are joined with CRLF between them; none follows the last.
    if (!page.empty()) page += "\r\n";
    page += line;
  }
  return CString(std::move(page));
}

}  // namespace zentrix::editor
