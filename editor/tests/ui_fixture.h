#pragma once
// A program folder for the widget tests: Templates.xml with one category and two templates, their
// pictures (generated) and configurations.
#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/test_output.h"

namespace zentrix::editor::testing {

inline const std::string kConfigV =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<VQZ><Property><General stageWidth=\"300\" stageHeight=\"200\" "
    "bkColor=\"0x336699\"/><Root/><Sub/></Property>\n"
    "<Node><item name=\"Home\" url=\"index.html\" target=\"_self\"/>\n"
    "<item name=\"Products\" url=\"products.html\" target=\"_blank\"><item name=\"Tools\" url=\"t.html\" "
    "target=\"_self\"/></item></Node></VQZ>\n";

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline void WritePicture(const std::filesystem::path& path, int width, int height, QColor colour) {
  std::filesystem::create_directories(path.parent_path());
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  picture.save(QString::fromStdString(path.string()), "PNG");
}

// <dir>/Templates.xml and <dir>/Templates/Blue/{Glass,Flat}: Glass has a vertical and a horizontal
// thumbnail (style 1), Flat one vertical (style 2).
inline std::filesystem::path MakeProgramFolder(const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  WriteText(dir / "Templates.xml",
            "<?xml version=\"1.0\"?>\n<Category><Templates><Name>Blue</Name><Style>1</Style>\n"
            "<template><Name>Glass</Name><Style>1</Style>\n"
            "<item><Type>1</Type><PicPath>\\v.png</PicPath><SWFPath>\\v.swf</SWFPath></item>\n"
            "<item><Type>2</Type><PicPath>\\h.png</PicPath><SWFPath>\\h.swf</SWFPath></item></template>\n"
            "<template><Name>Flat</Name><Style>2</Style>\n"
            "<item><Type>1</Type><PicPath>\\v.png</PicPath><SWFPath>\\v.swf</SWFPath></item></template>\n"
            "</Templates></Category>\n");
  const auto glass = dir / "Templates" / "Blue" / "Glass";
  const auto flat = dir / "Templates" / "Blue" / "Flat";
  WritePicture(glass / "v.png", 100, 200, QColor(200, 0, 0));
  WritePicture(glass / "h.png", 200, 100, QColor(0, 150, 0));
  WritePicture(flat / "v.png", 96, 96, QColor(0, 0, 200));
  WriteText(glass / "Config_V.xml", kConfigV);
  WriteText(glass / "Config_H.xml", kConfigV);
  WriteText(flat / "Config_V.xml", kConfigV);
  return dir;
}

// Gives the templates of MakeProgramFolder the component files of a bundled template folder, so
// that their menus are whole (Export and Publish refuse a menu without its template's parts).
inline void CopyComponentFiles(const std::filesystem::path& bundledTemplate,
                               const std::filesystem::path& dir) {
  for (const char* name : {"base.kqz", "main.kqz", "child.kqz"})
    for (const char* folder : {"Glass", "Flat"})
      std::filesystem::copy_file(bundledTemplate / name, dir / "Templates" / "Blue" / folder / name,
                                 std::filesystem::copy_options::overwrite_existing);
}

}  // namespace zentrix::editor::testing
