/*
 * Answers text keys from one JSON locale document held in a static State. SetLocale, SetPath and
 * AutoDetectLocale change that state and then call LoadLocaleData, which settles on a locale and
 * replaces the document. GetText looks the key up there, picks a plural form if the entry is an
 * object, and fills format items last. Failures are logged and end in a fallback: English, the key
 * itself or the unfilled text.
 */
#include "core/TranslationService.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace RorOdoz {
namespace {
const std::string kTag = "-[RORODOZ] Translation Service: ";
}  // namespace

TranslationService::State& TranslationService::Shared() {
  static State state;
  return state;
}

TranslationService& TranslationService::Instance() {
  static TranslationService instance;
  return instance;
}

std::string TranslationService::GetLocale() const { return Shared().currentLocale; }

void TranslationService::SetLocale(const std::string& newLocale) {
  if (newLocale.empty()) return;
  Shared().currentLocale = newLocale;
  LoadLocaleData();
}

void TranslationService::SetPath(const std::string& localeNewPath) {
  if (localeNewPath.empty()) return;
  Shared().localePath = localeNewPath;
  LoadLocaleData();
}

void TranslationService::AutoDetectLocale() {
  std::string language = platform::Device::SystemLanguage();
  if (language == JAPANESE) {
    Shared().currentLocale = JAPANESE;
  } else if (language == SPANISH) {
    Shared().currentLocale = SPANISH;
  } else {
    Shared().currentLocale = ENGLISH;
  }
  LoadLocaleData();
}

std::optional<nlohmann::json> TranslationService::ReadLocaleFile(const std::string& key) {
  const std::string file = key + ".json";
  auto text = platform::Resources::LoadText(key);
  if (!text) {
    platform::Log::Error(kTag + "Error reading locale file [" + file + "]: it cannot be read");
    return std::nullopt;
  }
  nlohmann::json data;
  try {
    data = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    platform::Log::Error(kTag + "Error reading locale file [" + file + "]: " + e.what());
    return std::nullopt;
  }
  // A bare list or number is valid JSON and parses without an exception, but GetText looks members
  // up by name, so only an object may pass.
  if (!data.is_object()) {
    platform::Log::Error(kTag + "Error reading locale file [" + file + "]: it does not hold one JSON object");
    return std::nullopt;
  }
  return data;
}

// Checks the code, then the file's existence, then its content, and turns to English at the first
// failure. currentLocale is rewritten on the way, so with "fr" set GetLocale answers "en"
// afterwards.
void TranslationService::LoadLocaleData() {
  State& s = Shared();
  if (std::find(s.locales.begin(), s.locales.end(), s.currentLocale) == s.locales.end()) {
    platform::Log::Error(kTag + "Missing locale [" + s.currentLocale + "] not found in supported list, using [" +
                         ENGLISH + "]");
    s.currentLocale = ENGLISH;
  }
  if (!platform::Resources::Exists(s.localePath + s.currentLocale)) {
    platform::Log::Error(kTag + "Missing locale file [" + s.localePath + s.currentLocale + ".json], using [" +
                         s.localePath + ENGLISH + ".json]");
    s.currentLocale = ENGLISH;
  }
  auto data = ReadLocaleFile(s.localePath + s.currentLocale);
  // When English itself is unreadable there is nothing left to try, so the same file is not read
  // twice.
  if (!data && s.currentLocale != ENGLISH) {
    platform::Log::Error(kTag + "Broken locale file [" + s.localePath + s.currentLocale + ".json], using [" +
                         s.localePath + ENGLISH + ".json]");
    s.currentLocale = ENGLISH;
    data = ReadLocaleFile(s.localePath + ENGLISH);
  }
  // Without a readable file every text is answered with its key.
  s.textData = data ? std::move(*data) : nlohmann::json::object();
}

std::string TranslationService::GetText(const std::string& key, const std::vector<FormatArg>& args) {
  State& s = Shared();
  // Covers a text requested before a locale was set. Loading leaves textData filled, if only with
  // an empty object, so the dereference below holds and a failed load is not repeated at each
  // call.
  if (!s.textData) LoadLocaleData();
  const nlohmann::json& data = *s.textData;
  auto it = data.find(key);
  if (it == data.end()) {
    platform::Log::Error(kTag + "Missing translation for:" + key);
    return key;
  }
  std::string text;
  if (it->is_object() && !it->empty()) {
    text = FindSingularOrPlural(key, *it, args);
  } else if (it->is_string()) {
    text = it->get<std::string>();
  } else {
    platform::Log::Error(kTag + "Invalid translation for:" + key);
    return key;
  }
  // Without arguments, formatting is skipped and braces in the text come back as written.
  if (!args.empty()) return FormatText(key, text, args);
  return text;
}

std::string TranslationService::FindSingularOrPlural(const std::string& key, const nlohmann::json& forms,
                                                     const std::vector<FormatArg>& args) {
  int count = GetCountAmount(args);
  const char* form = count == 0 ? "zero" : count == 1 ? "one" : "other";
  auto it = forms.find(form);
  // A form that is missing or not a string gives the key; "other" is not tried in its place.
  if (it != forms.end() && it->is_string()) return it->get<std::string>();
  platform::Log::Error(kTag + "Missing singPlurKey:" + form + " for:" + key);
  return key;
}

std::string TranslationService::FormatText(const std::string& key, const std::string& text,
                                           const std::vector<FormatArg>& args) {
  auto formatted = TextFormat::Format(text, args, platform::Device::CultureName());
  if (!formatted) {
    platform::Log::Error(kTag + "Bad format items in translation for:" + key);
    return text;
  }
  return *formatted;
}

// For example, -1 gives 1 and picks "one", while 0.4 rounds to 0 and 1.2 to 1, yet both give 2 and
// pick "other".
int TranslationService::GetCountAmount(const std::vector<FormatArg>& args) {
  if (args.empty() || !IsNumeric(args[0])) return 0;
  double value = args[0].ToDouble();
  auto rounded = TextFormat::ToInt32HalfEven(value);
  // Not a number, or beyond 32 bits: neither none nor one.
  if (!rounded) return 2;
  // Widened to 64 bits first, because the absolute value of the smallest 32-bit integer does not
  // fit in 32 bits; the last line caps it.
  int64_t i = std::llabs(static_cast<int64_t>(*rounded));
  if (i == 0) return value == 0 ? 0 : 2;
  if (i == 1) return std::fabs(value) == 1 ? 1 : 2;
  return static_cast<int>(std::min<int64_t>(i, std::numeric_limits<int32_t>::max()));
}

void TranslationService::ResetForTests() { Shared() = State{}; }

}  // namespace RorOdoz
