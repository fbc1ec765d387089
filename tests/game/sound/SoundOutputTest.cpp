// The game's sound as SDL's disk driver writes it: what a player would hear, sample by sample.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ProceduralSounds.h"
#include "engine/backend/AudioDevice.h"
#include "engine/input/Haptics.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/board/EffectController.h"
#include "game/screens/PTMusicPlayer.h"
#include "game/screens/SettingWindow.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/support/Goertzel.h"

namespace {

using engine::Audio;
using engine::kAudioSampleRate;
using testing_support::PowerAt;

std::size_t frames(double seconds) {
  return static_cast<std::size_t>(seconds * kAudioSampleRate);
}

class SoundOutputTest : public PlayFixture {
 protected:
  // The disk driver paces itself at 5 ms a buffer (about four times real time), writing to a file of this
  // test.
  void Start() {
    file_ = (dataDir() / "heard.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    ASSERT_TRUE(Audio::Open([this](engine::Mixer& mixer) -> std::unique_ptr<engine::AudioOutput> {
      auto device = engine::backend::AudioDevice::Open(mixer);
      if (!device) return nullptr;
      return std::make_unique<CountedDevice>(std::move(device), mixer, mixed_);
    }));
    StartUntilBallReady();
    Audio::bank().WaitUntilIdle();
    Frames(1);
  }

  std::uint64_t Now() const { return Audio::mixer()->FramesMixed(); }
  // Waits on the device, which keeps its own time, until `seconds` more are written.
  void Hear(double seconds) {
    const std::uint64_t until = Now() + frames(seconds);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Now() < until && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(Now(), until) << "the device stopped pulling";
  }
  // Two equal balls, one dropped on the other; returns the output position of the merge.
  std::uint64_t Merge(int id) {
    std::uint64_t at = 0;
    engine::Subscription listening =
        EffectController::Instance()->played.Subscribe([&](const char* effect, glm::vec3) {
          if (std::string_view(effect) == "mergePart" && !at) at = Now();
        });
    PlaceBall(id, {2.0f, 0.6f, 0.0f});
    PlaceBall(id, {2.0f, 3.5f, 0.0f});
    const int before = game().merges;
    for (int i = 0; i < 200 && game().merges == before; ++i) Frames(1);
    listening.Reset();
    EXPECT_GT(game().merges, before) << "the balls merged";
    return at;
  }
  // The left channel as written (both channels carry the same), after closing the device; no sample clips.
  // SDL writes silence while a device it has just opened waits to be started, before the mixer's first
  // buffer (several buffers when the machine is loaded): that lead-in is dropped, so that a sample's index is
  // its mixer position.
  std::vector<float> Heard() {
    Audio::Close();
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> left;
    float pair[2];
    while (in.read(reinterpret_cast<char*>(pair), sizeof pair)) left.push_back(pair[0]);
    for (float x : left) EXPECT_LT(std::abs(x), 1.0f);
    if (left.size() > mixed_) left.erase(left.begin(), left.end() - static_cast<std::ptrdiff_t>(mixed_));
    return left;
  }
  static float Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
  }
  static void StoreOff(const char* key) { engine::PlayerPrefs::SetInt(key, 1); }

 private:
  // The SDL device, which on closing leaves the count of frames its mixer made for it.
  class CountedDevice : public engine::AudioOutput {
   public:
    CountedDevice(std::unique_ptr<engine::AudioOutput> device, const engine::Mixer& mixer,
                  std::uint64_t& mixed)
        : device_(std::move(device)), mixer_(mixer), mixed_(mixed) {}
    ~CountedDevice() override {
      device_.reset();
      mixed_ = mixer_.FramesMixed();
    }

   private:
    std::unique_ptr<engine::AudioOutput> device_;
    const engine::Mixer& mixer_;
    std::uint64_t& mixed_;
  };

  std::string file_;
  std::uint64_t mixed_ = 0;
};

TEST_F(SoundOutputTest, AMergeIsHeardInItsBandWithinFiftyMilliseconds) {
  StoreOff("bgmOff");
  Start();
  const std::uint64_t at = Merge(2);  // two 8s make a 16
  ASSERT_GT(at, 0u);
  Hear(0.3);
  const std::vector<float> s = Heard();
  EXPECT_EQ(Peak(s, 0, at), 0.0f) << "nothing before the merge";
  const std::size_t window = frames(0.05);
  const double own = PowerAt(s, at, window, engine::ProceduralSounds::MergeFrequency(3));
  EXPECT_GT(own, 1e-4);
  for (int other : {2, 4})  // the notes of the merges a step below and above
    EXPECT_GT(own, 3.0 * PowerAt(s, at, window, engine::ProceduralSounds::MergeFrequency(other))) << other;
}

TEST_F(SoundOutputTest, TheSoundSwitchSilencesEffectsAndBringsThemBack) {
  StoreOff("bgmOff");
  Start();
  SettingWindow::Instance()->switchSoundState();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("soundOff", 0), 1);
  Hear(0.15);
  const std::uint64_t off = Merge(2);
  Hear(0.3);
  SettingWindow::Instance()->switchSoundState();
  Hear(0.15);
  const std::uint64_t on = Merge(3);
  Hear(0.2);
  const std::vector<float> s = Heard();
  EXPECT_EQ(Peak(s, off, on), 0.0f);
  EXPECT_GT(Peak(s, on, on + frames(0.05)), 0.05f);
}

TEST_F(SoundOutputTest, TheMusicSwitchFadesTheMusicOut) {
  Start();
  Hear(0.3);
  const std::uint64_t playing = Now();
  SettingWindow::Instance()->switchBgmState();
  const std::uint64_t off = Now();
  Hear(0.8);
  const std::vector<float> s = Heard();
  EXPECT_GT(Peak(s, playing - frames(0.2), playing), 0.02f) << "music plays from the start";
  EXPECT_GT(Peak(s, off, off + frames(0.1)), 0.0f) << "a fade, not a cut";
  EXPECT_EQ(Peak(s, off + frames(0.5), s.size()), 0.0f);
}

TEST_F(SoundOutputTest, MusicWaitsInTheBackgroundUnderAFullScreenAdAndWhenPaused) {
  static bool adShowing = false;
  static const bool held =
      (Audio::AddMusicHold([] { return adShowing; }), true);  // holds stay for the process
  (void)held;
  Start();
  struct Case {
    const char* what;
    std::function<void(bool)> hold;
  };
  const std::vector<Case> cases{
      {"in the background", [this](bool on) { engine().SetFocus(!on); }},
      {"under a full-screen ad", [](bool on) { adShowing = on; }},
      {"paused by the player",
       [](bool on) { on ? PTMusicPlayer::PauseAudio() : PTMusicPlayer::ResumeAudio(); }},
  };
  struct Span {
    std::uint64_t from, to, released;
  };
  std::vector<Span> spans;
  Hear(0.2);
  for (const Case& c : cases) {
    c.hold(true);
    Frames(1);
    const std::uint64_t from = Now();
    Hear(0.3);
    // Read before the release: all that was mixed up to here was mixed under the hold.
    const std::uint64_t to = Now();
    c.hold(false);
    Frames(1);
    spans.push_back({from, to, Now()});
    Hear(0.3);
  }
  const std::vector<float> s = Heard();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto [from, to, released] = spans[i];
    EXPECT_EQ(Peak(s, from + frames(0.1), to), 0.0f) << cases[i].what;
    EXPECT_GT(Peak(s, released + frames(0.06), released + frames(0.3)), 0.01f)
        << cases[i].what << ", then it plays on";
  }
}

TEST_F(SoundOutputTest, TheMusicPlayerPicksAGeneratedTrackByName) {
  Start();
  EXPECT_EQ(Audio::MusicTrack(), "calm");
  PTMusicPlayer::ChangeMusicPath("Music/breeze.ogg");
  EXPECT_EQ(Audio::MusicTrack(), "breeze");
  PTMusicPlayer::ChangeMusicPath("thunder");
  EXPECT_EQ(Audio::MusicTrack(), "breeze") << "an unknown name keeps the track";
  Audio::bank().WaitUntilIdle();
  EXPECT_TRUE(Audio::bank().Find("breeze")) << "rendered when asked for";
}

TEST_F(SoundOutputTest, StoredOffSwitchesHoldFromTheStart) {
  StoreOff("bgmOff");
  StoreOff("soundOff");
  Start();
  Merge(2);
  Hear(0.5);
  const std::vector<float> s = Heard();
  ASSERT_GT(s.size(), frames(0.5));
  EXPECT_EQ(Peak(s, 0, s.size()), 0.0f);
}

}  // namespace

namespace {

// The vibration switch: a buzz on a bomb, a shake and a level up, none once the switch is off.
class VibrationTest : public PlayFixture {
 protected:
  std::vector<int> BuzzesOfABombAShakeAndALevelUp() {
    std::vector<int> buzzes;
    engine::Haptics::SetVibrator([&](int ms) { buzzes.push_back(ms); });
    StartUntilBallReady();
    EffectController::Instance()->playBoomEffect({0.0f, 0.6f, 0.0f});
    game().shakeAllBalls();
    Frames(1);
    Ball& ball = PlaceBall(game().goalId() - 1, {3.0f, 0.6f, 0.0f});
    game().generateMergeBall(ball.gameObject());
    return buzzes;
  }
};

TEST_F(VibrationTest, BombShakeAndLevelUpBuzzWhileTheSwitchIsOn) {
  EXPECT_EQ(BuzzesOfABombAShakeAndALevelUp().size(), 3u);
}

TEST_F(VibrationTest, AStoredOffSwitchKeepsStill) {
  engine::PlayerPrefs::SetInt("vibrateOff", 1);
  EXPECT_TRUE(BuzzesOfABombAShakeAndALevelUp().empty());
}

}  // namespace
