#pragma once
// Opening a web address outside the game (the store page of the review
// window). Each backend installs its way: the desktop window hands it to the
// system through SDL's URL opener, a browser build opens a new tab. With none
// installed (headless, tests) the address is only recorded. Never a shell.
#include <string>

namespace platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Opens the address; false (logged) when the platform could not.
  virtual bool Open(const std::string& url) = 0;

  // Not owned; nullptr removes it.
  static void SetCurrent(UrlOpener* opener);
  static UrlOpener* Current();
  // Opens an address of the schemes a store page uses (https, http, market,
  // itms-apps) through the current opener; anything else is refused and
  // logged. Every attempt is recorded (service "device", "openURL").
  static bool OpenURL(const std::string& url);
  static bool AllowedAddress(const std::string& url);
};

}  // namespace platform
