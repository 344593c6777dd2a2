/*
 * Checks an address against a fixed list of schemes, records the attempt and hands the address to
 * the installed opener. A refused address leaves an error line but no service record, because the
 * check comes before the recording.
 */
#include "platform/UrlOpener.h"

#include "platform/Log.h"
#include "platform/ServiceCalls.h"

namespace platform {
namespace {
UrlOpener* g_opener = nullptr;
}

void UrlOpener::SetCurrent(UrlOpener* opener) { g_opener = opener; }
UrlOpener* UrlOpener::Current() { return g_opener; }

bool UrlOpener::AllowedAddress(const std::string& url) {
  for (const char* scheme : {"https://", "http://", "market://", "itms-apps://"}) {
    const std::string s(scheme);
    if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) {
      // One line of printable characters, no spaces.
      for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
      return true;
    }
  }
  return false;
}

bool UrlOpener::OpenURL(const std::string& url) {
  if (!AllowedAddress(url)) {
    Log::Error("[Platform] Not opening the address \"" + url + "\": not a web or store page address");
    return false;
  }
  ServiceCalls::Record("device", "openURL", {{"url", url}});
  if (!g_opener) {
    Log::Info("[Platform] No way to open addresses here; " + url + " was not opened");
    return false;
  }
  return g_opener->Open(url);
}

}  // namespace platform
