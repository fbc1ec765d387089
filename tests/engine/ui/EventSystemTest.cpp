/*
 * Feeds pointer presses and releases in screen pixels into the input queue, steps frames, and
 * checks which interface element takes them and which button clicks. Raycasts are also asked
 * directly, to tell a missed hit from a hit that does not click. The last test turns to drawing:
 * it checks the order in which graphics are collected and the vertices built from them. Positions
 * are given to the widgets in canvas units and to the pointer in pixels, at 1.5 pixels a unit.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderFrame.h"
#include "engine/ui/CanvasRendering.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;

class PointerOnInterface : public ui_testing::UiFixture {
 protected:
  PointerOnInterface() {
    // The raycasts below go through EventSystem::current(), so the scene needs one.
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    // A prop button at the bottom of the screen: canvas (120, 100) ± 60 → pixels (90…270, 60…240).
    bomb = &MakeButton("bombBtn", {120, 100}, {120, 120});
    bomb->onClick.AddListener([this] { ++clicks; });
    StepFrames(1);
  }
  Button* bomb = nullptr;
  int clicks = 0;
};

TEST_F(PointerOnInterface, APressAndReleaseOnAButtonClicksItAndIsOverTheInterface) {
  // The centre of the button: 120 × 1.5 = 180 and 100 × 1.5 = 150.
  Input::QueuePointerDown({180, 150});
  StepFrames(1);
  EXPECT_TRUE(EventSystem::IsPointerOverUIObject());
  EXPECT_TRUE(bomb->isPressed());
  EXPECT_EQ(bomb->targetGraphic()->tint(), bomb->colors.pressedColor);
  EXPECT_EQ(clicks, 0);  // a click needs the release
  // The pointer may drift between press and release as long as it stays on the button.
  Input::QueuePointerUp({182, 151});
  StepFrames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(bomb->isPressed());
}

// At a few frames a second a quick tap's press and release reach the game between the same two frames.
TEST_F(PointerOnInterface, ATapWithinOneFrameClicksOnce) {
  Input::QueuePointerDown({180, 150});
  Input::QueuePointerUp({180, 150});
  StepFrames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(bomb->isPressed());
  // A further frame without input must not repeat the click.
  StepFrames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerOnInterface, APressOnTheBoardIsNotOverTheInterfaceAndClicksNothing) {
  Input::QueuePointerDown({540, 960});
  StepFrames(1);
  EXPECT_FALSE(EventSystem::IsPointerOverUIObject());
  EXPECT_TRUE(EventSystem::current()->RaycastAll({540, 960}).empty());
  Input::QueuePointerUp({540, 960});
  StepFrames(1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerOnInterface, OnlyAPressAndReleaseOverTheSameButtonClick) {
  // Spans pixels 360 to 540 across, clear of the bomb, which ends at 270.
  Button& other = MakeButton("magnetBtn", {300, 100}, {120, 120});
  int otherClicks = 0;
  other.onClick.AddListener([&] { ++otherClicks; });
  // Pressed on the bomb, released on the magnet; pressed on the board, released on the bomb.
  Input::QueuePointerDown({180, 150});
  StepFrames(1);
  Input::QueuePointerUp({450, 150});
  StepFrames(1);
  Input::QueuePointerDown({540, 960});
  StepFrames(1);
  Input::QueuePointerUp({180, 150});
  StepFrames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(otherClicks, 0);
  // A whole tap on the second button does click, so the zeros above are not from a button that
  // never works.
  Tap({450, 150});
  EXPECT_EQ(otherClicks, 1);
}

TEST_F(PointerOnInterface, WhatCannotBeHitLetsThePressThrough) {
  const glm::vec2 at(180, 150);
  struct Case {
    const char* what;
    std::function<void()> apply, undo;
  };
  Image* image = bomb->GetComponent<Image>();
  auto* raycaster = canvasObject->GetComponent<GraphicRaycaster>();
  CanvasGroup* group = nullptr;
  // Each case switches off one thing that lets the button be hit and then puts it back. The check
  // after the undo proves that the next case starts from a button that can be hit, so an empty
  // result comes from its own change alone. The group is added in its own apply step and only
  // disabled afterwards, so it has to stay the last case or be harmless once disabled.
  const Case cases[] = {
      {"not a raycast target", [&] { image->raycastTarget = false; }, [&] { image->raycastTarget = true; }},
      {"canvas without a raycaster", [&] { raycaster->SetEnabled(false); },
       [&] { raycaster->SetEnabled(true); }},
      {"canvas disabled", [&] { canvas->SetEnabled(false); }, [&] { canvas->SetEnabled(true); }},
      {"object inactive", [&] { bomb->gameObject().SetActive(false); },
       [&] { bomb->gameObject().SetActive(true); }},
      {"group blocks no raycasts",
       [&] {
         group = &bomb->gameObject().AddComponent<CanvasGroup>();
         group->blocksRaycasts = false;
       },
       [&] { group->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    c.apply();
    EXPECT_TRUE(EventSystem::current()->RaycastAll(at).empty()) << c.what;
    Tap(at);
    EXPECT_EQ(clicks, 0) << c.what;
    c.undo();
    EXPECT_FALSE(EventSystem::current()->RaycastAll(at).empty()) << c.what;
  }
}

TEST_F(PointerOnInterface, ANonInteractableButtonTakesThePressButDoesNotClick) {
  bomb->SetInteractable(false);
  Tap({180, 150});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(bomb->targetGraphic()->tint(), bomb->colors.disabledColor);
  bomb->SetInteractable(true);
  // The group sits on the canvas, not on the button, so its setting has to reach the buttons
  // beneath it.
  auto& group = canvasObject->AddComponent<CanvasGroup>();
  group.interactable = false;
  Tap({180, 150});
  EXPECT_EQ(clicks, 0);
  group.interactable = true;
  Tap({180, 150});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerOnInterface, TheTopmostElementGetsThePressAndChildrenClickTheirButton) {
  // The badge (a child image with a text) sits on the button: pressing it clicks the button.
  RectTransform& badge = Rect("badge", &bomb->transform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40});
  badge.gameObject().AddComponent<Image>();
  RectTransform& count = Rect("count", &badge.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Text& label = count.gameObject().AddComponent<Text>();
  label.text = std::to_string(3);
  const glm::vec2 onBadge(260, 230);
  const auto hits = EventSystem::current()->RaycastAll(onBadge);
  // Front to back: the text, the badge's image, then the button's own image.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject, &count.gameObject());
  EXPECT_EQ(hits[2].gameObject, &bomb->gameObject());
  // Neither the text nor the badge is a button, so the click goes up to the one that holds them.
  Tap(onBadge);
  EXPECT_EQ(clicks, 1);

  // A panel on a canvas sorted above covers the button.
  GameObject& top = GameObject::Create("Popup");
  Canvas& popup = top.AddComponent<Canvas>();
  popup.sortingLayerID = 20;
  top.AddComponent<GraphicRaycaster>();
  // Anchored to opposite corners with no extra size, so it fills the whole canvas.
  RectTransform& mask = Rect("mask", &top.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  mask.gameObject().AddComponent<Image>().color = Color(0, 0, 0, 0.75f);
  EXPECT_EQ(EventSystem::current()->RaycastAll(onBadge).front().canvas, &popup);
  Tap(onBadge);
  // The mask has no button, yet it takes the press and keeps it from the one below.
  EXPECT_EQ(clicks, 1);
  popup.sortingLayerID = -1;  // now beneath the HUD
  Tap(onBadge);
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerOnInterface, DrawListFollowsSortingAndSkipsHiddenThings) {
  GameObject& top = GameObject::Create("Popup");
  Canvas& popup = top.AddComponent<Canvas>();
  popup.sortingOrder = 5;
  RectTransform& panel =
      Rect("panel", &top.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  Image& panelImage = panel.gameObject().AddComponent<Image>();
  // Lists the graphics in drawing order, back to front: the canvas sorted higher comes last.
  auto order = [&] {
    std::vector<Graphic*> g;
    for (const auto& d : ui::CollectGraphics(engine())) g.push_back(d.graphic);
    return g;
  };
  EXPECT_EQ(order(), (std::vector<Graphic*>{bomb->GetComponent<Image>(), &panelImage}));
  popup.sortingOrder = -5;
  EXPECT_EQ(order(), (std::vector<Graphic*>{&panelImage, bomb->GetComponent<Image>()}));
  popup.SetEnabled(false);
  EXPECT_EQ(order(), (std::vector<Graphic*>{bomb->GetComponent<Image>()}));

  UIDrawList list;
  ui::BuildDrawList(engine(), list);
  ASSERT_EQ(list.vertices.size(), 4u);  // the button's one quad, in pixels
  // Vertex 0 is the lower left corner and vertex 2 the one diagonally opposite.
  EXPECT_EQ(list.vertices[0].position, glm::vec2(90, 60));
  EXPECT_EQ(list.vertices[2].position, glm::vec2(270, 240));
}

}  // namespace
