#pragma once
#include "engine/ui/Graphic.h"

// A label with the frame rate, measured in real time over half-second windows.
class FpsDisplay : public engine::Component {
 public:
  float updateInterval = 0.5f;
  engine::Text* text = nullptr;
  double lastInterval = 0.0;
  int frames = 0;
  float fps = 0.0f;

  void Start() override;
  void Update() override;
};

// A small breathing scale animation for an interface image.
class ImageAnim : public engine::Component {
 public:
  enum class AnimType { None = 0, HuXi = 1 };
  AnimType currAnimType = AnimType::None;
  float animValue = 1.1f;
  float animDuration = 1.2f;

  void Start() override;
};
