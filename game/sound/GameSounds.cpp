/*
 * Turns game events into sounds and vibration. Start settles the storage keys, applies the stored
 * switches and only then subscribes to the board, effects, buttons, panels and switches. After
 * that the handlers do the work, apart from the camera shake, which Update polls. Music and
 * effects are switched in the audio engine, while vibration is held back by a flag here.
 */
#include "game/sound/GameSounds.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/Audio.h"
#include "engine/audio/ProceduralSounds.h"
#include "engine/input/Haptics.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/board/Ball.h"
#include "game/board/EffectController.h"
#include "game/board/GameController.h"
#include "game/board/ShakeCamera.h"
#include "game/screens/PTMusicPlayer.h"
#include "game/screens/PanelKit.h"
#include "game/screens/SettingWindow.h"

namespace {

constexpr int kBuzzMilliseconds = 60;
constexpr int kLevelUpBuzzMilliseconds = 200;

bool storedOn(const std::string& key) {
  return engine::PlayerPrefs::GetInt(key, 0) == 0;
}

// Leaves the key at its default when the button, its switch or the switch's name is absent.
void keyOf(engine::Button* button, std::string& key) {
  if (!button) return;
  if (auto* state = button->gameObject().GetComponent<SwitchState>(); state && !state->name.empty())
    key = state->name;
}

void play(const char* name, float volume) {
  engine::Audio::PlayEffect(name, volume);
}

}  // namespace

void GameSounds::Start() {
  // Must come before the stored states are read, since it may replace the keys they are read
  // under.
  if (SettingWindow::IsInstantiated()) {
    const SettingWindow& window = *SettingWindow::Instance();
    keyOf(window.bgmBtn, musicKey);
    keyOf(window.soundBtn, soundKey);
    keyOf(window.vibrateBtn, vibrateKey);
  }
  engine::Audio::SetEffectsOn(storedOn(soundKey));
  vibrateOn_ = storedOn(vibrateKey);
  if (storedOn(musicKey))
    PTMusicPlayer::PlayAudio(kMusicVolume);
  else
    engine::Audio::StopMusic(0.0f);

  // A board or effect controller that does not exist yet at this point is not subscribed to later,
  // so both must be there before Start.
  if (GameController* game = GameController::TryInstance()) {
    subscriptions_.push_back(game->launched.Subscribe([] { play("launch", 0.7f); }));
    subscriptions_.push_back(game->levelUp.Subscribe([this](int) {
      play("levelUp", 0.8f);
      buzz(kLevelUpBuzzMilliseconds);
    }));
  }
  if (EffectController::IsInstantiated()) {
    effects_ = EffectController::Instance();
    subscriptions_.push_back(
        effects_->played.Subscribe([this](const char* effect, glm::vec3 pos) { onEffect(effect, pos); }));
  }
  subscriptions_.push_back(
      engine::Button::anyClicked().Subscribe([](engine::Button&) { play("tap", 0.5f); }));
  subscriptions_.push_back(PanelKit::openedOrClosed().Subscribe(
      [](bool opened) { play(opened ? "panelOpen" : "panelClose", 0.5f); }));
  // Follows each tap as it happens; the stored values are read just once, above.
  subscriptions_.push_back(
      SwitchState::changed().Subscribe([this](const std::string& key, bool on) { onSwitch(key, on); }));
}

void GameSounds::Update() {
  engine::Audio::Update();
  const bool shaking = ShakeCamera::IsInstantiated() && ShakeCamera::Instance()->m_BisOnShake;
  // Only the frame in which the shake begins plays the sound and buzzes, for 180 ms; without
  // wasShaking_ both would repeat on every frame of it.
  if (shaking && !wasShaking_) {
    play("shake", 0.8f);
    buzz(kBuzzMilliseconds * 3);
  }
  wasShaking_ = shaking;
}

void GameSounds::onEffect(const char* effect, glm::vec3 pos) {
  const std::string_view name(effect);
  if (name == "boomPart") {
    play("bomb", 0.9f);
    buzz(kBuzzMilliseconds * 2);
  } else if (name == "comboPart") {
    // A combo of two balls is the first step.
    const int step =
        std::clamp(effects_ ? effects_->lastComboNum() - 1 : 1, 1, engine::ProceduralSounds::kComboSteps);
    // A combo of 2 plays "combo1" and one of 3 plays "combo2"; longer ones stop at the last step.
    // With no effect controller the first step is used.
    engine::Audio::PlayEffect(fmt::format("combo{0}", step), 0.6f);
  } else if (name == "mergePart") {
    // The ball vanishing where the effect plays says what happened there.
    const Ball* ball = EffectController::BallAt(pos);
    // With no ball found at that place there is nothing to tell the sounds apart by, so none is
    // played.
    if (!ball) return;
    switch (ball->state) {
      case BallState::COIN:
        play("coin", 0.7f);
        break;
      case BallState::FREE:
        play("universal", 0.7f);
        break;
      case BallState::MAGNET:
        play("magnet", 0.7f);
        break;
      case BallState::BOMB:
      case BallState::BOOM:
        break;  // the explosion that follows has its own sound
      default:
        // Merge sounds are numbered from 1 while ids start at 0: a ball with id 0 plays "merge1".
        // Ids from kTopId upwards, and negative ones, play nothing here.
        if (ball->id >= 0 && ball->id < GameController::kTopId)
          engine::Audio::PlayEffect(fmt::format("merge{0}", ball->id + 1), 0.8f);
    }
  }
}

void GameSounds::onSwitch(const std::string& key, bool on) {
  // Keys are matched against the names settled in Start; a switch with another key changes nothing
  // here.
  if (key == musicKey) {
    if (on)
      PTMusicPlayer::PlayAudio(kMusicVolume);
    else
      PTMusicPlayer::StopAudio();
  } else if (key == soundKey) {
    engine::Audio::SetEffectsOn(on);
  } else if (key == vibrateKey) {
    vibrateOn_ = on;
  }
}

void GameSounds::buzz(int milliseconds) const {
  // All buzzes pass through here, so this one test is enough to silence them.
  if (vibrateOn_) engine::Haptics::Vibrate(milliseconds);
}
