#pragma once
#include <glm/glm.hpp>

// The board's scene values, in engine units (y up, the board centred on the origin). Chosen so that a
// launched ball crosses to the pile in about a second, the pile settles quickly under the central drift, and
// some 60 to 90 balls of mixed numbers fit on the floor before the pile reaches the launch point.
namespace BoardLayout {

// The floor is a disc whose top is at y = 0; the rim stands on it. The push square of the bomb (±10) and the
// coin's drop point (5, 10, 0) both sit inside this radius.
inline constexpr float kRimInnerRadius = 10.0f;
inline constexpr float kRimThickness = 0.6f;
inline constexpr float kRimHeight =
    1.4f;  // above the biggest ball's centre, so the drift never lifts one out
inline constexpr int kRimSegments = 40;
inline constexpr float kFloorRadius = kRimInnerRadius + kRimThickness;
inline constexpr float kFloorThickness = 1.0f;

// The launch point: on the near side, far enough from the rim that the biggest ball in hand (a 16) never
// touches it, and a little above the floor, so a ball in hand drops onto it when it is ready.
inline constexpr glm::vec3 kBirth{0.0f, 0.7f, -8.4f};
inline constexpr glm::vec3 kFirstPos = kBirth;

// Balls: the 2 is one unit across and a 1024 about twice that (baseScale + addScale × (id % 10)).
inline constexpr float kBaseScale = 1.0f;
inline constexpr float kAddScale = 0.12f;
// The launch is a force of 2000 over one 0.02 s step, an impulse of 40: with mass 4 a ball leaves at 10 u/s
// and, sliding with its rotation frozen, comes to a stop after some 15 units when nothing is in its way.
inline constexpr float kBallMass = 4.0f;
inline constexpr float kBallFriction = 0.35f;
inline constexpr float kBallDrag = 0.6f;  // calms bounces off the pile; the drift overrides it on the floor
inline constexpr float kBallAngularDrag = 0.5f;
inline constexpr float kFloorFriction = 0.5f;
inline constexpr float kRimFriction = 0.1f;

// Ids off the ladder for balls that must never merge by number.
inline constexpr int kFreeBallId = -2;
inline constexpr int kBombBallId = -3;
inline constexpr int kMagnetBallId = -4;
inline constexpr int kCoinId = -5;

// The drift searches the whole board; a ball farther out or below this height has left it.
inline constexpr float kMagneticRadius = kFloorRadius + 2.0f;
inline constexpr float kLostBelowY = -3.0f;
inline constexpr float kLostRadius = kFloorRadius + 3.0f;

// Decoration: the pole rises behind the board with the goal marker on top.
inline constexpr glm::vec3 kPoleRoot{0.0f, 0.0f, kFloorRadius + 1.5f};
inline constexpr glm::vec3 kPoleStart{0.0f, -3.0f, 0.0f};
inline constexpr glm::vec3 kCamera{0.0f, 21.0f, -21.0f};

}  // namespace BoardLayout
