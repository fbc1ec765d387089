/*
 * Exercises the window manager end to end with small panels built by the shared fixture. Opening a
 * window registers it by type, builds its panel from the template of the same name and gives it a
 * sorting layer and order; closing unregisters it at once, runs the listeners, advances the
 * auto-open queue and lets the panel go, after its animation if it has one. The registry and the
 * panel therefore have different lifetimes, and the tests check them separately. The open counter,
 * the type registry and the queue are the shared state behind most of the expectations.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "sdk/uiframework/AutoOpenWindow.h"
#include "sdk/uiframework/MaskScreenManager.h"
#include "tests/sdk/uiframework/FrameworkFixture.h"

namespace framework_testing {
namespace {

class Alpha : public WindowBase {};
class Beta : public WindowBase {};
class Gamma : public WindowBase {};
class Pop : public WindowBase {};
class Top : public WindowBase {};
class Missing : public WindowBase {};

class LevelParam : public UIOpenWindowParameterBase {
 public:
  explicit LevelParam(int level) : level(level) {}
  int level;
};
// Has both constructors because OpenUI uses one with a parameter and the other without. The
// parameter form passes the name "Alpha", so it shows Alpha's panel, while the default form falls
// back to the class name.
class WithParam : public WindowBase {
 public:
  WithParam() = default;
  explicit WithParam(UIOpenWindowParameterPtr param) : WindowBase("Alpha", std::move(param)) {}
};

class WindowManagerTest : public FrameworkFixture {
 protected:
  // The templates must exist before a window is opened. Alpha, Beta and Gamma share layer 10 with
  // no animation or mask, so they differ in open order alone; Pop on layer 30 and Top on layer 80
  // add masks, and Pop scales in and out.
  WindowManagerTest() {
    RegisterPanel("Alpha", {});
    RegisterPanel("Beta", {});
    RegisterPanel("Gamma", {});
    RegisterPanel("Pop", {EWindowPriority::UILayer30, EWindowAnim::Scale, EWindowAnim::Scale, true});
    RegisterPanel("Top", {EWindowPriority::UILayer80, EWindowAnim::None, EWindowAnim::None, true});
    RegisterPanel("WithParam", {});
    manager = GameUIManager::GetInstance();
  }

  // Tolerates a null window or one without a controller, as happens when no template was found.
  static engine::Canvas* CanvasOf(const std::shared_ptr<WindowBase>& w) {
    return w && w->mCtrlBase ? w->mCtrlBase->ctrlCanvas.get() : nullptr;
  }

  GameUIManager* manager = nullptr;
};

TEST_F(WindowManagerTest, TheManagerLivesUnderTheFrameworkRootWithItsUIRootAndPool) {
  EXPECT_EQ(manager->gameObject().name(), "GameUIManager");
  ASSERT_NE(manager->transform().parent(), nullptr);
  EXPECT_EQ(manager->transform().parent()->gameObject().name(), "UIFramework");
  ASSERT_TRUE(manager->uiRoot);
  EXPECT_EQ(manager->uiRoot->name(), "UIRoot");
  EXPECT_EQ(manager->uiRoot->transform().parent(), &manager->transform());
  ASSERT_NE(manager->poolRoot(), nullptr);
  EXPECT_EQ(manager->poolRoot()->name(), "UIPoolRoot");
  // The pool's canvas is switched off, so objects parked beneath it do not draw.
  EXPECT_FALSE(manager->poolRoot()->GetComponent<engine::Canvas>()->enabled());
  EXPECT_EQ(GameUIManager::GetInstance(), manager);

  // The UI camera comes from the scene's main camera once a scene has loaded.
  EXPECT_EQ(manager->UiCamera(), nullptr);
  engine().RegisterScene("Board", [] {
    engine::GameObject& cam = engine::GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
  });
  engine().LoadScene("Board");
  StepFrames(1);
  ASSERT_NE(manager->UiCamera(), nullptr);
  EXPECT_EQ(manager->UiCamera(), engine::Camera::main());
}

// Three opens raise the counter to 3, but Alpha keeps order 1 and Beta order 2, because reopening
// returns the registered window. Alpha thus has one window above it and Beta none.
TEST_F(WindowManagerTest, ReopeningAWindowKeepsItsOrderWhileTheCounterRises) {
  std::vector<std::string> opened;
  manager->AddOpenAction([&](WindowBase& w) { opened.push_back("f:" + w.mStrUIName); });
  manager->AddOpenAction([&](WindowBase& w) { opened.push_back("g:" + w.mStrUIName); });

  auto a = manager->OpenUI<Alpha>();
  auto b = manager->OpenUI<Beta>();
  auto again = manager->OpenUI<Alpha>();

  EXPECT_EQ(again, a);
  EXPECT_EQ(GameUIManager::mTypeScreens.size(), 2u);
  EXPECT_EQ(a->mOpenOrder, 1);
  EXPECT_EQ(b->mOpenOrder, 2);
  EXPECT_EQ(manager->mUIOpenOrder, 3);
  // An unopened type such as Gamma also yields 0, so 0 alone does not tell "on top" from "not
  // open".
  EXPECT_EQ(GameUIManager::GetLayerThanTNum<Alpha>(), 1);
  EXPECT_EQ(GameUIManager::GetLayerThanTNum<Beta>(), 0);
  EXPECT_EQ(GameUIManager::GetLayerThanTNum<Gamma>(), 0);
  EXPECT_EQ(CanvasOf(a)->sortingOrder, 1);
  EXPECT_EQ(CanvasOf(b)->sortingOrder, 2);
  EXPECT_EQ(CanvasOf(a)->sortingLayerID, 10);
  EXPECT_EQ(a->mSortingLayer, 10);
  EXPECT_TRUE(CanvasOf(a)->overrideSorting);
  EXPECT_EQ(a->mPanelRoot->name(), "Test/Alpha");
  EXPECT_EQ(a->mPanelRoot->transform().parent(), &manager->transform());
  EXPECT_EQ(a->mAnimRoot->name(), "AnimRoot");
  // Listeners run last added first, once per new window.
  EXPECT_EQ(opened, (std::vector<std::string>{"g:Alpha", "f:Alpha", "g:Beta", "f:Beta"}));

  // Reopening re-enables a disabled canvas but does not bring the window forward.
  CanvasOf(a)->SetEnabled(false);
  manager->OpenUI<Alpha>();
  EXPECT_TRUE(CanvasOf(a)->enabled());
  EXPECT_EQ(a->mOpenOrder, 1);
}

TEST_F(WindowManagerTest, WindowsOfEqualPriorityDrawInOpenOrderAbovePriority) {
  manager->OpenUI<Top>();
  manager->OpenUI<Beta>();
  manager->OpenUI<Alpha>();
  manager->OpenUI<Beta>();  // already open: stays below Alpha
  StepFrames(1);
  const auto order = DrawOrder();
  // A missing entry gives order.size(). The three comparisons form a chain, Beta < Alpha < Top <
  // size, so the last one proves that all three were drawn.
  auto at = [&](const std::string& entry) {
    return std::find(order.begin(), order.end(), entry) - order.begin();
  };
  EXPECT_LT(at("Test/Beta:AnimRoot"), at("Test/Alpha:AnimRoot"));
  EXPECT_LT(at("Test/Alpha:AnimRoot"), at("Test/Top:AnimRoot"));
  EXPECT_LT(at("Test/Top:AnimRoot"), static_cast<long>(order.size()));
}

TEST_F(WindowManagerTest, ClosingRunsTheListsOnceAndOnlyForAnOpenWindow) {
  std::vector<std::string> log;
  // Kept in named variables because the same objects are needed again to remove the listeners;
  // each is also added twice to show that a repeat is ignored.
  const CloseActionNoArg plain = [&] { log.push_back("plain"); };
  const WindowAction withWindow = [&](WindowBase& w) { log.push_back("window:" + w.mStrUIName); };
  manager->AddCloseAction(plain);
  manager->AddCloseAction(plain);
  manager->AddCloseAction(withWindow);
  manager->AddCloseAction(withWindow);
  auto queued = std::make_shared<AutoOpenWindow>();
  queued->Add<Gamma>(nullptr);
  manager->AddAutoOpenWindow({queued}, false);

  // Closing a type that is not open returns false before any side effect: no listener runs and the
  // queued Gamma stays queued.
  EXPECT_FALSE(manager->CloseUI<Alpha>());
  EXPECT_FALSE(manager->CloseUI<WindowBase>());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(manager->autoWindowDic.size(), 1u);

  auto a = manager->OpenUI<Alpha>();
  int closeActions = 0;
  a->AddCloseAction([&] { ++closeActions; });
  // The raw pointer stays usable after the close because destruction is only pending and no frame
  // is stepped in this test.
  engine::GameObject* panel = a->mPanelRoot.get();
  EXPECT_TRUE(manager->CloseUI<Alpha>());
  EXPECT_EQ(closeActions, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"plain", "window:Alpha"}));
  EXPECT_EQ(GameUIManager::GetUI<Alpha>(), nullptr);
  // Raycasts are switched off with the close, so a panel that lingers cannot take further taps.
  EXPECT_FALSE(panel->GetComponent<engine::GraphicRaycaster>()->enabled());
  EXPECT_TRUE(panel->IsDestroyPending()) << "no close animation: the panel goes at once";
  EXPECT_NE(GameUIManager::GetUI<Gamma>(), nullptr) << "the close let the queued window open";

  manager->RemoveCloseAction(plain);
  manager->RemoveCloseAction(withWindow);
  log.clear();
  manager->CloseUI<Gamma>();
  EXPECT_TRUE(log.empty());
}

// Both animations last 0.25 s. Stepping 0.125 s is half way in, and another 0.15 s makes 0.275 s,
// past the end.
TEST_F(WindowManagerTest, TheScaleAnimationsOpenAndCloseTheAnimRootInTheirTime) {
  auto pop = manager->OpenUI<Pop>();
  engine::Transform& anim = pop->mAnimRoot->transform();
  EXPECT_EQ(anim.localScale(), glm::vec3(0.0f));
  StepSeconds(0.125);
  EXPECT_GT(anim.localScale().x, 1.0f) << "out-back overshoots half way";
  StepSeconds(0.15);
  EXPECT_FLOAT_EQ(anim.localScale().x, 1.0f);

  // The Ref tracks the panel's destruction while the registry entry is already gone.
  engine::Ref<engine::GameObject> panel = pop->mPanelRoot;
  ASSERT_TRUE(manager->CloseUI<Pop>());
  EXPECT_EQ(GameUIManager::GetUI<Pop>(), nullptr);
  StepSeconds(0.2);
  ASSERT_TRUE(panel);
  // After 0.2 s of the 0.25 s close the progress is 0.2 / 0.25 = 0.8, and the scale is one minus
  // the eased value there. The tolerance allows for whole frames.
  EXPECT_NEAR(anim.localScale().x, 1.0f - engine::EaseValue(engine::Ease::InBack, 0.8f), 0.02f);
  StepSeconds(0.07);
  EXPECT_FALSE(panel) << "destroyed when the 0.25 s close animation ends";
}

TEST_F(WindowManagerTest, ClosingAWindowThatIsStillAnimatingOpenShrinksItAway) {
  auto pop = manager->OpenUI<Pop>();
  engine::Ref<engine::GameObject> panel = pop->mPanelRoot;
  engine::Transform& anim = pop->mAnimRoot->transform();
  StepSeconds(0.05);
  // Confirms that the open animation is still under way; otherwise the test would close a finished
  // window and prove nothing about the interruption.
  ASSERT_LT(anim.localScale().x, 0.9f);
  ASSERT_TRUE(manager->CloseUI<Pop>());
  EXPECT_EQ(engine::Tweens::ActiveCount(), 1) << "the open animation gave way to the close animation";

  // Reopening during the close builds a second panel while the first still shrinks.
  auto second = manager->OpenUI<Pop>();
  EXPECT_NE(second, pop);
  EXPECT_NE(second->mPanelRoot.get(), panel.get());

  float last = anim.localScale().x;
  bool grew = false;
  for (int frame = 0; frame < 12; ++frame) {
    StepFrames(1);
    // Must come before the scale is read, since the transform dies with its panel.
    if (!panel) break;
    // A rise counts only below 1. Overshoot above 1 belongs to the in-back curve, whereas growth
    // below it would mean that the open animation was still pulling.
    if (anim.localScale().x > last + 1e-4f && anim.localScale().x < 1.0f) grew = true;
    last = anim.localScale().x;
  }
  EXPECT_FALSE(grew) << "past the in-back dip the scale only falls";
  StepSeconds(0.1);
  EXPECT_FALSE(panel);
  ASSERT_TRUE(second->mPanelRoot);
  EXPECT_FLOAT_EQ(second->mAnimRoot->transform().localScale().x, 1.0f);
}

// Three entries are queued and one opens at once, leaving 2. Closing Pop opens Beta and leaves 1,
// CloseAllUI leaves that 1 alone, and closing Alpha opens Gamma and empties the queue.
TEST_F(WindowManagerTest, TheAutoOpenQueueOpensOneWindowPerClose) {
  std::vector<AutoOpenWindowPtr> entries;
  for (int i = 0; i < 3; ++i) entries.push_back(std::make_shared<AutoOpenWindow>());
  entries[0]->Add<Alpha>(nullptr);
  entries[1]->Add<Beta>(nullptr);
  entries[2]->Add<Gamma>(nullptr);
  // True starts the queue immediately; with false the entries wait for the next close.
  manager->AddAutoOpenWindow(entries, true);
  manager->AddAutoOpenWindow({entries[1], entries[2]}, false);  // already queued: ignored

  EXPECT_NE(GameUIManager::GetUI<Alpha>(), nullptr);
  EXPECT_EQ(GameUIManager::GetUI<Beta>(), nullptr);
  EXPECT_EQ(manager->autoWindowDic.size(), 2u);

  manager->OpenUI<Pop>();
  manager->CloseUI<Pop>();  // any close advances the queue
  EXPECT_NE(GameUIManager::GetUI<Beta>(), nullptr);
  EXPECT_EQ(GameUIManager::GetUI<Gamma>(), nullptr);

  manager->CloseAllUI();  // closes without advancing
  EXPECT_TRUE(GameUIManager::mTypeScreens.empty());
  EXPECT_EQ(manager->autoWindowDic.size(), 1u);

  manager->OpenUI<Alpha>();
  manager->CloseUI<Alpha>();
  EXPECT_NE(GameUIManager::GetUI<Gamma>(), nullptr);
  EXPECT_TRUE(manager->autoWindowDic.empty());
  manager->CloseUI<Gamma>();
  EXPECT_TRUE(GameUIManager::mTypeScreens.empty());
}

TEST_F(WindowManagerTest, TheMaskLiesDirectlyBehindTheTopWindow) {
  manager->OpenUI<Alpha>();
  auto pop = manager->OpenUI<Pop>();
  auto top = manager->OpenUI<Top>();
  StepSeconds(0.3);

  // The explicit base pointers give the list one element type, as Pop and Top are different
  // classes. Child 0 is drawn before its siblings, which puts the mask behind the panel's own
  // content.
  for (const auto& w : {std::shared_ptr<WindowBase>(pop), std::shared_ptr<WindowBase>(top)}) {
    engine::Transform* first = w->mPanelRoot->transform().GetChild(0);
    EXPECT_EQ(first->gameObject().name(), MaskScreenManager::kMaskName);
    EXPECT_EQ(w->mAnimRoot->name(), "AnimRoot") << "the animation root is found before the mask goes in";
    EXPECT_FLOAT_EQ(first->gameObject().GetComponent<engine::Image>()->color.a, 0.75f);
  }
  const std::string mask = std::string(":") + MaskScreenManager::kMaskName;
  // Each masked window carries its own mask, so Pop keeps one even while Top covers it. Closing
  // Top then removes only Top's pair from this list.
  EXPECT_EQ(DrawOrder(),
            (std::vector<std::string>{"Test/Alpha:AnimRoot", "Test/Pop" + mask, "Test/Pop:AnimRoot",
                                      "Test/Top" + mask, "Test/Top:AnimRoot"}));

  // A tap beside the top window lands on its mask, not on what lies below.
  int maskTaps = 0;
  top->AddMaskClickAction([&] { ++maskTaps; });
  Tap({40.0f, 40.0f});
  EXPECT_EQ(maskTaps, 1);

  manager->CloseUI<Top>();
  StepFrames(1);
  EXPECT_EQ(DrawOrder(),
            (std::vector<std::string>{"Test/Alpha:AnimRoot", "Test/Pop" + mask, "Test/Pop:AnimRoot"}));
}

// A failed load still registers the window and uses up an open order, so callers receive an object
// without a panel or controller and must check for that. Closing it works as usual.
TEST_F(WindowManagerTest, AWindowWithoutATemplateIsRegisteredAndClosesCleanly) {
  auto missing = manager->OpenUI<Missing>();
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->mPanelRoot);
  EXPECT_EQ(missing->CtrlBase(), nullptr);
  EXPECT_EQ(missing->mStrUIName, "Missing");
  EXPECT_EQ(missing->mOpenOrder, 1);
  EXPECT_TRUE(manager->CloseUI<Missing>());
  EXPECT_EQ(GameUIManager::GetUI<Missing>(), nullptr);
}

TEST_F(WindowManagerTest, ParametersReachTheWindowThatTakesThem) {
  auto param = std::make_shared<LevelParam>(4);
  auto w = manager->OpenUI<WithParam>(param);
  EXPECT_EQ(w->mOpenParam, param);
  EXPECT_EQ(w->mStrUIName, "Alpha") << "a name given to the constructor wins over the class name";
  manager->CloseUI<WithParam>();
  // The second open builds a new window through the default constructor, so nothing of the earlier
  // parameter carries over.
  EXPECT_EQ(manager->OpenUI<WithParam>()->mOpenParam, nullptr);
}

}  // namespace
}  // namespace framework_testing
