/*
 * Renders the effects and tracks named by the generator's own lists and measures their samples:
 * length, peak, end level, pitch and repeatability. Because the names come from those lists, a
 * newly listed sound is held to the same limits without an edit here. Each test renders afresh and
 * shares no state with the others.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/ProceduralSounds.h"
#include "tests/support/Goertzel.h"

namespace {

namespace sounds = engine::ProceduralSounds;
using engine::kAudioSampleRate;
using testing_support::PowerAt;

TEST(ProceduralSounds, EveryEffectIsShortSoftAndBelowFullScale) {
  for (const std::string& name : sounds::EffectNames()) {
    const engine::AudioClip clip = sounds::Effect(name);
    ASSERT_FALSE(clip.samples.empty()) << name;
    EXPECT_LE(clip.seconds(), 1.5) << name;
    float peak = 0.0f;
    for (float x : clip.samples) peak = std::max(peak, std::abs(x));
    EXPECT_LE(peak, 0.5001f) << name;
    // The lower bound makes a silent or nearly silent render fail, which the upper bound alone
    // would let through.
    EXPECT_GT(peak, 0.1f) << name;
    EXPECT_LT(std::abs(clip.samples.back()), 0.01f) << name << " ends without a click";
  }
  EXPECT_TRUE(sounds::Effect("merge12").samples.empty());
  EXPECT_TRUE(sounds::Effect("combo0").samples.empty());
  EXPECT_TRUE(sounds::Effect("thunder").samples.empty());
}

TEST(ProceduralSounds, AMergeSoundsItsOwnNoteAndBiggerNumbersSoundHigherAndLonger) {
  for (int id : {1, 6, 11}) {
    const std::vector<float> s = sounds::Effect("merge" + std::to_string(id)).samples;
    const double hz = sounds::MergeFrequency(id);
    const std::size_t window = kAudioSampleRate / 25;  // the first 40 ms
    // The comparison tone is not a whole multiple of the note, so an overtone cannot raise it. A
    // 40 ms window separates tones about 25 Hz apart: for a note at 200 Hz the comparison at 260
    // Hz lies well clear.
    EXPECT_GT(PowerAt(s, 0, window, hz), 20.0 * PowerAt(s, 0, window, hz * 1.3)) << id;
  }
  EXPECT_LT(sounds::MergeFrequency(2), sounds::MergeFrequency(10));
  EXPECT_LT(sounds::Effect("merge2").seconds(), sounds::Effect("merge10").seconds());
}

TEST(ProceduralSounds, TheMusicLoopsForAMinuteWithoutASeam) {
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(sounds::TrackNames().empty());
  EXPECT_TRUE(sounds::Track("nothing").samples.empty());
  for (const std::string& name : sounds::TrackNames()) {
    const std::vector<float> s = sounds::Track(name).samples;
    EXPECT_GE(s.size(), 60u * kAudioSampleRate) << name;
    float peak = 0.0f, jump = 0.0f;
    // Starts at 1 because each step looks back one sample.
    for (std::size_t i = 1; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(s[i]));
      jump = std::max(jump, std::abs(s[i] - s[i - 1]));
    }
    EXPECT_LT(peak, 0.5f) << name;
    // The limit follows the track's own steepest step: if that is 0.05, the wrap may step by 0.1.
    EXPECT_LE(std::abs(s.front() - s.back()), 2.0f * jump) << name << ": the end runs into the start";
    // Not one held chord: the second half differs from the first.
    double different = 0.0;
    for (std::size_t i = 0; i < s.size() / 2; ++i) different += std::abs(s[i] - s[i + s.size() / 2]);
    EXPECT_GT(different / static_cast<double>(s.size() / 2), 0.01) << name;
  }
  EXPECT_EQ(sounds::Track("calm").samples, sounds::Track("calm").samples) << "the seed decides the track";
}

}  // namespace
