#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Mixer.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::kAudioSampleRate;
using engine::Mixer;

// A clip that holds one value: what a voice adds to the mix is then its volume times that value.
AudioClipPtr level(float value, float seconds = 1.0f) {
  auto clip = std::make_shared<AudioClip>();
  clip->samples.assign(static_cast<std::size_t>(seconds * kAudioSampleRate), value);
  return clip;
}

// Mixes `seconds` and returns the left channel (both carry the same).
std::vector<float> mix(Mixer& mixer, double seconds) {
  const int frames = static_cast<int>(std::lround(seconds * kAudioSampleRate));
  std::vector<float> stereo(2 * static_cast<std::size_t>(frames)), left(frames);
  for (int done = 0; done < frames;) {
    const int n = std::min(1024, frames - done);
    mixer.Mix(stereo.data() + 2 * done, n);
    done += n;
  }
  for (int i = 0; i < frames; ++i) left[i] = stereo[2 * i];
  return left;
}

TEST(Mixer, OverTheCapTheOldestVoiceStopsFirst) {
  Mixer mixer(4);
  // Levels in powers of two: the sum says exactly which voices sound.
  for (int i = 0; i < 5; ++i) mixer.Play(level(0.001f * static_cast<float>(1 << i)));
  EXPECT_NEAR(mix(mixer, 0.01).back(), 0.001f * (2 + 4 + 8 + 16), 1e-6f) << "the first voice made room";
  mixer.Play(level(0.064f));
  EXPECT_NEAR(mix(mixer, 0.01).back(), 0.001f * (4 + 8 + 16 + 64), 1e-6f) << "then the second";
}

TEST(Mixer, EveryVoiceKeepsItsOwnVolumeWhateverItIsMixedWith) {
  // Volumes in powers of two: the sum says which voices sound and how loud. Six fill the buffer, one ends
  // inside it and one reads at another pitch.
  Mixer mixer(8);
  for (int i = 0; i < 8; ++i)
    mixer.Play(level(0.001f, i == 2 ? 0.01f : 1.0f), static_cast<float>(1 << i), i == 4 ? 1.5f : 1.0f);
  const std::vector<float> out = mix(mixer, 0.02);
  EXPECT_NEAR(out[100], 0.001f * 255, 1e-6f);
  EXPECT_NEAR(out[700], 0.001f * (255 - 4), 1e-6f) << "the short one ended";
  mixer.SetBusVolume(engine::AudioBus::Effects, 0.5f, 0.0f);
  EXPECT_NEAR(mix(mixer, 0.01)[100], 0.0005f * (255 - 4), 1e-6f) << "the bus scales every voice";
}

TEST(Mixer, VoicesEndWithTheirClipAndPitchReadsFaster) {
  Mixer mixer;
  mixer.Play(level(0.1f, 0.5f));
  mixer.Play(level(0.2f, 0.5f), 1.0f, 2.0f);  // done in a quarter second
  const std::vector<float> out = mix(mixer, 0.6);
  EXPECT_NEAR(out[kAudioSampleRate / 8], 0.3f, 1e-6f);
  EXPECT_NEAR(out[kAudioSampleRate * 3 / 8], 0.1f, 1e-6f);
  EXPECT_EQ(out[kAudioSampleRate * 11 / 20], 0.0f);
}

TEST(Mixer, VolumesAndFadesReachTheirEndValues) {
  struct Case {
    const char* what;
    std::function<void(Mixer&)> change;
    float expected;  // of a 0.2 music level after 0.5 s
  };
  const std::vector<Case> cases{
      {"music fades in to its volume", [](Mixer& m) { m.PlayMusic(level(0.2f), 0.5f, 0.3f); }, 0.1f},
      {"music volume fades to a new value",
       [](Mixer& m) {
         m.PlayMusic(level(0.2f), 1.0f, 0.0f);
         m.SetMusicVolume(0.25f, 0.4f);
       },
       0.05f},
      {"a stopped track fades to silence",
       [](Mixer& m) {
         m.PlayMusic(level(0.2f), 1.0f, 0.0f);
         m.StopMusic(0.3f);
       },
       0.0f},
      {"the music bus",
       [](Mixer& m) {
         m.PlayMusic(level(0.2f), 1.0f, 0.0f);
         m.SetBusVolume(engine::AudioBus::Music, 0.5f, 0.2f);
       },
       0.1f},
      {"the master",
       [](Mixer& m) {
         m.PlayMusic(level(0.2f), 1.0f, 0.0f);
         m.SetMasterVolume(0.25f, 0.45f);
       },
       0.05f},
      {"a paused track holds silent",
       [](Mixer& m) {
         m.PlayMusic(level(0.2f), 1.0f, 0.0f);
         m.SetMusicPaused(true);
       },
       0.0f},
  };
  for (const Case& c : cases) {
    Mixer mixer;
    c.change(mixer);
    const std::vector<float> out = mix(mixer, 0.5);
    EXPECT_FLOAT_EQ(out.back(), c.expected) << c.what;
    EXPECT_FLOAT_EQ(mix(mixer, 0.1).back(), c.expected) << c.what << ", and stays there";
  }
}

TEST(Mixer, PausedMusicResumesWhereItStoodAndTheLoopWraps) {
  // Each sample holds its own time in seconds.
  auto clock = std::make_shared<AudioClip>();
  for (int i = 0; i < kAudioSampleRate; ++i)
    clock->samples.push_back(static_cast<float>(i) / kAudioSampleRate);
  Mixer mixer;
  mixer.PlayMusic(clock, 1.0f, 0.0f);
  mix(mixer, 0.2);
  mixer.SetMusicPaused(true);  // fades out over 0.05 s, so it holds at 0.25 s
  EXPECT_EQ(mix(mixer, 0.3).back(), 0.0f);
  mixer.SetMusicPaused(false);
  const std::vector<float> after = mix(mixer, 0.9);
  EXPECT_NEAR(after[kAudioSampleRate / 10], 0.35f, 0.002f);
  EXPECT_NEAR(after[kAudioSampleRate * 8 / 10], 0.05f, 0.002f) << "past its end the track starts again";
}

TEST(Mixer, LoudSumsBendBelowFullScale) {
  Mixer mixer;
  for (int i = 0; i < 8; ++i) mixer.Play(level(0.4f));
  const std::vector<float> out = mix(mixer, 0.05);
  EXPECT_LT(out.back(), 1.0f);
  EXPECT_GT(out.back(), 0.9f);
  mixer.StopEffects();
  mixer.Play(level(-0.5f));
  EXPECT_FLOAT_EQ(mix(mixer, 0.01).back(), -0.5f) << "quiet sums pass untouched";
}

}  // namespace
