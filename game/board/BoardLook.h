#pragma once
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// What the board sets about its look, as data, so the board runs without a renderer: a material names its
// shader and carries a colour and named textures; MeshLook is the material an object is drawn with,
// NumberProjector the projector that paints a number picture, FloatText the text of a 3D label.
struct BoardMaterial {
  std::string name;
  std::string shader;
  glm::vec4 color{1.0f};
  std::map<std::string, std::string, std::less<>> textures;  // property -> texture name
};
using BoardMaterialPtr = std::shared_ptr<BoardMaterial>;

class MeshLook : public engine::Component {
 public:
  std::string mesh;  // which mesh made in code: "sphere", "flatSphere", "roundedCube", "board", …
  BoardMaterialPtr material;
};

class NumberProjector : public engine::Component {
 public:
  BoardMaterialPtr material;
  float orthographicSize = 0.5f;
};

class FloatText : public engine::Component {
 public:
  std::string text;
};
