/*
 * Plays the combo effect over the built heads-up display and checks which number picture the
 * banner carries and when it goes away again. The display is built before the effect controller is
 * created, and the tests then step engine time between looks at the banner.
 */
#include <gtest/gtest.h>

#include "game/board/EffectController.h"
#include "tests/game/screens/HudFixture.h"

namespace {

class ComboBannerTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    Build();
    effects = &engine::GameObject::Create("EffectController").AddComponent<EffectController>();
  }
  bool shown() { return ui().combo->activeSelf(); }
  engine::SpritePtr picture() { return ui().comboNum->GetComponent<engine::Image>()->sprite; }
  EffectController* effects = nullptr;
};

TEST_F(ComboBannerTest, TheComboEffectShowsTheBannerWithItsNumberForHalfASecond) {
  ASSERT_EQ(ui().Images.size(), 10u);
  EXPECT_FALSE(shown());
  effects->playComboEffect({0.0f, 1.0f, 0.0f}, 3);
  EXPECT_TRUE(shown());
  EXPECT_EQ(picture(), ui().Images[3]);
  StepSeconds(0.45);
  EXPECT_TRUE(shown());
  StepSeconds(0.1);
  EXPECT_FALSE(shown());
}

TEST_F(ComboBannerTest, ACombosNumberPastNineShowsTheNine) {
  effects->playComboEffect({0.0f, 1.0f, 0.0f}, 12);
  EXPECT_EQ(picture(), ui().Images[9]);
}

TEST_F(ComboBannerTest, AnOlderBannerHidesANewerOneEarly) {
  effects->playComboEffect({0.0f, 1.0f, 0.0f}, 2);
  StepSeconds(0.3);
  effects->playComboEffect({0.0f, 1.0f, 0.0f}, 3);
  EXPECT_EQ(picture(), ui().Images[3]);
  // 0.3 + 0.25 puts this 0.55 s after the first combo but only 0.25 s after the second, so only
  // the first one's timer can have hidden it.
  StepSeconds(0.25);
  EXPECT_FALSE(shown()) << "the first combo's half second is over";
}

}  // namespace
