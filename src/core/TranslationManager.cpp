/*
 * Connects the stored language choice to the text service: the first OnEnable finds the UI
 * controller, then ApplyLanguage settles the locale before the texts are redrawn in it.
 */
#include "core/TranslationManager.h"

#include "core/Settings.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"

namespace RorOdoz {

namespace {
const char* const kLanguageKey = "currentLanguage";
}

void TranslationManager::RegisterComponent() {
  platform::ComponentRegistry::Register<TranslationManager>("TranslationManager");
}

void TranslationManager::ReadFields(platform::FieldReader& fields) {
  fields.Read("uiController", uiControllerObject);
}

void TranslationManager::OnEnable() {
  if (started_) return;
  started_ = true;
  if (!uiController && uiControllerObject) uiController = uiControllerObject->GetComponent<TranslatedTexts>();
  ApplyLanguage();
}

void TranslationManager::ApplyLanguage() {
  std::string saved = Settings::LoadString(kLanguageKey, "");
  if (!saved.empty()) {
    translationService->SetLocale(saved);
  } else {
    translationService->AutoDetectLocale();
    // Read back after detection, so what is stored is the code that loading settled on. In the
    // branch above, a fallback to English is not stored.
    Settings::Save(kLanguageKey, translationService->GetLocale());
  }
  if (uiController) {
    uiController->UpdateTranslationsText();
    uiController->UpdatePlayerRank();
  }
}

}  // namespace RorOdoz
