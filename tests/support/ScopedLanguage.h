#pragma once
#include "engine/core/Application.h"
#include "sdk/config/texts/Lang.h"

namespace testing_support {

// The device's language for one test ("Chinese", "English"), with the language tables built afresh for it;
// the environment's language again afterwards.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(const char* systemLanguage) { Use(systemLanguage); }
  ~ScopedLanguage() { Use(""); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  static void Use(const char* systemLanguage) {
    engine::Application::SetSystemLanguage(systemLanguage);
    VexoGames::i18n::Lang::Depose();
  }
};

}  // namespace testing_support
