/*
 * Dresses the board's scene: sky and ambient colours, the floor picture, the points the camera has
 * to frame, a pool of light and the style of floating text. The functions do not call one another.
 * Most lengths come from BoardLayout, so the picture, the framed points and the light's reach
 * follow the tray when its radius changes. The floor texture and the light's picture are created
 * once and reused by later calls.
 */
#include "game/scene/BoardLook.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/Light.h"
#include "engine/render/Projector.h"
#include "engine/render/TextMesh.h"
#include "game/board/ProjectorEffect.h"
#include "game/scene/BoardLayout.h"
#include "game/screens/FlutterText.h"

namespace BoardLook {

namespace L = BoardLayout;
using engine::ArtPainter;
using engine::Color;

// These settings are global to the renderer, so they stay in force until other code writes them.
void SetUpSky() {
  engine::RenderSettings::skyTopColor = engine::ColorFromHex(0x7CC4F5);
  engine::RenderSettings::skyBottomColor = engine::ColorFromHex(0xE8F6FF);
  engine::RenderSettings::ambientSkyColor = engine::ColorFromHex(0xB4C8E6);
  engine::RenderSettings::ambientEquatorColor = engine::ColorFromHex(0x9FA9BF);
  engine::RenderSettings::ambientGroundColor = engine::ColorFromHex(0x7D7A80);
  engine::RenderSettings::ambientIntensity = 1.0f;
}

engine::TexturePtr FloorTexture() {
  static engine::TexturePtr texture = [] {
    constexpr int kSize = 1024;
    // The painter captures nothing and computes all it needs inside, so it does not depend on this
    // call still being active when it runs.
    return ArtPainter::Deferred("Floor", kSize, kSize, [](ArtPainter& art) {
      const glm::vec2 c(kSize * 0.5f);
      // Texture pixels per world unit: the picture spans the tray's whole diameter.
      const float unit = kSize / (2.0f * L::kFloorRadius);
      // The field is -1 at every point, so each pixel counts as inside and the base tone covers
      // the whole square.
      art.Fill([](glm::vec2) { return -1.0f; }, engine::ColorFromHex(0xE9E1D2));
      // Eight wedges in two close tones.
      for (int i = 0; i < 8; i += 2) {
        // i takes 0, 2, 4 and 6, so four wedges of 45 degrees are painted and the base tone shows
        // between them as the other four. For i = 2 the wedge runs from 90 to 135 degrees.
        const float a0 = glm::two_pi<float>() * i / 8.0f, a1 = glm::two_pi<float>() * (i + 1) / 8.0f;
        // A wedge's outer edge is two straight chords, which dip inside the circle. At 1.05 × 10 =
        // 10.5 units their nearest point is 10.5 × cos(11.25°), about 10.3, still beyond the rim's
        // inner radius of 10, so no gap shows.
        const float r = L::kRimInnerRadius * unit * 1.05f;
        art.Fill(
            ArtPainter::Polygon({c, c + r * glm::vec2(std::cos(a0), std::sin(a0)),
                                 c + r * glm::vec2(std::cos(0.5f * (a0 + a1)), std::sin(0.5f * (a0 + a1))),
                                 c + r * glm::vec2(std::cos(a1), std::sin(a1))}),
            engine::ColorFromHex(0xE1D7C5));
      }
      // Faint rings every two units, and a small disc at the centre the pile gathers on.
      for (float r = 2.0f; r < L::kRimInnerRadius; r += 2.0f)
        art.Fill(ArtPainter::Ring(c, r * unit, 2.2f), Color(0.55f, 0.47f, 0.36f, 0.22f));
      art.Fill(ArtPainter::Circle(c, 0.5f * unit), Color(0.55f, 0.47f, 0.36f, 0.14f));
    });
  }();
  return texture;
}

// Returns 65 world points: 32 directions at two heights, plus the marker. BoardCamera::Fit
// projects all of them on each step of its search, so a longer list makes every refit slower.
std::vector<glm::vec3> FramedPoints() {
  std::vector<glm::vec3> points;
  const float r = L::kFloorRadius + 0.2f;
  for (int i = 0; i < 32; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / 32.0f;
    points.push_back({r * std::cos(a), L::kRimHeight, r * std::sin(a)});
    // The floor is 1.0 thick below y = 0, so this lower ring passes 0.2 beneath its underside.
    points.push_back({r * std::cos(a), -1.2f, r * std::sin(a)});
  }
  // The goal marker at the top of the pole, once it has risen.
  points.push_back(L::kPoleRoot + glm::vec3(0.0f, 7.3f, 0.0f));
  return points;
}

void AddLightPool(engine::GameObject& camera, int ballLayer) {
  static engine::TexturePtr picture = [] {
    constexpr int kSize = 256;
    auto t = std::make_shared<engine::Texture2D>(kSize, kSize, engine::TextureFormat::RGBA32, "LightPool");
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Maps pixel centres to -1..1 with the middle at 0; x = 0 gives about -0.996.
        const glm::vec2 d = (glm::vec2(x + 0.5f, y + 0.5f) / static_cast<float>(kSize) - 0.5f) * 2.0f;
        const float r = glm::length(d * glm::vec2(1.0f, 1.25f));
        // The 1.25 above makes the pool an ellipse that darkens sooner vertically. Below r = 0.35
        // nothing is painted; halfway along the left edge r is about 1.0 and the alpha about 0.25;
        // the corners, at r near 1.6, get the full 0.28.
        const float a = glm::smoothstep(0.35f, 1.15f, r);
        t->SetPixel(x, y, Color(0.36f, 0.3f, 0.26f, 0.28f * a));
      }
    return t;
  }();
  auto material = std::make_shared<engine::Material>("Projector/CameraMatrix");
  material->SetTexture(engine::Material::kDecalTex, picture);
  // The camera's effect and the projector below must hold this same material, so that what the
  // effect writes into it reaches the projection.
  camera.AddComponent<ProjectorEffect>().projectorMaterial = material;

  engine::GameObject& pool = engine::GameObject::Create("lightPool");
  pool.transform().SetPosition({0.0f, 8.0f, 0.0f});
  pool.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
  auto& projector = pool.AddComponent<engine::Projector>();
  projector.orthographic = true;
  projector.orthographicSize = L::kFloorRadius + 1.0f;
  projector.nearClipPlane = 0.1f;
  // From y = 8 looking down, the range ends at y = -4, so the floor at y = 0 lies well inside it.
  projector.farClipPlane = 12.0f;
  // ballLayer is a layer's index, not a mask: 3 becomes the mask 8.
  projector.ignoreLayers = 1 << ballLayer;
  projector.SetMaterial(material);
}

// Set the label's fontSize and fontStyle before calling, as the outline copies take them here and
// do not follow later changes. An object without a TextMesh is left untouched.
void StyleFloatingText(engine::GameObject& text) {
  auto* label = text.GetComponent<engine::TextMesh>();
  if (!label) return;
  label->characterSize = 0.4f;
  // Drawn after the copies, which keep the default order, so the outline does not cover the
  // letters.
  label->sortingOrder = 1;
  // Four dark copies a little behind it make the outline.
  const glm::vec2 offsets[] = {{0.05f, 0.0f}, {-0.05f, 0.0f}, {0.0f, 0.05f}, {0.0f, -0.05f}};
  for (const glm::vec2& o : offsets) {
    engine::GameObject& copy = engine::GameObject::Create("outline");
    copy.transform().SetParent(&text.transform(), false);
    copy.transform().SetLocalPosition({o.x, o.y, 0.02f});
    auto& m = copy.AddComponent<engine::TextMesh>();
    m.characterSize = label->characterSize;
    m.fontSize = label->fontSize;
    m.fontStyle = label->fontStyle;
  }
  text.AddComponent<FlutterText>();
}

}  // namespace BoardLook
