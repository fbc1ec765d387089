#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"

namespace {

using engine::Audio;

// The window opens its device after the first frame, when the game has already asked for its music and
// its switches: the device then plays what was asked for.
TEST(Audio, ADeviceOpenedLaterPlaysTheMusicAskedForBefore) {
  Audio::Close();
  Audio::SetEffectsOn(false);
  Audio::PlayMusic(1.0f, 0.0f);
  ASSERT_TRUE(Audio::Open([](engine::Mixer&) { return std::make_unique<engine::AudioOutput>(); }));
  EXPECT_TRUE(Audio::MusicWanted());
  EXPECT_FALSE(Audio::EffectsOn());
  Audio::bank().WaitUntilIdle();
  Audio::Update();
  std::vector<float> out(2 * 9600);
  Audio::mixer()->Mix(out.data(), 9600);
  float peak = 0.0f;
  for (float x : out) peak = std::max(peak, std::abs(x));
  EXPECT_GT(peak, 0.01f);
  Audio::Close();
}

}  // namespace
