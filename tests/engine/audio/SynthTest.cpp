#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/audio/Synth.h"

namespace {

namespace synth = engine::synth;

TEST(Synth, SinesFollowTheExactSine) {
  // Small phases, whole turns (where the table wraps), a long-running phase and one below zero.
  for (double start : {0.0, 0.999, 1.0, 3.0, 1234.5678, 250000.25, -2.3}) {
    for (int k = 0; k < 2000; ++k) {
      const double turns = start + k * 1.37e-4;
      ASSERT_NEAR(synth::Sine(turns), std::sin(2.0 * std::numbers::pi * turns), 5e-7) << turns;
    }
  }
  // Two minutes of a stepped rotation neither drift in phase nor fade.
  const float hz = 523.25f;
  synth::Rotation wave(hz);
  for (int i = 0; i < 120 * engine::kAudioSampleRate; ++i, wave.Next()) {
    if (i % 997 != 0) continue;
    const double x = 2.0 * std::numbers::pi * hz * i / engine::kAudioSampleRate;
    ASSERT_NEAR(wave.Sin(), std::sin(x), 1e-6) << i;
    ASSERT_NEAR(wave.Cos(), std::cos(x), 1e-6) << i;
  }
}

TEST(Synth, EnvelopesStepAlongTheirCurves) {
  synth::Decay decay(0.05f);
  for (int i = 0; i < 96000; ++i) {
    const double t = i * static_cast<double>(synth::kDt);
    ASSERT_NEAR(decay.Next(), std::exp(-t / 0.05), 1e-6) << i;
  }
  // Attacks of a whole number of samples and of none, with falls short and long.
  struct Case {
    float attack, decay;
  };
  for (const Case c : {Case{0.001f, 0.012f}, Case{0.004f, 0.09f}, Case{0.00301f, 0.2f}, Case{0.0f, 0.6f}}) {
    synth::Pluck pluck(c.attack, c.decay);
    for (int i = 0; i < 48000; ++i) {
      const float t = static_cast<float>(i) * synth::kDt;
      const double expected = t < c.attack ? t / c.attack : std::exp(-(t - c.attack) / c.decay);
      ASSERT_NEAR(pluck.Next(), expected, 2e-6) << c.attack << " " << c.decay << " at sample " << i;
    }
  }
}

}  // namespace
