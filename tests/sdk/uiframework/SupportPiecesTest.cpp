/*
 * Covers three small helpers: the canvas scaler correction, the UI root's choice of camera, and
 * sub-window creation. The first two act as soon as their component is added, so each test
 * prepares the canvas beforehand and inspects it straight afterwards, without stepping a frame.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "sdk/uiframework/RedPacketCanvasFix.h"
#include "sdk/uiframework/SubWindowBase.h"
#include "sdk/uiframework/UIRoot.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

namespace vexo::uiframework {
namespace {

class SupportPiecesTest : public testing_support::EngineFixture,
                          private testing_support::FreshProcessState {};

TEST_F(SupportPiecesTest, WideScreensScaleByHeightAndTallOnesByWidth) {
  // The choice follows width divided by height. 1000 x 1350 is about 0.741 and still matches the
  // width, while 1536 x 2048 is 0.75 and matches the height, so these two rows pin the switch
  // between those ratios.
  struct Case {
    int width, height;
    float match;
  } cases[] = {
      {1080, 1920, 0.0f}, {1536, 2048, 1.0f}, {1280, 720, 1.0f}, {720, 1280, 0.0f}, {1000, 1350, 0.0f}};
  for (const Case& c : cases) {
    engine::Screen::SetSize(c.width, c.height);
    engine::GameObject& object = engine::GameObject::Create("Canvas");
    object.AddComponent<engine::Canvas>();
    auto& scaler = object.AddComponent<engine::CanvasScaler>();
    // Starts at neither expected value, so both 0 and 1 prove that the fix wrote it.
    scaler.matchWidthOrHeight = 0.5f;
    object.AddComponent<cashRedPacket::RedPacketCanvasFix>();
    EXPECT_EQ(scaler.matchWidthOrHeight, c.match) << c.width << " x " << c.height;
  }
}

TEST_F(SupportPiecesTest, TheUIRootDrawsThroughTheMainCameraUnlessGivenOne) {
  engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& main = cameraObject.AddComponent<engine::Camera>();
  auto& other = engine::GameObject::Create("Other").AddComponent<engine::Camera>();

  engine::GameObject& root = engine::GameObject::Create("UIRoot");
  auto& canvas = root.AddComponent<engine::Canvas>();
  root.AddComponent<UIRoot>();
  EXPECT_EQ(canvas.worldCamera(), &main);

  engine::GameObject& given = engine::GameObject::Create("Given");
  auto& givenCanvas = given.AddComponent<engine::Canvas>();
  // Assigned before UIRoot is added, so the root finds a camera in place and leaves it.
  givenCanvas.SetWorldCamera(&other);
  given.AddComponent<UIRoot>();
  EXPECT_EQ(givenCanvas.worldCamera(), &other);
}

class CountingSub : public SubWindowBase {
 public:
  using SubWindowBase::SubWindowBase;
  // A virtual call made from the base constructor would not reach this override, so a count of 1
  // shows that Create runs Init after construction.
  void Init() override { ++inits; }
  int inits = 0;
};

TEST_F(SupportPiecesTest, ASubWindowIsInitialisedOnceItIsWhole) {
  auto& root = engine::GameObject::Create("Sub").AddComponent<UISubCtrlBase>();
  auto sub = SubWindowBase::Create<CountingSub>(&root);
  EXPECT_EQ(sub->inits, 1);
  EXPECT_EQ(sub->CtrlBase(), &root);
}

}  // namespace
}  // namespace vexo::uiframework
