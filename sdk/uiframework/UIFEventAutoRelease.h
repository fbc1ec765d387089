#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "sdk/uiframework/IRelease.h"

namespace vexo::uiframework {

// Collects subscriptions so they all end when the component is destroyed. Subclasses that override
// OnDestroy call this one.
class UIFEventAutoRelease : public engine::Component {
 public:
  void AutoRelease(IReleasePtr release);
  // Releases every handle in order; the list keeps them (releasing twice is harmless).
  void RemoveAllListener();
  void OnDestroy() override;

  std::vector<IReleasePtr> releaseIDList;
};

}  // namespace vexo::uiframework
