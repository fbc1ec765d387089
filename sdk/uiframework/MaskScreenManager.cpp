/*
 * Puts a tappable veil behind a window's content. Show loads the template when it has none yet,
 * stores the opacity and calls AttachEvent, which makes the mask, orders it before its siblings
 * and passes taps to the window.
 */
#include "sdk/uiframework/MaskScreenManager.h"

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "sdk/uiframework/WindowBase.h"

namespace vexo::uiframework {

MaskScreenManager& MaskScreenManager::GetInstance() {
  static MaskScreenManager instance;
  return instance;
}

void MaskScreenManager::Show(WindowBase& screen, float alpha) {
  // A failed load leaves goAutoMask empty: AttachEvent then adds no mask, and the next Show tries
  // to load again.
  if (!goAutoMask) {
    const engine::Template loaded = engine::Resources::LoadTemplate(kMaskTemplate);
    if (loaded) {
      goAutoMask.name = loaded.name;
      // The wrapper reads maskColor_ each time a mask is built, not when it is created, so a later
      // Show can change the opacity without reloading.
      goAutoMask.build = [this, build = loaded.build](engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& mask = build(parent);
        if (auto* image = mask.GetComponent<engine::Image>()) image->color = maskColor_;
        return mask;
      };
    }
  }
  // Set before AttachEvent, because the colour is read while the mask is being built.
  maskColor_ = engine::Color(0.0f, 0.0f, 0.0f, alpha);
  AttachEvent(screen);
}

void MaskScreenManager::AttachEvent(WindowBase& screen) {
  engine::GameObject* panel = screen.mPanelRoot.get();
  if (!panel || !screen.mCtrlBase || !goAutoMask) return;
  engine::GameObject& mask = engine::Instantiate(goAutoMask, &panel->transform());
  // First child: move the others behind it in their order.
  std::vector<engine::Transform*> others;
  for (engine::Transform* child : panel->transform().children())
    if (child != &mask.transform()) others.push_back(child);
  // Sending each child to the end in turn keeps their order: A, B, mask becomes B, mask, A and
  // then mask, A, B.
  for (engine::Transform* child : others) child->SetAsLastSibling();
  mask.SetName(kMaskName);
  if (auto* button = mask.GetComponent<engine::Button>()) {
    // Held weakly, so the mask does not keep the window alive and a tap after it is gone does
    // nothing.
    std::weak_ptr<WindowBase> window = screen.weak_from_this();
    button->onClick.AddListener([window] {
      if (auto live = window.lock()) live->OnClickMaskArea();
    });
  }
}

}  // namespace vexo::uiframework
