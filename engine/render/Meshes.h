#pragma once
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// Meshes made in code. Sizes follow the usual primitives: a sphere of diameter 1, a cube of side 1, a capsule
// and a cylinder 2 high and 1 wide along y, a plane of 10 × 10 on xz, a quad of 1 × 1 facing -z.
namespace Meshes {

MeshPtr Sphere(int rings = 24, int segments = 32, float radius = 0.5f);
// The icosahedron's faces cut into frequency² triangles each and pushed out onto the sphere: triangles of
// nearly one size and shape, without the slivers of Sphere's poles, so the same roundness of outline takes
// about two thirds of the triangles. Texture coordinates are Sphere's longitude and latitude.
MeshPtr Geosphere(int frequency = 7, float radius = 0.5f);
MeshPtr Cube(float size = 1.0f);
// A box with rounded edges and corners; radius ≤ half the smallest side.
MeshPtr RoundedBox(glm::vec3 size = glm::vec3(1.0f), float radius = 0.15f, int cornerSegments = 4);
MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 32);
// A cylinder whose rims are rounded with the given radius (a puck, a rounded can).
MeshPtr RoundedCylinder(float radius = 0.5f, float height = 1.0f, float rimRadius = 0.12f, int segments = 32);
MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int rings = 12, int segments = 32);
MeshPtr Torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int majorSegments = 48,
              int minorSegments = 16);
MeshPtr Plane(float size = 10.0f, int cells = 10);
MeshPtr Quad(float size = 1.0f);
MeshPtr Disc(float radius = 0.5f, int segments = 48);
// A toy brick: a rounded box with a grid of studs on top.
MeshPtr Brick(glm::vec3 size = glm::vec3(1.0f, 0.6f, 1.0f), int studsX = 2, int studsZ = 2);
// A rounded five-pointed star, extruded along y.
MeshPtr Star(float outerRadius = 0.5f, float innerRadius = 0.25f, float thickness = 0.4f);
// A round board: a flat floor of the given radius at y = 0 inside a rounded rim of the given height and
// width; the floor's underside closes the tray.
MeshPtr RoundTray(float radius = 5.0f, float rimHeight = 0.5f, float rimWidth = 0.35f, int segments = 96);

// Shared instances of the built-in primitives, for renderers that share a mesh (and so draw instanced).
const MeshPtr& Shared(PrimitiveType type);

}  // namespace Meshes
}  // namespace engine
