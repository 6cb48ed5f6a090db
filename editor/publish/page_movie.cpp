#include "editor/publish/page_movie.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "editor/publish/html_page.h"
#include "platform/flashplayer/device_fonts.h"
#include "platform/flashplayer/font_licence.h"
#include "platform/flashplayer/page_scripts.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

bool ReadAll(const fs::path& path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A text of a font's name table, or a font file's name, as part of one comment line: whatever
// ends a line in a script (line feed, carriage return, U+2028, U+2029) and every other control
// character becomes a blank, so the text cannot end the comment and be read as code.
std::string OneCommentLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+2028 and U+2029 in UTF-8: E2 80 A8 and E2 80 A9.
    if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
         static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      line += ' ';
      i += 2;
    } else if (byte < 0x20 || byte == 0x7F) {
      line += ' ';
    } else {
      line += text[i];
    }
  }
  return line;
}

// zlib's fastest level: the font movie is made while the user waits for the page, and the best
// level took twelve times as long for 5 per cent less (3.3 MB of faces: 1.1 s, 0.09 s).
constexpr int kFontMovieLevel = 1;

// The font movie compressed as a "CWS" movie: its header, then its body as one zlib stream.
Bytes Compressed(const Bytes& movie) {
  const auto body = flashplayer::DeflateBytes(Bytes(movie.begin() + 8, movie.end()), kFontMovieLevel);
  if (!body) return movie;
  Bytes out(movie.begin(), movie.begin() + 8);
  out[0] = 'C';
  out.insert(out.end(), body->begin(), body->end());
  return out;
}

}  // namespace

CString PageMovieScriptPath(const CString& swfPath) {
  return CString((swfPath.str() + ".js").c_str());
}

std::string PageMovieScript(const CString& swfPath, const Bytes& movie,
                            const std::vector<flashplayer::WantedFace>& wanted) {
  std::string notices;
  std::vector<flashplayer::DeviceFace> faces;
  std::map<std::string, bool> allowed;  // by font file
  for (const auto& face : flashplayer::DeviceFacesInStyles(wanted)) {
    auto found = allowed.find(face.file);
    if (found == allowed.end()) {
      Bytes file;
      const auto licence =
          ReadAll(face.file, file) ? flashplayer::ReadFontLicence(file) : flashplayer::FontLicence();
      found = allowed.emplace(face.file, licence.readable && licence.mayEmbed).first;
      if (found->second)
        notices += "// " + OneCommentLine(fs::path(face.file).filename().string()) + ": " +
                   OneCommentLine(licence.copyright) + "\n//   " + OneCommentLine(licence.licence) + " " +
                   OneCommentLine(licence.licenceUrl) + "\n";
    }
    if (found->second) faces.push_back(face);
  }
  // The movie's name reaches the script only as the carrier's string (CarrierLine escapes it),
  // never in a comment or as code.
  const std::string name = FileNameAsUrl(fs::path(swfPath.str()).filename().string()).str();
  std::string script =
      "// The movie beside this script and the device fonts its labels draw in, for the web player of its "
      "page.\n";
  if (!notices.empty()) script += "// Fonts carried here, with their copyright and licence:\n" + notices;
  script += flashplayer::CarrierLine(name, movie, false);
  script += flashplayer::CarrierLine(name + ".fonts.swf",
                                     Compressed(flashplayer::BuildDeviceFontMovie(faces)), false);
  return script;
}

}  // namespace zentrix::editor
