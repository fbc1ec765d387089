#pragma once
#include <string>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"

namespace app {

// One run of the program: the engine, the start-up hooks of every layer and the first scene.
class Session {
 public:
  explicit Session(const Options& options, std::unique_ptr<engine::Clock> clock);
  ~Session();

  engine::Engine& engine() { return engine_; }
  // True once --seconds of game time have passed or a quit was requested.
  bool Finished() const;
  // The last line of a headless run: one JSON object with the run's figures.
  std::string SummaryJson() const;

 private:
  Options options_;
  engine::Engine engine_;
};

}  // namespace app
