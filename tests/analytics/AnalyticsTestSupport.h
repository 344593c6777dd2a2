#pragma once
// Shared set-up of the analytics tests: an empty settings store, an empty
// call record, Facebook not started, a manual wall clock in a fixed zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/ServiceCalls.h"
#include "platform/WallClock.h"
#include "platform/analytics/AnalyticsBackends.h"

namespace analytics_test {

// Unix milliseconds of a local date and time in a zone offset (hours).
inline int64_t LocalMillis(int y, int mo, int d, int h, int mi, int offsetHours) {
  int64_t local = platform::WallClock::DaysFromCivil({y, mo, d}) * 86400 + h * 3600 + mi * 60;
  return (local - offsetHours * 3600) * 1000;
}

class AnalyticsFixture : public testing::Test {
 protected:
  void SetUp() override {
    RorOdoz::Settings::DeleteAll();
    platform::ServiceCalls::Clear();
    Facebook().Reset();
  }
  void TearDown() override {
    platform::WallClock::UseSystem();
    platform::WallClock::UseSystemTimeZone();
    Facebook().Reset();
    platform::ServiceCalls::Clear();
    RorOdoz::Settings::DeleteAll();
  }
  static platform::RecordingFacebook& Facebook() { return platform::AnalyticsBackends::RecordingFacebookBackend(); }
  // Facebook started and ready, with the record cleared.
  void ReadyFacebook() {
    Facebook().Init(nullptr);
    Facebook().CompleteInit();
    platform::ServiceCalls::Clear();
  }
  // "service:name {params}" of every recorded call.
  static std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const auto& c : platform::ServiceCalls::All()) {
      std::string line = c.service + ":" + c.name;
      if (!c.params.Empty()) line.append(" ").append(c.params.JsonText());
      out.push_back(line);
    }
    return out;
  }
};

}  // namespace analytics_test
