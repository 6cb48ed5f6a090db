// Writes a project (.vqz) of a large menu over a bundled template, for the whole-program benches:
// TOP top-level items with SUBS sub items each, every item with its own text and link, and the
// template's own settings. The editor opens it as a user's saved project.
//
//   make_menu_project PROGRAM_FOLDER OUT.vqz [TOP=200] [SUBS=99] [TEMPLATE=Ocean] [ORIENTATION=1]
//
// PROGRAM_FOLDER is the program folder whose Templates/Standard/TEMPLATE the project names (the
// editor that opens it must have the same template). 200 x 99 gives 20,000 items.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/large_menu.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "menu/project/project_file.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

namespace {

using namespace zentrix;

int ArgumentOr(int argc, char** argv, int index, int fallback) {
  return argc > index ? std::atoi(argv[index]) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s PROGRAM_FOLDER OUT.vqz [TOP=200] [SUBS=99] [TEMPLATE=Ocean] [ORIENTATION=1]\n",
                 argv[0]);
    return 2;
  }
  const std::string programFolder = argv[1];
  const int top = ArgumentOr(argc, argv, 3, 200);
  const int subs = ArgumentOr(argc, argv, 4, 99);
  const std::string templateName = argc > 5 ? argv[5] : "Ocean";
  const int orientation = ArgumentOr(argc, argv, 6, 1);
  if (top < 1 || subs < 0) {
    std::fprintf(stderr, "TOP must be 1 or more and SUBS 0 or more\n");
    return 2;
  }

  CMenuData data;
  data.style = 1;
  data.orientation = orientation;
  data.templateName = ("Standard\\" + templateName).c_str();
  const CString folder = (programFolder + "/Templates/Standard/" + templateName).c_str();
  menu::CMenuBuilderSettings settings;
  if (menu::ReadTemplateSettings(folder, data, settings) != menu::TemplateConfigStatus::ok) {
    std::fprintf(stderr, "cannot read the template's configuration in %s\n", folder.GetString());
    return 1;
  }
  bench::MakeLargeMenuItems(data, top, subs);
  data.CreateDescriptors();

  try {
    CFile file(argv[2], CFile::modeCreate | CFile::modeWrite);
    CArchive archive(&file, CArchive::store);
    menu::WriteProjectFile(archive, data);
    archive.Close();
  } catch (CException* error) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    error->Delete();
    return 1;
  }
  std::printf("%s: %d items (%d top-level, %d sub items each), template %s\n", argv[2], top * (subs + 1), top,
              subs, templateName.c_str());
  return 0;
}
