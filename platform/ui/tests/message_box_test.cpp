// Message boxes: scripted answers, default answers off the UI thread, formatted boxes.
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/string_table.h"

namespace {

using namespace zentrix::ui;

// Two scripted answers are consumed in order by the first two boxes. The third box finds none
// left, so it gets the default of its type (the second button of Yes/No, IDNO) and is counted as
// unscripted. All three boxes are recorded, and a box given no caption is recorded with the
// application title.
TEST(MessageBox, ScriptedResponderAnswersInOrderAndRecords) {
  ScriptedResponder boxes;
  boxes.Answer(IDCANCEL);
  boxes.Answer(IDNO);
  EXPECT_EQ(AfxMessageBox("Continue?", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
  EXPECT_EQ(ShowMessageBox("Save?", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(ShowMessageBox("Unscripted", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(boxes.UnscriptedCount(), 1u);
  ASSERT_EQ(boxes.Requests().size(), 3u);
  EXPECT_EQ(boxes.Requests()[0].caption, ApplicationTitle());
  EXPECT_EQ(boxes.Requests()[0].type, MB_OKCANCEL | MB_ICONQUESTION);
}

// A box shown from a worker thread is not put to the responder. The scripted IDCANCEL stays
// pending, and the worker gets IDOK, the first button of MB_OKCANCEL. The request is still
// recorded, marked as not on the UI thread.
TEST(MessageBox, OffTheUiThreadNeverAsksAndAnswersTheDefault) {
  ScriptedResponder boxes;
  boxes.Answer(IDCANCEL);
  int answer = 0;
  std::thread worker([&] { answer = ShowMessageBox("From a build thread", MB_OKCANCEL); });
  worker.join();
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(boxes.PendingAnswers(), 1u);  // the scripted answer was not consumed
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_FALSE(boxes.Requests()[0].onUiThread);
}

// The default answer is the button picked by the MB_DEFBUTTONn flag, counted from the first button
// of the type.
TEST(MessageBox, DefaultAnswers) {
  EXPECT_EQ(DefaultAnswer(MB_OK), IDOK);
  // Yes/No/Cancel has a third button, so MB_DEFBUTTON3 picks Cancel.
  EXPECT_EQ(DefaultAnswer(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
  EXPECT_EQ(DefaultAnswer(MB_YESNO | MB_DEFBUTTON3), IDYES);  // no third button: the first
  EXPECT_EQ(DefaultAnswer(MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

// Id 910034 serves as the format of each of the first two boxes. ShowFormattedIds with caption id
// 0 falls back to the application title. An unregistered format id (999999) gives an empty text,
// not a failure.
TEST(MessageBox, FormattedBoxesFromStringIdsAndTexts) {
  RegisterStrings({{910034, "Created by version %d.%d.%d."}, {910035, "Caption"}});
  ScriptedResponder boxes;
  ShowFormatted(MB_ICONERROR, 910034, 1, 0, 9);
  ShowFormattedIds(MB_OK, 0, 910034, 2, 1, 0);
  ShowFormattedIds(MB_OK, 910035, 999999, 1);  // missing format: empty text
  ShowFormattedText(MB_OK, "%s: %05.1f", "x", 2.25);
  auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].text, "Created by version 1.0.9.");
  EXPECT_EQ(requests[0].type, MB_ICONERROR);
  EXPECT_EQ(requests[1].caption, ApplicationTitle());
  EXPECT_EQ(requests[2].caption, "Caption");
  EXPECT_EQ(requests[2].text, "");
  // "%05.1f" prints 2.25 with one decimal as 2.2, then zero-pads it to width 5, giving 002.2.
  EXPECT_EQ(requests[3].text, "x: 002.2");
  // With a string id, AfxMessageBox shows the registered text of that id. MB_OK is the default
  // type, so the answer is IDOK.
  EXPECT_EQ(AfxMessageBox(910035u), IDOK);
  EXPECT_EQ(boxes.Requests().back().text, "Caption");
}

// Registering the same entries again is accepted. Giving an id a different text throws
// logic_error. An unknown id gives no value from FindString and an empty text from LoadString. Ids
// such as AFX_IDP_FAILED_INVALID_FORMAT are there without being registered here.
TEST(StringTable, RegistrationRules) {
  static constexpr StringEntry kTable[] = {{920001, "First"}, {920002, "Second"}};
  RegisterStrings(kTable);
  RegisterStrings(kTable);  // the same table again is harmless
  EXPECT_EQ(LoadString(920002), "Second");
  EXPECT_FALSE(FindString(920003).has_value());
  EXPECT_EQ(LoadString(920003), "");
  EXPECT_THROW(RegisterStrings({{920001, "Other"}}), std::logic_error);
  EXPECT_EQ(LoadString(AFX_IDP_FAILED_INVALID_FORMAT), "Unexpected file format.");
}

}  // namespace

namespace {

// %n takes the n-th argument counting from 1, and may appear more than once. %% gives a single %.
// A placeholder without an argument, such as %3 with two arguments, stays as written.
TEST(StringTable, IndexedPlaceholders) {
  using zentrix::ui::FormatIndexed;
  EXPECT_EQ(FormatIndexed(zentrix::ui::LoadString(zentrix::ui::AFX_IDP_ASK_TO_SAVE), {"Menu.vqz"}),
            "Save changes to Menu.vqz?");
  EXPECT_EQ(FormatIndexed("%2 before %1, 100%% and %3", {"a", "b"}), "b before a, 100% and %3");
  EXPECT_EQ(FormatIndexed("%1 has %1", {"x"}), "x has x");
}

}  // namespace
