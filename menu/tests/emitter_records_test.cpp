// Shapes, styles, pictures and texts into records of the movie description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"

namespace {
using namespace emitter_test;

// One edge of a test path: its straight flag, then the control point and the anchor point in
// pixels, as read by Path below.
struct EdgeSpec {
  uint8_t straight;
  double cx, cy, ax, ay;
};

// Builds a path from a start point and edges, closed or open. An edge whose straight flag is 0xFF
// also gets flagB and flagC set to 0xFF; the outline test shows such an edge coming out as a move
// to its anchor.
CGShapeRecord* Path(double sx, double sy, uint8_t closed, std::initializer_list<EdgeSpec> edges) {
  auto* path = new CGShapeRecord;
  path->startX = sx;
  path->startY = sy;
  path->closed = closed;
  for (const EdgeSpec& spec : edges) {
    auto* edge = new CGEdgeRecord;
    edge->straight = spec.straight;
    if (spec.straight == 0xFF) edge->flagB = edge->flagC = 0xFF;
    edge->controlX = spec.cx;
    edge->controlY = spec.cy;
    edge->anchorX = spec.ax;
    edge->anchorY = spec.ay;
    path->AppendEdge(edge);
  }
  return path;
}

// A comparable copy of one outline point: twips, the style change it starts (0 for none) and its
// flags. The defaulted == lets EXPECT_EQ compare whole vectors.
struct PointSpec {
  int32_t x, y;
  uint16_t styleChange;
  uint8_t kind;
  bool operator==(const PointSpec&) const = default;
};

// Copies the shape's outline points in order, so that a test can check both the points and their
// sequence.
std::vector<PointSpec> Points(const SWFMovieData::CShape& shape) {
  std::vector<PointSpec> points;
  for (const auto& p : shape.outline) points.push_back({p.x, p.y, p.styleChange, p.flags});
  return points;
}

// The movie and its three styles are shared by every case; each case builds a fresh shape from the
// same ids. The thin line is 0.04 pixels, which is 0.8 twips, so it yields no line style. The
// expected StyleChange then differs from the "fill and line" case only in its first field.
TEST(EmitterShapes, StylesAndStyleChanges) {
  auto movie = NewMovie();
  const int32_t fill = movie->fillStyles.AddSolid(0x0000FF, 50);
  const int32_t thin = movie->lineStyles.Add(0.04f, 0x00FF00, 100);
  const int32_t thick = movie->lineStyles.Add(2.0f, 0xFF0000, 100);
  struct Case {
    const char* name;
    int32_t fillId, lineId;
    size_t fills, lines;
    SWFMovieData::StyleChange change;
  };
  const Case cases[] = {
      {"no styles", 0, 0, 0, 0, {0, 0, 0}},
      {"line below one twip is dropped", fill, thin, 1, 0, {0, 0, 1}},
      {"fill and line", fill, thick, 1, 1, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGShape shape;
    shape.fillId = c.fillId;
    shape.lineId = c.lineId;
    // Three paths, so the shape needs three style changes; every one must equal the case's change.
    for (int i = 0; i < 3; ++i) shape.AppendRecord(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    CSWFEmitter emitter(movie.get(), nullptr);
    std::unique_ptr<SWFMovieData::CShape> out(emitter.BuildShape(shape));
    EXPECT_EQ(out->fillStyles.size(), c.fills);
    EXPECT_EQ(out->lineStyles.size(), c.lines);
    ASSERT_EQ(out->styleChanges.size(), 3u);
    for (const auto& change : out->styleChanges) EXPECT_EQ(change, c.change);
  }
}

// Traced at 20 twips a pixel: start (1, 2) is a move (flags 1) to (20, 40) that opens style change
// 1. The curve's control (15, 5) becomes (300, 100) with flags 4, then its anchor (200, 160). The
// 0xFF edge moves to (400, 400). The closing line goes back to that point, not to the path's
// start. The next two paths open style changes 2 and 3.
TEST(EmitterShapes, OutlinePointsOfMovesLinesCurvesAndClosing) {
  auto movie = NewMovie();
  CGShape shape;
  // move, line, curve, line; closed but ending elsewhere: a line back to the start is added.
  shape.AppendRecord(Path(
      1, 2, 1,
      {{1, 10, 2, 10, 2}, {0, 15, 5, 10, 8}, {1, 0, 8, 0, 8}, {0xFF, 20, 20, 20, 20}, {1, 30, 20, 30, 20}}));
  // closed and ending at its start: nothing added; open: nothing added.
  shape.AppendRecord(Path(0, 0, 1, {{1, 5, 0, 5, 0}, {1, 0, 0, 0, 0}}));
  shape.AppendRecord(Path(0, 0, 0, {{1, 5, 0, 5, 0}}));
  CSWFEmitter emitter(movie.get(), nullptr);
  std::unique_ptr<SWFMovieData::CShape> out(emitter.BuildShape(shape));
  const std::vector<PointSpec> expected = {
      {20, 40, 1, 1}, {200, 40, 0, 0},  {300, 100, 0, 4}, {200, 160, 0, 0},
      {0, 160, 0, 0}, {400, 400, 0, 1}, {600, 400, 0, 0}, {400, 400, 0, 0},  // back to the marker's start
      {0, 0, 2, 1},   {100, 0, 0, 0},   {0, 0, 0, 0},                        // second path
      {0, 0, 3, 1},   {100, 0, 0, 0},                                        // open path
  };
  EXPECT_EQ(Points(*out), expected);
}

// A colour's top byte works as a percentage: 100 gives alpha 255 and 50 gives 127. The low byte
// ends up as the blue channel. A 1.5-pixel width becomes 30 twips.
TEST(EmitterShapes, ColoursAndFillTypes) {
  auto movie = NewMovie();
  CSWFEmitter emitter(movie.get(), nullptr);
  CLineStyle line;
  line.colour = 0x64FF0000;
  line.width = 1.5f;
  SWFMovieData::LineStyle converted = emitter.MakeLineStyle(line);
  EXPECT_EQ(converted.color, SWFMovieData::RGBA(0, 0, 255, 255));
  EXPECT_EQ(converted.width, 30);
  line.colour = 0x32FF0000;
  EXPECT_EQ(emitter.MakeLineStyle(line).color.alpha, 127);
  EXPECT_EQ(CSWFEmitter::FillType(kFillSolid), SWFMovieData::kFillSolidColor);
  EXPECT_EQ(CSWFEmitter::FillType(kFillLinear), SWFMovieData::kFillLinearGradient);
  EXPECT_EQ(CSWFEmitter::FillType(kFillRadial), SWFMovieData::kFillRadialGradient);
  EXPECT_EQ(CSWFEmitter::FillType(kFillBitmap), SWFMovieData::kFillClippedBitmap);
  // A fill kind the emitter does not know, 9 here, falls back to a solid colour.
  EXPECT_EQ(CSWFEmitter::FillType(9), SWFMovieData::kFillSolidColor);
}

// Only the third image is used by a fill, so it is the only picture emitted, and it takes symbol
// 1. A negative image id in a bitmap fill makes it repeating; a positive id makes it clipped.
TEST(EmitterShapes, BitmapFillsMakeTheirPictureFirst) {
  auto movie = NewMovie();
  movie->AddImage(new CGImage(SolidPicture(2, 2, 0xFF000000)));
  movie->AddImage(new CGImage(SolidPicture(2, 2, 0xFF000000)));
  const int32_t image = movie->AddImage(new CGImage(SolidPicture(8, 4, 0xFF00FF00)));
  const int32_t tiled = movie->fillStyles.AddBitmap(-image);
  const int32_t clipped = movie->fillStyles.AddBitmap(image);
  const int32_t tiledShape = movie->AddShape(Rectangle(0, 0, 16, 8, tiled, 0));
  const int32_t clippedShape = movie->AddShape(Rectangle(0, 0, 16, 8, clipped, 0));
  CSWFEmitter emitter(movie.get(), nullptr);
  emitter.EmitMovie();
  EXPECT_EQ(emitter.EmitShape(tiledShape, 1), 2u);  // the picture took symbol 1
  // The second shape gets symbol 3 while its fill still points at bitmap 1, so the picture is
  // emitted once and shared.
  EXPECT_EQ(emitter.EmitShape(clippedShape, 1), 3u);
  const auto& library = emitter.GetMovie()->properties->library;
  ASSERT_EQ(library.size(), 3u);
  EXPECT_EQ(library[0]->GetKind(), SWFMovieData::kKindPicture);
  const auto& tiledFill = static_cast<SWFMovieData::CShape*>(library[1])->fillStyles.at(0);
  const auto& clippedFill = static_cast<SWFMovieData::CShape*>(library[2])->fillStyles.at(0);
  EXPECT_EQ(tiledFill.type, SWFMovieData::kFillRepeatingBitmap);
  EXPECT_EQ(clippedFill.type, SWFMovieData::kFillClippedBitmap);
  EXPECT_EQ(tiledFill.bitmap, 1);
  EXPECT_EQ(clippedFill.bitmap, 1);
  // Tiled: the picture at its size (20 twips a pixel), centred on the shape's centre (8, 4).
  EXPECT_EQ(tiledFill.matrix.scaleX, 20.0f);
  EXPECT_EQ(tiledFill.matrix.translateX, 80.0f);  // (8 - 8/2) * 20
  EXPECT_EQ(tiledFill.matrix.translateY, 40.0f);
  // Clipped: stretched over the bounds 16 x 8.
  EXPECT_EQ(clippedFill.matrix.scaleX, 40.0f);
  EXPECT_EQ(clippedFill.matrix.scaleY, 40.0f);
  EXPECT_EQ(clippedFill.matrix.translateX, 0.0f);
  EXPECT_EQ(clippedFill.matrix.translateY, 0.0f);
}

// The gradient's matrix is translated to the shape's centre in twips: (10, 20) becomes (200, 400).
// A handle 819.2 pixels from the centre gives a scale of 1. Each stop's colour is converted like a
// line colour: 0x320000FF becomes red at alpha 127.
TEST(EmitterShapes, GradientMatrices) {
  auto movie = NewMovie();
  const TGradientRecord stops[] = {{0, 0x64FF0000}, {255, 0x320000FF}};
  const int32_t linear = movie->fillStyles.AddLinear(2, stops);
  const int32_t radial = movie->fillStyles.AddRadial(2, stops);
  CSWFEmitter emitter(movie.get(), nullptr);

  std::unique_ptr<CGShape> shape(Rectangle(0, 0, 40, 40, linear, 0));
  shape->centreX = 10;
  shape->centreY = 20;
  shape->point1X = 10 + 819.2;
  shape->point1Y = 20;
  std::unique_ptr<SWFMovieData::CShape> out(emitter.BuildShape(*shape));
  const SWFMovieData::FillStyle& fill = out->fillStyles.at(0);
  EXPECT_EQ(fill.type, SWFMovieData::kFillLinearGradient);
  EXPECT_FLOAT_EQ(fill.matrix.scaleX, 1.0f);
  EXPECT_FLOAT_EQ(fill.matrix.scaleY, 1.0f);
  EXPECT_EQ(fill.matrix.rotateSkew0, 0.0f);
  EXPECT_EQ(fill.matrix.translateX, 200.0f);
  EXPECT_EQ(fill.matrix.translateY, 400.0f);
  ASSERT_EQ(fill.gradient.records.size(), 2u);
  EXPECT_EQ(fill.gradient.records[0].color, SWFMovieData::RGBA(0, 0, 255, 255));
  EXPECT_EQ(fill.gradient.records[1].ratio, 255);
  EXPECT_EQ(fill.gradient.records[1].color, SWFMovieData::RGBA(255, 0, 0, 127));

  // The same shape is reused with the radial fill. Its two handle values, 819.2 and 409.6, give
  // scale 1 on x and 0.5 on y.
  shape->fillId = radial;
  shape->handles.values[16] = 819.2;
  shape->handles.values[36] = 409.6;
  out.reset(emitter.BuildShape(*shape));
  const SWFMovieData::FillStyle& round = out->fillStyles.at(0);
  EXPECT_EQ(round.type, SWFMovieData::kFillRadialGradient);
  EXPECT_FLOAT_EQ(round.matrix.scaleX, 1.0f);
  EXPECT_FLOAT_EQ(round.matrix.scaleY, 0.5f);
  EXPECT_NEAR(round.matrix.rotateSkew0, 0.0f, 1e-6);
  EXPECT_EQ(round.matrix.translateX, 200.0f);
}

// A lossy picture that follows the document takes the movie's quality, 42, with format 1. A
// lossless picture with its own setting keeps that quality, 70, with format 2. The alpha flag
// follows the image's HasAlpha.
TEST(EmitterPictures, QualityFormatAndAlpha) {
  auto movie = NewMovie();
  movie->jpegQuality = 42;
  CGImage image(SolidPicture(3, 2, 0x80FF0000));
  image.exportSetting.compression = kImageLossy;
  image.exportSetting.useDocumentQuality = 1;
  CSWFEmitter emitter(movie.get(), nullptr);
  std::unique_ptr<SWFMovieData::CPicture> picture(emitter.BuildPicture(image));
  EXPECT_EQ(picture->jpegQuality, 42);
  EXPECT_EQ(picture->format, 1);
  ASSERT_NE(picture->bitmap, nullptr);
  EXPECT_EQ(picture->bitmap->GetWidth(), 3u);
  EXPECT_EQ(picture->bitmap->GetHeight(), 2u);
  EXPECT_EQ(picture->alpha, image.HasAlpha() ? 1 : 0);
  image.exportSetting.compression = kImageLossless;
  image.exportSetting.useDocumentQuality = 0;
  image.exportSetting.quality = 70;
  picture.reset(emitter.BuildPicture(image));
  EXPECT_EQ(picture->jpegQuality, 70);
  EXPECT_EQ(picture->format, 2);
}

// ---- texts ----

struct CharSpec {
  const char* text;
  uint32_t colour = 0;
  uint8_t kind = kCharacterGlyph;
};

// A character with the defaults the text tests rely on: Arial 12, colour 0x0000FF (written as
// #FF0000 in HTML) and alignment 1, which comes out as "left" and as field alignment 0.
CCharacter* Character(const char* text, uint8_t kind = kCharacterGlyph) {
  auto* c = new CCharacter("Arial", 12);
  c->SetCharacter(text);
  c->kind = kind;
  c->italic = 0;
  c->colour = 0x0000FF;
  c->alignment = 1;
  return c;
}

// A text of the characters (a paragraph break where the text is "\n").
std::unique_ptr<CDText> Text(int32_t kind, const std::vector<CCharacter*>& characters) {
  auto text = std::make_unique<CDText>();
  text->textKind = kind;
  text->right = 100;
  text->bottom = 20;
  // Links the given characters into the text's singly linked list through next, in the order
  // given.
  CCharacter** tail = &text->characters;
  for (CCharacter* c : characters) {
    *tail = c;
    tail = &c->next;
  }
  return text;
}

// Flattens each paragraph's runs, adding "|" after every paragraph. An empty paragraph still holds
// one empty run, so it reads as "", "|".
std::vector<std::string> RunTexts(const SWFMovieData::CTextField& field) {
  std::vector<std::string> runs;
  for (const auto& p : field.paragraphs) {
    for (const auto& r : p.runs) runs.push_back(r.text.str());
    runs.push_back("|");
  }
  return runs;
}

// Sizes and bounds are in twips: a 12-point face gives run size 240, and the text's right edge of
// 100 gives xmax 2000.
TEST(EmitterTexts, StaticTextParagraphsAndRuns) {
  auto movie = NewMovie();
  CSWFEmitter emitter(movie.get(), nullptr);
  {
    auto text = Text(0, {Character("a"), Character("b")});
    std::unique_ptr<SWFMovieData::CTextField> field(emitter.BuildTextField(*text));
    EXPECT_EQ(RunTexts(*field), (std::vector<std::string>{"ab", "|"}));
    EXPECT_EQ(field->paragraphs[0].runs[0].characterCount, 2);
    EXPECT_EQ(field->paragraphs[0].runs[0].size, 240);
    EXPECT_EQ(field->paragraphs[0].runs[0].face, "Arial");
    EXPECT_EQ(field->xmax, 2000);
  }
  {
    CCharacter* other = Character("b");
    other->colour = 0x00FF00;
    CCharacter* faded = Character("c");
    faded->colour = 0x00FF00;
    faded->opacity = 40;  // opacity alone makes no new run
    auto text = Text(0, {Character("a"), other, faded});
    std::unique_ptr<SWFMovieData::CTextField> field(emitter.BuildTextField(*text));
    EXPECT_EQ(RunTexts(*field), (std::vector<std::string>{"a", "bc", "|"}));
    EXPECT_EQ(field->paragraphs[0].runs[1].characterCount, 2);
    EXPECT_EQ(field->paragraphs[0].runs[1].color, SWFMovieData::RGBA(0, 255, 0, 255));
  }
  {
    CCharacter* shifted = Character("x");
    shifted->runSetting = 1;
    // Two breaks in a row make three paragraphs; the middle one is empty. In the third paragraph,
    // runSetting 1 comes out as a baseline shift of 2.
    auto text = Text(0, {Character("a"), Character("\n", kCharacterParagraphBreak),
                         Character("\n", kCharacterParagraphBreak), shifted});
    std::unique_ptr<SWFMovieData::CTextField> field(emitter.BuildTextField(*text));
    EXPECT_EQ(RunTexts(*field), (std::vector<std::string>{"a", "|", "", "|", "x", "|"}));
    EXPECT_EQ(field->paragraphs[2].runs[0].baselineShift, 2);
  }
}

// Text kind 2 makes an HTML edit field; its initial text carries the markup.
std::string Html(CSWFEmitter& emitter, const std::vector<CCharacter*>& characters) {
  auto text = Text(2, characters);
  std::unique_ptr<SWFMovieData::CTextField> field(emitter.BuildTextField(*text));
  return field->initialText.str();
}

TEST(EmitterTexts, HtmlEditText) {
  auto movie = NewMovie();
  CSWFEmitter emitter(movie.get(), nullptr);
  const auto red = [](const char* t) {
    CCharacter* c = Character(t);
    c->colour = 0x0000FF;
    return c;
  };
  EXPECT_EQ(Html(emitter, {red("a"), red(" "), red("b")}),
            "<p align=\"left\"><font face=\"Arial\" size=\"12\" color=\"#FF0000\">a b</font></p>");
  // A lone space stays as it is. A second space in a row becomes &nbsp;, and "<" is escaped as
  // &lt;, all within one font run.
  EXPECT_EQ(Html(emitter, {red("a"), red(" "), red(" "), red("<")}),
            "<p align=\"left\"><font face=\"Arial\" size=\"12\" color=\"#FF0000\">a &nbsp;&lt;</font></p>");
  CCharacter* linked = red("L");
  linked->linkUrl = "http://example.com/";
  // A link target of 2 is written as target="_self".
  linked->linkTarget = 2;
  EXPECT_EQ(Html(emitter, {linked}),
            "<p align=\"left\"><font face=\"Arial\" size=\"12\" color=\"#FF0000\">"
            "<a href=\"http://example.com/\" target=\"_self\">L</a></font></p>");
  CCharacter* bold = red("B");
  bold->fontWeight = 700;
  EXPECT_EQ(Html(emitter, {bold}),
            "<p align=\"left\"><font face=\"Arial\" size=\"12\" color=\"#FF0000\"><b>B</b></font></p>");
  CCharacter* centred = red("c");
  centred->alignment = 2;
  CCharacter* second = red("d");
  second->alignment = 4;
  CCharacter* paragraphBreak = Character("\n", kCharacterParagraphBreak);
  // Alignment belongs to each paragraph: 2 gives "center" and 4 gives "right". Each paragraph
  // opens its own font tag.
  EXPECT_EQ(Html(emitter, {centred, paragraphBreak, second}),
            "<p align=\"center\"><font face=\"Arial\" size=\"12\" color=\"#FF0000\">c</font></p>"
            "<p align=\"right\"><font face=\"Arial\" size=\"12\" color=\"#FF0000\">d</font></p>");
}

TEST(EmitterTexts, HtmlFontsUsedAndBalancedTags) {
  auto movie = NewMovie();
  CSWFEmitter emitter(movie.get(), nullptr);
  CCharacter* plain = Character("a");
  CCharacter* bold = Character("b");
  bold->fontWeight = 700;
  CCharacter* other = Character("c");
  other->SetFontName("Verdana");
  auto text = Text(2, {plain, bold, other});
  std::unique_ptr<SWFMovieData::CTextField> field(emitter.BuildTextField(*text));
  // The field's face comes from the first character. Each change of face or weight adds a font
  // list entry: four entries for three characters, with flags 1 on the bold Arial.
  EXPECT_EQ(field->fontFace, "Arial");
  // A new face and a new weight each name the font they use: Verdana twice.
  ASSERT_EQ(field->fontList.size(), 4u);
  EXPECT_EQ(field->fontList[1].flags, 1);
  EXPECT_EQ(field->fontList[2].face, "Verdana");
  EXPECT_EQ(field->fontList[3].face, "Verdana");
  const std::string html = field->initialText.str();
  const auto count = [&](const std::string& tag) {
    size_t n = 0;
    for (size_t at = html.find(tag); at != std::string::npos; at = html.find(tag, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<font"), count("</font>"));
  EXPECT_EQ(count("<b>"), count("</b>"));
}

// An edit field takes its font and colour from the text, not from its characters. Bold and italic
// make font flags 3, and 14 points make a height of 280 twips. Colour 0x112233 is read low byte
// first. The maximum length 0x10005 comes out as 5, its low 16 bits, and a line spacing of 2 gives
// a leading of 40.
TEST(EmitterTexts, EditTextFields) {
  auto movie = NewMovie();
  CSWFEmitter emitter(movie.get(), nullptr);
  auto text = Text(1, {Character("O"), Character("K")});
  text->fontName = "Arial";
  text->fontWeight = 700;
  text->italic = 1;
  text->fontSize = 14;
  text->colour = 0x112233;
  text->variableName = "label";
  text->maxLength = 0x10005;
  text->lineMode = 2;
  text->editable = 1;
  text->lineSpacing = 2;
  // Only the alignment changes between passes: 1, 2 and 4 map to 0, 1 and 2. Every other expected
  // value must hold on each pass.
  for (auto [alignment, expected] : {std::pair{1, 0}, {2, 1}, {4, 2}}) {
    text->alignment = alignment;
    std::unique_ptr<SWFMovieData::CTextField> field(emitter.BuildTextField(*text));
    EXPECT_EQ(field->alignment, expected);
    EXPECT_EQ(field->textKind, 1);
    EXPECT_EQ(field->initialText, "OK");
    EXPECT_EQ(field->fontFace, "Arial");
    EXPECT_EQ(field->fontFlags, 3);
    EXPECT_EQ(field->fontHeight, 280);
    EXPECT_EQ(field->color, SWFMovieData::RGBA(0x33, 0x22, 0x11, 255));
    EXPECT_EQ(field->variableName.text, "label");
    EXPECT_EQ(field->maxLength, 5);
    EXPECT_EQ(field->lineMode, 2);
    EXPECT_EQ(field->leading, 40);
    EXPECT_TRUE(field->paragraphs.empty());
  }
}

}  // namespace
