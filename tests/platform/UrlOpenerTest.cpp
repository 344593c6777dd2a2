// Web addresses leave the game only through the installed opener, and only
// addresses of a web or store page.
#include <gtest/gtest.h>

#include "platform/ServiceCalls.h"
#include "platform/UrlOpener.h"

using platform::UrlOpener;

TEST(UrlOpener, OnlyWebAndStoreAddressesReachTheOpener) {
  struct Recording : UrlOpener {
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
      opened.push_back(url);
      return true;
    }
  } opener;
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://example.org/app", true},
      {"http://example.org/app", true},
      {"market://details?id=org.example.game", true},
      {"itms-apps://apps.example.org/app/id1", true},
      {"https://", false},                       // no address after the scheme
      {"https://example.org/a b", false},        // a space
      {"https://example.org/\n--x", false},      // a line break
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.org", false},
      {"; rm -rf /", false},
      {"", false},
  };
  platform::ServiceCalls::Clear();
  UrlOpener::SetCurrent(&opener);
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(UrlOpener::OpenURL(c.url), c.opened) << c.url;
    if (c.opened) expected.push_back(c.url);
  }
  UrlOpener::SetCurrent(nullptr);
  EXPECT_EQ(opener.opened, expected);
  // Without an opener (headless) the address is recorded and not opened.
  EXPECT_FALSE(UrlOpener::OpenURL("https://example.org/app"));
  const auto calls = platform::ServiceCalls::Of("device");
  ASSERT_EQ(calls.size(), expected.size() + 1);
  EXPECT_EQ(calls.back().name, "openURL");
  EXPECT_EQ(calls.back().params.Find("url")->AsString(), "https://example.org/app");
  platform::ServiceCalls::Clear();
}
