#include "editor/publish/page_publish.h"

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "editor/publish/page_movie.h"
#include "editor/publish/player_folder.h"
#include "editor/publish/publish_set.h"
#include "platform/win32/replace_file.h"

namespace zentrix::editor {

bool WriteHtmlPage(CPublishSet& set, const CString& htmlPath, const HtmlPageSource& page, CString& problem) {
  return set.Add(htmlPath.str(), BuildHtmlPage(page).view(), problem);
}

bool PublishPage(const PagePublish& request, win32::SiblingTempFile& movie, CString& problem) {
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(movie.Path(), std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || bytes.empty()) {
      problem = CString(("Cannot read the movie written for " + request.page.swfPath.str()).c_str());
      return false;
    }
  }
  CPublishSet set;
  std::set<std::string> playerFiles;
  if (!AddPlayerFiles(set, request.htmlPath, request.playerFiles, playerFiles, problem)) return false;
  const CString& swfPath = request.page.swfPath;
  if (!set.Add(PageMovieScriptPath(swfPath).str(), PageMovieScript(swfPath, bytes, request.faces), problem))
    return false;
  if (!set.AddWritten(std::move(movie), swfPath.str(), problem)) return false;
  if (!WriteHtmlPage(set, request.htmlPath, request.page, problem)) return false;
  if (!set.Place(problem)) return false;
  RemoveStalePlayerBuilds(request.htmlPath, playerFiles);
  return true;
}

}  // namespace zentrix::editor
