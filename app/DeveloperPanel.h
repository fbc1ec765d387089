#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace app {

// The developer panel of host mode, toggled with F1: shows a rewarded video, an interstitial or a splash
// through the ad manager, sends a test event, logs a test error, and tells the configuration variant in use,
// the own report tracker's queue and whether it has logged in. It lives on the host's object, which stays
// active; only its canvas is shown and hidden.
class DeveloperPanel : public engine::Component {
 public:
  static constexpr const char* kTestEvent = "DeveloperPanel_TestEvent";
  static constexpr int kSortingLayer = 100;  // above the framework's windows and the consent panel

  void Awake() override;
  void Update() override;

  bool visible() const;
  void SetVisible(bool visible);

  // What the buttons do.
  void ShowRewardedVideo();
  void ShowInterstitial();
  void ShowSplash();
  void SendTestEvent();
  void LogTestError();

  // The status lines as shown.
  std::string StatusText() const;
  const std::string& lastAction() const { return lastAction_; }

 private:
  void Build();
  void Refresh();

  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::Text> status_;
  std::string lastAction_ = "-";
  int testEvents_ = 0;
  double nextRefresh_ = 0;
};

}  // namespace app
