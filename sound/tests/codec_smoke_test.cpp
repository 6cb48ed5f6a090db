/*
 * Checks the frame length GetMpegFrameLength gives for one header word.
 */
#include <gtest/gtest.h>

#include "sound/codec/mp3_encoder.h"

TEST(MpegFrameLength, Mpeg1Layer3) {
  EXPECT_EQ(GetMpegFrameLength(0xFFFB9064), 417);
}
