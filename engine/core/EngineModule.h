#pragma once

namespace engine {

// An optional part of the frame loop (physics, tweens, networking, the renderer). Modules run in the order
// they were added, at fixed points of the frame (see engine/README.md).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void BeginFrame() {}                    // after input, before Start
  virtual void FixedStep(float dt) { (void)dt; }  // after every FixedUpdate of one fixed step
  virtual void AfterRoutines() {}                 // after the frame and time waits resumed
  virtual void Render() {}                        // after LateUpdate
  virtual void EndFrame() {}  // after the end-of-frame waits, before deferred destructions
};

}  // namespace engine
