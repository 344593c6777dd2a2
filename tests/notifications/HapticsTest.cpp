// Haptic patterns reach the current device and are recorded in order.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/ServiceCalls.h"
#include "platform/haptics/Haptics.h"

using platform::HapticType;
using platform::ServiceCalls;

TEST(Haptics, TheFivePatternsAreRecordedInOrder) {
  ServiceCalls::Clear();
  // Must stay in the same order as `names` below, since both are read with the same index.
  const HapticType all[] = {HapticType::LightImpact, HapticType::MediumImpact, HapticType::HeavyImpact,
                            HapticType::Success, HapticType::Failure};
  platform::Haptics::Initialize();
  for (HapticType t : all) platform::Haptics::Play(t);
  platform::Haptics::Release();
  nlohmann::json calls = ServiceCalls::ToJson();
  // One initialize, five plays and one release. Pattern i is therefore call i + 1, and the release
  // is call 6.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0]["name"], "initialize");
  const char* names[] = {"light", "medium", "heavy", "success", "failure"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(calls[i + 1]["service"], "haptics");
    EXPECT_EQ(calls[i + 1]["params"]["pattern"], names[i]);
    // Every pattern has pulses a rumble device can play, within the motors' range.
    auto pulses = platform::Haptics::PulsesOf(all[i]);
    ASSERT_FALSE(pulses.empty());
    for (const auto& p : pulses) {
      EXPECT_GT(p.milliseconds, 0);
      EXPECT_LE(p.lowFrequency, 1.0f);
      EXPECT_LE(p.highFrequency, 1.0f);
    }
  }
  EXPECT_EQ(calls[6]["name"], "release");
  // The record is static, so it is emptied for the next test.
  ServiceCalls::Clear();
}

TEST(Haptics, AnInstalledDeviceReplacesTheRecordingOne) {
  struct Counting : platform::HapticsDevice {
    int plays = 0;
    void Play(HapticType) override { ++plays; }
  } device;
  ServiceCalls::Clear();
  // The device is a local object and only its address is handed over, so it is taken out again
  // with nullptr before the test returns.
  platform::Haptics::SetDevice(&device);
  platform::Haptics::Play(HapticType::Success);
  platform::Haptics::SetDevice(nullptr);
  EXPECT_EQ(device.plays, 1);
  // The play went to the installed device alone; neither it nor the change of device left a
  // record.
  EXPECT_TRUE(ServiceCalls::All().empty());
}
