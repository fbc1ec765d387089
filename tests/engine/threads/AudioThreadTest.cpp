#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"

namespace {

// The main thread changes the mix while an audio thread mixes, as SDL's callback does.
TEST(AudioThreads, TheMixerTakesCallsWhileItMixes) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->samples.assign(2000, 0.1f);
  engine::Mixer mixer(4);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> out(2 * 256);
    while (!done.load()) mixer.Mix(out.data(), 256);
  });
  for (int i = 0; i < 2000; ++i) {
    mixer.Play(clip, 0.5f, i % 3 ? 1.0f : 1.5f);
    if (i % 100 == 0) mixer.PlayMusic(clip, 0.5f, 0.01f);
    if (i % 150 == 0) mixer.SetMusicPaused(i % 300 == 0);
    if (i % 250 == 0) mixer.StopMusic(0.01f);
    if (i % 400 == 0) mixer.SetBusVolume(engine::AudioBus::Effects, 0.5f, 0.01f);
  }
  const std::uint64_t mixed = mixer.FramesMixed();
  while (mixer.FramesMixed() < mixed + 1024) std::this_thread::yield();
  done = true;
  audio.join();
  EXPECT_GT(mixer.FramesMixed(), 0u);
}

// Sounds rendered on the bank's thread are looked up from the main thread as they appear.
TEST(AudioThreads, TheBankIsReadWhileItRenders) {
  engine::SoundBank bank;
  bank.RenderEffects();
  while (!bank.Find("levelUp")) std::this_thread::yield();
  EXPECT_TRUE(bank.Find("merge1"));
  bank.WaitUntilIdle();
  EXPECT_GT(bank.RenderSeconds(), 0.0);
}

}  // namespace
