// Every script of the corpus is compiled, built into a movie and played; its trace output must
// be the expected lines written in its comments.
#include <gtest/gtest.h>

#include "compiler/tests/script_corpus.h"
#include "platform/testing/test_output.h"
#ifdef COBBALD_HAVE_PLAYBACK
#include "platform/flashplayer/playback/playback.h"
#endif

namespace cobbald::testing {
namespace {

class CorpusPlayback : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusPlayback, TracesMatch) {
  CorpusScript script = LoadCorpusScript(GetParam());
  ASSERT_FALSE(script.expected.empty()) << script.path << " expects no trace lines";
  CompiledMovie movie = BuildCorpusMovie(script);
  ASSERT_EQ(movie.result, 0) << movie.infos.text();
  std::filesystem::path dir = zentrix::testing::OutputDir();
  std::filesystem::path file = dir / (script.name + ".swf");
  zentrix::testing::WriteFile(file, movie.swf);
#ifndef COBBALD_HAVE_PLAYBACK
  GTEST_FAIL() << "the playback harness (zentrix_playback) is not part of this build";
#else
  zentrix::playback::PlaybackOptions options;
  options.movie = file;
  options.frames = script.frames;
  // A busy machine plays fewer frames in the time: the playback goes on until the lines expected
  // have come (a minute at most).
  options.await_traces = int(script.expected.size());
  options.mouse = script.mouse;
  zentrix::playback::PlaybackResult result = zentrix::playback::Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, script.expected) << result.Describe();
#endif
}

INSTANTIATE_TEST_SUITE_P(Scripts, CorpusPlayback, ::testing::ValuesIn(CorpusNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace cobbald::testing
