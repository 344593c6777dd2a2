#pragma once
// Every text the player reads comes from a locale file through this service:
// "Locales/en", "Locales/es" or "Locales/ja", one JSON object whose members
// are the game's text keys. A member is either a text or an object with the
// forms "zero", "one" and "other", chosen by the count of the first argument.
// Texts may hold format items {0}, {1}, ... filled from the arguments.
//
// One shared service (`Instance()`); its state is static and lives for the
// whole process. Used from the main thread only.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/TextFormat.h"

namespace RorOdoz {

class TranslationService {
 public:
  static inline const std::string ENGLISH = "en";
  static inline const std::string SPANISH = "es";
  static inline const std::string JAPANESE = "ja";

  static TranslationService& Instance();

  std::string GetLocale() const;
  // An empty code is ignored; otherwise the locale becomes current and its
  // file is loaded (unsupported codes and missing files fall back to English).
  void SetLocale(const std::string& newLocale);
  // The resource folder of the locale files ("Locales/"); an empty path is
  // ignored; otherwise the current locale's file is loaded from it.
  void SetPath(const std::string& localeNewPath);
  // Japanese devices get "ja", Spanish ones "es", every other language "en".
  void AutoDetectLocale();

  // The translated text of a key, filled with the arguments. A key the file
  // lacks is answered with the key itself.
  std::string GetText(const std::string& key, const std::vector<FormatArg>& args = {});

  // The count that chooses a plural form: 0 unless the first argument is a
  // number; its absolute value rounded to a whole number, except that a value
  // that rounds to 0 or 1 without being exactly 0 or ±1 counts as 2.
  static int GetCountAmount(const std::vector<FormatArg>& args);
  static bool IsNumeric(const FormatArg& value) { return value.IsNumeric(); }

  // Back to the state of a fresh process: English, "Locales/", nothing loaded.
  static void ResetForTests();

 private:
  TranslationService() = default;

  void LoadLocaleData();
  // Reads and parses one locale file; nothing (with the error logged) when it
  // cannot be read or is not one JSON object.
  static std::optional<nlohmann::json> ReadLocaleFile(const std::string& key);
  std::string FindSingularOrPlural(const std::string& key, const nlohmann::json& forms,
                                   const std::vector<FormatArg>& args);
  static std::string FormatText(const std::string& key, const std::string& text, const std::vector<FormatArg>& args);

  struct State {
    std::vector<std::string> locales{ENGLISH, SPANISH, JAPANESE};
    std::string currentLocale = ENGLISH;
    std::string localePath = "Locales/";
    std::optional<nlohmann::json> textData;
  };
  static State& Shared();
};

}  // namespace RorOdoz
