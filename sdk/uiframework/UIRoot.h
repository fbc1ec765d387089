#pragma once
#include "engine/core/Component.h"

namespace vexo::uiframework {

// On the root of the framework's UI: its canvas draws through the scene's main camera unless given one.
class UIRoot : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace vexo::uiframework
