#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;

enum Pass { kStart, kFixedUpdate, kUpdate, kLateUpdate, kPasses };
constexpr const char* kPassNames[] = {"Start", "FixedUpdate", "Update", "LateUpdate"};

// Hands each pass of the frame that reaches it to Run.
class PassComponent : public Component {
 public:
  void Start() override { Run(kStart); }
  void FixedUpdate() override { Run(kFixedUpdate); }
  void Update() override { Run(kUpdate); }
  void LateUpdate() override { Run(kLateUpdate); }

 private:
  virtual void Run(Pass pass) = 0;
};

constexpr int kProbes = 4;
// Calls per probe and pass; outside the probes, which may be gone when it is read.
std::array<std::array<int, kPasses>, kProbes> calls;

// Counts its calls; in the armed pass it destroys its victim (itself included) at once.
class Probe : public PassComponent {
 public:
  Probe(int index, Pass armed) : index_(index), armed_(armed) {}
  Ref<Component> victim;

 private:
  void Run(Pass pass) override {
    ++calls[index_][pass];
    if (pass != armed_ || !victim) return;
    Component& doomed = *victim;
    victim.reset();
    engine::DestroyImmediate(doomed);  // may be this one: nothing of it is touched after
  }
  int index_;
  Pass armed_;
};

class FramePass : public testing_support::EngineFixture {};

TEST_F(FramePass, RunsEachComponentStillLiveAtItsTurnOnceWhateverACallbackDestroys) {
  struct Case {
    const char* name;
    int destroyer, victim;
  };
  const Case cases[] = {
      {"the next one", 1, 2}, {"the last one", 1, 3}, {"an earlier one", 2, 0}, {"itself", 1, 1}};
  for (int pass = kStart; pass < kPasses; ++pass)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kPassNames[pass]) + " destroys " + c.name);
      calls = {};
      // On one object, so that nothing else (a transform) sits between them in a list.
      GameObject& holder = GameObject::Create("probes");
      std::vector<Probe*> probes;
      for (int i = 0; i < kProbes; ++i) probes.push_back(&holder.AddComponent<Probe>(i, Pass(pass)));
      probes[c.destroyer]->victim = probes[c.victim];

      engine().Step(0.02);  // one fixed step

      for (int i = 0; i < kProbes; ++i) {
        const bool destroyedBeforeItsTurn = i == c.victim && c.victim > c.destroyer;
        EXPECT_EQ(calls[i][pass], destroyedBeforeItsTurn ? 0 : 1) << "probe " << i;
      }
      for (auto& o : engine().objects()) engine::Destroy(*o);
      engine().Step(0.02);
    }
}

// Throws from the armed pass.
class Thrower : public PassComponent {
 public:
  explicit Thrower(Pass armed) : armed_(armed) {}

 private:
  void Run(Pass pass) override {
    if (pass == armed_) throw std::runtime_error(std::string("broke in ") + kPassNames[pass]);
  }
  Pass armed_;
};

TEST_F(FramePass, AnExceptionFromACallbackIsLoggedWithItsComponentAndTheFrameAndTheEngineGoOn) {
  std::vector<std::string> exceptions;
  engine::Subscription listening = engine::Debug::logMessageReceived().Subscribe(
      [&](const std::string& message, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Exception) exceptions.push_back(message);
      });
  int loads = 0;
  engine().RegisterScene("next", [&] { ++loads; });

  for (int pass = kStart; pass < kPasses; ++pass) {
    SCOPED_TRACE(kPassNames[pass]);
    exceptions.clear();
    calls = {};
    GameObject::Create("thrower").AddComponent<Thrower>(Pass(pass));
    GameObject::Create("after").AddComponent<Probe>(0, kPasses);

    engine().Step(0.02);
    engine().Step(0.02);

    const std::string name = kPassNames[pass];
    EXPECT_EQ(exceptions,
              std::vector<std::string>(
                  pass == kStart ? 1 : 2,
                  "broke in " + name + " (in (anonymous namespace)::Thrower." + name + " of 'thrower')"));
    EXPECT_EQ(calls[0][pass], pass == kStart ? 1 : 2);  // the one behind it in the same pass
    EXPECT_EQ(calls[0][kLateUpdate], 2);                // and the rest of the frame
    // Not left inside a frame: a scene load from outside one happens at once.
    const int before = loads;
    engine().LoadScene("next");
    EXPECT_EQ(loads, before + 1);
  }
  listening.Reset();
}

class SelfDestroyingThrower : public Component {
 public:
  void Update() override {
    engine::DestroyImmediate(*this);
    throw std::runtime_error("gone and broke");  // nothing of this is read after the destroy
  }
};

TEST_F(FramePass, AnExceptionFromACallbackThatDestroyedItsComponentSaysItIsGone) {
  std::vector<std::string> exceptions;
  engine::Subscription listening = engine::Debug::logMessageReceived().Subscribe(
      [&](const std::string& message, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Exception) exceptions.push_back(message);
      });
  GameObject& o = GameObject::Create("o");
  o.AddComponent<SelfDestroyingThrower>();
  engine().Step(0.02);
  listening.Reset();
  EXPECT_EQ(exceptions, std::vector<std::string>{"gone and broke (in Update of a destroyed component)"});
  EXPECT_EQ(o.GetComponent<SelfDestroyingThrower>(), nullptr);
}

}  // namespace
