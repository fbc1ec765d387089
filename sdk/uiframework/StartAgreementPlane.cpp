/*
 * Asks for consent to the user agreement and privacy policy and remembers an agreement. Instance
 * makes one panel from its template and keeps it hidden; Show starts a coroutine that reveals it,
 * provided the stored count is 0. Agreeing stores 1, while refusing stores nothing and quits, so
 * the question can come back at the next start. The two links open pages whose addresses come from
 * the application's configuration and leave the panel as it is.
 */
#include "sdk/uiframework/StartAgreementPlane.h"

#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/native/NativeBridge.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/uiframework/PanelStyle.h"

namespace vexo::uiframework {
namespace {

using VexoGames::BuildTools::Config::AppConfig;

// Explanation relies on the {0} here: were it missing, find would return npos and replace would
// throw std::out_of_range.
constexpr const char* kExplanationFirst =
    "我们依据最新的法律，向您说明{0}软件的用户协议及隐私政策，特此向您推送提示。请您阅读并充分理解相应条款。";
constexpr const char* kExplanationSecond =
    "我们承诺：我们会严格按照《网络安全法》等法律保护您的个人信息，如果未经您的授权，我们不会使用您的个人信息"
    "用于"
    "您未授权的其他途径或目的。您点击“同意”，及表示您已阅读并同意更新后的《用户协议》及《隐私政策》。";
constexpr const char* kUserAgreementTitle = "用户协议";
constexpr const char* kPrivacyPolicyTitle = "隐私政策";
constexpr const char* kWebViewPlugin = "cn.vexo.game.android.WebViewPlugin";

void Track(const char* eventName) {
  engine::Guard([&] {
    if (auto* tracking = VexoGames::Tracking::DataTrackingManager::Instance())
      tracking->trackEvent(eventName, nullptr, nullptr);
  });
}

// The plugin's in-app web view; on the desktop the bridge opens the system browser.
void OpenWebView(const std::string& url, const std::string& title) {
  engine::Guard([&] {
    engine::NativeBridge& bridge = engine::NativeBridge::Current();
    bridge.Call(bridge.GetInstance(kWebViewPlugin), "openWebView", url, title);
  });
}

}  // namespace

// A widget the template leaves out stays null here, which is why later uses test the reference
// first.
StartAgreementPlane::StartAgreementPlane(const Widgets& widgets)
    : Allobj(widgets.Allobj),
      confirmBtn(widgets.confirmBtn),
      cancelBtn(widgets.cancelBtn),
      title(widgets.title),
      desc(widgets.desc),
      xieyiBtn(widgets.xieyiBtn),
      yinciBtn(widgets.yinciBtn),
      canvas(widgets.canvas) {}

StartAgreementPlane* StartAgreementPlane::Instance() {
  if (instance) return instance.get();
  const engine::Template panel = engine::Resources::LoadTemplate(kTemplateName);
  if (!panel) {
    engine::Debug::LogError("UI template not found: StartAgreementPlane");
    return nullptr;
  }
  engine::GameObject& object = engine::Instantiate(panel);
  // One panel per process: haveShow means "shown in this run", and a host may ask before the first scene.
  engine::DontDestroyOnLoad(object);
  instance = object.GetComponent<StartAgreementPlane>();
  if (!instance) return nullptr;
  if (instance->canvas) instance->canvas->sortingLayerID = kSortingLayer;
  if (instance->Allobj) instance->Allobj->SetActive(false);
  return instance.get();
}

void StartAgreementPlane::Show(const VexoGames::Config::DefaultGameConfig& defaultGameConfig) {
  if (OpenAgreementCount() > 0 || !defaultGameConfig.showUserAgreement || haveShow) return;
  // Set before the coroutine gets to run, so a second Show in the same frame does not start
  // another.
  haveShow = true;
  StartCoroutine(ShowAtEndOfFrame());
}

int StartAgreementPlane::OpenAgreementCount() {
  return engine::PlayerPrefs::GetInt(kCountKey, 0);
}

void StartAgreementPlane::SetOpenAgreementCount(int count) {
  engine::PlayerPrefs::SetInt(kCountKey, count);
}

std::string StartAgreementPlane::Explanation(std::string_view applicationName) {
  std::string first = kExplanationFirst;
  const auto at = first.find("{0}");
  // The 3 is the length of {0}. With the name Demo, 说明{0}软件 becomes 说明Demo软件; an empty name just
  // removes the mark.
  first.replace(at, 3, applicationName);
  return "\n" + first + "\n" + kExplanationSecond;
}

void StartAgreementPlane::Awake() {
  const AppConfig* config = AppConfig::Instance();
  // A missing configuration or name leaves a gap in the text instead of stopping the panel.
  if (desc) desc->text = Explanation(config && config->applicationName ? *config->applicationName : "");

  // The listeners capture this reference instead of a bare this, and skip the call once it tests
  // false.
  engine::Ref<StartAgreementPlane> self = this;
  // Takes a pointer to member, so agreeing and refusing share one wiring; a button the template
  // left out is passed over.
  const auto bind = [self](const engine::Ref<engine::Button>& button,
                           void (StartAgreementPlane::*handler)()) {
    if (button)
      button->onClick.AddListener([self, handler] {
        if (self) (self.get()->*handler)();
      });
  };
  bind(confirmBtn, &StartAgreementPlane::Confirm);
  bind(cancelBtn, &StartAgreementPlane::Cancel);
  // The link buttons pass arguments to OpenPage, which bind's handlers cannot carry, so they are
  // wired by hand.
  if (xieyiBtn)
    xieyiBtn->onClick.AddListener([self] {
      if (self) self->OpenPage("StartAgreementPlaneUserAgreementClick", true);
    });
  if (yinciBtn)
    yinciBtn->onClick.AddListener([self] {
      if (self) self->OpenPage("StartAgreementPlanePrivacyPolicyClick", false);
    });

  // The text's box has its final size before the panel is first seen.
  engine::Canvas::ForceUpdateCanvases();
  if (Allobj) Allobj->SetActive(false);
}

void StartAgreementPlane::Confirm() {
  Track("StartAgreementPlaneConfirmClick");
  if (Allobj) Allobj->SetActive(false);
  SetOpenAgreementCount(1);
}

// The panel stays up while the wait runs, so the game behind it remains covered until the quit.
void StartAgreementPlane::Cancel() {
  Track("StartAgreementPlaneCancelClick");
  StartCoroutine(QuitAfterOneSecond());
}

// The one flag picks both the address and the title, so a page cannot open under the other's
// heading.
void StartAgreementPlane::OpenPage(const char* event, bool userAgreement) {
  Track(event);
  const AppConfig* config = AppConfig::Instance();
  const std::string url = !config ? "" : userAgreement ? config->userAgreementUrl : config->privacyPolicyUrl;
  OpenWebView(url, userAgreement ? kUserAgreementTitle : kPrivacyPolicyTitle);
}

engine::Routine StartAgreementPlane::ShowAtEndOfFrame() {
  co_await engine::EndOfFrame{};
  if (Allobj) Allobj->SetActive(true);
}

engine::Routine StartAgreementPlane::QuitAfterOneSecond() {
  // Real time: a paused game (time scale 0) still quits.
  co_await engine::WaitForSecondsRealtime{1.0};
  engine::Application::Quit();
}

engine::Template StartAgreementPlaneTemplate() {
  return {StartAgreementPlane::kTemplateName, [](engine::Transform* parent) -> engine::GameObject& {
            style::EnsureEventSystem();
            engine::GameObject& root = style::WindowRoot(StartAgreementPlane::kTemplateName, parent);
            StartAgreementPlane::Widgets w;
            // WindowRoot has already put a canvas on the root; Instance sets the sorting layer
            // through this reference.
            w.canvas = root.GetComponent<engine::Canvas>();
            // Everything visible hangs under this child, so switching it hides veil and card
            // together while the root, which carries the component, stays active.
            engine::GameObject& all = style::Stretched("Allobj", &root.transform());
            w.Allobj = &all;
            // The veil over the game also keeps its taps from reaching the board.
            style::Stretched("Dim", &all.transform()).AddComponent<engine::Image>().color =
                engine::Color(0.0f, 0.0f, 0.0f, 0.55f);

            engine::GameObject& panel = style::Card("Panel", &all.transform(), {620.0f, 800.0f});
            engine::Transform* p = &panel.transform();
            w.title = &style::Label(p, "Title", "用户协议与隐私政策", 40, style::Theme().title,
                                    {560.0f, 64.0f}, {0.0f, 340.0f}, engine::TextAnchor::MiddleCenter, true);
            engine::GameObject& box = style::Node("DescBox", p, {548.0f, 420.0f}, {0.0f, 86.0f});
            engine::Text& desc = style::Label(&box.transform(), "Desc", "", 28, style::Theme().body,
                                              {548.0f, 420.0f}, {}, engine::TextAnchor::UpperLeft);
            desc.gameObject().GetComponent<engine::RectTransform>()->Stretch();
            desc.lineSpacing = 1.25f;
            // Best fit lets a long application name shrink the text from 28 towards 20, so that it
            // still fits the fixed box.
            desc.resizeTextForBestFit = true;
            desc.resizeTextMinSize = 20;
            desc.resizeTextMaxSize = 28;
            w.desc = &desc;
            w.xieyiBtn = &style::MakeButton(p, "XieyiBtn", "《用户协议》", style::ButtonKind::Link,
                                            {220.0f, 60.0f}, {-120.0f, -180.0f});
            w.yinciBtn = &style::MakeButton(p, "YinciBtn", "《隐私政策》", style::ButtonKind::Link,
                                            {220.0f, 60.0f}, {120.0f, -180.0f});
            // The refuse and agree buttons sit 280 units apart (-140 and 140) and are 250 wide
            // each, which leaves a gap of 30.
            w.cancelBtn = &style::MakeButton(p, "CancelBtn", "不同意", style::ButtonKind::Secondary,
                                             {250.0f, 88.0f}, {-140.0f, -296.0f});
            w.confirmBtn = &style::MakeButton(p, "ConfirmBtn", "同意", style::ButtonKind::Primary,
                                              {250.0f, 88.0f}, {140.0f, -296.0f});

            // Added last: the component copies its widgets from w, and Awake needs them to fill
            // the text and bind the buttons.
            root.AddComponent<StartAgreementPlane>(w);
            return root;
          }};
}

}  // namespace vexo::uiframework
