// The finishing steps of the sound generator: what the game's mixer will read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../../tools/audio.h"

namespace tessera::audio {
namespace {

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

TEST(GenSoundsWav, HeaderDescribesMono16BitPcm) {
  const std::vector<float> samples(1000, 0.25f);
  const std::vector<uint8_t> wav = EncodeWav(samples, 44100);

  ASSERT_EQ(wav.size(), 44u + 2000u);
  EXPECT_TRUE(TagAt(wav, 0, "RIFF"));
  EXPECT_EQ(U32At(wav, 4), wav.size() - 8);
  EXPECT_TRUE(TagAt(wav, 8, "WAVE"));
  EXPECT_TRUE(TagAt(wav, 12, "fmt "));
  EXPECT_EQ(U32At(wav, 16), 16u);
  EXPECT_EQ(U16At(wav, 20), 1u);       // PCM
  EXPECT_EQ(U16At(wav, 22), 1u);       // mono
  EXPECT_EQ(U32At(wav, 24), 44100u);   // sample rate
  EXPECT_EQ(U32At(wav, 28), 88200u);   // byte rate
  EXPECT_EQ(U16At(wav, 32), 2u);       // block align
  EXPECT_EQ(U16At(wav, 34), 16u);      // bits
  EXPECT_TRUE(TagAt(wav, 36, "data"));
  EXPECT_EQ(U32At(wav, 40), 2000u);
}

TEST(GenSoundsWav, SamplesAreRoundedAndClampedLittleEndian) {
  struct Case {
    float in;
    int16_t out;
  };
  const Case cases[] = {
      {0.0f, 0},          {1.0f, 32767},      {-1.0f, -32767}, {0.5f, 16384},
      {-0.5f, -16384},    {1.7f, 32767},      {-3.0f, -32767}, {1.0f / 32767.0f, 1},
  };
  std::vector<float> in;
  for (const Case& c : cases) in.push_back(c.in);
  const std::vector<uint8_t> wav = EncodeWav(in);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(static_cast<int16_t>(U16At(wav, 44 + 2 * i)), cases[i].out) << "input " << cases[i].in;
  }
}

TEST(GenSoundsLevels, NormalizeSetsThePeakAndKeepsTheShape) {
  std::vector<float> s = {0.1f, -0.4f, 0.2f, 0.0f};
  NormalizePeak(s, -3.0f);
  const float target = std::pow(10.0f, -3.0f / 20.0f);
  EXPECT_NEAR(PeakOf(s), target, 1e-6f);
  EXPECT_NEAR(s[1], -target, 1e-6f);
  EXPECT_NEAR(s[0] / s[2], 0.5f, 1e-6f);
  EXPECT_EQ(s[3], 0.0f);

  std::vector<float> silent(64, 0.0f);
  NormalizePeak(silent, -3.0f);
  for (float v : silent) EXPECT_EQ(v, 0.0f);  // no division by a zero peak
}

TEST(GenSoundsLevels, FadesReachZeroAtBothEndsAndLeaveTheMiddle) {
  std::vector<float> s(100, 1.0f);
  FadeEdges(s, 10, 20);
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_EQ(s.back(), 0.0f);
  EXPECT_LT(s[5], 1.0f);
  EXPECT_LT(s[90], 1.0f);
  EXPECT_EQ(s[50], 1.0f);

  std::vector<float> tiny(3, 1.0f);
  FadeEdges(tiny, 50, 50);  // fades longer than the clip stay inside it
  EXPECT_EQ(tiny.size(), 3u);
}

TEST(GenSoundsLoop, FoldWrapsTheTailOntoTheStart) {
  struct Case {
    std::vector<float> in;
    size_t loop;
    std::vector<float> out;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7}, 3, {12, 7, 9}},  // two wraps: 1+4+7, 2+5, 3+6
      {{1, 2, 3}, 3, {1, 2, 3}},               // exact length: unchanged
      {{1, 2}, 4, {1, 2, 0, 0}},               // short: padded with silence
      {{1, 2, 3}, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<float> s = c.in;
    FoldIntoLoop(s, c.loop);
    EXPECT_EQ(s, c.out) << "loop " << c.loop;
  }
}

TEST(GenSoundsLoop, ANoteRingingOverTheLoopPointContinuesAtTheStart) {
  // A decaying tone that starts near the end of the loop: once folded, playing the loop twice
  // in a row must give the same samples as the unfolded note across the loop point.
  const size_t loop = 400;
  const size_t start = 300;
  std::vector<float> s(start + 300, 0.0f);
  for (size_t i = start; i < s.size(); ++i) {
    const float t = static_cast<float>(i - start);
    s[i] = std::sin(t * 0.3f) * std::exp(-t / 80.0f);
  }
  const std::vector<float> unfolded = s;
  FoldIntoLoop(s, loop);
  ASSERT_EQ(s.size(), loop);
  for (size_t i = loop; i < unfolded.size(); ++i) {
    EXPECT_FLOAT_EQ(s[i - loop], unfolded[i]) << "sample " << i;
  }
}

}  // namespace
}  // namespace tessera::audio
