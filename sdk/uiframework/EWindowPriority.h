#pragma once
#include <memory>

namespace vexo::uiframework {

// A window's drawing priority; the value is its canvas's sorting-layer id, and layers draw in id order.
// UILayer20 and UILayer30 really are 15 and 20.
enum class EWindowPriority {
  UILayer0 = 0,
  UILayer10 = 10,
  UILayer20 = 15,
  UILayer30 = 20,
  UILayer40 = 40,
  UILayer50 = 50,
  UILayer60 = 60,
  UILayer70 = 70,
  UILayer80 = 80,
};

enum class EWindowAnim { None = 0, Scale = 1 };

// Base of the parameter objects handed to a window; windows derive their own.
class UIOpenWindowParameterBase {
 public:
  virtual ~UIOpenWindowParameterBase() = default;
};

using UIOpenWindowParameterPtr = std::shared_ptr<UIOpenWindowParameterBase>;

}  // namespace vexo::uiframework
