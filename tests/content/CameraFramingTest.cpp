// The game camera as the shipped scene places it: on every portrait phone
// screen the first stages' arena (M) and a margin fit across the width, the
// widest (XL) runs only a little past the sides, the next arena along the path
// shows above, and the player's ball stays big enough to read.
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
    for (const auto& t : types["stages"]) {
      widest = std::max(widest, 4.0f * t["size"].get<float>());
      if (t.value("type", "") == "M") first = 4.0f * t["size"].get<float>();
    }
    ASSERT_GT(first, 4.0f);
    ASSERT_GT(widest, first);
  }

  Engine engine;
  Camera* camera = nullptr;
  float widest = 0;  // radius of the widest arena
  float first = 0;   // radius of the first stages' arena (type M)

  struct Box {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  };
  Box ScreenBox(float radius) const {
    Box b;
    for (int i = 0; i < 360; ++i) {
      const float a = static_cast<float>(i) * Mathf::Deg2Rad;
      Vector3 p = camera->WorldToScreenPoint({std::cos(a) * radius, std::sin(a) * radius, 0});
      b.left = std::min(b.left, p.x);
      b.right = std::max(b.right, p.x);
      b.bottom = std::min(b.bottom, p.y);
      b.top = std::max(b.top, p.y);
    }
    return b;
  }
};

TEST_F(GameCameraFramingTest, TheArenaFillsTheWidthOfEveryPortraitScreen) {
  const int screens[][2] = {{540, 960}, {720, 1280}, {1080, 1920}, {1080, 2340}, {1080, 2400}};
  const float margin = 0.3f;
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
    Device::SetScreenSize(s[0], s[1]);
    const float width = static_cast<float>(s[0]);
    const Box box = ScreenBox(first + margin);
    EXPECT_GE(box.left, 0.0f);
    EXPECT_LE(box.right, width);
    // ... and uses most of the width: the arena is the picture, not a dot in it.
    EXPECT_GT(box.right - box.left, 0.85f * width);
    EXPECT_GT(box.bottom, 0.0f);
    EXPECT_LT(box.top, 0.8f * static_cast<float>(s[1]));
    // The widest arena runs at most a tenth of the width past each side (the
    // camera follows the ball, so the rim near it is always in view).
    const Box wide = ScreenBox(widest);
    EXPECT_GT(wide.left, -0.1f * width);
    EXPECT_LT(wide.right, 1.1f * width);
    const float top = wide.top;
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
    // The player's ball (0.45 scale, 0.675 across) at the centre: at least 5 % of the width.
    Vector3 a = camera->WorldToScreenPoint({-0.3375f, 0, -0.3375f}), b = camera->WorldToScreenPoint({0.3375f, 0, -0.3375f});
    EXPECT_GT(b.x - a.x, 0.05f * width);
  }
}

}  // namespace
