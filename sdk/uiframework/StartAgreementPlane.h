#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/routines/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "sdk/config/records/DefaultGameConfig.h"

namespace vexo::uiframework {

// The consent panel of the first start: the user agreement and privacy policy, agree or refuse. Agreeing
// hides it for good (stored count 1); refusing quits the app one second of real time later. One instance,
// made from the "StartAgreementPlane" template on first use; a host's start-up calls Show.
class StartAgreementPlane : public engine::Component {
 public:
  static constexpr const char* kTemplateName = "StartAgreementPlane";
  static constexpr const char* kCountKey = "StartAgreementPlane";
  static constexpr int kSortingLayer = 80;

  // The widgets the template wires in.
  struct Widgets {
    engine::Ref<engine::GameObject> Allobj;
    engine::Ref<engine::Button> confirmBtn, cancelBtn, xieyiBtn, yinciBtn;
    engine::Ref<engine::Text> title, desc;
    engine::Ref<engine::Canvas> canvas;
  };
  explicit StartAgreementPlane(const Widgets& widgets);

  // Makes the panel (hidden) on first use; null when the template is missing.
  static StartAgreementPlane* Instance();
  // Shows the panel at the end of this frame, unless the user agreed before, the configuration turns it
  // off, or it was shown already in this run.
  void Show(const VexoGames::Config::DefaultGameConfig& defaultGameConfig);

  static int OpenAgreementCount();
  static void SetOpenAgreementCount(int count);

  // The explanation with the application's name in place of {0}.
  static std::string Explanation(std::string_view applicationName);

  void Awake() override;

  engine::Ref<engine::GameObject> Allobj;
  engine::Ref<engine::Button> confirmBtn;
  engine::Ref<engine::Button> cancelBtn;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> desc;
  engine::Ref<engine::Button> xieyiBtn;
  engine::Ref<engine::Button> yinciBtn;
  engine::Ref<engine::Canvas> canvas;
  bool haveShow = false;

 private:
  void Confirm();
  void Cancel();
  void OpenPage(const char* event, bool userAgreement);
  engine::Routine ShowAtEndOfFrame();
  engine::Routine QuitAfterOneSecond();

  static inline engine::Ref<StartAgreementPlane> instance;
};

// The panel's template, registered as "StartAgreementPlane".
engine::Template StartAgreementPlaneTemplate();

}  // namespace vexo::uiframework
