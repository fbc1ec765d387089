#pragma once
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

enum class LightShadows { None, Soft };

// The scene's one directional light: it shines along its transform's forward axis.
class Light final : public Component {
 public:
  void Awake() override;

  Color color{1.0f, 0.95f, 0.86f, 1.0f};  // warm
  float intensity = 0.9f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.8f;

  glm::vec3 direction() const;
  // The first active directional light, or null.
  static Light* main();
};

// Scene-wide looks: the ambient fill (sky, horizon and ground colours blended by the surface's facing) and
// the sky gradient that cameras clearing to the skybox draw.
struct RenderSettings {
  static Color ambientSkyColor;
  static Color ambientEquatorColor;
  static Color ambientGroundColor;
  static float ambientIntensity;
  static Color skyTopColor;
  static Color skyBottomColor;
  static void Reset();
};

}  // namespace engine
