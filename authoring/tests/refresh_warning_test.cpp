// The refresh of every timeline of a movie, made again and again: what it leaves out is told once,
// and again only once the movie has changed, or when what it leaves out is not what was told.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "authoring/tests/heavy_graphics.h"
#include "platform/ui/message_box.h"

namespace {

// G and H place each other, so every refresh of the movie leaves part of them out.
void PlaceEachOther(TwoGraphics& m, CCyObject* g, CCyObject* h) {
  m.Place(g, {{kUnitGraphic, h->id}});
  m.Place(h, {{kUnitGraphic, g->id}});
}

// Each refresh of the movie told what it left out again with nothing changed: a user refreshing
// three times got three boxes of the same words.
TEST(RefreshWarning, ACutIsToldOnceUntilTheMovieChanges) {
  const struct {
    const char* name;
    std::function<void(TwoGraphics&)> change;
    std::size_t toldAfter;  // warnings told by three refreshes after the change
  } changes[] = {
      {"nothing changed", [](TwoGraphics&) {}, 0},
      {"an edit", [](TwoGraphics& m) { m.movie->PushUndo(CString("Edit")); }, 1},
      {"a delete", [](TwoGraphics& m) { m.movie->DeleteShape(m.movie->AddShape(Rectangle(5, 5))); }, 1},
      // No edit counted, but another cut: K and L place each other too, and are named.
      {"a further cut",
       [](TwoGraphics& m) {
         PlaceEachOther(m, m.movie->AddSymbol(kTimelineGraphic, CString("K")),
                        m.movie->AddSymbol(kTimelineGraphic, CString("L")));
       },
       1},
      {"an undo", [](TwoGraphics& m) { m.movie->Undo(1); }, 1},  // the last: G and H are replaced
  };
  zentrix::ui::ScriptedResponder boxes;
  TwoGraphics m;
  PlaceEachOther(m, m.g, m.h);
  m.movie->PushUndo(CString("Place"));
  m.movie->PushUndo(CString("Again"));
  const auto refreshThrice = [&] {
    for (int i = 0; i < 3; ++i) m.movie->RefreshAllNestedSymbols();
  };
  refreshThrice();
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find("\"G\" and \"H\""), std::string::npos) << boxes.Texts()[0];
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    const std::size_t before = boxes.Texts().size();
    c.change(m);
    refreshThrice();
    ASSERT_EQ(boxes.Texts().size(), before + c.toldAfter);
    if (c.toldAfter != 0) {
      EXPECT_NE(boxes.Texts().back().find("symbols in them place themselves"), std::string::npos)
          << boxes.Texts().back();
    }
  }
  EXPECT_NE(boxes.Texts()[3], boxes.Texts()[0]);
}

// A refresh that leaves nothing out forgets what was told: the same cut coming back is told again.
TEST(RefreshWarning, ACutComingBackAfterAWholeRefreshIsToldAgain) {
  zentrix::ui::ScriptedResponder boxes;
  TwoGraphics m;
  PlaceEachOther(m, m.g, m.h);
  CSymbol* placesH = m.g->layers->GetFrame(1)->elements;
  while (placesH->FirstKind() != kUnitGraphic) placesH = placesH->next;
  m.movie->RefreshAllNestedSymbols();
  ASSERT_EQ(boxes.Texts().size(), 1u);
  // The element of G that places H shows the rectangle instead, and back: no edit counted.
  placesH->units->kind = kUnitShape;
  placesH->units->definitionId = m.shapeId;
  placesH->InvalidateGeometry();
  m.movie->RefreshAllNestedSymbols();
  EXPECT_EQ(boxes.Texts().size(), 1u);
  placesH->units->kind = kUnitGraphic;
  placesH->units->definitionId = m.h->id;
  placesH->InvalidateGeometry();
  m.movie->RefreshAllNestedSymbols();
  m.movie->RefreshAllNestedSymbols();
  EXPECT_EQ(boxes.Texts().size(), 2u);
}

}  // namespace
