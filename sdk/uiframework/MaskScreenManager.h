#pragma once
#include "engine/core/Templates.h"
#include "engine/render/Color.h"

namespace vexo::uiframework {

class WindowBase;

// The dimming mask behind modal windows: one instance of the "UIAutoMask" template under each window that
// asks for it, first among the panel's children so it draws behind the window and over what lies below.
class MaskScreenManager {
 public:
  static constexpr const char* kMaskTemplate = "UIAutoMask";
  static constexpr const char* kMaskName = "UIAutoMask_Created by Mask ScreenManager";

  static MaskScreenManager& GetInstance();

  // The mask's opacity is kept with the template: every mask made from now on has it.
  void Show(WindowBase& screen, float alpha);
  // Puts a mask under the window's panel; a tap on it goes to the window's OnClickMaskArea.
  void AttachEvent(WindowBase& screen);

  // The loaded template, wrapped so that each instance takes the current mask colour.
  engine::Template goAutoMask;

 private:
  engine::Color maskColor_{0.0f, 0.0f, 0.0f, 0.75f};
};

}  // namespace vexo::uiframework
