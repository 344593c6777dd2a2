#pragma once
// Facts about the device the game runs on.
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
