#pragma once
// A fresh data folder (settings store and save files), a manual wall clock in
// universal time and a seeded random source for every progression test; with
// WithScene(), an engine holding the "Lighting" and "Fog" layers and small
// fog and light templates for every theme.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Settings.h"
#include "data/JsonUtils.h"
#include "data/ThemeModel.h"
#include "game/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Templates.h"
#include "platform/WallClock.h"

namespace ProgressionTest {

namespace fs = std::filesystem;

// 2024-03-05 12:00:00 UTC.
inline constexpr int64_t kNoonUtc = 1709640000;

class Fixture : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::DataFolder::Path();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = saved_ / ("progression-" + std::string(info->test_suite_name()) + "-" + info->name());
    fs::remove_all(dir_);
    RorOdoz::Settings::Close();
    platform::DataFolder::Set(dir_);
    platform::WallClock::Set(kNoonUtc * 1000);
    platform::WallClock::SetUtcOffset(0);
    platform::Random::Seed(1234);
  }
  void TearDown() override {
    scene_.reset();
    platform::Resources::SetOverride({});
    platform::Templates::ClearCache();
    RorOdoz::Settings::Close();
    platform::WallClock::UseSystem();
    platform::WallClock::UseSystemTimeZone();
    platform::DataFolder::Set(saved_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // An engine with the theme layers and a fog panel and lights per theme.
  void WithScene() {
    Torvelle::RegisterGameComponents();
    const fs::path res = dir_ / "resources";
    Torvelle::ThemeModel model;
    ASSERT_TRUE(RorOdoz::JsonUtils::LoadFromResource("Data/themes", model));
    for (const Torvelle::ThemeData& t : model.themes) {
      const fs::path folder = res / "Prefabs" / "Stage" / t.id;
      fs::create_directories(folder);
      std::ofstream(folder / ("FakeFog" + t.id + ".json")) << R"({"components": []})";
      for (const std::string& light : t.lightPrefab) {
        std::ofstream(folder / (light + ".json")) << R"({"components": [{"type": "Light"}]})";
      }
    }
    platform::Resources::SetOverride(res);
    platform::Templates::ClearCache();
    scene_ = std::make_unique<platform::Engine>();
    platform::GameObject::Create("Lighting");
    platform::GameObject::Create("Fog");
    controllers_ = platform::GameObject::Create("Controllers");
  }

  fs::path File(const std::string& name) const { return dir_ / name; }

  fs::path saved_;
  fs::path dir_;
  std::unique_ptr<platform::Engine> scene_;
  platform::GameObject* controllers_ = nullptr;
};

}  // namespace ProgressionTest
