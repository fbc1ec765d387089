#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Meshes.h"

namespace {

using namespace engine;

// Every generated triangle faces the way its vertex normals point (outward), so back-face culling keeps
// the outside; normals are unit length and triangles index real vertices.
TEST(GeneratedMeshes, TrianglesFaceOutwardWithUnitNormals) {
  const std::pair<std::string, std::function<MeshPtr()>> cases[] = {
      {"sphere", [] { return Meshes::Sphere(); }},
      {"geosphere", [] { return Meshes::Geosphere(); }},
      {"cube", [] { return Meshes::Cube(); }},
      {"rounded box",
       [] {
         return Meshes::RoundedBox({1, 0.6f, 1.4f}, 0.2f);
       }},
      {"cylinder", [] { return Meshes::Cylinder(); }},
      {"rounded cylinder", [] { return Meshes::RoundedCylinder(); }},
      {"capsule", [] { return Meshes::Capsule(); }},
      {"torus", [] { return Meshes::Torus(); }},
      {"plane", [] { return Meshes::Plane(); }},
      {"quad", [] { return Meshes::Quad(); }},
      {"disc", [] { return Meshes::Disc(); }},
      {"brick", [] { return Meshes::Brick(); }},
      {"star", [] { return Meshes::Star(); }},
      {"tray", [] { return Meshes::RoundTray(); }},
  };
  for (const auto& [name, make] : cases) {
    const MeshPtr m = make();
    ASSERT_FALSE(m->triangles().empty()) << name;
    ASSERT_EQ(m->triangles().size() % 3, 0u) << name;
    ASSERT_EQ(m->normals().size(), m->vertices().size()) << name;
    int against = 0;
    for (std::size_t i = 0; i < m->triangles().size(); i += 3) {
      const auto a = m->triangles()[i], b = m->triangles()[i + 1], c = m->triangles()[i + 2];
      ASSERT_LT(std::max({a, b, c}), m->vertices().size()) << name;
      const glm::vec3 face =
          glm::cross(m->vertices()[b] - m->vertices()[a], m->vertices()[c] - m->vertices()[a]);
      if (glm::dot(face, m->normals()[a] + m->normals()[b] + m->normals()[c]) <= 0.0f) ++against;
    }
    EXPECT_EQ(against, 0) << name;
    for (const auto& n : m->normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << name;
  }
}

// Both spheres map longitude and latitude: the texture point at each triangle's middle lies in the direction
// of that middle, also for triangles on the seam (u 1 = u 0) and at the poles.
TEST(GeneratedMeshes, SphereTextureCoordinatesAreLongitudeAndLatitudeOnEveryTriangle) {
  const float pi = 3.14159265f;
  for (const MeshPtr& m : {Meshes::Sphere(), Meshes::Geosphere(), Meshes::Geosphere(3)}) {
    float worst = 1.0f;
    for (std::size_t i = 0; i < m->triangles().size(); i += 3) {
      glm::vec3 middle(0.0f);
      glm::vec2 uv(0.0f);
      for (std::size_t k = i; k < i + 3; ++k) {
        middle += m->vertices()[m->triangles()[k]];
        uv += m->uv()[m->triangles()[k]] / 3.0f;
      }
      const float theta = pi * (1.0f - uv.y), phi = 2.0f * pi * uv.x;
      const glm::vec3 mapped(std::sin(theta) * std::cos(phi), std::cos(theta),
                             std::sin(theta) * std::sin(phi));
      worst = std::min(worst, glm::dot(mapped, glm::normalize(middle)));
    }
    EXPECT_GT(worst, std::cos(0.1f)) << m->triangles().size() / 3 << " triangles";
  }
}

TEST(GeneratedMeshes, SizesFollowThePrimitiveConventions) {
  auto size = [](const MeshPtr& m) { return m->bounds().size(); };
  EXPECT_NEAR(glm::distance(size(Meshes::Sphere()), glm::vec3(1.0f)), 0.0f, 1e-4f);
  // Its vertices lie on the sphere, but none at the equator's widest points along x and z.
  EXPECT_NEAR(glm::distance(size(Meshes::Geosphere()), glm::vec3(1.0f)), 0.0f, 0.01f);
  EXPECT_NEAR(glm::distance(size(Meshes::Cube()), glm::vec3(1.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(size(Meshes::Capsule()), glm::vec3(1, 2, 1)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(size(Meshes::Cylinder()), glm::vec3(1, 2, 1)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(size(Meshes::RoundedBox({2, 1, 3}, 0.3f)), glm::vec3(2, 1, 3)), 0.0f, 1e-4f);
  // The tray's floor is at y = 0 and its rim rises to the rim height.
  const Bounds tray = Meshes::RoundTray(5.0f, 0.5f, 0.4f)->bounds();
  EXPECT_NEAR(tray.max().y, 0.5f, 1e-3f);
  EXPECT_NEAR(tray.max().x, 5.4f, 1e-3f);
  EXPECT_EQ(Meshes::Shared(PrimitiveType::Sphere), Meshes::Shared(PrimitiveType::Sphere));
  // The shared sphere casts its shadow with a coarser stand-in of the same size.
  const MeshPtr& sphere = Meshes::Shared(PrimitiveType::Sphere);
  ASSERT_NE(sphere->shadowMesh(), nullptr);
  EXPECT_LT(sphere->shadowMesh()->vertexCount(), sphere->vertexCount() / 3);
  EXPECT_NEAR(glm::distance(sphere->shadowMesh()->bounds().size(), glm::vec3(1.0f)), 0.0f, 0.05f);
}

}  // namespace
