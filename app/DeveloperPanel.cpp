/*
 * Builds a small canvas of test buttons and a status text, hidden until F1 is pressed. The canvas
 * hangs from a root object of its own, so this component's Update keeps polling the key while the
 * root is inactive. Each button action records its outcome in lastAction_ and refreshes the text
 * at once. The ad listeners report later and write only lastAction_, so their news appears with
 * the next timed refresh.
 */
#include "app/DeveloperPanel.h"

#include <fmt/format.h>

#include "app/HostStartup.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ad/AdManager.h"
#include "sdk/config/core/StringMap.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/VexoDataTracker.h"
#include "sdk/uiframework/PanelStyle.h"

namespace app {
namespace {

namespace style = vexo::uiframework::style;
using VexoGames::ad::AdManager;

constexpr glm::vec2 kReference{1280.0f, 720.0f};
constexpr glm::vec2 kPanelSize{360.0f, 600.0f};
constexpr float kButtonWidth = 310.0f;
constexpr float kButtonHeight = 44.0f;
constexpr double kRefreshEvery = 0.25;  // real seconds

const char* YesNo(bool b) {
  return b ? "yes" : "no";
}

// Null while the host has not started ads, with the reason in lastAction.
AdManager* Ads(std::string& lastAction) {
  // A manager without an adapter counts as not started too. lastAction is written only on failure,
  // and the callers then refresh so that the reason is shown.
  AdManager* ads = AdManager::TryInstance();
  if (!ads || !ads->adAdapterInstance) {
    lastAction = "ads are not initialised yet";
    return nullptr;
  }
  return ads;
}

}  // namespace

void DeveloperPanel::Awake() {
  // Build has to come first: SetVisible does nothing until root_ is set.
  Build();
  SetVisible(false);
}

void DeveloperPanel::Build() {
  style::EnsureEventSystem();
  engine::GameObject& root = engine::GameObject::Create("DeveloperPanel");
  engine::DontDestroyOnLoad(root);
  root.AddComponent<engine::RectTransform>();
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingLayerID = kSortingLayer;
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = kReference;
  scaler.matchWidthOrHeight = 1.0f;
  root.AddComponent<engine::GraphicRaycaster>();
  root_ = &root;

  engine::GameObject& panel = style::Card("Panel", &root.transform(), kPanelSize);
  auto* rect = panel.GetComponent<engine::RectTransform>();
  // Anchors and pivot all sit at the top left corner, so the position below is simply the gap to
  // that corner: 16 to the right and 16 down.
  rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  rect->SetPivot({0.0f, 1.0f});
  rect->SetAnchoredPosition({16.0f, -16.0f});
  engine::Transform* body = &panel.transform();

  // Offsets inside the card count from its centre with y upwards, so top is 300 for a height of
  // 600. The title sits at 266, the hint at 240 and the first button at 196.
  const float top = kPanelSize.y * 0.5f;
  style::Label(body, "Title", "Developer panel", 24, style::Theme().title, {kButtonWidth, 32.0f},
               {0.0f, top - 34.0f}, engine::TextAnchor::MiddleLeft, true);
  style::Label(body, "Hint", "F1 shows and hides it", 14, style::Theme().secondaryText, {kButtonWidth, 20.0f},
               {0.0f, top - 60.0f}, engine::TextAnchor::MiddleLeft);

  struct Entry {
    const char* name;
    const char* label;
    void (DeveloperPanel::*action)();
    style::ButtonKind kind;
  };
  // The order here is the order on the panel, from top to bottom.
  const Entry entries[] = {
      {"RewardedVideo", "Show a rewarded video", &DeveloperPanel::ShowRewardedVideo,
       style::ButtonKind::Primary},
      {"Interstitial", "Show an interstitial", &DeveloperPanel::ShowInterstitial, style::ButtonKind::Primary},
      {"Splash", "Show a splash", &DeveloperPanel::ShowSplash, style::ButtonKind::Primary},
      {"TestEvent", "Send a test event", &DeveloperPanel::SendTestEvent, style::ButtonKind::Secondary},
      {"TestError", "Log a test error", &DeveloperPanel::LogTestError, style::ButtonKind::Secondary},
  };
  float y = top - 104.0f;
  for (const Entry& entry : entries) {
    engine::Button& button = style::MakeButton(body, entry.name, entry.label, entry.kind,
                                               {kButtonWidth, kButtonHeight}, {0.0f, y});
    if (auto* text = button.gameObject().GetComponentInChildren<engine::Text>()) text->fontSize = 18;
    // The button belongs to the separate root object and not to this component's, so its callback
    // holds a Ref and checks it before each call. The action is copied into the closure because
    // the entries table is gone once Build returns.
    engine::Ref<DeveloperPanel> self(this);
    button.onClick.AddListener([self, action = entry.action] {
      if (self) (self.get()->*action)();
    });
    // Steps of 54 leave a gap of 10 between buttons. After five of them y is 196 - 270 = -74,
    // which puts the status label's centre at -138; another entry pushes the label down by 54, and
    // the card's lower edge is at -300.
    y -= kButtonHeight + 10.0f;
  }

  status_ = &style::Label(body, "Status", "", 15, style::Theme().body, {kButtonWidth, 170.0f},
                          {0.0f, y - 64.0f}, engine::TextAnchor::UpperLeft);
}

bool DeveloperPanel::visible() const {
  return root_ && root_->activeSelf();
}

void DeveloperPanel::SetVisible(bool visible) {
  if (!root_) return;
  root_->SetActive(visible);
  // Update skips the text while the panel is hidden, so it is brought up to date on showing.
  if (visible) Refresh();
}

void DeveloperPanel::Update() {
  // Read before the visibility test below; after it, a hidden panel could never be opened again.
  if (engine::Input::GetKeyDown(engine::KeyCode::F1)) SetVisible(!visible());
  if (!visible()) return;
  const double now = engine::Time::realtimeSinceStartup();
  if (now >= nextRefresh_) {
    // Counted from now and not from the missed deadline, so a long frame costs one refresh instead
    // of a burst: due at 10.00 but reached at 10.10, the next is due at 10.35.
    nextRefresh_ = now + kRefreshEvery;
    Refresh();
  }
}

void DeveloperPanel::Refresh() {
  if (status_) status_->text = StatusText();
}

std::string DeveloperPanel::StatusText() const {
  std::string variant = "none yet (record defaults)";
  // HostStartup is looked up on this component's own object; without it, or before it has a
  // configuration, the default text stays.
  if (const auto* host = gameObject().GetComponent<HostStartup>()) {
    if (const auto config = host->config())
      variant =
          fmt::format("{0} ({1})", config->getUserLabel(),
                      host->configSource() == HostStartup::ConfigSource::Remote ? "remote" : "shipped copy");
  }
  std::string ads = "not initialised";
  if (AdManager::IsInstantiated() && AdManager::Instance()->adAdapterInstance) {
    const AdManager* manager = AdManager::Instance();
    // The rewarded video is tested first and so wins if both flags are set.
    ads = manager->isShowReward         ? "rewarded video on screen"
          : manager->isShowInterstitial ? "interstitial on screen"
                                        : "initialised";
  }
  std::string queue = "no tracker";
  if (EventBatchQueue* q = VexoDataTracker::Queue())
    queue =
        fmt::format("{0} events queued{1}", q->QueuedEvents(), q->HasPending() ? ", a batch pending" : "");
  // The stages are tested in order and the first one not passed is shown: with IsTrackInit true
  // and shouldTrack false the text is "sampled out", whatever loginSuccess holds.
  std::string tracker = !VexoDataTracker::IsTrackInit   ? "waiting for a remote configuration"
                        : !VexoDataTracker::shouldTrack ? "sampled out"
                        : VexoDataTracker::loginSuccess ? "logged in"
                                                        : "not logged in yet";
  return fmt::format(
      "Configuration: {0}\nAds: {1}\nReport tracker: {2}\nQueue: {3}\nBase: {4}\n\nLast: {5}", variant, ads,
      tracker, queue,
      VexoDataTracker::IsInstantiated() ? VexoDataTracker::Instance()->severUrl : std::string("-"),
      lastAction_);
}

void DeveloperPanel::ShowRewardedVideo() {
  AdManager* ads = Ads(lastAction_);
  if (!ads) return Refresh();
  auto listener = std::make_shared<VexoGames::ad::AdShowListener>();
  engine::Ref<DeveloperPanel> self(this);
  listener->onCompleteListener += [self](const std::string&) {
    if (self) self->lastAction_ = "rewarded video watched: reward granted";
  };
  listener->onCloseListener += [self](const std::string&, const auto&) {
    // Closing must not hide a granted reward. If completion comes first, its text contains
    // "granted" and is kept; if closing comes first, completion overwrites it. Rewording the
    // completion message means changing this search too.
    if (self && self->lastAction_.find("granted") == std::string::npos)
      self->lastAction_ = "rewarded video closed";
  };
  listener->onErrorListener += [self](const std::string&, const std::string& message) {
    if (self) self->lastAction_ = "rewarded video failed: " + message;
  };
  // Written before the show call, so a listener that fires during the call is not overwritten by
  // the request line. It also clears a "granted" left by an earlier video, which would otherwise
  // suppress the close message.
  lastAction_ = fmt::format("rewarded video requested (ready: {0})", YesNo(ads->canShowRewardAd(true)));
  ads->ShowRewardBasedVideoWithKey(listener, "developer_panel");
  Refresh();
}

void DeveloperPanel::ShowInterstitial() {
  AdManager* ads = Ads(lastAction_);
  if (!ads) return Refresh();
  auto listener = std::make_shared<VexoGames::ad::AdShowListener>();
  engine::Ref<DeveloperPanel> self(this);
  // There is no reward to preserve here, so closing replaces the text unconditionally.
  listener->onCloseListener += [self](const std::string&, const auto&) {
    if (self) self->lastAction_ = "interstitial closed";
  };
  listener->onErrorListener += [self](const std::string&, const std::string& message) {
    if (self) self->lastAction_ = "interstitial failed: " + message;
  };
  // Set ahead of the show call for the same reason as with the rewarded video.
  lastAction_ = fmt::format("interstitial requested (ready: {0})", YesNo(ads->canShowInterstitialAd()));
  ads->ShowInterstitialWithKey(listener, "developer_panel");
  Refresh();
}

void DeveloperPanel::ShowSplash() {
  AdManager* ads = Ads(lastAction_);
  if (!ads) return Refresh();
  // The manager keeps splashes ReenterAdTime minutes apart; a press within that shows nothing.
  const auto before = ads->lastShowSplashTime;
  ads->showSplash();
  // The outcome is read from the manager's timestamp: a changed lastShowSplashTime counts as
  // shown, an equal one as held back.
  lastAction_ = ads->lastShowSplashTime != before ? "splash shown"
                                                  : "no splash: the last one was too recent (ReenterAdTime)";
  Refresh();
}

void DeveloperPanel::SendTestEvent() {
  // Raised before use, so the first event carries n = 1 and the status line below names the same
  // number.
  ++testEvents_;
  VexoGames::Utils::StringMap parameters;
  parameters["n"] = std::to_string(testEvents_);
  parameters["gameTime"] = fmt::format("{0:.2f}", engine::Time::time());
  if (auto* manager = VexoGames::Tracking::DataTrackingManager::Instance())
    manager->trackEvent(kTestEvent, &parameters, nullptr);
  lastAction_ = fmt::format("test event {0} sent", testEvents_);
  Refresh();
}

void DeveloperPanel::LogTestError() {
  if (auto* host = gameObject().GetComponent<HostStartup>()) host->LogTestError();
  lastAction_ = "test error logged";
  Refresh();
}

}  // namespace app
