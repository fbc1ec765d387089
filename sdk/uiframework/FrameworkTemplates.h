#pragma once

namespace vexo::uiframework {

// Registers the framework's templates with the engine under the names it loads them by: "UIRoot",
// "UIAutoMask", "ExampleWindow" and "StartAgreementPlane". Call once at start-up, before the first window.
void RegisterFrameworkTemplates();

}  // namespace vexo::uiframework
