// Device fonts: the faces a movie names without embedding them come from the system's fonts, in
// their style. One played movie holds every label the checks compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/flashplayer/device_fonts.h"
#include "platform/flashplayer/movie_font_names.h"
#include "platform/flashplayer/playback/playback.h"
#include "platform/flashplayer/tests/tiny_movie.h"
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

}  // namespace
}  // namespace zentrix::flashplayer
