// The preview page shows what the exported movie shows: a menu sets its stage to no scale, top
// left, so in a pane larger than the stage nothing drawn beyond the stage's edge may show.
#include <gtest/gtest.h>

#include <QImage>

#include "editor/ui/preview_page.h"
#include "platform/flashplayer/flash_player_control.h"
#include "platform/flashplayer/testing/event_loop.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::editor {
namespace {

using flashplayer::testing::RunUntil;

bool IsRed(QRgb pixel) {
  return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

TEST(PreviewStage, AMenuAtNoScaleShowsItsStageOnly) {
  // A 200 x 100 stage; the red rectangle runs from y 80 across the lower edge down to y 140.
  flashplayer::testing::TinyMovie m;
  m.rect_top = 80;
  m.rect_bottom = 140;
  m.stage_no_scale = true;
  const auto movie = zentrix::testing::OutputDir() / "beyond_no_scale.swf";
  zentrix::testing::WriteFile(movie, flashplayer::testing::WriteTinyMovie(m));

  CPreview preview;
  preview.resize(600, 500);
  preview.show();
  flashplayer::FlashPlayerControl* player = preview.Player();
  bool shown = false;
  QObject::connect(player, &flashplayer::FlashPlayerControl::movieShown, [&] { shown = true; });
  preview.ShowPreviewMovie(QString::fromStdString(movie.string()), "0x0080FF", m.width, m.height);
  ASSERT_TRUE(RunUntil(60000, [&] { return shown; }));

  QImage picture;
  bool settled = false;
  const int tag = player->Settle(true);
  QObject::connect(player, &flashplayer::FlashPlayerControl::settled, [&](int got, const QImage& image) {
    if (got != tag) return;
    picture = image;
    settled = true;
  });
  ASSERT_TRUE(RunUntil(60000, [&] { return settled; }));
  ASSERT_FALSE(picture.isNull());
  picture.save(QString::fromStdString((zentrix::testing::OutputDir() / "preview_stage.png").string()));
  EXPECT_TRUE(IsRed(picture.pixel(50, 90))) << std::hex << picture.pixel(50, 90);
  // Below the stage's edge the rectangle goes on, but the preview shows none of it.
  for (int y = m.height; y < picture.height(); ++y)
    ASSERT_FALSE(IsRed(picture.pixel(50, y))) << "the rectangle shows beyond the stage at y " << y;
  EXPECT_LE(picture.width(), m.width);
  EXPECT_LE(picture.height(), m.height);
}

}  // namespace
}  // namespace zentrix::editor
