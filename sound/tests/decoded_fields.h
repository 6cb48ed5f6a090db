#pragma once
// What the sound tests ask of a sound a movie read made without decoding it.
#include <gtest/gtest.h>

#include <memory>

#include "sound/object/sound_impl.h"
#include "swf/model/sound.h"

namespace soundtest {

// A copy of the sound decodes into peaks, and the format fields the decode gives are those the
// read gave.
inline void ExpectTheDecodeGivesTheReadFields(const SWFMovieData::CSound& read) {
  std::unique_ptr<CSoundImpl> decoded(const_cast<SWFMovieData::CSound&>(read).Clone());
  ASSERT_TRUE(decoded);
  ASSERT_TRUE(decoded->BuildPeaks());
  EXPECT_NE(decoded->peaks, nullptr);
  EXPECT_EQ(decoded->format, read.format);
  EXPECT_EQ(decoded->rateCode, read.rateCode);
  EXPECT_EQ(decoded->size, read.size);
  EXPECT_EQ(decoded->type, read.type);
  EXPECT_EQ(decoded->sampleRate, read.sampleRate);
  EXPECT_EQ(decoded->bitRate, read.bitRate);
  EXPECT_EQ(decoded->sampleCount, read.sampleCount);
}

}  // namespace soundtest
