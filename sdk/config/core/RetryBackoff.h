#pragma once
#include <functional>

namespace VexoGames::Utils {

// Waits between retries against a failing server: `first` seconds after the first failure, doubling up to
// `longest`, each times a jitter in [0.5, 1] so that many clients that failed together do not retry together.
double RetryBackoffSeconds(int failures, double jitter, double first = 1.0, double longest = 300.0);

// A uniform draw in [0, 1] for that jitter, from a generator of its own: the game's seeded one must not see
// it. Main thread.
double RetryJitter();

}  // namespace VexoGames::Utils
