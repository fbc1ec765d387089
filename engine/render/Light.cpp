/*
 * Enters each light in a registry as it wakes, finds the main one there, and holds the scene-wide
 * ambient and sky settings with their defaults.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace engine {

void Light::Awake() {
  Registry<Light>::Add(*this);
}

glm::vec3 Light::direction() const {
  return transform().forward();
}

// With several active lights, the first in the registry's list wins.
Light* Light::main() {
  if (!Engine::HasCurrent()) return nullptr;
  const auto lights = Registry<Light>::Active(Engine::Current());
  return lights.empty() ? nullptr : lights.front();
}

// A cool fill from the sky, warmer from the ground, and a light pastel sky.
Color RenderSettings::ambientSkyColor{0.52f, 0.58f, 0.72f, 1.0f};
Color RenderSettings::ambientEquatorColor{0.46f, 0.48f, 0.54f, 1.0f};
Color RenderSettings::ambientGroundColor{0.32f, 0.30f, 0.30f, 1.0f};
float RenderSettings::ambientIntensity = 1.0f;
Color RenderSettings::skyTopColor{0.55f, 0.76f, 0.96f, 1.0f};
Color RenderSettings::skyBottomColor{0.93f, 0.95f, 1.0f, 1.0f};

// Repeats the initial values above. Change both together, or a reset scene will look different
// from a freshly started program.
void RenderSettings::Reset() {
  ambientSkyColor = {0.52f, 0.58f, 0.72f, 1.0f};
  ambientEquatorColor = {0.46f, 0.48f, 0.54f, 1.0f};
  ambientGroundColor = {0.32f, 0.30f, 0.30f, 1.0f};
  ambientIntensity = 1.0f;
  skyTopColor = {0.55f, 0.76f, 0.96f, 1.0f};
  skyBottomColor = {0.93f, 0.95f, 1.0f, 1.0f};
}

}  // namespace engine
