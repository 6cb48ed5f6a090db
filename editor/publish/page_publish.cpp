#include "editor/publish/page_publish.h"

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/publish/page_movie.h"
#include "editor/publish/player_folder.h"
#include "editor/publish/publish_set.h"
#include "menu/jobs/left_behind.h"
#include "platform/ui/excerpt.h"
#include "platform/win32/replace_file.h"

namespace zentrix::editor {

bool WriteHtmlPage(CPublishSet& set, const CString& htmlPath, const HtmlPageSource& page, CString& problem) {
  return set.Add(htmlPath.str(), BuildHtmlPage(page).view(), problem);
}

namespace {

// Makes the set of a publish from its movie, written privately, and places it. False with what went
// wrong in problem; whatever of it the set took is then the set's to remove.
bool MakeAndPlace(const PagePublish& request, win32::SiblingTempFile& movie, CPublishSet& set,
                  std::set<std::string>& playerFiles, CString& problem) {
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(movie.Path(), std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || bytes.empty()) {
      problem = CString(
          ("Cannot read the movie written for " + ui::PathExcerpt(request.page.swfPath.view())).c_str());
      return false;
    }
  }
  if (!AddPlayerFiles(set, request.htmlPath, request.playerFiles, playerFiles, problem)) return false;
  const CString& swfPath = request.page.swfPath;
  if (!set.Add(PageMovieScriptPath(swfPath).str(), PageMovieScript(swfPath, bytes, request.faces), problem))
    return false;
  if (!set.AddWritten(std::move(movie), swfPath.str(), problem)) return false;
  if (!WriteHtmlPage(set, request.htmlPath, request.page, problem)) return false;
  return set.Place(problem);
}

}  // namespace

bool PublishPage(const PagePublish& request, win32::SiblingTempFile& written, CString& problem) {
  // The movie is this publish's from here: placed with the set, or removed with its files.
  win32::SiblingTempFile movie = std::move(written);
  CPublishSet set;
  std::set<std::string> playerFiles;
  if (!MakeAndPlace(request, movie, set, playerFiles, problem)) {
    // The private files a folder would not let go are named after why the publish failed.
    std::vector<menu::LeftBehindFile> left = set.Discard();
    movie.Discard();
    menu::NoteLeftBehind(movie, left);
    if (!left.empty()) problem += CString("\n\n" + menu::LeftBehindText(left));
    return false;
  }
  RemoveStalePlayerBuilds(request.htmlPath, playerFiles);
  return true;
}

}  // namespace zentrix::editor
