#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Transform;

class Transforms : public testing_support::EngineFixture {};

// The world matrix built afresh from the local poses up the chain.
glm::mat4 Composed(const Transform& t) {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                          glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
  return t.parent() ? Composed(*t.parent()) * local : local;
}

void ExpectNear(const glm::mat4& a, const glm::mat4& b, const std::string& what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) ASSERT_NEAR(a[c][r], b[c][r], 1e-4f) << what;
}

// World poses are kept between reads; every way a transform or one above it can move must show at once in
// what is read below it.
TEST_F(Transforms, AWorldPoseReadBelowFollowsEveryChangeAboveIt) {
  Transform& root = GameObject::Create("root").transform();
  Transform& mid = GameObject::Create("mid").transform();
  Transform& leaf = GameObject::Create("leaf").transform();
  Transform& other = GameObject::Create("other").transform();
  mid.SetParent(&root);
  leaf.SetParent(&mid);
  leaf.SetLocalPosition({1, 2, 3});
  other.SetPosition({-5, 0, 2});

  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"root moved",
       [&] {
         root.SetLocalPosition({3, 0, 0});
       }},
      {"root turned",
       [&] {
         root.Rotate({0, 1, 0}, 30);
       }},
      {"root scaled",
       [&] {
         root.SetLocalScale({2, 2, 2});
       }},
      {"mid placed in world",
       [&] {
         mid.SetPosition({0, 4, 0});
       }},
      {"mid turned in world",
       [&] {
         mid.SetEulerAngles({10, 20, 30});
       }},
      {"leaf moved",
       [&] {
         leaf.Translate({0, 0, 1}, engine::Space::World);
       }},
      {"mid moved under another parent", [&] { mid.SetParent(&other); }},
      {"mid moved keeping its local pose", [&] { mid.SetParent(&root, false); }},
      {"leaf moved to the top", [&] { leaf.SetParent(nullptr); }},
      {"leaf under other again", [&] { leaf.SetParent(&other, false); }},
      {"other turned",
       [&] {
         other.SetLocalEulerAngles({0, 90, 0});
       }},
  };
  for (const auto& [what, change] : changes) {
    // Read everything first, so that every cache holds when the change comes.
    for (Transform* t : {&root, &mid, &leaf, &other}) {
      (void)t->localToWorldMatrix();
      (void)t->worldToLocalMatrix();
      (void)t->rotation();
    }
    change();
    for (Transform* t : {&root, &mid, &leaf, &other}) {
      ExpectNear(t->localToWorldMatrix(), Composed(*t), what + ": " + t->gameObject().name());
      ExpectNear(t->worldToLocalMatrix(), glm::inverse(Composed(*t)), what + ": inverse");
      // Scales stay uniform here, so the matrix's axes, normalised, are the rotation's.
      for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)}) {
        const glm::vec3 expected = glm::normalize(glm::vec3(Composed(*t) * glm::vec4(axis, 0.0f)));
        const glm::vec3 turned = t->rotation() * axis;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(turned[k], expected[k], 1e-4f) << what << ": rotation";
      }
    }
  }
}

}  // namespace
