/*
 * Swaps a text widget's key for its translation in Awake, then applies the shared font and the
 * size settings for the current language. The font and the flag that it was looked for are static,
 * so later widgets reuse the first result.
 */
#include "sdk/uiframework/LangText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"

namespace VexoGames::i18n {
namespace {

constexpr const char* kDefaultFontName = "new";

// A font resource goes by its name without extension, like every other resource.
std::optional<std::filesystem::path> locateFont(const std::string& name) {
  // The bare name comes last: "new" is tried as new.ttf, new.otf and new.ttc before "new" itself.
  for (const char* ext : {".ttf", ".otf", ".ttc", ""})
    if (auto path = engine::Resources::Locate(name + ext)) return path;
  return std::nullopt;
}

}  // namespace

void LangText::Awake() {
  text = gameObject().GetComponent<engine::Text>();
  if (!text) {
    engine::Debug::LogWarning("LangText on '" + gameObject().name() + "' finds no Text to translate");
    return;
  }
  const Lang& lang = Lang::Instance();
  if (!defaultFontTried_ && lang.Language() != "cn") {
    // Set before the lookup, so a missing font costs one search rather than one for each widget.
    defaultFontTried_ = true;
    if (const auto path = locateFont(kDefaultFontName)) defaultFont_ = engine::Font::Load(*path);
  }

  // The key is overwritten here, so a second pass would look up the translated text instead.
  text->text = lang.translate(text->text);
  if (defaultFont_) text->font = defaultFont_;

  for (const LangTextConfig& config : langConfigs) {
    if (config.langName != lang.Language()) continue;
    // Best fit is applied whatever its value, whereas a zero font size or height keeps the
    // widget's own.
    text->resizeTextForBestFit = config.bestFit;
    if (config.fontSize != 0) text->fontSize = config.fontSize;
    if (config.height != 0)
      text->rectTransform().SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                                      static_cast<float>(config.height));
    break;
  }
}

void LangText::ResetDefaultFontForTests() {
  defaultFont_.reset();
  defaultFontTried_ = false;
}

}  // namespace VexoGames::i18n
