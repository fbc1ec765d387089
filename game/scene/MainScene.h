#pragma once

namespace engine {
class Engine;
}

// The game's scene, built in code: the turning board with its floor and rim, the launcher anchors, the
// controllers and their scene values.
namespace MainScene {
inline constexpr const char* kName = "Main";
// Layers and templates; idempotent.
void RegisterAssets();
// Builds the scene into the live engine.
void Build();
// Registers the builder under kName.
void Register(engine::Engine& engine);
}  // namespace MainScene
