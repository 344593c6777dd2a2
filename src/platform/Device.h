#pragma once
// Facts about the device the game runs on.
#include <optional>
#include <string>

namespace platform {

class Device {
 public:
  // The device's preferred language as a two-letter code ("en", "es", "ja", …).
  // Desktop: from the system's preferred locales (LANGUAGE, LC_ALL,
  // LC_MESSAGES, LANG); --lang replaces it.
  static std::string SystemLanguage();
  static void SetSystemLanguage(const std::string& code);
  // The culture whose number separators are used ("en", "es", "ja", …);
  // follows the system language unless set.
  static std::string CultureName();
  static void SetCultureName(const std::string& code);
  // "Android", "IPhonePlayer", "LinuxPlayer", … as the analytics report it.
  static std::string Platform();
  static std::string Version();
  static int ScreenWidth();
  static int ScreenHeight();
  static void SetScreenSize(int width, int height);
  // The game asks the program to end with this exit code (a start that
  // cannot go on); the window's and the headless loops stop, and the program
  // returns the code. Nothing until asked.
  static void RequestExit(int code);
  static std::optional<int> ExitRequested();
  static void ClearExitRequest();
  // Development builds carry the debug panel, the ad integration check and
  // development logs.
  static constexpr bool IsDevelopmentBuild() {
#ifdef TORVELLE_DEV_BUILD
    return true;
#else
    return false;
#endif
  }
};

}  // namespace platform
