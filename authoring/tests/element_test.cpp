// Placed elements, their references, linkage and effect: stored forms, copies and transforms.
#include <gtest/gtest.h>

#include "authoring/effect_info.h"
#include "authoring/folder.h"
#include "authoring/symbol.h"
#include "authoring/tests/archive_bytes.h"
#include "shapes/model/linkage.h"
#include "shapes/model/shape.h"

namespace {
using namespace authoring_test;

// The default linkage stores as a zero, three empty strings and another zero; a set linkage reads
// back every field, and Load returns 0 when it succeeds.
TEST(Linkage, DefaultFormAndExportStrings) {
  CLinkage linkage;
  EXPECT_EQ(Store(linkage), ByteImage().i32(0).str("").str("").str("").i32(0).get());
  CLinkage set;
  set.Set(1, "Menus", "u", "pkg.Menu", 1);
  Bytes stored = Store(set);
  CLinkage back;
  EXPECT_EQ(Load(back, stored), 0u);
  EXPECT_EQ(back.GetType(), 1);
  EXPECT_EQ(back.GetIdentifier(), "Menus");
  EXPECT_EQ(back.GetUrl(), "u");
  EXPECT_EQ(back.GetClassName(), "pkg.Menu");
  EXPECT_EQ(back.GetFirstFrameFlag(), 1);

  CLinkage parsed;
  // "1Menus" parses to type 1, identifier "Menus" and first-frame flag 1; "0Child" then clears the
  // flag, and an empty export string resets the type but leaves the identifier as it was.
  parsed.ParseExportString("1Menus");
  EXPECT_EQ(parsed.type, 1);
  EXPECT_EQ(parsed.identifier, "Menus");
  EXPECT_EQ(parsed.firstFrame, 1);
  parsed.ParseExportString("0Child");
  EXPECT_EQ(parsed.firstFrame, 0);
  parsed.ParseExportString("");
  EXPECT_EQ(parsed.type, 0);
  EXPECT_EQ(parsed.identifier, "Child");  // left as it was
}

TEST(EffectInf, FormCopyAndEquality) {
  CEffectInf empty;
  EXPECT_TRUE(empty.IsEmpty());
  Bytes plain = Store(empty);
  // Worked size: 16 + 1 + 4 + 1 + 1 + 4 + 4 + 1 + 4 + 4 + 1 + 48 = 89 bytes, and the byte at
  // offset 40 marks whether a gradient follows.
  EXPECT_EQ(plain.size(), 4u * 4 + 1 + 4 + 1 + 1 + 4 + 4 + 1 + 4 + 4 + 1 + 12 * 4);
  EXPECT_EQ(plain[4 * 4 + 1 + 4 + 1 + 1 + 4 + 4 + 1 + 4 + 4], 0);  // no gradient

  CEffectInf with(4, 7);
  with.gradient = std::make_unique<TGradient>();
  with.gradient->count = 2;
  with.gradient->stops[1].Set(255, 0xFF00FF);
  with.parameter7 = 0.5f;
  CEffectInf back;
  EXPECT_EQ(Load(back, Store(with)), 0u);
  EXPECT_TRUE(back.IsEqual(with));
  EXPECT_TRUE(back.IsTransition());
  // The copy gets a gradient of its own, so changing it cannot touch the source.
  CEffectInf copy(with);
  ASSERT_TRUE(copy.gradient);
  EXPECT_NE(copy.gradient.get(), with.gradient.get());
  // IsEqual compares parameters exactly, so a change in the last float bit is enough to make them
  // differ.
  copy.parameter7 = 0.5000001f;
  EXPECT_FALSE(copy.IsEqual(with));
  // Reset releases the gradient as well as clearing the values, so IsEmpty holds afterwards.
  copy.Reset();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_FALSE(copy.gradient);
}

// A new element stores the default element image followed by a zero unit count, and loading that
// gives no unit chain and stores the same bytes again.
TEST(Element, ConstructedElementHasTheDocumentedForm) {
  CSymbol element;
  Bytes stored = Store(element);
  Bytes expected = DefaultElementBytes().u32(0).get();
  EXPECT_EQ(stored, expected);
  CSymbol back;
  EXPECT_EQ(Load(back, stored), 0u);
  EXPECT_EQ(back.units, nullptr);
  EXPECT_FALSE(back.IsShape());
  EXPECT_EQ(Store(back), expected);
}

TEST(Element, UnitsStoreTheirInlineShapeOnlyWhenPresent) {
  CSymUnit plain(kUnitImage, 9);
  // A unit without an inline shape stores its kind, its id (9 here) and a zero word; loading a
  // zero word leaves inlineShape null.
  EXPECT_EQ(Store(plain), ByteImage().i32(6).i32(9).u32(0).get());
  CSymUnit loaded;
  EXPECT_EQ(Load(loaded, ByteImage().i32(1).i32(3).u32(0).get()), 0u);
  EXPECT_EQ(loaded.inlineShape, nullptr);

  CSymUnit withShape(kUnitShape, 0);
  withShape.inlineShape = new CGShape;
  withShape.inlineShape->maxX = 12;
  CSymUnit back;
  EXPECT_EQ(Load(back, Store(withShape)), 0u);
  ASSERT_NE(back.inlineShape, nullptr);
  EXPECT_EQ(back.inlineShape->maxX, 12);
}

// Load always clears needsRebuild, while every other field, including the spare colour value and
// the second unit, survives the round trip.
TEST(Element, LoadingClearsTheGeometryFlagAndKeepsEveryField) {
  CSymbol element;
  element.layerId = 3;
  element.frameNumber = 4;
  element.id = 77;
  element.tweenPartnerId = 76;
  element.instanceName = "item_mc";
  element.libraryName = "Symbol 2";
  element.clipActions = "onClipEvent(load){}";
  element.useMatrix = 1;
  element.scaleX = 2;
  element.c = 0.5;
  element.positionX = 10;
  element.colourOn = 1;
  element.colourTransform.alphaMultiplier = 50;
  element.colourTransform.spare = 9;
  element.needsRebuild = 1;
  element.linkage.Set(1, "Menus", "", "", 1);
  element.effect = CEffectInf(4, 2);
  element.AddUnit(kUnitMovieClip, 5);
  element.AddUnit(kUnitSound, 6);
  CSymbol back;
  EXPECT_EQ(Load(back, Store(element)), 0u);
  EXPECT_EQ(back.needsRebuild, 0);
  EXPECT_EQ(back.instanceName, "item_mc");
  EXPECT_EQ(back.clipActions, "onClipEvent(load){}");
  EXPECT_EQ(back.linkage.identifier, "Menus");
  EXPECT_EQ(back.effect.category, 4);
  EXPECT_EQ(back.colourTransform.spare, 9);
  EXPECT_TRUE(back.RefersTo(kUnitMovieClip, 5));
  ASSERT_NE(back.units->next, nullptr);
  EXPECT_EQ(back.units->next->kind, kUnitSound);
  // IsEqual holds even though needsRebuild differs, so the flag is left out of the comparison.
  EXPECT_TRUE(back.IsEqual(element));
  // The flag is part of the stored bytes, so it must match before the two stores can be compared.
  back.needsRebuild = 1;
  EXPECT_EQ(Store(back), Store(element));
}

// With scale (2, 3) and a quarter turn (a 0, c 1, b 1, d 0), m[1] is 2 and m[2] is -3.
TEST(Element, MatrixTermsFollowTheScaleAndTurn) {
  struct Case {
    double sx, sy, a, c, b, d;
    double expected[6];
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0, 1, {1, 0, 0, 1, 0, 0}}, {2, 3, 0, 1, 1, 0, {0, 2, -3, 0, 0, 0}},  // a quarter turn
  };
  for (const Case& k : cases) {
    CSymbol e;
    e.scaleX = k.sx;
    e.scaleY = k.sy;
    e.a = k.a;
    e.c = k.c;
    e.b = k.b;
    e.d = k.d;
    double m[6];
    e.GetMatrix(0, 0, m);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(m[i], k.expected[i]) << i;
  }
  CSymbol placed;
  placed.positionX = 30;
  placed.positionY = 40;
  double m[6];
  placed.GetMatrix(10, 15, m);
  // The move terms are the position less the given point: 30 - 10 = 20 and 40 - 15 = 25.
  EXPECT_EQ(m[4], 20);
  EXPECT_EQ(m[5], 25);
}

// Clone copies the units, the inline shape and the gradient, leaves the drawing unset and the
// rebuild flag clear, and is still equal to its source.
TEST(Element, CloneSharesNothing) {
  CSymbol source;
  source.AddUnit(kUnitShape, 0);
  source.units->inlineShape = new CGShape;
  source.linkage.identifier = "x";
  source.effect.gradient = std::make_unique<TGradient>();
  source.needsRebuild = 1;
  std::unique_ptr<CSymbol> copy(source.Clone());
  ASSERT_NE(copy->units, nullptr);
  EXPECT_NE(copy->units, source.units);
  EXPECT_NE(copy->units->inlineShape, source.units->inlineShape);
  EXPECT_NE(copy->effect.gradient.get(), source.effect.gradient.get());
  EXPECT_EQ(copy->linkage.identifier, "x");
  EXPECT_EQ(copy->drawing, nullptr);
  EXPECT_EQ(copy->needsRebuild, 0);
  EXPECT_TRUE(copy->IsEqual(source));
}

// Two elements with no units are never equal, and with no movie nothing is found in use.
TEST(Element, EmptyChainsAnswerFalse) {
  CSymbol a;
  CSymbol b;
  EXPECT_FALSE(a.IsShape());
  EXPECT_FALSE(a.RefersTo(0, 0));
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_FALSE(a.Uses(1, 1, nullptr));
}

// An impossible unit count makes the load fail with a generic archive exception instead of reading
// on.
TEST(Element, DamagedUnitCountsAreRefused) {
  Bytes bytes = DefaultElementBytes().u32(0x7FFFFFFF).get();
  CSymbol element;
  EXPECT_EQ(LoadFailure(element, bytes), CArchiveException::genericException);
}

// A folder's clone drops its parent and child links but keeps parentId; the stored form is the
// folder's own number, parentId, name, a zero and value2.
TEST(Folder, CopiesHaveNoLinksAndTheFormIsFiveFields) {
  CGFolder parent("Buttons", 3);
  CGFolder child("Inner", 4);
  parent.firstChild = &child;
  child.parent = &parent;
  child.parentId = 3;
  child.value2 = 8;
  std::unique_ptr<CGFolder> copy(child.Clone());
  EXPECT_EQ(copy->parent, nullptr);
  EXPECT_EQ(copy->parentId, 3);
  EXPECT_EQ(std::unique_ptr<CGFolder>(parent.Clone())->firstChild, nullptr);
  EXPECT_EQ(Store(child), ByteImage().i32(4).i32(3).str("Inner").i32(0).i32(8).get());
}

}  // namespace
