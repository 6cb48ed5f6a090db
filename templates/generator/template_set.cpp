/*
 * Rebuilds the whole template set into a program folder and answers the faults it met, empty on
 * success. It wipes and recreates Templates and Classes/FP7, then copies the classes and the
 * catalogue. Next it checks that the class path reaches both menu classes. Then, for each bundled
 * look, it copies the two configurations, draws the components and background picture, and renders
 * both previews. Message boxes raised by any reader or writer during the call are turned into
 * faults by a responder that lives for the whole call. Copy, class and component faults end the
 * run early; preview faults are gathered and the loop goes on.
 */
#include "templates/generator/template_set.h"

#include <algorithm>
#include <system_error>

#include "menu/emitter/action_context.h"
#include "platform/ui/message_box.h"
#include "swf/util/file_utils.h"
#include "templates/generator/component_files.h"
#include "templates/generator/preview_movies.h"
#include "templates/generator/preview_picture.h"
#include "templates/generator/template_looks.h"

namespace fs = std::filesystem;

namespace zentrix::templates {

namespace {

// Every message box of the readers and writers is a fault of the set: collect its text.
class CollectingResponder : public zentrix::ui::MessageBoxResponder {
 public:
  // Installs itself and keeps the responder it replaced; the destructor puts that one back, so
  // copying is deleted to keep the restore from running twice.
  explicit CollectingResponder(std::vector<std::string>& faults) : faults_(faults) {
    previous_ = zentrix::ui::SetMessageBoxResponder(this);
  }
  ~CollectingResponder() override { zentrix::ui::SetMessageBoxResponder(previous_); }
  CollectingResponder(const CollectingResponder&) = delete;
  CollectingResponder& operator=(const CollectingResponder&) = delete;

  int Respond(const zentrix::ui::MessageBoxRequest& request) override {
    faults_.push_back("message: " + request.text);
    // Answers with the default for the box type, so the code that asked carries on unattended.
    return zentrix::ui::DefaultAnswer(request.type);
  }
  void Notice(const zentrix::ui::MessageBoxRequest& request, int) override {
    faults_.push_back("message: " + request.text);
  }

 private:
  std::vector<std::string>& faults_;
  zentrix::ui::MessageBoxResponder* previous_ = nullptr;
};

// An empty text means the step succeeded and adds nothing.
void Note(std::vector<std::string>& faults, std::string fault) {
  if (!fault.empty()) faults.push_back(std::move(fault));
}

void CopyFile(const fs::path& from, const fs::path& to, std::vector<std::string>& faults) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) faults.push_back("cannot copy " + from.string() + " to " + to.string() + ": " + error.message());
}

void CopyClasses(const fs::path& from, const fs::path& to, std::vector<std::string>& faults) {
  std::vector<fs::path> files;
  std::error_code error;
  // Only regular .as files directly in the folder count; a listing failure leaves the list empty,
  // so both faults are reported.
  for (const fs::directory_entry& entry : fs::directory_iterator(from, error))
    if (entry.is_regular_file() && entry.path().extension() == ".as") files.push_back(entry.path());
  if (error) faults.push_back("cannot list " + from.string() + ": " + error.message());
  if (files.empty()) faults.push_back("no class files in " + from.string());
  // Directory order is unspecified; sorting keeps the copy order and the fault order the same from
  // run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) CopyFile(file, to / file.filename(), faults);
}

}  // namespace

std::vector<std::string> GenerateTemplateSet(const fs::path& source, const fs::path& programFolder) {
  std::vector<std::string> faults;
  CollectingResponder responder(faults);
  const fs::path templates = programFolder / "Templates";
  const fs::path classes = programFolder / "Classes" / "FP7";
  std::error_code error;
  // The set is rebuilt whole: nothing of an earlier run stays behind.
  fs::remove_all(templates, error);
  fs::remove_all(classes, error);
  fs::create_directories(templates, error);
  fs::create_directories(classes, error);
  // A folder that cannot be made ends the run before anything is copied.
  if (error) return {"cannot make the folders in " + programFolder.string() + ": " + error.message()};

  CopyClasses(source / "classes", classes, faults);
  // The emitter finds classes below this program's own folder: when the set goes elsewhere, the
  // preview movies need the classes here too.
  const fs::path ownClasses = fs::path(GetModuleFolder().str()) / "Classes" / "FP7";
  // If the module's class folder does not exist yet, equivalent answers false and the classes are
  // copied there as well.
  if (!fs::equivalent(ownClasses, classes, error)) {
    fs::create_directories(ownClasses, error);
    CopyClasses(source / "classes", ownClasses, faults);
  }
  // The picker reads the catalogue from the program folder; the set keeps a copy of it beside the
  // template folders that its paths point into.
  CopyFile(source / "set" / "Templates.xml", templates / "Templates.xml", faults);
  CopyFile(source / "set" / "Templates.xml", programFolder / "Templates.xml", faults);
  // The class lookup and everything after it need the copied classes and catalogue, so copy faults
  // stop here.
  if (!faults.empty()) return faults;
  // A class the compiler cannot find would leave the menu without code, silently.
  for (const char* name : {kBaseClass, kItemClass}) {
    char found[4096];
    // The lookup uses no current file and the 4096-byte buffer for the path it finds.
    if (!FindClassFile(name, found, "", sizeof found))
      faults.push_back(std::string("the class path does not reach ") + name + ".as");
  }
  if (!faults.empty()) return faults;

  for (const TemplateLook& look : BundledTemplates()) {
    const fs::path relative = fs::path(look.category) / look.name;
    const fs::path folder = templates / relative;
    fs::create_directories(folder, error);
    if (error) {
      faults.push_back("cannot make " + folder.string());
      continue;
    }
    CopyFile(source / "set" / relative / "Config_V.xml", folder / "Config_V.xml", faults);
    CopyFile(source / "set" / relative / "Config_H.xml", folder / "Config_H.xml", faults);
    if (look.picture != nullptr) Note(faults, WriteBackgroundPicture(folder / look.picture));
    Note(faults, WriteBaseComponent(folder / "base.kqz"));
    Note(faults, WriteItemComponent(folder / "main.kqz", look.main, "Main Item"));
    Note(faults, WriteItemComponent(folder / "child.kqz", look.child, "Child Item"));
    // The previews read this folder's configurations and components, so any fault so far stops the
    // run before they are rendered.
    if (!faults.empty()) return faults;
    // For example "Standard\Ocean", with the category and name joined by a backslash.
    const std::string templateName = std::string(look.category) + "\\" + look.name;
    for (const int orientation : {1, 2}) {
      // Orientation 1 is vertical and 2 horizontal; it indexes the movie and orientation name
      // tables, giving, for example, "Ocean Vertical.png" and Preview_V.swf.
      Note(faults, WritePreviewPicture(folder, orientation, folder / PreviewPictureName(look, orientation)));
      Note(faults, WritePreviewMovie(folder, templateName.c_str(), orientation,
                                     folder / kPreviewMovies[orientation]));
    }
  }
  // Written once after all templates, even when preview faults were noted.
  Note(faults, WriteFallbackMovie(programFolder / "invalide_preview.swf"));
  return faults;
}

}  // namespace zentrix::templates
