// The formatted message boxes: formats by text and by id, captions by text and by id, defaults.
#include <gtest/gtest.h>

#include <string>

#include "editor/logic/message_boxes.h"
#include "menu/strings/menu_strings.h"
#include "platform/mfc/cstring.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_table.h"

namespace zentrix::editor {
namespace {

// kFormatId and kCaptionId get strings in SetUp. kMissingId never does, so the last case below
// expects a box with an empty text.
constexpr UINT kFormatId = 64901;
constexpr UINT kCaptionId = 64902;
constexpr UINT kMissingId = 64903;

// SetUp registers the format and the caption before any case shows a box. The format needs three
// integers and then a string, in that order.
class FormattedBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::RegisterStrings({{kFormatId, "Version %d.%d.%d of %s"}, {kCaptionId, "Versions"}});
  }
  // Records each box request (text, caption, type) and returns the answer scripted with Answer, so
  // no real box is shown.
  ui::ScriptedResponder boxes;
};

TEST_F(FormattedBoxes, EveryMemberFormatsShowsAndAnswers) {
  // The functions without the Sys prefix fall back to this caption when given a null caption, an
  // empty one or id 0. The Sys functions fall back to kSystemDefaultCaption instead.
  const std::string app = ui::ApplicationTitle();
  struct Case {
    const char* name;
    // Each captureless lambda below converts to this plain function pointer, so a case carries its
    // own call.
    int (*show)();
    std::string text;
    std::string caption;
  };
  const Case cases[] = {
      {"MessageBoxFmt", [] { return MessageBoxFmt(MB_YESNO, kFormatId, 1, 0, 8, "menu"); },
       "Version 1.0.8 of menu", app},
      {"MessageBoxTextFmt", [] { return MessageBoxTextFmt(MB_YESNO, "%s=%d", "n", 5); }, "n=5", app},
      {"WndMessageBoxFmt", [] { return WndMessageBoxFmt(nullptr, MB_YESNO, "Cap", "%x", 255); }, "ff", "Cap"},
      {"WndMessageBoxFmt, no caption", [] { return WndMessageBoxFmt(nullptr, MB_YESNO, nullptr, "x"); }, "x",
       app},
      {"WndMessageBoxIdFmt",
       [] { return WndMessageBoxIdFmt(nullptr, MB_YESNO, "", kFormatId, 2, 3, 4, "a"); },
       "Version 2.3.4 of a", app},
      {"WndMessageBoxIdsFmt",
       [] { return WndMessageBoxIdsFmt(nullptr, MB_YESNO, kCaptionId, kFormatId, 1, 2, 3, "b"); },
       "Version 1.2.3 of b", "Versions"},
      {"WndMessageBoxIdsFmt, caption 0",
       [] { return WndMessageBoxIdsFmt(nullptr, MB_YESNO, 0, kFormatId, 1, 2, 3, "b"); },
       "Version 1.2.3 of b", app},
      {"SysMessageBoxFmt", [] { return SysMessageBoxFmt(MB_YESNO, nullptr, "%05.1f", 2.25); }, "002.2",
       kSystemDefaultCaption},
      {"SysMessageBoxIdFmt", [] { return SysMessageBoxIdFmt(MB_YESNO, "Sys", kFormatId, 9, 9, 9, "c"); },
       "Version 9.9.9 of c", "Sys"},
      {"SysMessageBoxIdsFmt",
       [] { return SysMessageBoxIdsFmt(MB_YESNO, kCaptionId, kFormatId, 0, 0, 1, "d"); },
       "Version 0.0.1 of d", "Versions"},
      {"SysMessageBoxIdsFmt, caption 0",
       [] { return SysMessageBoxIdsFmt(MB_YESNO, 0, kFormatId, 0, 0, 1, "d"); }, "Version 0.0.1 of d",
       kSystemDefaultCaption},
      {"missing format id", [] { return MessageBoxFmt(MB_YESNO, kMissingId, 1); }, "", app},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One IDNO is scripted per case. Getting IDNO back shows the call reached the responder, and
    // UnscriptedCount at the end shows no box went unanswered.
    boxes.Answer(IDNO);
    EXPECT_EQ(c.show(), IDNO);
    const auto request = boxes.Requests().back();
    EXPECT_EQ(request.text, c.text);
    // An empty recorded caption is read as the application title. A function that passes no
    // caption then matches one that passes the title.
    EXPECT_EQ(request.caption.empty() ? app : request.caption, c.caption);
    EXPECT_EQ(request.type, MB_YESNO);
  }
  EXPECT_EQ(boxes.UnscriptedCount(), 0u);
}

// A CString passed through the variadic arguments must print as its characters for the format's
// %s.
TEST_F(FormattedBoxes, TextObjectsStandForTheirCharacters) {
  boxes.Answer(IDOK);
  const CString name = "menu.vqz";
  MessageBoxFmt(MB_OK, kFormatId, 1, 0, 8, name);
  EXPECT_EQ(boxes.Texts().back(), "Version 1.0.8 of menu.vqz");
}

// Uses the real menu string table. Only the fragment where the three numbers are joined by dots is
// checked, not the whole message.
TEST_F(FormattedBoxes, TheProjectVersionMessageShowsItsThreeNumbers) {
  menu::RegisterMenuStrings();
  boxes.Answer(IDOK);
  MessageBoxFmt(MB_OK | MB_ICONERROR, menu::kIdsFileVersionTooNew, 1, 2, 9);
  EXPECT_NE(boxes.Texts().back().find("created by Zentrix 1.2.9. Please"), std::string::npos);
}

}  // namespace
}  // namespace zentrix::editor
