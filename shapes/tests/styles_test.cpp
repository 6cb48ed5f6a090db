// Line and fill style lists: id allocation, matching, ramps and equality.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "platform/ui/message_box.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"
#include "shapes/model/style_ids.h"

namespace {

// Collects the ids in list order, head first, so a test can check both which ids exist and where
// they sit.
std::vector<int32_t> LineIds(const CLineStyleArray& list) {
  std::vector<int32_t> ids;
  for (const CLineStyle* s = list.head; s; s = s->next) ids.push_back(s->id);
  return ids;
}

std::vector<int32_t> FillIds(const CFillStyleArray& list) {
  std::vector<int32_t> ids;
  for (const CFillStyle* f = list.head; f; f = f->next) ids.push_back(f->id);
  return ids;
}

// A fresh list is never empty: it starts with style 1, width 1 and colour 0x64FF0000.
TEST(LineStyles, NewListHoldsOneOpaqueBlueStyleAndAddsAtTheHead) {
  CLineStyleArray list;
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.head->id, 1);
  EXPECT_EQ(list.head->width, 1.0f);
  EXPECT_EQ(list.head->colour, 0x64FF0000u);
  EXPECT_EQ(list.GetLastId(), 1);

  // Add takes the next free id and puts the style at the head. The alpha goes into the colour's
  // top byte, so 50 gives 0x32.
  EXPECT_EQ(list.Add(2.0f, 0x123456, 50), 2);
  EXPECT_EQ(LineIds(list), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(list.head->colour, 0x32123456u);
  // The rgb argument's top byte 0xAB is dropped and replaced by the alpha 100 (0x64).
  EXPECT_EQ(list.Add(3.0f, 0xAB123456, 100), 3);  // only the low 24 bits of rgb count
  EXPECT_EQ(list.head->colour, 0x64123456u);
}

TEST(StyleIds, FirstFreeIdTable) {
  struct Case {
    std::vector<int32_t> used;
    int32_t limit;
    int32_t expected;
  };
  // The result is the smallest id from 1 up that is not in use. Order, duplicates and ids of zero
  // or below make no difference. When every id up to the limit is taken the result is 0, and the
  // limit itself can be given: {1, 2} with limit 3 gives 3.
  const Case cases[] = {
      {{}, kMaxStyleId, 1},         {{1}, kMaxStyleId, 2},    {{1, 2, 4}, kMaxStyleId, 3},
      {{4, 2, 1}, kMaxStyleId, 3},  {{2, 3}, kMaxStyleId, 1}, {{1, 1, 2}, kMaxStyleId, 3},
      {{-5, 0, 1}, kMaxStyleId, 2}, {{1, 2, 3}, 3, 0},        {{1, 2}, 3, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstFreeStyleId(c.used, c.limit), c.expected);
}

TEST(LineStyles, GapInIdsIsFilledFirst) {
  CLineStyleArray list;
  list.Add(1, 0, 100);  // 2
  list.Add(1, 0, 100);  // 3
  list.Add(1, 0, 100);  // 4
  // Take id 3 out of the list by hand: ids 1, 2 and 4 remain.
  CLineStyle* four = list.head;
  CLineStyle* three = four->next;
  four->next = three->next;
  delete three;
  // The freed id 3 is taken before 5, the next id after the largest.
  EXPECT_EQ(list.Add(5.0f, 0, 100), 3);
}

TEST(LineStyles, ExhaustedIdsShowTheMessageAndAddNothing) {
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  CLineStyleArray list;
  // With the limit at 2, only one id besides the default's 1 can be given.
  list.SetIdLimitForTesting(2);
  EXPECT_EQ(list.Add(2, 0, 100), 2);
  // Once no id is left, Add shows the message once, returns 1 and adds nothing.
  EXPECT_EQ(list.Add(3, 0, 100), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Too many line styles defined!"});
}

TEST(FillStyles, ExhaustedIdsShowTheMessageAndDiscardTheFill) {
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  CFillStyleArray list;
  // With the limit at 1 the default fill already holds the only id. AddSolid returns 1, the new
  // fill is not kept and the message appears once.
  list.SetIdLimitForTesting(1);
  EXPECT_EQ(list.AddSolid(0xFF, 100), 1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Too many fill styles defined!"});
}

TEST(LineStyles, FindOrAddComparesWidthsInQuarterPixels) {
  struct Case {
    float width;
    uint32_t rgb;
    uint8_t alpha;
    bool matchesExisting;
  };
  // The cases agree with comparing widths as whole quarter pixels, cut down and not rounded. For
  // example, 1.24 × 4 = 4.96 counts as 4, the same as 1.0, while 1.25 gives 5 and 0.9 gives 3.
  // Alpha is compared exactly, and the rgb top byte is ignored.
  const Case cases[] = {
      {1.0f, 0x0000FF, 100, true},   {1.2f, 0x0000FF, 100, true},   {1.24f, 0x0000FF, 100, true},
      {1.25f, 0x0000FF, 100, false}, {0.9f, 0x0000FF, 100, false},  {1.0f, 0x0000FE, 100, false},
      {1.0f, 0x0000FF, 99, false},   {1.0f, 0xFF0000FF, 100, true},
  };
  for (const Case& c : cases) {
    CLineStyleArray list;
    // The list starts as the default style 1 and this style 2, so a match leaves two entries and a
    // miss makes three.
    int32_t existing = list.Add(1.0f, 0x0000FF, 100);
    int32_t id = list.FindOrAdd(c.width, c.rgb, c.alpha);
    EXPECT_EQ(id == existing, c.matchesExisting) << c.width << " " << c.rgb;
    EXPECT_EQ(list.Count(), c.matchesExisting ? 2 : 3);
    // Whether it found a style or added one, FindOrAdd records the returned id as the last id.
    EXPECT_EQ(list.GetLastId(), id);
  }
}

TEST(LineStyles, FindOrAddCopyOfNullIsZeroAndLeavesLastId) {
  CLineStyleArray list;
  // Width 7 matches nothing, so it is added as id 2.
  list.FindOrAdd(7, 0, 100);
  int32_t last = list.GetLastId();
  EXPECT_EQ(list.FindOrAddCopy(nullptr), 0);
  EXPECT_EQ(list.GetLastId(), last);

  CLineStyle style;
  style.width = 1.1f;
  style.colour = 0x64FF0000;
  // Width 1.1 is 4.4 quarter pixels, cut down to 4, and so matches the default style's width 1.0
  // with the same colour.
  EXPECT_EQ(list.FindOrAddCopy(&style), 1);  // the default style matches
  style.colour = 0x64FF0001;
  EXPECT_EQ(list.FindOrAddCopy(&style), 3);
  // The style added as id 3 keeps the width 1.1 it was given and not the quarter-pixel value it
  // was compared by.
  EXPECT_EQ(list.Find(3)->width, 1.1f);
}

// The one-pass add of a run of styles must give what adding them one at a time gives: the same ids,
// the same last id and the same list, in the same order. The widths and colours are drawn from
// small sets so that keys repeat, with pairs (q, c), (q + 1, c - 31) among them (one value of a
// hash of the form q * 31 + c), gaps in the ids, nulls, and lists whose ids run out.
TEST(LineStyles, OnePassAddsGiveTheIdsAndListOfAddsInTurn) {
  struct Content {
    std::vector<int32_t> ids;
    std::vector<float> widths;
    std::vector<uint32_t> colours;
    bool operator==(const Content&) const = default;
  };
  auto content = [](const CLineStyleArray& list) {
    Content c;
    for (const CLineStyle* s = list.head; s; s = s->next) {
      c.ids.push_back(s->id);
      c.widths.push_back(s->width);
      c.colours.push_back(s->colour);
    }
    return c;
  };
  const float widths[] = {0.25f, 0.5f, 1.0f, 1.2f, 1.25f, 1.5f, -1.0f, 3.0e9f};
  const uint32_t colours[] = {0x64FF0000, 0x64000000, 0x64000000 - 31, 0x64000000 - 62, 0x64FF0000 - 31, 7};
  std::mt19937 random(46);
  for (int round = 0; round < 400; ++round) {
    zentrix::ui::ScriptedResponder boxes;
    CLineStyleArray inTurn;
    CLineStyleArray onePass;
    // Every fifth round the limit is 6, so the adds before the run together with the run can use
    // up the ids and reach the exhausted path.
    const int32_t limit = round % 5 == 0 ? 6 : kMaxStyleId;
    inTurn.SetIdLimitForTesting(limit);
    onePass.SetIdLimitForTesting(limit);
    // Both lists get the same zero to three styles first, so they start equal. Add takes rgb and
    // alpha apart, so each packed colour is split into its low 24 bits and its top byte.
    for (int k = static_cast<int>(random() % 4); k > 0; --k) {
      const float w = widths[random() % std::size(widths)];
      const uint32_t c = colours[random() % std::size(colours)];
      inTurn.Add(w, c & 0xFFFFFF, static_cast<uint8_t>(c >> 24));
      onePass.Add(w, c & 0xFFFFFF, static_cast<uint8_t>(c >> 24));
    }
    std::vector<CLineStyle> styles(random() % 12);
    std::vector<const CLineStyle*> run;
    for (CLineStyle& style : styles) {
      style.width = widths[random() % std::size(widths)];
      style.colour = colours[random() % std::size(colours)];
      // About one entry in eight is null, which must give 0 in both ways of adding.
      run.push_back(random() % 8 == 0 ? nullptr : &style);
    }
    std::vector<int32_t> expected;
    for (const CLineStyle* style : run) expected.push_back(inTurn.FindOrAddCopy(style));
    // The responder counts the message requests of both lists. Both had the same adds before the
    // run, so the one-pass run must raise exactly as many messages as the calls in turn for the
    // total to double.
    const std::size_t boxesInTurn = boxes.Requests().size();
    EXPECT_EQ(onePass.FindOrAddCopies(run), expected) << "round " << round;
    EXPECT_EQ(onePass.GetLastId(), inTurn.GetLastId()) << "round " << round;
    EXPECT_TRUE(content(onePass) == content(inTurn)) << "round " << round;
    EXPECT_EQ(boxes.Requests().size(), 2 * boxesInTurn) << "round " << round;
  }
}

// In these cases Remove takes nothing out: the line list keeps styles 2 and 1 at the head end and
// the fill list keeps 1 and 2.
TEST(Styles, RemoveLeavesBothListsUnchanged) {
  CLineStyleArray lines;
  lines.Add(2, 0, 100);
  lines.Remove(1);
  lines.Remove(2);
  EXPECT_EQ(LineIds(lines), (std::vector<int32_t>{2, 1}));
  CFillStyleArray fills;
  fills.AddSolid(0, 100);
  fills.Remove(1);
  EXPECT_EQ(FillIds(fills), (std::vector<int32_t>{1, 2}));
}

TEST(FillStyles, AddAppendsAtTheTailAndNullGivesMinusOne) {
  CFillStyleArray list;
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.head->type, kFillSolid);
  EXPECT_EQ(list.head->colour, 0x64FF0000u);
  // Adding a null fill gives -1 and uses up no id, so the next fill still gets 2.
  EXPECT_EQ(list.Add(nullptr), -1);
  EXPECT_EQ(list.AddSolid(0x00FF00, 50), 2);
  EXPECT_EQ(list.AddBitmap(-7), 3);
  // Unlike line styles, fills are appended, so the ids read in the order they were added.
  EXPECT_EQ(FillIds(list), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(list.Find(2)->colour, 0x3200FF00u);
  EXPECT_EQ(list.Find(3)->type, kFillBitmap);
  EXPECT_EQ(list.Find(3)->bitmapId, -7);
}

TEST(FillStyles, GradientsKeepAtMostFifteenStops) {
  std::vector<TGradientRecord> stops;
  for (int i = 0; i < 32; ++i) stops.emplace_back(i * 8, 0x64000000u | i);
  CFillStyleArray list;
  // Of 32 stops, only the first fifteen slots are kept. Slot 14 holds the fifteenth stop given,
  // ratio 14 × 8 = 112.
  int32_t id = list.AddLinear(32, stops.data());
  const CFillStyle* fill = list.Find(id);
  EXPECT_EQ(fill->type, kFillLinear);
  EXPECT_EQ(fill->colour, 0x64FFFFFFu);
  EXPECT_EQ(fill->gradient.count, 15);
  EXPECT_EQ(fill->gradient.stops[14].ratio, 14 * 8);
  EXPECT_EQ(list.Find(list.AddRadial(2, stops.data()))->gradient.count, 2);
}

TEST(FillStyles, FindOrAddMatchesByTypeTable) {
  const TGradientRecord stops[2] = {{0, 0x64000000}, {255, 0x64FFFFFF}};
  const TGradientRecord otherStops[2] = {{0, 0x64000000}, {200, 0x64FFFFFF}};
  CFillStyleArray list;
  int32_t solid = list.AddSolid(0x0000FF, 100);
  int32_t linear = list.AddLinear(2, stops);
  int32_t radial = list.AddRadial(2, stops);
  int32_t tiled = list.AddBitmap(-3);
  struct Case {
    int32_t type;
    uint32_t rgb;
    uint8_t alpha;
    int count;
    const TGradientRecord* stops;
    int32_t bitmapId;
    int32_t expected;  // 0: a new fill is added
  };
  // The fills added while the cases run stay in the list. Each case that expects an add differs
  // from every earlier fill, in alpha, stop ratio, stop count or the sign of the bitmap id.
  const Case cases[] = {
      {kFillSolid, 0x0000FF, 100, 0, nullptr, 0, solid},
      {kFillSolid, 0x0000FF, 50, 0, nullptr, 0, 0},
      {kFillLinear, 0, 0, 2, stops, 0, linear},
      {kFillLinear, 0, 0, 2, otherStops, 0, 0},
      {kFillLinear, 0, 0, 1, stops, 0, 0},
      {kFillRadial, 0, 0, 2, stops, 0, radial},
      {kFillBitmap, 0, 0, 0, nullptr, -3, tiled},
      {kFillBitmap, 0, 0, 0, nullptr, 3, 0},
  };
  for (const Case& c : cases) {
    int before = list.Count();
    int32_t id = list.FindOrAdd(c.type, c.rgb, c.alpha, c.count, c.stops, c.bitmapId);
    EXPECT_EQ(list.GetLastId(), id);
    if (c.expected) {
      EXPECT_EQ(id, c.expected);
      EXPECT_EQ(list.Count(), before);
    } else {
      EXPECT_EQ(list.Count(), before + 1);
      EXPECT_EQ(list.Find(id)->type, c.type);
    }
  }
  // No fill and an unknown type both give 0, and nothing is added.
  EXPECT_EQ(list.FindOrAdd(kFillNone, 0, 0, 0, nullptr, 0), 0);
  int before = list.Count();
  EXPECT_EQ(list.FindOrAdd(9, 0, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(list.Count(), before);
}

TEST(FillStyles, ARunOfCopiesGivesTheIdsAndListOfCallsInTurn) {
  // Fills of every type, gradients of few stops, of the fifteen slots and claiming more.
  auto make = [](std::mt19937& random) {
    auto fill = std::make_unique<CFillStyle>();
    const int32_t types[] = {kFillNone, kFillSolid, kFillLinear, kFillRadial, kFillBitmap, 9};
    fill->type = types[random() % std::size(types)];
    fill->colour = 0x64000000u | static_cast<uint32_t>(random() % 3);
    const int counts[] = {0, 1, 2, 15, 20};
    fill->gradient.count = static_cast<uint8_t>(counts[random() % std::size(counts)]);
    for (int i = 0; i < fill->gradient.UsedStops(); ++i)
      fill->gradient.stops[i] = TGradientRecord(static_cast<int32_t>(random() % 2) * 255, random() % 2);
    fill->bitmapId = static_cast<int32_t>(random() % 3) - 1;
    return fill;
  };
  auto content = [](const CFillStyleArray& list) {
    std::vector<std::vector<int64_t>> c;
    for (const CFillStyle* f = list.head; f; f = f->next) {
      c.push_back({f->id, f->type, f->colour, f->gradient.count, f->bitmapId});
      for (const TGradientRecord& stop : f->gradient.stops)
        c.back().insert(c.back().end(), {stop.ratio, stop.colour});
    }
    return c;
  };
  std::mt19937 random(47);
  for (int round = 0; round < 400; ++round) {
    zentrix::ui::ScriptedResponder boxes;
    CFillStyleArray inTurn;
    CFillStyleArray copied;
    const int32_t limit = round % 5 == 0 ? 6 : kMaxStyleId;
    inTurn.SetIdLimitForTesting(limit);
    copied.SetIdLimitForTesting(limit);
    for (int k = static_cast<int>(random() % 4); k > 0; --k) {
      auto fill = make(random);
      // inTurn gets a clone and copied takes ownership of the original, so both lists start with
      // equal contents.
      inTurn.Add(fill->Clone());
      copied.Add(fill.release());
    }
    std::vector<std::unique_ptr<CFillStyle>> fills;
    std::vector<bool> added;  // Add rather than FindOrAddCopy
    for (int k = static_cast<int>(random() % 12); k > 0; --k) {
      fills.push_back(random() % 8 == 0 ? nullptr : make(random));
      added.push_back(random() % 4 == 0);
    }
    std::vector<int32_t> expected;
    for (std::size_t i = 0; i < fills.size(); ++i) {
      const CFillStyle* fill = fills[i].get();
      expected.push_back(added[i] ? inTurn.Add(fill ? fill->Clone() : nullptr)
                                  : inTurn.FindOrAddCopy(fill, nullptr));
    }
    const std::size_t boxesInTurn = boxes.Requests().size();
    // The run goes through one Copies object over the list, given the number of fills to come.
    // Each step must return what the same call in turn returned on inTurn.
    CFillStyleArray::Copies copies(copied, fills.size());
    std::vector<int32_t> ids;
    for (std::size_t i = 0; i < fills.size(); ++i) {
      const CFillStyle* fill = fills[i].get();
      ids.push_back(added[i] ? copies.Add(fill ? fill->Clone() : nullptr) : copies.FindOrAddCopy(fill));
      const CFillStyle* last = nullptr;
      for (const CFillStyle* f = copied.head; f; f = f->next) last = f;
      // When the last step added a fill, Added must be that fill, which is the list's tail,
      // because fills are appended.
      if (copies.Added()) {
        EXPECT_EQ(copies.Added(), last) << "round " << round;
      }
    }
    EXPECT_EQ(ids, expected) << "round " << round;
    EXPECT_EQ(copied.GetLastId(), inTurn.GetLastId()) << "round " << round;
    EXPECT_EQ(content(copied), content(inTurn)) << "round " << round;
    // As with line styles, the count of messages must double, so the run raises the same ones as
    // the calls in turn.
    EXPECT_EQ(boxes.Requests().size(), 2 * boxesInTurn) << "round " << round;
  }
}

TEST(FillStyles, FindOrAddOfMoreThanFifteenStopsFindsTheFillItAdded) {
  std::vector<TGradientRecord> stops;
  for (int i = 0; i < 20; ++i) stops.emplace_back(i * 12, 0x64000000u | i);
  CFillStyleArray list;
  // The 20 stops are kept as the first fifteen, so a later search must clip its stops the same way
  // to find this fill.
  int32_t first = list.FindOrAdd(kFillRadial, 0, 0, 20, stops.data(), 0);
  int count = list.Count();
  EXPECT_EQ(list.FindOrAdd(kFillRadial, 0, 0, 20, stops.data(), 0), first);
  EXPECT_EQ(list.GetLastId(), first);
  EXPECT_EQ(list.Count(), count);
  // The fill holds the first fifteen stops: a gradient that differs only after them is the same.
  stops[17].colour = 0x64FFFFFF;
  // Stop 17 lies past the fifteen kept slots, so changing it still finds the same fill. So does
  // passing only the first fifteen stops.
  EXPECT_EQ(list.FindOrAdd(kFillRadial, 0, 0, 20, stops.data(), 0), first);
  EXPECT_EQ(list.FindOrAdd(kFillRadial, 0, 0, 15, stops.data(), 0), first);
  EXPECT_EQ(list.Count(), count);
}

TEST(FillStyles, FindOrAddCopyWithoutCurrentMovieAddsNoBitmapFill) {
  CFillStyleArray list;
  CFillStyle solid;
  solid.type = kFillSolid;
  solid.colour = 0x64FF0000;
  // A solid fill of the default colour matches the default fill 1.
  EXPECT_EQ(list.FindOrAddCopy(&solid, nullptr), 1);
  CFillStyle bitmap;
  bitmap.type = kFillBitmap;
  bitmap.bitmapId = 5;
  // With a null second argument, a bitmap fill gives 0 and adds nothing. A null fill also gives 0.
  EXPECT_EQ(list.FindOrAddCopy(&bitmap, nullptr), 0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.FindOrAddCopy(nullptr, nullptr), 0);
}

TEST(FillStyles, EqualityByTypeTable) {
  auto make = [](int32_t type) {
    auto* f = new CFillStyle;
    f->type = type;
    return f;
  };
  struct Case {
    const char* name;
    void (*change)(CFillStyle&);
    int32_t type;
    bool equal;
  };
  // The cases show that ids never count and that a solid fill compares only its colour. Gradients
  // compare the stops in use and the gradient matrix, with stop 3 ignored when the count is 2.
  // Bitmap fills compare the bitmap matrix, and bitmap id 3 equals 8 but not -8. A fill of no kind
  // ignores its colour.
  const Case cases[] = {
      {"ids differ", [](CFillStyle& f) { f.id = 9; }, kFillSolid, true},
      {"solid colour", [](CFillStyle& f) { f.colour = 1; }, kFillSolid, false},
      {"solid matrix", [](CFillStyle& f) { f.gradientMatrix[0] = 1; }, kFillSolid, true},
      {"gradient stop", [](CFillStyle& f) { f.gradient.stops[0].ratio = 4; }, kFillLinear, false},
      {"unused stop", [](CFillStyle& f) { f.gradient.stops[3].ratio = 4; }, kFillLinear, true},
      {"gradient matrix", [](CFillStyle& f) { f.gradientMatrix[5] = 1; }, kFillRadial, false},
      {"bitmap same sign", [](CFillStyle& f) { f.bitmapId = 8; }, kFillBitmap, true},
      {"bitmap other sign", [](CFillStyle& f) { f.bitmapId = -8; }, kFillBitmap, false},
      {"bitmap matrix", [](CFillStyle& f) { f.bitmapMatrix[2] = 1; }, kFillBitmap, false},
      {"type differs", [](CFillStyle& f) { f.type = kFillLinear; }, kFillSolid, false},
      {"no fill", [](CFillStyle& f) { f.colour = 5; }, kFillNone, true},
  };
  for (const Case& c : cases) {
    CFillStyle* a = make(c.type);
    a->gradient.count = 2;
    a->bitmapId = 3;
    // The clone starts equal to a, so each case's verdict comes only from its one change.
    CFillStyle* b = a->Clone();
    c.change(*b);
    EXPECT_EQ(a->IsEqual(*b), c.equal) << c.name;
    delete a;
    delete b;
  }
}

TEST(FillStyles, CloneCopiesGradientAndMatrices) {
  CFillStyle fill;
  fill.id = 4;
  fill.type = kFillRadial;
  fill.gradient.mode1 = 1;
  fill.gradient.count = 1;
  fill.gradient.stops[14] = TGradientRecord(9, 10);
  fill.gradientMatrix[3] = 2.5f;
  fill.bitmapMatrix[1] = -1;
  CFillStyle other;
  other.next = &fill;
  // CopyTo copies every slot, including the unused stop 14, and both matrices, but clears the
  // target's next link.
  fill.CopyTo(other);
  EXPECT_EQ(other.next, nullptr);
  EXPECT_EQ(other.id, 4);
  EXPECT_EQ(other.gradient.stops[14].colour, 10u);
  EXPECT_EQ(other.gradientMatrix[3], 2.5f);
  EXPECT_EQ(other.bitmapMatrix[1], -1.0f);
  // A radial fill is never the bitmap of any id.
  EXPECT_TRUE(fill.IsBitmapOf(0) == false);
  other.type = kFillBitmap;
  other.bitmapId = -6;
  // A bitmap fill with id -6 counts as the bitmap of 6 but not of -6.
  EXPECT_TRUE(other.IsBitmapOf(6));
  EXPECT_FALSE(other.IsBitmapOf(-6));
}

TEST(GradientRamp, RampTable) {
  struct Case {
    const char* name;
    std::vector<TGradientRecord> stops;
    int n;
    std::vector<uint32_t> expected;
  };
  // Each ramp slot i stands for ratio i × 255 / (n - 1). In the first case, n = 6 gives ratios 0,
  // 51, 102, …, 255, and the colour 0x50 × ratio / 255 gives 0, 0x10, …, 0x50. Slots before the
  // first stop or after the last hold that stop's colour. A falling byte is cut down: at ratio 85,
  // 10 becomes 6.67, stored as 6. Ratios of -20 and 900 are held to 0 and 255, so the middle of
  // three slots is 0x02.
  const Case cases[] = {
      {"two stops over the whole ramp",
       {{0, 0x00000000}, {255, 0x00000050}},
       6,
       {0, 0x10, 0x20, 0x30, 0x40, 0x50}},
      {"before the first and after the last stop",
       {{51, 0x64000010}, {153, 0x64000020}},
       6,
       {0x64000010, 0x64000010, 0x64000018, 0x64000020, 0x64000020, 0x64000020}},
      {"falling bytes truncate", {{0, 0x0A}, {255, 0x00}}, 4, {0x0A, 0x06, 0x03, 0x00}},
      {"one stop fills all", {{128, 0x11223344}}, 3, {0x11223344, 0x11223344, 0x11223344}},
      {"no stops leave zeros", {}, 3, {0, 0, 0}},
      {"out-of-range ratios are held to the ends", {{-20, 0x01}, {900, 0x03}}, 3, {0x01, 0x02, 0x03}},
  };
  for (const Case& c : cases) {
    CFillStyle fill;
    fill.type = kFillLinear;
    fill.gradient.count = static_cast<uint8_t>(c.stops.size());
    for (size_t i = 0; i < c.stops.size(); ++i) fill.gradient.stops[i] = c.stops[i];
    // The ramp is prefilled with a marker, so any slot the fill leaves unwritten shows up in the
    // comparison.
    std::vector<uint32_t> ramp(c.n, 0xDEADBEEF);
    fill.FillGradientRamp(ramp.data(), c.n);
    EXPECT_EQ(ramp, c.expected) << c.name;
  }
}

TEST(GradientRamp, StoredCountAboveFifteenReadsOnlyTheSlots) {
  CFillStyle fill;
  fill.gradient.count = 200;
  // Only the fifteen slots are read, whatever the stored count. The last stop sits at ratio 14 ×
  // 17 = 238 with colour 14, so slot 255, past it, holds 14.
  for (int i = 0; i < kGradientStopSlots; ++i) fill.gradient.stops[i] = TGradientRecord(i * 17, i);
  std::vector<uint32_t> ramp(256);
  fill.FillGradientRamp(ramp.data(), 256);
  EXPECT_EQ(ramp[0], 0u);
  EXPECT_EQ(ramp[255], 14u);
  TGradient copy = fill.gradient;
  EXPECT_TRUE(copy.IsEqual(fill.gradient));
}

}  // namespace

namespace {

TEST(StyleIds, TheRealLimitIsTheLastIdGiven) {
  // Every id from 1 to kMaxStyleId - 1 is in use.
  std::vector<int32_t> used(kMaxStyleId - 1);
  for (int32_t i = 0; i < kMaxStyleId - 1; ++i) used[i] = i + 1;
  EXPECT_EQ(FirstFreeStyleId(used, kMaxStyleId), kMaxStyleId);
  used.push_back(kMaxStyleId);
  // Once kMaxStyleId itself is in use too, no id is left and the result is 0.
  EXPECT_EQ(FirstFreeStyleId(used, kMaxStyleId), 0);
}

}  // namespace
