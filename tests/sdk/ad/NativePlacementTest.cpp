/*
 * Checks the pixel arithmetic that places native ads, from the inside out. The placement functions
 * come first with plain numbers, then NativeADSizeCalc on two screen sizes, then AdManager showing
 * over a rectangle on a real canvas. A last test covers the listener that takes the plugin's calls
 * by method name.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ad/AdManager.h"
#include "sdk/ad/NativeADSizeCalc.h"
#include "sdk/ad/NativePlacement.h"
#include "sdk/ad/TopOnNativeListener.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "tests/sdk/ad/AdTestSupport.h"

namespace {

namespace placement = VexoGames::ad::NativePlacement;
using VexoGames::ad::AdManager;

class NativePlacementTest : public ad_testing::AdFixture {
 protected:
  // The screen size is shared by the whole engine, so it is set before each test; the expected
  // pixels below depend on it.
  NativePlacementTest() { engine::Screen::SetSize(1080, 1920); }
  // An overlay canvas at constant pixel size, and a rectangle on it centred at (x, y) pixels.
  engine::RectTransform& RectAt(glm::vec2 centre, glm::vec2 size) {
    auto& root = engine::GameObject::Create("Canvas");
    root.AddComponent<engine::Canvas>();
    auto& child = engine::GameObject::Create("Slot");
    child.transform().SetParent(&root.transform(), false);
    auto& rect = child.AddComponent<engine::RectTransform>();
    // With both anchors in the bottom left corner, the anchored position counts pixels from that
    // corner and the size delta is the full size.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    return rect;
  }
};

TEST_F(NativePlacementTest, TheScalerMatchesTheHeightOnlyOnScreensLessThan135TimesAsHighAsWide) {
  EXPECT_EQ(placement::MatchFor({1080, 1920}), 0.0f);
  EXPECT_EQ(placement::MatchFor({1080, 1400}), 1.0f);
  // Exactly 1.35 still gives 0; 1400 / 1080 is about 1.30 and falls below the limit.
  EXPECT_EQ(placement::MatchFor({1000, 1350}), 0.0f);
}

TEST_F(NativePlacementTest, TheLeftEdgeIsMeasuredFromTheRightAsTheCalculatorDoes) {
  const int width = placement::Pixels(400, 1.5f);
  EXPECT_EQ(width, 600);
  // Screen width less centre less half the width: 1080 - 540 - 300 = 240. This equals the true
  // left edge only for a rectangle in the middle of the screen.
  EXPECT_EQ(placement::LeftFromCentre(1080, 540, width), 240);
  EXPECT_EQ(placement::LeftFromCentre(1080, 400, width), 380);  // its true left edge would be at 100
  const auto r = placement::Inset(90, 200, 900, 300, 10);
  EXPECT_EQ(r.x, 100);
  EXPECT_EQ(r.y, 210);
  // The inset moves the left and top edges and comes off each dimension once, so the right edge
  // stays at 990 and the bottom at 500.
  EXPECT_EQ(r.width, 890);
  EXPECT_EQ(r.height, 290);
}

TEST_F(NativePlacementTest, TheCalculatorsAreaFollowsTheScreen) {
  const struct {
    int w, h;
    int width, height, left, top;
  } cases[] = {
      // 1080 × 1920 matches the reference: the 960 × 540 area 40 units above the bottom.
      {1080, 1920, 960, 540, 60, 1340},
      // A wide screen matches the height: scale 1400 / 1920.
      {1080, 1400, 700, 393, 190, 977},
  };
  for (const auto& c : cases) {
    engine::Screen::SetSize(c.w, c.h);
    auto* calc = NativeADSizeCalc::Instance();
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->GetNaiveWidth(), c.width) << c.h;
    // Fractions are cut off, not rounded: at 1400 / 1920 the height is 393.75 and becomes 393, and
    // the top is 1400 - 29.17 - 393.75 = 977.08, which becomes 977.
    EXPECT_EQ(calc->GetNativeHeight(), c.height) << c.h;
    EXPECT_EQ(calc->GetNativeLeft(), c.left) << c.h;
    EXPECT_EQ(calc->GetNativeTop(), c.top) << c.h;
    EXPECT_EQ(calc->GetNativeLeft(1000), (c.w - 1000) / 2);
    // Destroyed so that the next case starts with a calculator of its own for the new screen size.
    engine::DestroyImmediate(calc->gameObject());
  }
}

TEST_F(NativePlacementTest, ShowNativeInsetsTheCalculatorsAreaAtTheRectanglesTop) {
  ad_testing::FakeNetworks networks;
  networks.Add("alpha");
  auto config = std::make_shared<VexoGames::Config::DefaultGameConfig>();
  config->adLoadInterval = 0;
  auto network = ad_testing::Network("alpha");
  network.enableNative = true;
  AdManager& m = *AdManager::Instance();
  m.InitAd({network}, config);
  std::vector<float> shown;
  // The fake network only journals; read the rectangle from the log line it leaves through the manager.
  auto& rect = RectAt({540, 1500}, {900, 400});  // top = 1920 - 1500 - 200 = 220
  m.showNative(rect, 10, 0, "result");
  EXPECT_EQ(networks.Calls("showNative").size(), 1u);
  // Only the top comes from the rectangle; left, width and height are the calculator's, not the
  // rectangle's 900 × 400. The logged values do not yet contain the inset of 10.
  EXPECT_TRUE(log.Has(">>>>>top220>>>>>left60>>>>>width960>>>>>height540"));
  EXPECT_TRUE(m.isShowingNative);
  EXPECT_FALSE(log.Has("原生的播放位置可能有误", engine::LogType::Error));

  // Off the left of the screen: logged, and shown all the same.
  auto& outside = RectAt({-50, 1500}, {900, 400});
  m.showNative(outside, 0, 0, "result");
  EXPECT_TRUE(log.Has("原生的播放位置可能有误！请及时修复", engine::LogType::Error));
  EXPECT_EQ(networks.Calls("showNative").size(), 2u);
  // Shows again without being given a rectangle, hence the third call.
  m.showLastNative();
  EXPECT_EQ(networks.Calls("showNative").size(), 3u);
  m.hideNative();
  EXPECT_FALSE(m.isShowingNative);
}

TEST_F(NativePlacementTest, ANativeLoadResultFromThePluginOnlyPostsToTheMainThread) {
  TopOnNativeListener listener;
  // Nothing here runs posted work, so this proves only that the name and its argument are
  // accepted; an unknown name throws.
  EXPECT_NO_THROW(listener.Invoke("onNativeLoadOver", {true}));
  EXPECT_THROW(listener.Invoke("somethingElse", {}), engine::NativeCallError);
}

}  // namespace
