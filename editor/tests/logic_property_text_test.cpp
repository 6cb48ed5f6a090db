// The value texts of the property panel: splitting, colour texts, the range check with its
// messages, the standard forms of numbers, and the picture-path check.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/logic/logic_strings.h"
#include "editor/logic/property_text.h"
#include "editor/tests/damaged_pictures.h"
#include "menu/properties/property_inf.h"
#include "menu/properties/property_table.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

// Only the range type, the range text and the stored value vary between tests; the key is always
// "k".
CPropertyInf Descriptor(int rangeType, const char* range, const char* value) {
  CPropertyInf d;
  d.key = "k";
  d.rangeType = rangeType;
  d.range = range;
  d.value = value;
  return d;
}

// Brackets keep empty pieces visible: the pieces "a", "" and "b" give "<a><><b>".
std::string Joined(const std::vector<CString>& pieces) {
  std::string out;
  for (const CString& piece : pieces) out += std::string("<") + piece.GetString() + ">";
  return out;
}

// Any character listed in the separators splits the text. Empty text gives one empty piece, and a
// leading separator gives an empty first piece. A trailing separator adds no piece: "a|" gives
// just "<a>".
TEST(PropertyText, SplitText) {
  const struct {
    const char* text;
    const char* separators;
    const char* pieces;
  } cases[] = {
      {"", "|", "<>"},
      {"a", "|", "<a>"},
      {"a|b", "|", "<a><b>"},
      {"a||b", "|", "<a><><b>"},
      {"|a", "|", "<><a>"},
      {"a|", "|", "<a>"},
      {"a,b|c", ",|", "<a><b><c>"},
      {"down,0|0", "|", "<down,0><0>"},
  };
  for (const auto& c : cases) {
    std::vector<CString> pieces;
    SplitText(c.text, c.separators, pieces);
    EXPECT_EQ(Joined(pieces), c.pieces) << c.text;
  }
}

// DecimalToHex writes upper-case hex without leading zeros ("007" gives "7"; "" gives "0").
// ColourText pads to six digits after "0x" but keeps longer values whole, up to the 32-digit case.
TEST(PropertyText, ColourTexts) {
  const struct {
    const char* decimal;
    const char* hex;
    const char* colour;
  } cases[] = {
      {"0", "0", "0x000000"},
      {"16777215", "FFFFFF", "0xFFFFFF"},
      {"16711680", "FF0000", "0xFF0000"},
      {"255", "FF", "0x0000FF"},
      {"4294967295", "FFFFFFFF", "0xFFFFFFFF"},
      {"340282366920938463463374607431768211455", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
       "0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
      {"", "0", "0x000000"},
      {"007", "7", "0x000007"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalToHex(c.decimal), c.hex) << c.decimal;
    EXPECT_EQ(ColourText(c.decimal), c.colour) << c.decimal;
  }
  // ColourValue reads hex with or without the "0x" prefix, in either letter case.
  EXPECT_EQ(ColourValue("0xFF8000"), 0xFF8000u);
  EXPECT_EQ(ColourValue("ff8000"), 0xFF8000u);
}

// A typed text against a descriptor: whether the check passes and the message it shows.
TEST(PropertyText, RangeCheck) {
  // The range messages are formatted from the strings registered here.
  RegisterEditorLogicStrings();
  using menu::kRangeInteger;
  using menu::kRangeNumber;
  // The number messages print each bound with one decimal, right-aligned to the upper bound's
  // width. The lower bound 0.05 thus shows as "   0.1". The integer message ends in a blank.
  const std::string integer = "Please input an integer range of 1 and 2880! ";
  const std::string offset = "Please input a number range of -3276.7 and 3276.7!";
  const std::string width = "Please input a number range of    0.1 and 3276.7!";
  // Integers may carry surrounding blanks but no fraction, letter, inner sign or overflow, and a
  // bare "-" passes. Number bounds are exclusive: -3276.7 and 3276.7 fail while -3276.6 passes. A
  // second point and an exponent also fail.
  const struct {
    int rangeType;
    const char* range;
    const char* typed;
    bool valid;
    std::string message;
  } cases[] = {
      {kRangeInteger, "1,2880", "1", true, ""},
      {kRangeInteger, "1,2880", "2880", true, ""},
      {kRangeInteger, "1,2880", " 300 ", true, ""},
      {kRangeInteger, "1,2880", "0", false, integer},
      {kRangeInteger, "1,2880", "2881", false, integer},
      {kRangeInteger, "1,2880", "", false, integer},
      {kRangeInteger, "1,2880", "12a", false, integer},
      {kRangeInteger, "1,2880", "1-2", false, integer},
      {kRangeInteger, "1,2880", "3.5", false, integer},
      {kRangeInteger, "1,2880", "99999999999999999999", false, integer},
      {kRangeInteger, "0,100", "-", true, ""},
      {kRangeNumber, "-3276.7,3276.7", "-3276.6", true, ""},
      {kRangeNumber, "-3276.7,3276.7", "-3276.7", false, offset},
      {kRangeNumber, "-3276.7,3276.7", "3276.7", false, offset},
      {kRangeNumber, "-3276.7,3276.7", "1.2.3", false, offset},
      {kRangeNumber, "-3276.7,3276.7", "1e3", false, offset},
      {kRangeNumber, "0.05,3276.7", "0.06", true, ""},
      {kRangeNumber, "0.05,3276.7", "0.05", false, width},
      {menu::kRangeNone, "", "anything", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A fresh responder per case. An answer is scripted only when a message is expected, so a
    // passing check must show no box at all.
    ui::ScriptedResponder boxes;
    if (!c.valid) boxes.Answer(IDOK);
    EXPECT_EQ(ValidatePropertyText(Descriptor(c.rangeType, c.range, "5"), c.typed), c.valid);
    if (c.valid) {
      EXPECT_TRUE(boxes.Requests().empty());
    } else {
      ASSERT_EQ(boxes.Requests().size(), 1u);
      EXPECT_EQ(boxes.Requests()[0].text, c.message);
      // Every failed range check shows an information box with OK only.
      EXPECT_EQ(boxes.Requests()[0].type, MB_OK | MB_ICONINFORMATION);
    }
  }
}

// No value means the typed text in standard form equals the stored text, so nothing is committed.
// Integers are trimmed, lose leading zeros, and "-" becomes "0". Numbers are cut, not rounded, to
// one decimal ("3.99" gives "3.9"), and a ".0" or trailing point is dropped. "-0.0" becomes "0".
// Plain texts are only trimmed.
TEST(PropertyText, StandardForms) {
  using menu::kRangeInteger;
  using menu::kRangeNumber;
  const struct {
    int rangeType;
    const char* stored;
    const char* typed;
    const char* result;  // "=" for no change
  } cases[] = {
      {kRangeInteger, "15", " 12 ", "12"},
      {kRangeInteger, "15", "15", "="},
      {kRangeInteger, "15", " 15 ", "="},
      {kRangeInteger, "15", "-", "0"},
      {kRangeInteger, "0", "-", "="},
      {kRangeInteger, "15", "007", "7"},
      {kRangeNumber, "0", "12.0", "12"},
      {kRangeNumber, "0", "12.34", "12.3"},
      {kRangeNumber, "0", "3.99", "3.9"},
      {kRangeNumber, "5", "-0.0", "0"},
      {kRangeNumber, "0", "-0.0", "="},
      {kRangeNumber, "0", "0.06", "="},
      {kRangeNumber, "12.3", "12.34", "="},
      {kRangeNumber, "0", "-3276.6", "-3276.6"},
      {kRangeNumber, "0", "3.", "3"},
      {menu::kRangeNone, "true", "false", "false"},
      {menu::kRangeNone, "true", " true ", "="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " <- '" + c.typed + "'");
    // The range text is empty here: the standard form depends on the range type and the stored
    // value only.
    const auto result = NormalisePropertyText(Descriptor(c.rangeType, "", c.stored), c.typed);
    if (std::string(c.result) == "=") {
      EXPECT_FALSE(result.has_value());
    } else {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(*result, c.result);
    }
  }
}

// Builds a program folder holding a picture, a non-picture file and, one level up, another
// picture. Typed relative paths resolve against this folder.
TEST(PropertyText, PicturePaths) {
  RegisterEditorLogicStrings();
  const auto folder = zentrix::testing::OutputDir() / "program";
  std::filesystem::create_directories(folder / "pics");
  zentrix::testing::WriteFile(folder / "pics" / "bg.png", {1, 2, 3});
  zentrix::testing::WriteFile(folder / "notes.txt", {1});
  zentrix::testing::WriteFile(folder.parent_path() / "up.png", {1});
  const CString program = folder.string().c_str();
  const CString absolute = (folder / "pics" / "bg.png").string().c_str();
  // Pictures are files ending in ".png" here.
  const PictureLoader loader = [](const CString& path) { return path.Right(4) == ".png"; };
  // "./" and ".\\" resolve against the program folder, "..\\" against its parent, joined with '/'.
  // Empty or blank text is accepted with an empty path. A leading backslash, a bare dot or two, a
  // missing file, a non-picture and a folder fail. Text equal to the old value, ignoring blanks
  // and case, is kUnchanged.
  const struct {
    const char* typed;
    PictureCheck::Outcome outcome;
    CString path;
  } cases[] = {
      {".\\pics\\bg.png", PictureCheck::kAccepted, program + "/pics/bg.png"},
      {"./pics/bg.png", PictureCheck::kAccepted, program + "/pics/bg.png"},
      {"..\\up.png", PictureCheck::kAccepted, CString(folder.parent_path().string().c_str()) + "/up.png"},
      {"", PictureCheck::kAccepted, ""},
      {"   ", PictureCheck::kAccepted, ""},
      {"\\pics\\bg.png", PictureCheck::kFailed, ""},
      {"\\\\server\\share\\bg.png", PictureCheck::kFailed, ""},
      {".", PictureCheck::kFailed, ""},
      {"..", PictureCheck::kFailed, ""},
      {".\\missing.png", PictureCheck::kFailed, ""},
      {".\\notes.txt", PictureCheck::kFailed, ""},
      {".\\pics", PictureCheck::kFailed, ""},
      {"old.png", PictureCheck::kUnchanged, ""},
      {" OLD.PNG ", PictureCheck::kUnchanged, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::ScriptedResponder boxes;
    // Only failures show a box and get a scripted OK. The count below confirms that accepted and
    // unchanged paths stay silent.
    if (c.outcome == PictureCheck::kFailed) boxes.Answer(IDOK);
    const PictureCheck check = CheckPicturePath(c.typed, "old.png", program, loader);
    EXPECT_EQ(check.outcome, c.outcome);
    EXPECT_EQ(check.path, c.path);
    EXPECT_EQ(boxes.Requests().size(), c.outcome == PictureCheck::kFailed ? 1u : 0u);
  }
  // An absolute path as the picture dialog gives it is taken as it is.
  EXPECT_EQ(CheckPicturePath(absolute, "", program, loader).path, absolute);
  ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  CheckPicturePath(".\\missing.png", "", program, loader);
  // The missing-file message quotes the resolved full path, not what was typed, and uses an
  // exclamation box.
  EXPECT_EQ(boxes.Texts().at(0),
            std::string("The file \"") + program.GetString() + "/missing.png\" does not exist!");
  EXPECT_EQ(boxes.Requests().at(0).type, MB_OK | MB_ICONEXCLAMATION);
  // A file that is there but is no picture is not said to be missing; the message names it.
  boxes.Answer(IDOK);
  CheckPicturePath(".\\notes.txt", "", program, loader);
  EXPECT_EQ(boxes.Texts().at(1), std::string("Failed to open this file as a picture!\n") +
                                     program.GetString() +
                                     "/notes.txt\n\nIt is not a picture this program reads (a PNG, JPEG, GIF "
                                     "or BMP file), or it is damaged.");
  EXPECT_EQ(boxes.Requests().at(1).type, MB_OK | MB_ICONEXCLAMATION);
}

// A backslash typed after "./" or "../" is a character of the name, as in every path of this
// system: the file named is the one taken, never another that the backslash read as a separator
// would name. After ".\\" or "..\\", and in a relative path without either, it separates folders
// (the stored form of a relative path), and a missing file's message says so.
TEST(PropertyText, PicturePathsTypedKeepTheirBackslashesAfterADotSlash) {
  RegisterEditorLogicStrings();
  const auto folder = zentrix::testing::OutputDir() / "bin";
  std::filesystem::create_directories(folder / "a");
  // On this system a backslash is an ordinary name character. This writes a file named
  // "a\\pic.png" next to the folder "a", with bytes different from a/pic.png below.
  zentrix::testing::WriteFile(folder / "a\\pic.png", {1});
  zentrix::testing::WriteFile(folder / "a" / "pic.png", {2});
  zentrix::testing::WriteFile(folder / "only\\here.png", {3});
  zentrix::testing::WriteFile(folder.parent_path() / "up\\pic.png", {4});
  const std::string program = folder.string();
  const std::string up = folder.parent_path().string();
  const PictureLoader loader = [](const CString& path) { return path.Right(4) == ".png"; };
  // Appended to a missing-file message only when the typed path used '\\' as a separator, telling
  // the user how it was read.
  const std::string separates =
      "\nIn a picture path that does not start with \"/\", \"./\" or \"../\", a \"\\\" "
      "separates folders.";
  // "./a\\pic.png" names the file with the backslash in its name, while ".\\a\\pic.png" names the
  // one inside folder a. "only\\here.png" exists only under its backslash name, so
  // ".\\only\\here.png" fails with the note. "a\\none.png" is not joined to the program folder at
  // all.
  const struct {
    const char* typed;
    std::string path;     // accepted
    std::string message;  // else refused with this message
  } cases[] = {
      {"./a\\pic.png", program + "/a\\pic.png", ""},
      {"./only\\here.png", program + "/only\\here.png", ""},
      {"../up\\pic.png", up + "/up\\pic.png", ""},
      {".\\a\\pic.png", program + "/a/pic.png", ""},
      {"./a/pic.png", program + "/a/pic.png", ""},
      {"./a\\none.png", "", "The file \"" + program + "/a\\none.png\" does not exist!"},
      {"./no\\where\\none.png", "", "The file \"" + program + "/no\\where\\none.png\" does not exist!"},
      {".\\a\\none.png", "", "The file \"" + program + "/a/none.png\" does not exist!" + separates},
      {".\\only\\here.png", "", "The file \"" + program + "/only/here.png\" does not exist!" + separates},
      {"a\\none.png", "", "The file \"a/none.png\" does not exist!" + separates},
      // More '/' after "./" or "../" are one separator: the '\\' after them is still the name's.
      {".//a\\pic.png", program + "/a\\pic.png", ""},
      {".///a\\pic.png", program + "/a\\pic.png", ""},
      {"..//up\\pic.png", up + "/up\\pic.png", ""},
      {".//a\\none.png", "", "The file \"" + program + "/a\\none.png\" does not exist!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    // Every case scripts one OK; an accepted path must leave it unused, and a refused one must use
    // it exactly once.
    const PictureCheck check = CheckPicturePath(c.typed, "", program.c_str(), loader);
    if (c.message.empty()) {
      EXPECT_EQ(check.outcome, PictureCheck::kAccepted);
      // Compared as std::string, so every byte of the resolved path counts, backslashes included.
      EXPECT_EQ(check.path.str(), c.path);
      EXPECT_TRUE(boxes.Texts().empty());
    } else {
      EXPECT_EQ(check.outcome, PictureCheck::kFailed);
      ASSERT_EQ(boxes.Texts().size(), 1u);
      EXPECT_EQ(boxes.Texts()[0], c.message);
    }
  }
}

// CanLoadPicture looks at the file's bytes, not its name: a ".png" holding three letters fails,
// and so does a path that does not exist.
TEST(PropertyText, RealPicturesAreRecognised) {
  const auto folder = zentrix::testing::OutputDir();
  // A 1 x 1 BMP.
  const std::vector<unsigned char> bmp = {
      'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24,  0,
      0,   0,   0,  0, 0, 0, 4, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0};
  zentrix::testing::WriteFile(folder / "one.bmp", bmp);
  zentrix::testing::WriteFile(folder / "fake.png", {'n', 'o', 't'});
  EXPECT_TRUE(CanLoadPicture((folder / "one.bmp").string().c_str()));
  EXPECT_FALSE(CanLoadPicture((folder / "fake.png").string().c_str()));
  EXPECT_FALSE(CanLoadPicture((folder / "absent.png").string().c_str()));
  // A PNG is judged by its header and its chunks, not decoded: whole to its end it passes (the
  // build that decodes it tells the user when its pixels do not decode); cut short it fails.
  const std::string png = testing::PngWhosePixelsDoNotDecode();
  zentrix::testing::WriteFile(folder / "undecodable.png", std::vector<unsigned char>(png.begin(), png.end()));
  zentrix::testing::WriteFile(folder / "cut.png", std::vector<unsigned char>(png.begin(), png.end() - 12));
  EXPECT_TRUE(CanLoadPicture((folder / "undecodable.png").string().c_str()));
  EXPECT_FALSE(CanLoadPicture((folder / "cut.png").string().c_str()));
}

// A path to something that is no picture file says why, as the template's background picture does:
// a pipe, a device, a folder, a file larger than any picture is read from. Before, each was told
// only "Failed to open this file as a picture!" and its path.
TEST(PropertyText, APathThatIsNoPictureFileSaysWhy) {
  RegisterEditorLogicStrings();
  const auto folder = zentrix::testing::OutputDir() / "special pictures";
  std::filesystem::remove_all(folder);
  // Named "folder.png" so its ending alone would pass as a picture; the check must still see that
  // it is a folder.
  std::filesystem::create_directories(folder / "folder.png");
  const struct {
    const char* name;
    std::function<std::filesystem::path()> make;
    const char* reason;
  } cases[] = {
      {"a pipe",
       [&folder] {
         // mkfifo makes a named pipe readable and writable by the owner only. A failure here is
         // recorded, but the case still runs.
         EXPECT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
         return folder / "pipe.png";
       },
       " is not a regular file (it is a pipe, a device or a socket) and cannot be opened."},
      {"a device", [] { return std::filesystem::path("/dev/zero"); },
       " is not a regular file (it is a pipe, a device or a socket) and cannot be opened."},
      {"a folder", [&folder] { return folder / "folder.png"; }, " is a folder, not a file."},
      {"a sparse file of 20 GB",
       [&folder] {
         zentrix::testing::WriteFile(folder / "sparse.png", {0x89, 'P', 'N', 'G'});
         // Extends the four written bytes to 20 << 30 bytes, far above the 256 MB limit that the
         // expected reason quotes.
         std::filesystem::resize_file(folder / "sparse.png", std::uintmax_t{20} << 30);
         return folder / "sparse.png";
       },
       "It is larger than the 256 MB a picture file may have."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each object is made before the responder, which then expects exactly one box for it.
    const std::string path = c.make().string();
    ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    // The paths are absolute, so the program folder is empty. The real loader CanLoadPicture is
    // passed, so its reasons reach the message.
    const PictureCheck check = CheckPicturePath(path.c_str(), "", "", CanLoadPicture);
    EXPECT_EQ(check.outcome, PictureCheck::kFailed);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    const std::string text = boxes.Texts()[0];
    // rfind at position 0 tests for a prefix: the message starts with the standard line, the path
    // and a blank line, before the reason.
    EXPECT_EQ(text.rfind("Failed to open this file as a picture!\n" + path + "\n\n", 0), 0u) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
  // The remove_all at the start matters as well: mkfifo refuses to make a pipe whose name already
  // exists.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zentrix::editor
