// Stage themes: unlock rules, the theme covering a stage, resource names, fog
// and lights, selection and the theme list's data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgressionFixture.h"
#include "core/Settings.h"
#include "core/TranslationService.h"
#include "platform/Log.h"
#include "platform/render/Light.h"
#include "progression/LoginBonusController.h"
#include "progression/ThemeController.h"

using namespace Torvelle;
using platform::LogLevel;
using RorOdoz::Settings;

namespace {

// Gives each test a scene and a theme controller whose two unlock inputs can be moved freely:
// stage is read again at each query, while the login bonus count lives in the settings and is
// picked up by the login bonus controller. Make returns the controller instead of keeping it, so
// tests that rebuild the scene have to call Make again.
class Themes : public ProgressionTest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The titles and unlock texts checked below go through the translation service, so state left
    // by another test is cleared before the scene is made.
    RorOdoz::TranslationService::ResetForTests();
    WithScene();
  }
  // Creates the controllers as the scene does, with the stage index and login
  // bonus count given.
  ThemeController* Make(int stageIndex = 0, int64_t bonusCount = 1) {
    // The count must be stored before the login bonus controller is created. A test that changes
    // it later has to make that controller read it again.
    Settings::Save("SettingsLastBonusCount", bonusCount);
    loginBonus = controllers_->AddComponent<LoginBonusController>();
    ThemeController* t = controllers_->AddComponent<ThemeController>();
    stage = stageIndex;
    // The lambda reads the member, so a test can write to stage and see the next query answer for
    // the new index.
    t->SetStageIndexSource([this] { return stage; });
    t->SetController(loginBonus);
    return t;
  }
  // Turns the returned pointers into names, so that a comparison checks both membership and order
  // and a failure prints something readable.
  static std::vector<std::string> Names(const std::vector<const ThemeObject*>& list) {
    std::vector<std::string> out;
    for (const ThemeObject* t : list) out.push_back(t->name);
    return out;
  }
  int stage = 0;
  LoginBonusController* loginBonus = nullptr;
};

TEST_F(Themes, CreationLoadsEveryThemeWithInactiveLightsAndFog) {
  platform::LogCapture log;
  ThemeController* t = Make();
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Current Theme: Flat01"));
  EXPECT_EQ(t->GetTheme(), "Flat01");
  // The five themes a player can choose plus Bonus and SpecialBonus. GetThemeList leaves those two
  // out, which is why it returns five below.
  ASSERT_EQ(t->themeList.size(), 7u);
  EXPECT_EQ(platform::GameObject::Find("Fog")->transform()->ChildCount(), 7);
  EXPECT_EQ(platform::GameObject::Find("Lighting")->transform()->ChildCount(), 7);
  for (const ThemeObject& o : t->themeList) {
    ASSERT_TRUE(o.fog) << o.name;
    // The size is asserted first because the lines after it index lights[0].
    ASSERT_EQ(o.lights.size(), 1u) << o.name;
    const bool current = o.name == "Flat01";
    EXPECT_EQ(o.fog->ActiveSelf(), current) << o.name;
    EXPECT_EQ(o.lights[0]->ActiveSelf(), current) << o.name;
  }
  EXPECT_EQ(Names(t->GetThemeList()), (std::vector<std::string>{"Flat01", "Desert01", "Snow01", "Lava01", "Candy01"}));
}

TEST_F(Themes, UnlockRules) {
  ThemeController* t = Make(0, 1);
  EXPECT_TRUE(t->IsThemeSelectable("Flat01"));  // install
  // Both bonus entries are selectable whatever the progress, although they do not appear in the
  // list offered to the player.
  EXPECT_TRUE(t->IsThemeSelectable("Bonus"));
  EXPECT_TRUE(t->IsThemeSelectable("SpecialBonus"));
  EXPECT_FALSE(t->IsThemeSelectable("Nowhere"));
  EXPECT_FALSE(t->IsThemeSelectable("Desert01"));  // stage-clear at index 10
  stage = 9;
  EXPECT_FALSE(t->IsThemeSelectable("Desert01"));
  // The boundary is inclusive: stage index 9 is still locked, 10 is open.
  stage = 10;
  EXPECT_TRUE(t->IsThemeSelectable("Desert01"));
  EXPECT_FALSE(t->IsThemeSelectable("Snow01"));
  // The two flags choose which groups are returned: the first the selectable themes, the second
  // the locked ones. Together the two calls cover the five themes without overlap.
  EXPECT_EQ(Names(t->GetThemeList(true, false)), (std::vector<std::string>{"Flat01", "Desert01"}));
  EXPECT_EQ(Names(t->GetThemeList(false, true)), (std::vector<std::string>{"Snow01", "Lava01", "Candy01"}));

  // Login bonus theme (amount 6): the count is the number of the next day.
  EXPECT_FALSE(t->IsThemeSelectable("Candy01"));
  Settings::Save("SettingsLastBonusCount", int64_t{5});
  // Called for its side effect alone. Without it the controller would go on answering with the
  // count it read before.
  loginBonus->IsBonusTime();  // re-reads the count
  EXPECT_FALSE(t->IsThemeSelectable("Candy01"));  // day 5, its day, not taken yet
  Settings::Save("SettingsLastBonusCount", int64_t{6});
  loginBonus->IsBonusTime();  // re-reads the count
  EXPECT_TRUE(t->IsThemeSelectable("Candy01"));

  t->debugForceAllThemes = true;
  stage = 0;
  // Stage index 0 would lock Desert01, Snow01 and Lava01 again, so it is the flag that opens them
  // here.
  EXPECT_EQ(t->GetThemeList(true, false).size(), 5u);
}

TEST_F(Themes, WithoutStageOrLoginBonusSourceTheirThemesStayLocked) {
  // Created directly instead of through Make, so neither the stage source nor the login bonus
  // controller is set.
  ThemeController* t = controllers_->AddComponent<ThemeController>();
  EXPECT_FALSE(t->IsThemeSelectable("Desert01"));
  EXPECT_FALSE(t->IsThemeSelectable("Candy01"));
  EXPECT_TRUE(t->IsThemeSelectable("Flat01"));
  // With no source the progress is 0 rather than an error, while a theme available from the start
  // reports 100 without needing any source.
  EXPECT_EQ(t->GetThemeRemainToUnlock(*t->FindThemeObject("Desert01")), 0);
  EXPECT_EQ(t->GetThemeRemainToUnlock(*t->FindThemeObject("Flat01")), 100);
}

TEST_F(Themes, UnlockTextsAndProgress) {
  ThemeController* t = Make(0, 3);
  const ThemeObject& desert = *t->FindThemeObject("Desert01");
  const ThemeObject& candy = *t->FindThemeObject("Candy01");
  EXPECT_EQ(t->GetThemeUnlockText(*t->FindThemeObject("Flat01")), "Available from the start");
  EXPECT_EQ(t->GetThemeUnlockText(desert), "Clear 10 stages");
  EXPECT_EQ(t->GetThemeUnlockText(candy), "Log-in bonus reward");
  EXPECT_EQ(t->GetThemeRemainToUnlock(desert), 0);
  stage = 9;
  // Stage progress divides by the amount plus one and drops the remainder: 9 * 100 / (10 + 1) =
  // 81. A theme one stage short of its unlock therefore does not show 90.
  EXPECT_EQ(t->GetThemeRemainToUnlock(desert), 81);  // 900 div 11
  // The count is the number of the next day, so one day is taken off first: with a count of 3, two
  // days are done and 200 / 6 gives 33.
  EXPECT_EQ(t->GetThemeRemainToUnlock(candy), 33);   // (300 - 100) div 6

  // An unknown unlock type: never selectable, no text, no progress.
  ThemeObject odd = desert;
  odd.name = "Odd";
  odd.themeData.unlock.type = "someday";
  EXPECT_FALSE(t->IsThemeSelectable(odd));
  EXPECT_EQ(t->GetThemeUnlockText(odd), "");
  EXPECT_EQ(t->GetThemeRemainToUnlock(odd), 0);
  // A division by zero gives 0.
  odd.themeData.unlock = {"loginBonus", 0};
  // The login bonus amount is the divisor, so an amount of 0 has to be caught before the division.
  EXPECT_EQ(t->GetThemeRemainToUnlock(odd), 0);
}

TEST_F(Themes, ThemeCoveringAStageAndTheNextTheme) {
  ThemeController* t = Make();
  // The pairs sit on both sides of each change: 9 and 10, 19 and 20. The 500 shows that Lava01
  // goes on far beyond its start at 30.
  const std::vector<std::pair<int, std::string>> cases = {{0, "Flat01"},    {9, "Flat01"},  {10, "Desert01"},
                                                          {19, "Desert01"}, {20, "Snow01"}, {30, "Lava01"},
                                                          {500, "Lava01"}};
  for (const auto& [stageIndex, theme] : cases) EXPECT_EQ(t->GetTheme(stageIndex), theme) << stageIndex;
  // Beyond every range: the selected theme.
  t->SetNewTheme("Candy01");
  EXPECT_EQ(t->GetTheme(-3), "Candy01");

  t->SetNewTheme("Flat01");
  EXPECT_EQ(t->GetNextTheme(), "Desert01");
  t->SetNewTheme("Lava01");
  // Candy01 follows Lava01 in the list but is unlocked by the login bonus, so it is not announced
  // as the next theme. "Soon" stands in when no further stage theme exists.
  EXPECT_EQ(t->GetNextTheme(), "Soon");

  EXPECT_EQ(t->UnlockedThemeInNextStage(10), "Desert01");
  EXPECT_EQ(t->UnlockedThemeInNextStage(30), "Lava01");
  // The index must equal a theme's unlock amount exactly. Desert01 is named at 10 and not at 11,
  // so an unlock is announced for a single stage.
  EXPECT_EQ(t->UnlockedThemeInNextStage(11), "");
  EXPECT_EQ(t->UnlockedThemeInNextStage(0), "");  // install themes never unlock at a stage
}

TEST_F(Themes, ResourceNames) {
  ThemeController* t = Make();
  // The size code reaches the name for the bonus stages only, and in upper case: "m" becomes M and
  // "xl" becomes XL. Ordinary themes have one main stage and ignore it.
  EXPECT_EQ(t->GetPrefabMainStage("Flat01", "m"), "Prefabs/Stage/Flat01/StageFlat01Circle");
  EXPECT_EQ(t->GetPrefabMainStage("Bonus", "m"), "Prefabs/Stage/Bonus/StageBonusCircleM");
  EXPECT_EQ(t->GetPrefabMainStage("SpecialBonus", "xl"), "Prefabs/Stage/SpecialBonus/StageSpecialBonusCircleXL");
  EXPECT_EQ(t->GetPrefabBackground("Desert01", "m", false), "Prefabs/Stage/Desert01/StageDesert01CircleGroup");
  EXPECT_EQ(t->GetPrefabBackground("Desert01", "m", true),
            "Prefabs/Stage/Desert01/StageDesert01CircleGroupBeforeBonus");
  // For the bonus theme the before-bonus flag has no effect, so the plain group name comes back.
  EXPECT_EQ(t->GetPrefabBackground("Bonus", "m", true), "Prefabs/Stage/Bonus/StageBonusCircleGroup");

  // With true the name is a player ball and the theme plays no part in the path.
  EXPECT_EQ(t->GetPrefabCharacterNameForTheme("Metal01", "Snow01", true), "Player/BallPlayerMetal01");
  EXPECT_EQ(t->GetPrefabCharacterNameForTheme("BallLion", "Snow01", false), "Snow01/BallLionSnow01");
  // The overload without a theme uses the current one, Flat01 after a fresh start. Animal names
  // are matched without regard to case, and one that is not known falls back to the panda, as the
  // next check shows.
  EXPECT_EQ(t->GetPrefabCharacterNameForTheme("ballelephant", false), "Flat01/BallElephantFlat01");
  EXPECT_EQ(t->GetPrefabCharacterNameForTheme("ballunicorn", "Desert01", false), "Desert01/BallPandaDesert01");
}

TEST_F(Themes, FogAndLightsByName) {
  ThemeController* t = Make();
  // Bonus is not the current theme, so these calls have to switch Flat01's light and fog off as
  // well as turn the new ones on. Exactly one theme may be lit at a time.
  t->ShowThemeLight("Bonus");
  t->ShowThemeFog("Bonus");
  for (const ThemeObject& o : t->themeList) {
    const bool bonus = o.name == "Bonus";
    EXPECT_EQ(o.lights[0]->ActiveSelf(), bonus) << o.name;
    EXPECT_EQ(o.fog->ActiveSelf(), bonus) << o.name;
  }
  const std::vector<platform::GameObject*> lights = t->GetLightForTheme("Bonus");
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_FLOAT_EQ(lights[0]->GetComponent<platform::Light>()->intensity, 1.1f);
  EXPECT_EQ(t->GetFogForTheme("Bonus"), t->FindThemeObject("Bonus")->fog.Get());
  EXPECT_EQ(t->GetFogForTheme("Nowhere"), nullptr);
  EXPECT_TRUE(t->GetLightForTheme("Nowhere").empty());
}

TEST_F(Themes, SetNewThemeSavesValidNamesOnly) {
  ThemeController* t = Make();
  // The capture starts after Make, because creation logs the current theme itself and would spoil
  // the count of zero.
  platform::LogCapture log;
  t->SetNewTheme("Nowhere");
  EXPECT_EQ(t->GetTheme(), "Flat01");
  EXPECT_EQ(Settings::LoadString("currentTheme", ""), "Flat01");
  EXPECT_EQ(log.Count(LogLevel::Info), 0u);
  t->SetNewTheme("Bonus");  // the bonus entries count as valid
  EXPECT_EQ(Settings::LoadString("currentTheme", ""), "Bonus");
  // Desert01 is still locked at stage index 0. SetNewTheme checks that the name exists and not
  // whether the theme is selectable, so that check is left to the caller.
  t->SetNewTheme("Desert01");
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Current Theme: Desert01"));
  EXPECT_EQ(Settings::LoadString("currentTheme", ""), "Desert01");
}

TEST_F(Themes, StoredThemesAreKeptOrFallBackWhenTheyNameNothing) {
  Settings::Save("currentTheme", std::string("Snow01"));
  // As with a new selection, a stored theme that is locked at the current stage is kept as long as
  // its name is known.
  EXPECT_EQ(Make()->GetTheme(), "Snow01");

  // Ending the first scene before the name is stored lets the second controller start from the
  // settings alone.
  scene_.reset();
  WithScene();
  Settings::Save("currentTheme", std::string("Removed07"));
  platform::LogCapture log;
  ThemeController* t = Make();
  EXPECT_EQ(t->GetTheme(), "Flat01");
  EXPECT_EQ(Settings::LoadString("currentTheme", ""), "Flat01");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Removed07"));
  // The fallback must also bring its fog up, so the invalid name may not leave the scene without
  // an active theme.
  EXPECT_TRUE(t->FindThemeObject("Flat01")->fog->ActiveSelf());
}

TEST_F(Themes, MissingLayersAndTemplatesOnlySilenceLightsAndFog) {
  scene_.reset();
  platform::Resources::SetOverride({});
  // The scene built in SetUp may have filled the template cache, and cached templates would still
  // be found after the override is emptied.
  platform::Templates::ClearCache();
  // A bare engine without WithScene, so there is no Fog or Lighting object to attach anything to.
  scene_ = std::make_unique<platform::Engine>();
  platform::GameObject* o = platform::GameObject::Create("Controllers");
  ThemeController* t = o->AddComponent<ThemeController>();
  ASSERT_EQ(t->themeList.size(), 7u);
  EXPECT_EQ(t->GetFogForTheme("Flat01"), nullptr);
  EXPECT_TRUE(t->GetLightForTheme("Flat01").empty());
  // These two calls have no expectation of their own: they must return quietly when there is
  // nothing to switch.
  t->ShowThemeLight("Bonus");
  t->ShowThemeFog("Bonus");
  EXPECT_EQ(t->GetPrefabMainStage("Flat01", "s"), "Prefabs/Stage/Flat01/StageFlat01Circle");
}

TEST_F(Themes, ThemeListData) {
  ThemeController* t = Make(9, 1);
  t->ReDrawThemeList();
  ASSERT_EQ(t->themeTiles.size(), 5u);
  const ThemeTile& flat = t->themeTiles[0];
  EXPECT_TRUE(flat.selectable);
  EXPECT_TRUE(flat.selected);
  EXPECT_EQ(flat.title, "Classic");
  EXPECT_EQ(flat.icon, "IconStageFlat01");
  EXPECT_EQ(flat.progress, 100);
  const ThemeTile& desert = t->themeTiles[1];
  // Stage index 9 is one short of the unlock, so the tile carries the unlock message and the
  // progress of 81 worked out by the same division as in UnlockTextsAndProgress.
  EXPECT_FALSE(desert.selectable);
  EXPECT_EQ(desert.message, "Clear 10 stages");
  EXPECT_EQ(desert.progress, 81);
  EXPECT_FLOAT_EQ(t->scrollTargetPosition, 1.0f);  // the first tile: top
  EXPECT_FLOAT_EQ(t->themeContentHeight, (t->themeCellHeight + t->themeCellSpacing) * 5 + t->themeTopPadding + 8);

  // The selected third of five tiles: 1 - 2h / (4h + padding).
  stage = 20;
  // Selecting a theme updates the scroll target by itself; ReDrawThemeList is not called again
  // here.
  t->SetNewTheme("Snow01");
  const float h = t->themeCellHeight + t->themeCellSpacing;
  // Scrolling runs from 1 at the top to 0 at the bottom. The third tile lies two cell heights down
  // out of four plus the top padding.
  EXPECT_FLOAT_EQ(t->scrollTargetPosition, 1.0f - 2 * h / (4 * h + t->themeTopPadding));
  t->SetNewTheme("Candy01");  // the last tile: bottom
  // The same formula would give padding / (4h + padding) for the fifth tile, which stays above 0
  // when there is padding. The last tile goes to exactly 0 instead.
  EXPECT_FLOAT_EQ(t->scrollTargetPosition, 0.0f);
}

}  // namespace
