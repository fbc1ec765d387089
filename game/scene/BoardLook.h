#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {
class GameObject;
}

// The board's look: the sky and the light's fill, the floor's picture, the floating text's style and what
// the camera keeps in view.
namespace BoardLook {

// A soft sky gradient and a cool ambient fill under the warm light.
void SetUpSky();
// The floor of the tray seen from above (planar, the whole tray across): a calm light surface with faint
// rings and wedges, so a turn of the board shows.
engine::TexturePtr FloorTexture();
// The rim and the goal marker: what the camera must keep in view.
std::vector<glm::vec3> FramedPoints();
// A soft light pooled on the board: a projector from above paints the floor (not the balls) with a picture
// placed in the camera's screen space, bright in the middle of the view and dimmer towards its edges. The
// camera keeps the picture's matrix up to date (ProjectorEffect).
void AddLightPool(engine::GameObject& camera, int ballLayer);
// The floating "+" text: bold, warm white with a dark outline, facing the camera, rising as it fades.
void StyleFloatingText(engine::GameObject& text);

}  // namespace BoardLook
