/*
 * Keeps the one theme that panel builders read: Theme() returns a reference to a static created on
 * first use, and SetTheme() copies new colours over it, so references already held see the change.
 */
#include "engine/ui/PanelTheme.h"

namespace engine::panel {
namespace {

// Set on the main thread, where panels are built.
PanelTheme& current() {
  static PanelTheme theme{
      .panel = ColorFromHex(0xFFFFFF),
      .title = ColorFromHex(0x202430),
      .body = ColorFromHex(0x4A4F5C),
      .primary = ColorFromHex(0x2F6FDF),
      .secondary = ColorFromHex(0xECEEF2),
      .secondaryText = ColorFromHex(0x5A6070),
      .link = ColorFromHex(0x2F86EB),
      .shadow = {0.0f, 0.0f, 0.0f, 0.35f},
  };
  return theme;
}

}  // namespace

const PanelTheme& Theme() {
  return current();
}
void SetTheme(const PanelTheme& theme) {
  current() = theme;
}

}  // namespace engine::panel
