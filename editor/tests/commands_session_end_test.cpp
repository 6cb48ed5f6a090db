// The end of the desktop session (logout, shutdown) over a headless frame: unsaved work gets the
// close window's save question when the session manager lets the program ask, and a cancelled
// question keeps the session going.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/commands/session_end.h"
#include "editor/tests/commands_fixture.h"

namespace zentrix::editor {
namespace {

using testing::FrameTest;

// A session manager that lets the program ask or not, and records what it is told.
class StandInSessionEnd : public ISessionEndRequest {
 public:
  explicit StandInSessionEnd(bool interactionAllowed) : interactionAllowed_(interactionAllowed) {}
  bool AllowsInteraction() override {
    ++interactionRequests;
    return interactionAllowed_;
  }
  void ReleaseInteraction() override { ++releases; }
  void CancelEnd() override { ++cancels; }

  int interactionRequests = 0;
  int releases = 0;
  int cancels = 0;

 private:
  bool interactionAllowed_;
};

class SessionEnd : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ApplyTemplate());
    ASSERT_TRUE(WaitForJobs());
  }
  void Modify() {
    ASSERT_TRUE(frame.Editor().Edit([](CMenuData& data) {
      data.root->next->text = "Unsaved";
      return true;
    }));
    ASSERT_TRUE(frame.Document().IsModified());
  }
};

TEST_F(SessionEnd, UnsavedWorkGetsTheSaveQuestionAndItsAnswer) {
  const std::filesystem::path saved = Out() / "at-logout.vqz";
  std::filesystem::remove(saved);
  const struct {
    const char* what;
    int answer;
    bool mayEnd;
    bool savedFile;
  } cases[] = {
      {"cancel keeps the session", IDCANCEL, false, false},
      {"no ends without saving", IDNO, true, false},
      {"yes saves, then ends", IDYES, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Modify();
    ui::ScriptedResponder caseBoxes;
    caseBoxes.Answer(c.answer);
    if (c.savedFile) window.savePaths.push_back(saved.string().c_str());
    StandInSessionEnd request(true);
    EXPECT_EQ(frame.OnSessionEnd(request), c.mayEnd);
    ASSERT_EQ(caseBoxes.Texts().size(), 1u);
    EXPECT_NE(caseBoxes.Texts()[0].find("Save changes to Untitled?"), std::string::npos)
        << caseBoxes.Texts()[0];
    EXPECT_EQ(request.interactionRequests, 1);
    EXPECT_EQ(request.releases, 1);
    EXPECT_EQ(request.cancels, c.mayEnd ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(saved), c.savedFile);
    // Answered: the close that ends the program asks nothing again; kept: the work stays unsaved.
    EXPECT_EQ(frame.Document().IsModified(), !c.mayEnd);
    if (c.mayEnd) {
      ui::ScriptedResponder closeBoxes;
      EXPECT_TRUE(frame.OnClose());
      EXPECT_TRUE(closeBoxes.Texts().empty());
    }
  }
}

TEST_F(SessionEnd, NothingIsAskedWithoutWorkToLoseOrWithoutLeaveToAsk) {
  // Nothing unsaved: the session manager is not even asked for leave to show questions.
  StandInSessionEnd saved(true);
  EXPECT_TRUE(frame.OnSessionEnd(saved));
  EXPECT_EQ(saved.interactionRequests, 0);
  EXPECT_TRUE(boxes.Texts().empty());

  // Unsaved work, but no question may be shown: the session ends as the manager says.
  Modify();
  StandInSessionEnd silent(false);
  EXPECT_TRUE(frame.OnSessionEnd(silent));
  EXPECT_EQ(silent.interactionRequests, 1);
  EXPECT_EQ(silent.cancels, 0);
  EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
}  // namespace zentrix::editor
