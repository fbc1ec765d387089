#pragma once
#include <glm/glm.hpp>

namespace engine {
class Canvas;
}

namespace VexoGames::ad {

// The arithmetic of placing a native ad, whose view the network draws on top of the game in a rectangle of
// screen pixels measured from the top-left corner. Engine screen points have their origin at the bottom
// left, y up; W and H are the screen's size in pixels.
namespace NativePlacement {

// The screen point of a world position on the canvas: for an overlay canvas the position itself; otherwise
// the world camera's projection of it, less the projection of the camera's own position, plus the screen's
// centre. The camera's own position projects to the centre when the projection cannot place it (a
// perspective camera), and a camera canvas without a camera counts as an overlay.
glm::vec2 ScreenPoint(engine::Canvas& canvas, glm::vec3 worldPosition, glm::vec2 screen);

// Floor(W - sx - ⌊width / 2⌋): the left edge of an area of `width` pixels whose centre lies at sx, as the
// calculator computes it (it agrees with sx - ⌊width / 2⌋ only for a centred area).
int LeftFromCentre(float screenWidth, float sx, int width);
// Floor(H - sy - ⌊height / 2⌋): the top edge, from the top, of an area whose centre lies at sy.
int TopFromCentre(float screenHeight, float sy, int height);
// Floor(scaleFactor × units).
int Pixels(float units, float scaleFactor);
// The canvas scaler's match: the height (1) on a screen that is less than 1.35 times as high as it is wide,
// the width (0) otherwise.
float MatchFor(glm::vec2 screen);

// The rectangle handed to the network: the inset moves the left and top edges only.
struct Rect {
  float x, y, width, height;
};
Rect Inset(int left, int top, int width, int height, int bound);

}  // namespace NativePlacement
}  // namespace VexoGames::ad
