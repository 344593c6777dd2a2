// The interface sprites the game asks for by name: the fixed buttons and
// icons, every rank badge the rank formula can name, the stage icon of every
// theme and the icon of every ball skin in the skin list. Each must load
// through the interface's texture loader as a square-ish picture of sane size
// that is neither empty nor a solid block.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "progression/ProgressionFixture.h"
#include "platform/Log.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTextures.h"
#include "progression/LoginBonusController.h"
#include "progression/RankUtils.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"

using namespace Torvelle;

namespace {

struct Alpha {
  double opaque = 0;       // share of pixels with alpha >= 128
  double transparent = 0;  // share of pixels with alpha == 0
};

Alpha AlphaOf(const platform::ui::UiTexture& t) {
  Alpha a;
  const size_t n = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
  for (size_t i = 0; i < n; ++i) {
    uint8_t v = t.rgba[i * 4 + 3];
    if (v >= 128) a.opaque += 1;
    if (v == 0) a.transparent += 1;
  }
  a.opaque /= static_cast<double>(n);
  a.transparent /= static_cast<double>(n);
  return a;
}

class SpriteContent : public ProgressionTest::Fixture {
 protected:
  // Every sprite key the game composes, from the game's own lists.
  std::set<std::string> GameKeys() {
    std::set<std::string> keys;
    for (const char* k :
         {"ButtonGreen", "ButtonBlue", "ButtonOrange", "ButtonGrey", "ButtonRed", "Panel", "PanelDark", "Circle", "Badge",
          "IconCoin", "IconPlay", "IconSkin", "IconSettings", "IconSound", "IconSoundOff", "IconVibration",
          "IconVibrationOff", "IconVideo", "IconLock", "IconCheck", "IconClose", "IconForce", "IconResistance",
          "IconCoinUpgrade", "IconPause", "IconHand", "IconGift", "IconStar"})
      keys.insert(std::string("Textures/UI/") + k);
    for (int points = 0; points <= 40; ++points)
      keys.insert("Textures/UI/PlayerRank/" + RankUtils::ClassAndIconRankOfPoints(points).iconName);

    WithScene();
    auto* loginBonus = controllers_->AddComponent<LoginBonusController>();
    auto* theme = controllers_->AddComponent<ThemeController>();
    theme->SetStageIndexSource([] { return 0; });
    theme->SetController(loginBonus);
    for (const ThemeObject& t : theme->themeList) keys.insert("Textures/UI/StageSkin/IconStage" + t.name);
    auto* skins = controllers_->AddComponent<SkinController>();
    skins->Initialize(theme, loginBonus);
    // An owned skin's tile shows "Textures/UI/BallSkin/" + its template with "/" -> "/Icon".
    for (const Skin& skin : skins->skinList) {
      std::string key = "Textures/UI/BallSkin/";
      for (char c : skin.skinFile) key += c == '/' ? std::string("/Icon") : std::string(1, c);
      keys.insert(key);
    }
    skins->ReDrawSkinList();
    keys.insert(skins->skinTiles.at(0).icon);  // the same composition, as the game writes it
    return keys;
  }
};

TEST_F(SpriteContent, EverySpriteTheGameNamesLoadsWithSaneSizeAndShape) {
  platform::LogCapture log;
  const std::set<std::string> keys = GameKeys();
  // 28 fixed + 30 ranks + 7 themes + 30 skins.
  EXPECT_EQ(keys.size(), 95u);
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    platform::ui::UiTextureId id = platform::ui::LoadSprite(key);
    ASSERT_NE(id, platform::ui::kNoTexture);
    const platform::ui::UiTexture* t = platform::ui::FindUiTexture(id);
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->width, 32);
    EXPECT_LE(t->width, 256);
    EXPECT_GE(t->height, 32);
    EXPECT_LE(t->height, 256);
    Alpha a = AlphaOf(*t);
    EXPECT_GT(a.opaque, 0.08) << "next to nothing drawn";
    if (key != "Textures/UI/Circle") {
      EXPECT_GT(a.transparent, 0.02) << "no transparent surround";
    }
  }
  EXPECT_FALSE(log.Contains(platform::LogLevel::Error, "UI: sprite"));
}

TEST_F(SpriteContent, ButtonsAndPanelsCanBeSlicedNineWays) {
  // Rounded corners within a 32-pixel border, and every row uniform between
  // the side borders, so stretching the middle keeps the look.
  for (const char* k : {"ButtonGreen", "ButtonBlue", "ButtonOrange", "ButtonGrey", "ButtonRed", "Panel", "PanelDark"}) {
    SCOPED_TRACE(k);
    const platform::ui::UiTexture* t = platform::ui::FindUiTexture(platform::ui::LoadSprite(std::string("Textures/UI/") + k));
    ASSERT_NE(t, nullptr);
    ASSERT_GE(t->width, 80);
    ASSERT_GE(t->height, 80);
    auto px = [t](int x, int y) { return &t->rgba[(static_cast<size_t>(y) * static_cast<size_t>(t->width) + static_cast<size_t>(x)) * 4]; };
    EXPECT_EQ(px(0, 0)[3], 0) << "square corner";
    EXPECT_EQ(px(t->width / 2, t->height / 2)[3], 255);
    for (int y = 0; y < t->height; ++y)
      for (int x = 33; x < t->width - 32; ++x)
        for (int c = 0; c < 4; ++c) ASSERT_EQ(px(32, y)[c], px(x, y)[c]) << "row " << y << " column " << x;
  }
}

TEST_F(SpriteContent, AMissingSpriteIsALoggedErrorNotACrash) {
  platform::LogCapture log;
  EXPECT_EQ(platform::ui::LoadSprite("Textures/UI/PlayerRank/RankPlatinum1"), platform::ui::kNoTexture);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "RankPlatinum1"));
}

}  // namespace
