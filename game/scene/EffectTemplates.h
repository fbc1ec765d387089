#pragma once

class EffectController;

// The board's particle effects as templates ("mergePart", "boomPart", "comboPart", "completePart",
// "firePart", "winPart", "ribbonPart", "coinPart"): short bursts sized for balls one or two units across.
namespace EffectTemplates {
// Registers them with the engine's template registry; idempotent.
void Register();
// Gives the controller its templates.
void Assign(EffectController& effects);
}  // namespace EffectTemplates
