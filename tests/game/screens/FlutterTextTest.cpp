/*
 * Shows the styled floating text under a tilted main camera and follows its height, its facing and
 * its fade as engine time is stepped. The text object is made once, left inactive, and shown again
 * for each merge, so the tests cover both a single run and a run cut short by the next.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "game/scene/BoardLook.h"
#include "tests/support/EngineFixture.h"

namespace {

// The floating text as the scene styles it, shown and placed the way the game does (position, show, text).
class FlutterTextTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    engine::GameObject& cam = engine::GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    cam.AddComponent<engine::Camera>();
    text = &engine::GameObject::Create("textPrb");
    text->AddComponent<engine::TextMesh>();
    BoardLook::StyleFloatingText(*text);
    text->SetActive(false);
  }
  void Show(glm::vec3 at, const char* label) {
    text->transform().SetLocalPosition(at);
    text->SetActive(true);
    text->GetComponent<engine::TextMesh>()->SetText(label);
  }
  float alpha() { return text->GetComponent<engine::TextMesh>()->color.a; }
  engine::GameObject* text = nullptr;
};

TEST_F(FlutterTextTest, ItRisesFacingTheCameraAndFadesOutOverTheTimeItIsShown) {
  Show({1.0f, 3.0f, 2.0f}, "+10");
  StepFrames(1);
  const auto* outline = text->transform().GetChild(0)->gameObject().GetComponent<engine::TextMesh>();
  const float outlineAlpha = outline->color.a;
  const float y0 = text->transform().position().y;
  EXPECT_NEAR(alpha(), 1.0f, 1e-6f);
  // The dot product of two unit vectors is 1 only when they point the same way, so the text lies
  // parallel to the view.
  EXPECT_NEAR(glm::dot(text->transform().forward(), engine::Camera::main()->transform().forward()), 1.0f,
              1e-5f);
  StepSeconds(0.1);
  const float y1 = text->transform().position().y;
  EXPECT_GT(y1, y0);
  StepSeconds(0.17);
  EXPECT_GT(text->transform().position().y, y1);
  EXPECT_LT(alpha(), 0.4f);
  EXPECT_EQ(outline->text(), "+10");
  // The outline may start at an alpha of its own, so its share of that start is compared with the
  // text's alpha.
  EXPECT_NEAR(outline->color.a / outlineAlpha, alpha(), 1e-4f) << "the outline fades with it";
}

TEST_F(FlutterTextTest, ANewMergeWhileItIsShownStartsItOverWhereThatMergeWas) {
  Show({0.0f, 3.0f, 0.0f}, "+10");
  // Long enough to be well into the fade, so the full alpha below can only come from a fresh
  // start.
  StepSeconds(0.25);
  Show({4.0f, 3.5f, 0.0f}, "+10");  // same text, new place
  StepFrames(1);
  EXPECT_NEAR(alpha(), 1.0f, 1e-6f);
  EXPECT_NEAR(text->transform().position().x, 4.0f, 1e-5f);
  // The new place is at 3.5, which leaves 0.2 for the rise of one frame.
  EXPECT_LT(text->transform().position().y, 3.7f);
}

}  // namespace
