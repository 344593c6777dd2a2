/*
 * Answers questions about the device from one process-wide DeviceState, with fallbacks where
 * nothing was set. A language set by the program wins over the locale variables, and the culture
 * falls back to the language. The platform name is fixed when the code is compiled. An exit
 * request is merely stored here, for the loops to poll.
 */
#include "platform/Device.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace platform {
namespace {
struct DeviceState {
  std::optional<std::string> language;
  std::optional<std::string> culture;
  int width = 540;
  int height = 960;
  std::optional<int> exitCode;
};
DeviceState& State() {
  static DeviceState s;
  return s;
}

std::string LanguageFromLocale(std::string value) {
  // "es_ES.UTF-8", "ja:en", "en-US" -> first two letters of the first entry.
  auto colon = value.find(':');
  if (colon != std::string::npos) value = value.substr(0, colon);
  std::string code;
  for (char c : value) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  // The C and POSIX locales name no language; the empty result makes SystemLanguage try the next
  // variable, so LC_ALL=C with LANG=es_ES still gives "es".
  if (code == "c" || code == "posix") return {};
  return code;
}
}  // namespace

void Device::RequestExit(int code) { State().exitCode = code; }
std::optional<int> Device::ExitRequested() { return State().exitCode; }
void Device::ClearExitRequest() { State().exitCode.reset(); }

// Reads the environment on each call until a language is set; the first variable with a usable
// code wins.
std::string Device::SystemLanguage() {
  if (State().language) return *State().language;
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      std::string code = LanguageFromLocale(v);
      if (!code.empty()) return code;
    }
  }
  return "en";
}

void Device::SetSystemLanguage(const std::string& code) { State().language = LanguageFromLocale(code); }

std::string Device::CultureName() {
  if (State().culture) return *State().culture;
  return SystemLanguage();
}

void Device::SetCultureName(const std::string& code) { State().culture = LanguageFromLocale(code); }

std::string Device::Platform() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__)
  return "IPhonePlayer";
#else
  return "LinuxPlayer";
#endif
}

std::string Device::Version() { return TORVELLE_VERSION; }
int Device::ScreenWidth() { return State().width; }
int Device::ScreenHeight() { return State().height; }
void Device::SetScreenSize(int width, int height) {
  State().width = width;
  State().height = height;
}

}  // namespace platform
