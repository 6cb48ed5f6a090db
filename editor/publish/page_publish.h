#pragma once
// A publish, as its build job makes it once the movie is written: the page, the movie, the
// movie's script (page_movie.h) and the web player folder (player_folder.h), placed together as
// one set (publish_set.h): all of them, the page last, or none, and the old publish stays as it was.
#include <vector>

#include "editor/publish/html_page.h"
#include "platform/flashplayer/device_fonts.h"
#include "platform/mfc/cstring.h"

namespace zentrix::win32 {
class SiblingTempFile;
}

namespace zentrix::editor {

class CPublishSet;

// What a publish is made of, taken on the UI thread when it is asked for.
struct PagePublish {
  CString htmlPath;
  HtmlPageSource page;                         // page.swfPath: where the movie goes
  CString playerFiles;                         // PlayerFilesFolder()
  std::vector<flashplayer::WantedFace> faces;  // MenuLabelFaces()
};

// Builds the page of `page` (BuildHtmlPage) and adds it to `set` as htmlPath: written privately
// now, in place when the set is placed, replacing a page of that name whole. False with what went
// wrong in problem.
bool WriteHtmlPage(CPublishSet& set, const CString& htmlPath, const HtmlPageSource& page, CString& problem);

// Makes the page, the movie's script and the player files from `movie` (written privately beside
// request.page.swfPath), which it takes over, and places all of them with it; then removes player
// builds an earlier publish left that the page no longer loads. False with what went wrong in
// problem: nothing of the set took its name, and the private files are removed; those their folder
// would not let go are named after it (left_behind.h). Runs on the build worker.
bool PublishPage(const PagePublish& request, win32::SiblingTempFile& movie, CString& problem);

}  // namespace zentrix::editor
