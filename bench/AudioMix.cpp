// The mixer's cost: sixteen voices mixed into one second of stereo in the device's 1024-frame buffers,
// against copying the same sixteen seconds of samples in the same run. The game plays every clip at its own
// pitch (combo steps are clips of their own); the same mix with half the voices pitched, which reads between
// samples, is shown beside it.
// Then the start-up cost of rendering every sound: the effects, which a game waits for, and the music track,
// which renders beside it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Figure.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/ProceduralSounds.h"

namespace {

constexpr int kVoices = 16;
constexpr int kBuffer = 1024;
constexpr int kSecond = engine::kAudioSampleRate;

std::vector<engine::AudioClipPtr> makeClips() {
  std::vector<engine::AudioClipPtr> clips;
  for (int i = 0; i < kVoices; ++i) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->samples.resize(2 * kSecond);
    for (std::size_t k = 0; k < clip->samples.size(); ++k)
      clip->samples[k] = 0.01f * static_cast<float>((k * (i + 3)) % 97) / 97.0f;
    clips.push_back(std::move(clip));
  }
  return clips;
}
const std::vector<engine::AudioClipPtr> clips = makeClips();

// Seconds for `n` times one second of sixteen voices, each time from a fresh mixer.
double mixSixteen(int n, bool pitched) {
  std::vector<float> out(2 * kBuffer);
  const auto start = bench::Clock::now();
  for (int k = 0; k < n; ++k) {
    engine::Mixer mixer(kVoices);
    for (int i = 0; i < kVoices; ++i)
      mixer.Play(clips[i], 0.5f, pitched && i % 2 ? 1.0f + 0.05f * static_cast<float>(i) : 1.0f);
    for (int done = 0; done < kSecond; done += kBuffer) mixer.Mix(out.data(), kBuffer);
    benchmark::DoNotOptimize(out.data());
  }
  return bench::SecondsSince(start);
}

// Seconds for `n` times copying the sixteen voices' second of samples.
double copySixteen(int n) {
  std::vector<float> out(kSecond);
  const auto start = bench::Clock::now();
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < kVoices; ++i) {
      std::memcpy(out.data(), clips[i]->samples.data(), sizeof(float) * kSecond);
      benchmark::DoNotOptimize(out.data());
    }
  return bench::SecondsSince(start);
}

// Best of three wall times of `render`, in milliseconds.
template <class F>
double bestMilliseconds(F&& render) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    render();
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  bench::RunAlternating(
      {.subject = "one second of 16 voices",
       .oursLabel = "mixed",
       .baselineLabel = "copied",
       .target = "3",
       .figure = "mixing 16 voices for 1 s vs copying their samples"},
      [](int n) { return mixSixteen(n, false); }, copySixteen);
  std::vector<double> pitched;
  for (int round = 0; round < 9; ++round) pitched.push_back(mixSixteen(4, true) / copySixteen(4));
  std::printf("the same with half the voices pitched: ratio %.2fx (median of 9 rounds)\n",
              bench::Median(pitched));

  const double effects = bestMilliseconds([] {
    for (const std::string& name : engine::ProceduralSounds::EffectNames())
      benchmark::DoNotOptimize(engine::ProceduralSounds::Effect(name).samples.data());
  });
  const double track = bestMilliseconds(
      [] { benchmark::DoNotOptimize(engine::ProceduralSounds::Track("calm").samples.data()); });
  std::printf(
      "rendering every effect (%zu clips): %.1f ms; the music track: %.1f ms (both on the sound thread)\n",
      engine::ProceduralSounds::EffectNames().size(), effects, track);
  bench::PrintValue("rendering every effect clip at start", effects, "ms", "<=50");
  bench::PrintValue("rendering the 60 s music track at start", track, "ms", "<=500");
  return 0;
}
