// The engine's per-frame cost around component updates: one headless frame over 1,000 components whose Update
// is empty, against a plain loop of 1,000 virtual calls, measured in the same run.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Figure.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

constexpr int kCount = 1000;

class EmptyUpdate : public engine::Component {
 public:
  [[gnu::noinline]] void Update() override { benchmark::ClobberMemory(); }
};

struct Ticker {
  virtual ~Ticker() = default;
  virtual void Tick() = 0;
};
struct EmptyTicker : Ticker {
  [[gnu::noinline]] void Tick() override { benchmark::ClobberMemory(); }
};

}  // namespace

int main() {
  engine::Debug::SetTerminalOutput(false);
  engine::Engine e;
  for (int i = 0; i < kCount; ++i) engine::GameObject::Create("o").AddComponent<EmptyUpdate>();
  e.Step(1.0 / 60.0);  // the Start pass

  std::vector<std::unique_ptr<Ticker>> owned;
  std::vector<Ticker*> list;
  for (int i = 0; i < kCount; ++i) {
    owned.push_back(std::make_unique<EmptyTicker>());
    list.push_back(owned.back().get());
  }

  return bench::RunAlternating(
      {"1,000 empty updates", "engine frame", "plain virtual loop", "3",
       "frame over 1,000 empty updates vs plain virtual loop"},
      [&](int n) {
        const auto start = bench::Clock::now();
        for (int i = 0; i < n; ++i) e.Step(1.0 / 60.0);
        return bench::SecondsSince(start);
      },
      [&](int n) {
        const auto start = bench::Clock::now();
        for (int i = 0; i < n; ++i) {
          for (Ticker* t : list) t->Tick();
          benchmark::DoNotOptimize(list.data());
        }
        return bench::SecondsSince(start);
      });
}
