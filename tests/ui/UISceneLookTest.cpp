// The interface's look on the real templates: every sprite the interface
// pieces name loads, and sliced images keep their corners inside the sprite;
// the daily bonus window shows each day's gift as the login-bonus data gives
// it, with the new-theme label over the day whose gift is a theme; every
// label stays inside its rect in the three languages on a small and a tall
// phone; the home screen's controls stay on screen and apart.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "arena/Utils.h"
#include "core/TranslationService.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTextures.h"
#include "progression/LoginBonusController.h"
#include "ui/UIController.h"

namespace {

using platform::GameObject;

// Works on the template JSON itself, without a scene, so images that are inactive or rarely shown
// in the game are checked too.
TEST(UISceneLook, EverySpriteTheInterfaceNamesLoadsAndSlicesInsideItself) {
  platform::LogCapture log;
  int images = 0;
  for (const char* key : {"Prefabs/UI/GameUI", "Prefabs/UI/UIDivisionLine", "Prefabs/UI/PlayerWings",
                          "Prefabs/UI/AdOverlay"}) {
    SCOPED_TRACE(key);
    const auto textOf = platform::Resources::LoadText(key);
    ASSERT_TRUE(textOf.has_value());
    const nlohmann::json tree = nlohmann::json::parse(*textOf);
    // A std::function is needed because the lambda calls itself for the children. The path is
    // passed down so that a failure names the full place in the tree.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& n,
                                                                             const std::string& path) {
      const std::string here = path + "/" + n.value("name", std::string("?"));
      for (const auto& c : n.value("components", nlohmann::json::array())) {
        if (c.value("type", std::string()) != "Image") continue;
        const nlohmann::json f = c.value("fields", nlohmann::json::object());
        const std::string sprite = f.value("sprite", std::string());
        // An Image may have no sprite; there is nothing to load for it and it does not count
        // towards the total.
        if (sprite.empty()) continue;
        SCOPED_TRACE(here + " " + sprite);
        ++images;
        const platform::ui::UiTexture* t = platform::ui::FindUiTexture(platform::ui::LoadSprite(sprite));
        // A fatal check inside the lambda leaves only this call: the node's children are skipped,
        // but the walk goes on with its siblings.
        ASSERT_NE(t, nullptr);
        if (f.value("type", std::string()) == "Sliced") {
          const std::vector<float> b = f.at("border").get<std::vector<float>>();
          ASSERT_EQ(b.size(), 4u);
          // Opposite borders share one axis, so their sum must fit. Borders of 20 and 20 on a
          // sprite 32 wide need 40, and the corners would overlap.
          EXPECT_LE(b[0] + b[2], static_cast<float>(t->width));
          EXPECT_LE(b[1] + b[3], static_cast<float>(t->height));
          EXPECT_GT(f.value("borderScale", 1.0f), 0.0f);
        }
      }
      for (const auto& child : n.value("children", nlohmann::json::array())) walk(child, here);
    };
    walk(tree, "");
  }
  // Guards against a walk that finds nothing, for example after a renamed JSON field, and would
  // then pass without checking a sprite.
  EXPECT_GT(images, 100) << "the interface draws with sprites, not flat boxes";
  EXPECT_FALSE(log.Contains(platform::LogLevel::Error, "UI: sprite"));
}

// Adds nothing to the base fixture but a suite name. Unlike UIControllerTest it leaves the first
// run's login bonus open, which the daily bonus test relies on and the home screen test has to
// undo.
class UISceneLookGame : public GameTest::Fixture {};

TEST_F(UISceneLookGame, DailyBonusTilesShowEachDaysGiftAndTheThemeLabelSitsOnTheThemeDay) {
  Torvelle::UIController* ui = Torvelle::UIController::Find();
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(game->loginBonusController, nullptr);
  GameObject* root = ui->UILoginBonusScreenRoot;
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(ui->IsLoginBonusScreen());
  Frame();

  // Uses EXPECT because gtest's ASSERT macros can only be used in functions returning void. After
  // a failed lookup the caller gets the rect as it was declared.
  auto screenRect = [&](const std::string& path) {
    platform::ui::UiRect r;
    GameObject* obj = Torvelle::UIController::FindPath(root, path);
    EXPECT_NE(obj, nullptr) << path;
    auto* rt = obj ? obj->GetComponent<platform::ui::RectTransform>() : nullptr;
    EXPECT_TRUE(rt && rt->ScreenRect(r)) << path;
    return r;
  };
  int themeDay = 0;
  for (const Torvelle::LoginBonusItem& item : game->loginBonusController->loginBonus.bonus) {
    SCOPED_TRACE(item.unlockDay);
    std::string expected;
    // Type 2 is a theme, whose icon is named after its id. Other gifts build the icon from the
    // prefab path: "A/B" becomes "Textures/UI/BallSkin/A/IconB". With no slash, npos + 1 wraps to
    // 0 and "A" would give "A/IconA".
    if (item.type == 2) {
      themeDay = item.unlockDay;
      expected = "Textures/UI/StageSkin/IconStage" + item.id;
    } else {
      const size_t slash = item.prefab.find('/');
      expected = "Textures/UI/BallSkin/" + item.prefab.substr(0, slash) + "/Icon" + item.prefab.substr(slash + 1);
    }
    GameObject* icon = Torvelle::UIController::FindPath(root, "Rewards/RewardDay" + std::to_string(item.unlockDay) +
                                                                  "/IconGift");
    ASSERT_NE(icon, nullptr);
    auto* img = icon->GetComponent<platform::ui::Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Sprite(), expected);
    EXPECT_NE(img->Texture(), platform::ui::kNoTexture);
  }
  // Fatal because the label's path below is fixed to RewardDay5; if the data moved the theme to
  // another day, the position checks would compare against the wrong tile.
  ASSERT_EQ(themeDay, 5) << "the data gives the theme on day 5";

  // The label the controller fills (its path stays under day 5) is shown over
  // the theme day's tile, and says so in the player's language.
  GameObject* label = Torvelle::UIController::FindPath(root, "Rewards/RewardDay5/PanelNewTheme");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->ActiveInHierarchy());
  const platform::ui::UiRect badge = screenRect("Rewards/RewardDay5/PanelNewTheme");
  // Only the horizontal centre of the label is compared with the tiles, so it may be wider than a
  // tile or stand above it.
  const float cx = badge.x + badge.width / 2;
  for (int day = 1; day <= 5; ++day) {
    const platform::ui::UiRect tile = screenRect("Rewards/RewardDay" + std::to_string(day));
    // One comparison covers both directions: the centre must fall within the theme day's tile and
    // outside the other four.
    EXPECT_EQ(cx >= tile.x && cx <= tile.XMax(), day == themeDay) << "day " << day;
  }
  auto* text = Torvelle::UIController::FindPath(label, "TextNewTheme")->GetComponent<platform::ui::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "New theme!");
}

// Every label of the interface, in English, Spanish and Japanese, on the
// smallest and a tall phone: its glyphs (after best fit) stay inside its rect.
TEST_F(UISceneLookGame, LabelsStayInsideTheirRectsInEveryLanguageAndSize) {
  Torvelle::UIController* ui = Torvelle::UIController::Find();
  ASSERT_NE(ui, nullptr);
  GameObject* canvas = platform::GameObject::Find("CanvasUI");
  ASSERT_NE(canvas, nullptr);
  std::vector<platform::ui::Text*> labels;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    // Returning here drops the whole subtree, not just this object.
    if (o->Name() == "UIOptionsLayer") return;  // the debug panel is not the player's interface
    if (auto* t = o->GetComponent<platform::ui::Text>()) labels.push_back(t);
    for (int i = 0; i < o->transform()->ChildCount(); ++i) collect(o->transform()->GetChild(i)->gameObject());
  };
  collect(canvas);
  ASSERT_GT(labels.size(), 80u);
  // 999999 is 999.999 K, which rounds up to four digits before the point, so it comes out longer
  // than a typical amount such as "999.00 K".
  const std::string widest = Torvelle::Utils::GetTextWithDecimal(999999.0f, 2);  // "1,000.00 K"
  int checked = 0;
  for (const char* lang : {"en", "es", "ja"}) {
    RorOdoz::TranslationService::Instance().SetLocale(lang);
    ui->UpdateTranslationsText();
    // These texts have to be set after UpdateTranslationsText, which writes the fixed texts again
    // and would replace the long values. 888 stands for a wide three-digit stage number.
    ui->SetTextMeshTranslation(ui->UIHomeCurrentStageText, "", "HomeCurrentStage", 888);
    ui->SetTextMeshTranslation(ui->UICompleteClearText, "", "CompleteClear", 888);
    for (GameObject* price : {ui->UITextCoinsTotal, ui->UIPowerUpPowerNeedNumber, ui->UIPowerUpResistanceNeedNumber,
                              ui->UIPowerUpCoinNeedNumber})
      ui->SetTextMesh(price, "", widest);
    // The sizes are passed to the layout calls, so both phones are measured without resizing
    // anything.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 2400}}) {
      for (platform::ui::Text* t : labels) {
        if (t->GetText().empty()) continue;
        auto* rt = t->gameObject()->GetComponent<platform::ui::RectTransform>();
        ASSERT_NE(rt, nullptr);
        platform::ui::UiFrame f;
        // Labels for which no rect or scale can be worked out are skipped and not counted, which
        // is why the total is checked at the end.
        if (!rt->ScreenRect(w, h, f.rect) || !rt->ScreenScale(w, h, f.scale, f.parentScale)) continue;
        // A tolerance of two layout units, scaled like the label: at a scale of 0.5 it is one
        // pixel.
        const float slack = 2.0f * std::fabs(f.scale.y);
        // Glyph positions are relative to the label's own rect, so they are compared with 0 and
        // the rect's size, not with its place on the screen.
        for (const platform::ui::TextGlyph& g : t->Layout(f)) {
          ASSERT_TRUE(g.x0 >= -slack && g.x1 <= f.rect.width + slack && g.y0 >= -slack &&
                      g.y1 <= f.rect.height + slack)
              << lang << " " << w << "x" << h << ": " << t->gameObject()->Name() << " \"" << t->GetText()
              << "\" leaves its " << f.rect.width << " x " << f.rect.height << " rect";
        }
        ++checked;
      }
    }
  }
  // Three languages on two screens make six passes, and more than 80 labels give at least 486
  // visits. The limit of 400 leaves room for empty and skipped labels but catches a run that
  // measured hardly anything.
  EXPECT_GT(checked, 400);
  RorOdoz::TranslationService::Instance().SetLocale("en");
}

// The home screen with everything it can show at once (upgrade panel with
// three tabs, the play button, an offer on each side, the option list open):
// on a small and a tall phone every control is on screen and none covers
// another.
TEST_F(UISceneLookGame, HomeControlsStayOnScreenAndApartOnSmallAndTallPhones) {
  Torvelle::UIController* ui = Torvelle::UIController::Find();
  ASSERT_NE(ui, nullptr);
  // The first run opens this window over the home screen, and it is not part of the layout being
  // measured.
  Torvelle::UIController::SetActive(ui->UILoginBonusScreen, false);
  for (GameObject* o : {ui->UIHomeButtonPlay, ui->UIHomeCurrentStage, ui->UIHomeButtonDoubleSize,
                        ui->UIHomeButtonBonusStage, ui->UIPowerUpLayer})
    Torvelle::UIController::SetActive(o, true);
  for (const char* tab : {"TabPower", "TabResistence", "TabCoin"})
    Torvelle::UIController::SetActive(Torvelle::UIController::FindPath(ui->UIPowerUpLayerRoot, tab), true);
  // This is a toggle, so it opens the list only if the list is closed at this point; the check for
  // active controls below would catch the opposite.
  ui->ToggleOptions();
  Frame();

  // The order matters: the exception for tabs on the panel expects each tab to be listed before
  // "Panel". UICoins has no parent here because it is looked up on its own, not under one of the
  // two roots.
  const std::vector<std::pair<GameObject*, std::string>> controls = {
      {ui->UIHomeScreen, "UITitle/TextGameName"},
      {ui->UIHomeScreen, "UITitle/Play/TextCurrentStage"},
      {ui->UIHomeScreen, "UITitle/Play/ButtonPlay"},
      {ui->UIHomeScreen, "UIButtonDoubleSize/Root/ButtonDoubleSize"},
      {ui->UIHomeScreen, "UIButtonBonusStage/Root/ButtonSpecialBonus"},
      {ui->UIHomeScreen, "UISkinAndOption/ButtonSkin"},
      {ui->UIHomeScreen, "UISkinAndOption/UIOptionList/ButtonOptions"},
      {ui->UIHomeScreen, "UISkinAndOption/UIOptionList/TextOption"},
      {ui->UIHomeScreen, "UISkinAndOption/UIOptionList/ButtonVibrationSet"},
      {ui->UIHomeScreen, "UISkinAndOption/UIOptionList/ButtonSoundSet"},
      {ui->UIPowerUpLayerRoot, "TabPower"},
      {ui->UIPowerUpLayerRoot, "TabResistence"},
      {ui->UIPowerUpLayerRoot, "TabCoin"},
      {ui->UIPowerUpLayerRoot, "Panel"},
      {nullptr, "UICoins"},
  };
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 2400}}) {
    std::vector<platform::ui::UiRect> rects;
    for (const auto& [parent, path] : controls) {
      GameObject* o = Torvelle::UIController::FindPath(parent, path);
      ASSERT_NE(o, nullptr) << path;
      ASSERT_TRUE(o->ActiveInHierarchy()) << path;
      platform::ui::UiRect r;
      // A fatal check, not a skip: rects and controls are matched by index later, and a missing
      // entry would put the wrong names in the messages.
      ASSERT_TRUE(o->GetComponent<platform::ui::RectTransform>()->ScreenRect(w, h, r)) << path;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.XMax() <= static_cast<float>(w) && r.YMax() <= static_cast<float>(h))
          << w << "x" << h << ": " << path << " leaves the screen";
      rects.push_back(r);
    }
    for (size_t i = 0; i < rects.size(); ++i) {
      // Starting at i + 1 visits each pair once and never compares a control with itself: 15
      // controls give 105 pairs, of which 3 are a tab with the panel.
      for (size_t j = i + 1; j < rects.size(); ++j) {
        // The tabs stand behind the panel's top edge on purpose.
        const bool tabOnPanel = controls[j].second == "Panel" && controls[i].second.rfind("Tab", 0) == 0;
        if (tabOnPanel) continue;
        EXPECT_FALSE(rects[i].Overlaps(rects[j])) << w << "x" << h << ": " << controls[i].second << " covers "
                                                  << controls[j].second;
      }
    }
  }
}

}  // namespace
