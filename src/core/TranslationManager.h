#pragma once
// Applies the player's language when the game scene starts: the language
// saved under "currentLanguage", or on the very first run the device's
// language, which is then saved so later runs keep it. Afterwards the user
// interface (when one is attached) rewrites its fixed texts and the rank
// badge in that language.
//
// A scene component ("TranslationManager"); its scene field "uiController" is
// the path of the object that carries the UI controller (optional).
#include "core/TranslationService.h"
#include "platform/Component.h"

namespace RorOdoz {

// What the user interface offers for a language change: rewrite every bound
// fixed text, then the player's rank badge. The UI controller implements it.
class TranslatedTexts {
 public:
  virtual ~TranslatedTexts() = default;
  virtual void UpdateTranslationsText() = 0;
  virtual void UpdatePlayerRank() = 0;
};

class TranslationManager : public platform::Component {
 public:
  TranslationManager() = default;
  explicit TranslationManager(TranslatedTexts* ui) : uiController(ui) {}

  // Registers the type for scene files; called once at start-up.
  static void RegisterComponent();

  // The user interface to refresh; may be absent.
  void SetUIController(TranslatedTexts* controller) { uiController = controller; }

  void ReadFields(platform::FieldReader& fields) override;
  // The first enabling runs the start-up steps; later ones do nothing.
  void OnEnable() override;

  // The start-up steps themselves.
  void ApplyLanguage();

  // Set directly, or found on `uiControllerObject` at the first enabling.
  TranslatedTexts* uiController = nullptr;
  platform::GameObject* uiControllerObject = nullptr;
  TranslationService* translationService = &TranslationService::Instance();

 private:
  bool started_ = false;
};

}  // namespace RorOdoz
