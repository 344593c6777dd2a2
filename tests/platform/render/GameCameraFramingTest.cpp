// The game camera as the shipped scene places it: on every portrait phone
// screen the widest arena and a margin fit across the width, the next arena
// along the path shows above it, and the player's ball stays big enough to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace {

nlohmann::json ReadResource(const std::string& key) {
  std::ifstream in(std::string(TORVELLE_SOURCE_RESOURCES) + "/" + key + ".json");
  return nlohmann::json::parse(in, nullptr, false);
}

Vector3 Vec(const nlohmann::json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

class GameCameraFramingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const nlohmann::json scene = ReadResource("Scenes/Game");
    ASSERT_TRUE(scene.is_object());
    for (const auto& o : scene["roots"]) {
      if (o.value("name", "") != "MainCamera") continue;
      GameObject* go = GameObject::Create("MainCamera");
      go->transform()->SetPosition(Vec(o["transform"]["position"]));
      go->transform()->SetLocalEulerAngles(Vec(o["transform"]["rotation"]));
      camera = go->AddComponent<Camera>();
      for (const auto& c : o["components"])
        if (c.value("type", "") == "Camera") {
          camera->fieldOfView = c["fields"].value("fieldOfView", camera->fieldOfView);
          camera->horizontalFieldOfView = c["fields"].value("horizontalFieldOfView", 0.0f);
        }
    }
    ASSERT_NE(camera, nullptr);
    // The arena floor is 8 units across before the stage type's scale.
    const nlohmann::json types = ReadResource("Data/stageTypes");
    ASSERT_TRUE(types.is_object());
    for (const auto& t : types["stages"]) widest = std::max(widest, 4.0f * t["size"].get<float>());
    ASSERT_GT(widest, 4.0f);
  }

  Engine engine;
  Camera* camera = nullptr;
  float widest = 0;  // radius of the widest arena
};

TEST_F(GameCameraFramingTest, TheWidestArenaAndAMarginFitAcrossEveryPortraitScreen) {
  const int screens[][2] = {{540, 960}, {720, 1280}, {1080, 1920}, {1080, 2340}, {1080, 2400}};
  const float margin = 0.4f;
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
    Device::SetScreenSize(s[0], s[1]);
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (int i = 0; i < 360; ++i) {
      const float a = static_cast<float>(i) * Mathf::Deg2Rad;
      Vector3 p = camera->WorldToScreenPoint({std::cos(a) * (widest + margin), std::sin(a) * (widest + margin), 0});
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      bottom = std::min(bottom, p.y);
      top = std::max(top, p.y);
    }
    EXPECT_GE(left, 0.0f);
    EXPECT_LE(right, static_cast<float>(s[0]));
    // ... and uses most of the width: the arena is the picture, not a dot in it.
    EXPECT_GT(right - left, 0.85f * static_cast<float>(s[0]));
    EXPECT_GT(bottom, 0.0f);
    EXPECT_LT(top, 0.8f * static_cast<float>(s[1]));
    // The next arena lies ahead along the path (4 units past the rim, turned
    // 20 degrees): its near half shows above the current one.
    for (float turn : {-20.0f, 20.0f}) {
      const float d = 2 * widest + 4, a = (90 + turn) * Mathf::Deg2Rad;
      Vector3 next = camera->WorldToScreenPoint({std::cos(a) * d, std::sin(a) * d, 0});
      EXPECT_GT(next.x, 0.0f);
      EXPECT_LT(next.x, static_cast<float>(s[0]));
      EXPECT_GT(next.y, top);
      EXPECT_LT(next.y, static_cast<float>(s[1]));
    }
    // The player's ball (0.45 scale, 0.675 across) at the centre: at least 4 % of the width.
    Vector3 a = camera->WorldToScreenPoint({-0.3375f, 0, -0.3375f}), b = camera->WorldToScreenPoint({0.3375f, 0, -0.3375f});
    EXPECT_GT(b.x - a.x, 0.04f * static_cast<float>(s[0]));
  }
}

}  // namespace
