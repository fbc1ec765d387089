#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "sdk/config/texts/Lang.h"

namespace VexoGames::i18n {

// Translates the text widget it sits on when the widget comes to life: the text set on the widget is the
// key. Outside Chinese it also gives the widget the "new" font, and the first entry of langConfigs for the
// language adjusts best fit, font size and height. Give langConfigs to AddComponent, since the widget is
// translated in Awake. Main thread.
class LangText : public engine::Component {
 public:
  LangText() = default;
  explicit LangText(std::vector<LangTextConfig> configs) : langConfigs(std::move(configs)) {}

  void Awake() override;

  engine::Ref<engine::Text> text;
  std::vector<LangTextConfig> langConfigs;

  // Loaded on the first LangText outside Chinese, once per process; null when there is no such font.
  static const engine::FontPtr& defaultFont() { return defaultFont_; }
  static void ResetDefaultFontForTests();

 private:
  static inline engine::FontPtr defaultFont_;
  static inline bool defaultFontTried_ = false;
};

}  // namespace VexoGames::i18n
