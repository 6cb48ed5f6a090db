// Device fonts: the faces a movie names without embedding them come from the system's fonts, in
// their style. One played movie holds every label the checks compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/flashplayer/device_fonts.h"
#include "platform/flashplayer/movie_font_names.h"
#include "platform/flashplayer/playback/playback.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using testing::DeviceLabel;
using testing::TinyMovie;
using testing::WriteTinyMovie;

constexpr int kRowHeight = 60;
constexpr int kLabelWidth = 200;

// Labels one under another, each in its own row.
TinyMovie LabelMovie(const std::vector<DeviceLabel>& labels) {
  TinyMovie m;
  m.width = kLabelWidth;
  m.height = kRowHeight * int(labels.size());
  m.background[0] = m.background[1] = m.background[2] = 0xFF;
  m.rect_left = m.rect_right = m.rect_top = m.rect_bottom = 0;  // no rectangle
  m.trace.clear();
  m.labels = labels;
  for (size_t i = 0; i < m.labels.size(); ++i) m.labels[i].y = int(i) * kRowHeight;
  return m;
}

// The ink of a row: the darkness of its pixels, summed, and the row's pixels as grey levels.
struct Row {
  long ink = 0;
  std::vector<int> grey;
};

Row ReadRow(const playback::PlaybackResult& result, int row) {
  Row r;
  for (int y = row * kRowHeight; y < (row + 1) * kRowHeight; ++y) {
    for (int x = 0; x < kLabelWidth; ++x) {
      const playback::Rgba p = result.PixelAt(x, y);
      const int grey = (p.r + p.g + p.b) / 3;
      r.grey.push_back(grey);
      r.ink += 255 - grey;
    }
  }
  return r;
}

// The share of pixels whose grey level differs by more than a quarter.
double Difference(const Row& a, const Row& b) {
  int differing = 0;
  for (size_t i = 0; i < a.grey.size(); ++i) differing += std::abs(a.grey[i] - b.grey[i]) > 64;
  return double(differing) / double(a.grey.size());
}

TEST(DeviceFonts, FacesInStylesAreTheWantedOnesOnceAndTheSansFaceForAnUnknownName) {
  const std::vector<DeviceFace> arial = DeviceFacesFor({"Arial"});
  const auto styled = [&arial](bool bold, bool italic) {
    const auto found = std::find_if(arial.begin(), arial.end(), [&](const DeviceFace& face) {
      return face.name == "Arial" && face.bold == bold && face.italic == italic;
    });
    return found == arial.end() ? DeviceFace() : *found;
  };
  ASSERT_FALSE(styled(true, false).file.empty());
  EXPECT_EQ(DeviceFacesInStyles({{"Arial", true, false}, {"Arial", false, false}, {"Arial", true, false}}),
            (std::vector<DeviceFace>{styled(true, false), styled(false, false)}));
  const std::vector<DeviceFace> unknown = DeviceFacesInStyles({{"Zq No Such Family", false, true}});
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown[0].name, kDefaultSansName);
  EXPECT_FALSE(unknown[0].bold);
  EXPECT_TRUE(unknown[0].italic);
  EXPECT_TRUE(DeviceFacesInStyles({}).empty());
}

TEST(DeviceFonts, ScriptTextsAndFontTagsAreCandidates) {
  const TinyMovie m = LabelMovie({{"Times New Roman"}, {"Arial", true}});
  const auto names = MovieFontNameCandidates(WriteTinyMovie(m));
  EXPECT_TRUE(names.count("Times New Roman"));
  EXPECT_TRUE(names.count("Arial"));
  EXPECT_TRUE(names.count("createTextField"));  // a candidate, which the system does not know
  // Compressed movies are read through; anything else gives nothing.
  EXPECT_EQ(MovieFontNameCandidates(testing::CompressMovie(WriteTinyMovie(m))), names);
  EXPECT_TRUE(MovieFontNameCandidates({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}).empty());

  const auto faces = DeviceFacesFor(names);
  auto has = [&](const std::string& name, bool bold, bool italic) {
    for (const DeviceFace& face : faces)
      if (face.name == name && face.bold == bold && face.italic == italic) return true;
    return false;
  };
  EXPECT_TRUE(has("Arial", false, false));
  EXPECT_TRUE(has("Arial", true, false));
  EXPECT_TRUE(has("Times New Roman", true, true));
  EXPECT_TRUE(has(kDefaultSansName, false, false));
  EXPECT_FALSE(has("createTextField", false, false));

  // The sans default and the text fields' own face come with every movie, each name once,
  // whatever it names.
  for (const std::set<std::string>& named :
       {std::set<std::string>{}, std::set<std::string>{"_serif", "serif", "_sans", kTextFieldFontName}}) {
    const auto defaults = DeviceFacesFor(named);
    for (const char* name : {kDefaultSansName, kTextFieldFontName, kDefaultSerifName}) {
      if (name == kDefaultSerifName && named.empty()) continue;  // given only when named
      for (int style = 0; style < 4; ++style)
        EXPECT_EQ(std::count_if(defaults.begin(), defaults.end(),
                                [&](const DeviceFace& face) {
                                  return face.name == name && face.bold == bool(style & 1) &&
                                         face.italic == bool(style & 2);
                                }),
                  1)
            << name << " style " << style << " of " << named.size() << " names";
    }
  }
}

// A tag with a long header.
std::string Tag(int code, const std::string& body) {
  const unsigned head = unsigned(code) << 6 | 0x3F;
  std::string out = {char(head), char(head >> 8)};
  for (int shift = 0; shift < 32; shift += 8) out.push_back(char(body.size() >> shift));
  return out + body;
}

// A movie of these tags, then the end tag.
std::vector<std::uint8_t> MovieOfTags(const std::string& tags) {
  std::string movie =
      std::string("FWS\x07\0\0\0\0", 8) + std::string("\0\0\x0C\x01\0", 5) + tags;  // empty rectangle
  movie += std::string("\0\0", 2);
  for (int i = 0; i < 4; ++i) movie[4 + i] = char(movie.size() >> (8 * i));
  return std::vector<std::uint8_t>(movie.begin(), movie.end());
}

TEST(DeviceFonts, PictureSoundAndGlyphBytesGiveNoCandidates) {
  using namespace std::string_literals;
  const std::string push = "\x96\x09\x00\x00"s;  // ActionPush of one string
  const auto names = MovieFontNameCandidates(
      MovieOfTags(Tag(12, push + "Verdana\0\0"s) +                                   // DoAction
                  Tag(20, "\x01\x00\x05\x10\x00\x10\x00"s + "Pictureword\0\x7F"s) +  // DefineBitsLossless
                  Tag(21, "\x02\x00\xFF\xD8"s + "Jpegword\0"s) +                     // DefineBitsJPEG2
                  Tag(14, "\x03\x00\x2F\x10\x00\x00\x00"s + "Mp3word\0"s) +          // DefineSound
                  Tag(48, "\x04\x00\x00\x00\x06Tahoma"s + "\x00\x00Glyphword\0"s) +  // DefineFont2
                  Tag(39, "\x05\x00\x01\x00"s +  // DefineSprite: id 5, one frame
                              Tag(12, push + "Georgia\0\0"s) + Tag(19, "Soundword\0\0"s) + "\0\0"s)));
  EXPECT_EQ(names, (std::set<std::string>{"Verdana", "Tahoma", "Georgia"}));
}

TEST(DeviceFonts, LabelsAreDrawnInTheirFaceAndStyle) {
  const TinyMovie m = LabelMovie({
      {"Arial"},
      {"Arial", true},
      {"Times New Roman"},
      {"Arial", false, true},
      {"Face the system does not have"},
  });
  const auto movie = zentrix::testing::OutputDir() / "labels.swf";
  zentrix::testing::WriteFile(movie, WriteTinyMovie(m));
  playback::PlaybackOptions options;
  options.movie = movie;
  options.png = zentrix::testing::OutputDir() / "labels.png";
  options.frames = 2;
  const playback::PlaybackResult result = playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  for (const auto& error : result.errors) {
    EXPECT_EQ(error.message.find("Unknown device font \"Arial\""), std::string::npos) << error.message;
    // The face nobody has falls back to a face the player was given.
    EXPECT_EQ(error.message.find("text will be missing"), std::string::npos) << error.message;
  }
  ASSERT_TRUE(result.png) << result.Describe();
  const Row regular = ReadRow(result, 0), bold = ReadRow(result, 1), serif = ReadRow(result, 2),
            italic = ReadRow(result, 3), unknown = ReadRow(result, 4);
  ASSERT_GT(regular.ink, 0) << "no label drawn";
  // Bold strokes carry clearly more ink than regular ones.
  EXPECT_GT(bold.ink, regular.ink * 115 / 100);
  // A serif face and a slanted face draw other shapes than the upright sans one.
  EXPECT_GT(Difference(regular, serif), 0.03);
  EXPECT_GT(Difference(regular, italic), 0.03);
  // A face nobody has is still drawn (in the default sans face).
  EXPECT_GT(unknown.ink, regular.ink / 2);
}

// A large menu's first preview: its labels are script texts (many repeated), each a candidate
// font name to look up. The faces are answered first after at most kFirstAnswerLookups look-ups
// of names not met before, then once more when the rest find more faces (here a family named past
// them); each distinct text is looked up once in all, and a second gathering looks up none.
TEST(DeviceFonts, AMovieOfManyTextsIsAnsweredBeforeAllAreLookedUp) {
  const std::size_t distinct = 3 * kFirstAnswerLookups;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < distinct; ++i) texts.push_back("Zq label " + std::to_string(i));
  for (std::size_t i = 0; i < distinct; ++i) texts.push_back(texts[i]);
  // Sorted after every label; fontconfig knows it whatever the letter case, and nobody looked it
  // up by this spelling before.
  const std::string family = "monoSPACE";
  texts.push_back(family);
  const std::set<std::string> names = MovieFontNameCandidates(testing::WriteTextsMovie(texts));
  ASSERT_EQ(names.size(), distinct + 1);
  DeviceFacesFor({});  // the defaults, looked up once for the process
  const auto names_of = [&family](const std::vector<DeviceFace>& faces) {
    return std::count_if(faces.begin(), faces.end(),
                         [&family](const DeviceFace& f) { return f.name == family; });
  };
  struct Answer {
    std::size_t lookups;  // names looked up when it came
    std::ptrdiff_t familyFaces;
    bool refresh;
  };
  std::vector<Answer> answers;
  const std::size_t before = DeviceFontNamesLookedUp();
  GatherDeviceFaces(names, nullptr, [&](const std::vector<DeviceFace>& faces, bool refresh) {
    answers.push_back({DeviceFontNamesLookedUp() - before, names_of(faces), refresh});
  });
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_LE(answers[0].lookups, kFirstAnswerLookups);
  EXPECT_EQ(answers[0].familyFaces, 0);
  EXPECT_FALSE(answers[0].refresh);
  EXPECT_EQ(answers[1].lookups, distinct + 1);
  EXPECT_GT(answers[1].familyFaces, 0);
  EXPECT_TRUE(answers[1].refresh);
  // Every name known now: one answer, with every face, and no look-up.
  answers.clear();
  GatherDeviceFaces(names, nullptr, [&](const std::vector<DeviceFace>& faces, bool refresh) {
    answers.push_back({DeviceFontNamesLookedUp() - before, names_of(faces), refresh});
  });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].lookups, distinct + 1);
  EXPECT_GT(answers[0].familyFaces, 0);
  EXPECT_FALSE(answers[0].refresh);
}

// The texts of a movie's scripts are candidate font names, each looked up in the system's fonts
// the first time it is met: a movie of n texts and then n more naming the last of them again costs
// one look-up per text that differs, and no more per text than a movie of fewer. Each read names
// texts no read before it met, as a menu's first preview does.
TEST(DeviceFontsGrowth, TextsThenTextsNamingTheLast) {
  ::testing::ExpectLinearGrowth(::testing::GrowthCase{
      "device fonts: n texts, then n naming the last", 80, [](std::size_t n) { return std::to_string(n); },
      [](const std::string& size) {
        static int read = 0;
        const std::string fresh = "Zq read " + std::to_string(++read) + " text ";
        const std::size_t n = std::stoul(size);
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < n; ++i) texts.push_back(fresh + std::to_string(i));
        for (std::size_t i = 0; i < n; ++i) texts.push_back(texts[n - 1]);
        const std::set<std::string> names = MovieFontNameCandidates(testing::WriteTextsMovie(texts));
        ASSERT_GE(names.size(), n);
        DeviceFacesFor(names);
      }});
}

}  // namespace
}  // namespace zentrix::flashplayer
