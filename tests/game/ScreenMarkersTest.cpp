// Interface markers that follow balls in the 3D scene: the arrow over the
// player's ball and the "+N" coin number over a knocked-out enemy sit at the
// balls' screen points, wherever the ball is, and the number is drawn text.
#include <gtest/gtest.h>

#include <string>

#include "game/GameFixture.h"
#include "platform/Device.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using GameTest::Fixture;
using platform::ui::RectTransform;
using platform::ui::UiRect;

class ScreenMarkers : public Fixture {
 protected:
  static platform::Vector3 ScreenPoint(platform::GameObject* o) {
    return platform::Camera::Main()->WorldToScreenPoint(o->transform()->Position());
  }
  static UiRect RectOf(platform::GameObject* o) {
    UiRect r;
    auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    EXPECT_TRUE(rt && rt->ScreenRect(r));
    return r;
  }
};

TEST_F(ScreenMarkers, TheArrowAndTheCoinNumberSitOverTheirBalls) {
  game->StartPlay();
  ASSERT_TRUE(WaitForWave());
  platform::GameObject* ball = chars->PlayerObject();
  platform::GameObject* marker = platform::GameObject::Find("UIPlayerArrow");
  ASSERT_NE(ball, nullptr);
  ASSERT_NE(marker, nullptr);
  const float raise = static_cast<float>(platform::Device::ScreenHeight()) / 2000.0f * 150.0f;
  // Off the centre, where a marker that ignores the ball would not be.
  for (platform::Vector3 at : {platform::Vector3{1.6f, 0.9f, 0}, platform::Vector3{-1.2f, -1.4f, 0}}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    ball->transform()->SetPosition({at.x, at.y, ball->transform()->Position().z});
    Frames(2);
    const platform::Vector3 p = ScreenPoint(ball);
    const UiRect r = RectOf(marker);
    EXPECT_NEAR(r.Center().x, p.x, 1.0f);
    EXPECT_NEAR(r.Center().y, p.y + raise, 1.0f);
  }

  ASSERT_NE(platform::GameObject::FindWithTag("Enemy"), nullptr);
  PushEnemiesOut();
  platform::GameObject* number = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (number = platform::GameObject::Find("TextGoldNumber")) != nullptr; }, 2.0,
                       "the coin number after the knock-out"));
  Frames(2);
  auto* text = number->GetComponent<platform::ui::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText().rfind('+', 0), 0u) << text->GetText();
  EXPECT_NE(text->GetText(), "+0");
  const UiRect r = RectOf(number);
  EXPECT_GT(r.width, 0.0f);
  EXPECT_GE(r.x, 0.0f);
  EXPECT_LE(r.XMax(), static_cast<float>(platform::Device::ScreenWidth()));
  EXPECT_GT(r.y, 0.0f);
  EXPECT_LT(r.YMax(), static_cast<float>(platform::Device::ScreenHeight()));
}

}  // namespace
