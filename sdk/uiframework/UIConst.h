#pragma once

namespace vexo::uiframework {

// Asset names of the framework's own windows.
struct UIConst {
  static constexpr const char* ExampleWindow = "ExampleWindow";
};

}  // namespace vexo::uiframework
