#include <string>

#include <gtest/gtest.h>

#include "engine/audio/ProceduralSounds.h"
#include "engine/audio/SoundBank.h"

namespace {

using engine::SoundBank;
namespace sounds = engine::ProceduralSounds;

// Without a thread nothing is made when it is asked for; each slice then makes one effect, or one note of a
// track, the effects first, and what comes out is what a whole render makes.
TEST(SoundBank, InSlicesEachSliceMakesOnePieceAndTheSoundsComeOutWhole) {
  SoundBank bank(SoundBank::Rendering::InSlices);
  bank.RenderEffects();
  ASSERT_TRUE(bank.RequestTrack("calm"));
  EXPECT_FALSE(bank.Find("launch"));

  const auto effects = sounds::EffectNames();
  bank.RenderFor(0.0);
  EXPECT_TRUE(bank.Find(effects.front()));
  EXPECT_FALSE(bank.Find(effects[1]));
  for (std::size_t i = 1; i < effects.size(); ++i) bank.RenderFor(0.0);
  EXPECT_TRUE(bank.Find(effects.back()));

  int slices = 0;
  while (!bank.Find("calm") && slices < 1000) {
    bank.RenderFor(0.0);
    ++slices;
  }
  EXPECT_GT(slices, 10) << "a track takes a slice per note";
  ASSERT_TRUE(bank.Find("calm"));
  EXPECT_EQ(bank.Find("calm")->samples, sounds::Track("calm").samples);
  EXPECT_EQ(bank.Find("levelUp")->samples, sounds::Effect("levelUp").samples);
}

// Effects and a second track asked for while a track is half made: the effects go first, and the track
// that was interrupted still comes out whole.
TEST(SoundBank, InSlicesAWaitMakesEverythingQueuedInPlace) {
  SoundBank bank(SoundBank::Rendering::InSlices);
  bank.RequestTrack("breeze");
  for (int i = 0; i < 5; ++i) bank.RenderFor(0.0);
  bank.RenderEffects();
  bank.RequestTrack("calm");
  bank.WaitUntilIdle();
  ASSERT_TRUE(bank.Find("breeze") && bank.Find("calm") && bank.Find("coin"));
  EXPECT_EQ(bank.Find("breeze")->samples, sounds::Track("breeze").samples);
  EXPECT_GT(bank.RenderSeconds(), 0.0);
}

}  // namespace
