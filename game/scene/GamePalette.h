#pragma once
#include "engine/render/Color.h"
#include "engine/ui/PanelTheme.h"

// The game's panel colours: warm white cards, dark titles, one saturated orange button. Its own panels use
// them directly; the SDK's windows get them as the panel theme the scene hands the engine.
namespace GamePalette {

inline const engine::Color kPanel = engine::ColorFromHex(0xFFFCF6);
inline const engine::Color kTitle = engine::ColorFromHex(0x2E3650);
inline const engine::Color kBody = engine::ColorFromHex(0x535B6E);
inline const engine::Color kPrimary = engine::ColorFromHex(0xFF8A3D);
inline const engine::Color kSecondary = engine::ColorFromHex(0xEDEFF3);
// Dark enough on kSecondary (about 5 : 1) for a label that a landscape screen draws at 18 pixels.
inline const engine::Color kSecondaryText = engine::ColorFromHex(0x5F6678);
inline const engine::Color kLink = engine::ColorFromHex(0x2F86EB);
inline const engine::Color kShadow{0.05f, 0.06f, 0.12f, 0.38f};

inline engine::panel::PanelTheme Theme() {
  return {.panel = kPanel,
          .title = kTitle,
          .body = kBody,
          .primary = kPrimary,
          .secondary = kSecondary,
          .secondaryText = kSecondaryText,
          .link = kLink,
          .shadow = kShadow};
}

}  // namespace GamePalette
