#pragma once
#include <memory>

namespace vexo::uiframework {

// Ends one subscription; releasing again does nothing more.
class IRelease {
 public:
  virtual ~IRelease() = default;
  virtual void Release() = 0;
};

using IReleasePtr = std::shared_ptr<IRelease>;

}  // namespace vexo::uiframework
