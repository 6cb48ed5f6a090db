#pragma once
// The files of one publish, placed together or not at all. Each file is first written whole to a
// private file beside its target (win32::SiblingTempFile); only when every file of the set is
// written and on disk are they renamed into place, in the order they were added (the page last).
// Before that, each existing target is kept aside under a private name (a hard link), so that a
// failure while placing puts every file already placed back as it was. Whatever fails, the old
// files stay as they were and no private file is left behind, but in a folder that will not let
// one go (Discard names those); a process killed while writing leaves its private files to the
// next private file made in that folder, which removes them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/jobs/left_behind.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/replace_file.h"

namespace zentrix::editor {

class CPublishSet {
 public:
  CPublishSet() = default;
  ~CPublishSet();
  CPublishSet(const CPublishSet&) = delete;
  CPublishSet& operator=(const CPublishSet&) = delete;

  // Makes the folder (and those above it) when it is not there; a folder made here is removed
  // again when the set is not placed. False with what went wrong in problem.
  bool MakeFolder(const std::string& folder, CString& problem);
  // Writes the bytes to a private file beside `target`, on disk before this answers. False with
  // what went wrong in problem (the set is then of no use: drop it).
  bool Add(const std::string& target, std::string_view bytes, CString& problem);
  // A file already written privately beside `target` (a movie its build job wrote): the set takes
  // it over and brings its data to the disk. False with what went wrong in problem.
  bool AddWritten(win32::SiblingTempFile written, const std::string& target, CString& problem);

  // Places every file: the existing targets kept aside, then each private file renamed over its
  // target in the order added. On a failure every target is put back as it was. False with what
  // went wrong in problem. A set is placed once.
  bool Place(CString& problem);

  // Gives up a set that was not placed: removes its private files, the old targets kept aside and
  // the folders made for it, as its destruction does. Answers the files its folders would not let
  // go (a folder where files can be made but not renamed or removed), those of a failed Add or
  // AddWritten included, and the folders made for it that would not go (named with a trailing
  // '/'); the set is then empty.
  std::vector<menu::LeftBehindFile> Discard();

  // Test hook: called before each file is written ("write"), its old file is kept aside ("keep")
  // and it is placed ("place"), and before a folder made for it is removed again ("remove"); an
  // answer other than 0 fails that step with that errno. Empty
  // (the default): no faults.
  using Fault = std::function<int(std::string_view step, const std::string& target)>;
  static void SetFaultForTesting(Fault fault);

 private:
  struct Entry {
    std::string target;
    win32::SiblingTempFile file;
    std::string kept;   // the old target under a private name; empty when there was none
    int keptLock = -1;  // held on the kept file while the set is placed
    bool placed = false;
  };
  bool KeepAside(Entry& entry, CString& problem);
  void PutBack();
  void DropKept(Entry& entry);
  // Removes `file` (the private file of a failed Add), noting it when it stays.
  void DropFailed(win32::SiblingTempFile& file);

  std::vector<Entry> entries_;
  std::vector<std::string> madeFolders_;
  std::vector<menu::LeftBehindFile> leftBehind_;  // files that could not be removed
  bool done_ = false;
};

}  // namespace zentrix::editor
