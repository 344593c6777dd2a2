// Ball skins: the skin list, owned skins in the "buyedSkins" file, random
// grants, selection and the grid's data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ProgressionFixture.h"
#include "core/Settings.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "progression/LoginBonusController.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"

using namespace Torvelle;
using RorOdoz::Settings;
namespace fs = std::filesystem;
using platform::LogLevel;
using Strings = std::vector<std::string>;

namespace {

// The skin a fresh data folder starts with. It is also what the controller falls back to when the
// stored selection names nothing in the list.
const std::string kDefault = "Player/BallPlayerMetal01";

// Builds the skin controller on top of a theme controller and a login bonus controller, because
// both feed its list: the calendar supplies the bonus balls, the themes their five animals each.
// The stage index and the bonus count decide what counts as unlocked. Tests then compare three
// views of ownership that have to agree: buyedSkinList in memory, the buyed flags in skinList and
// the file that StoredList reads.
class Skins : public ProgressionTest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    WithScene();
  }
  // Order matters here. The bonus count is saved before the login bonus controller is created, and
  // both other controllers are wired before Initialize, which builds the skin list from them. The
  // components belong to the scene, so the returned pointer and the members set here go stale once
  // scene_ is reset.
  SkinController* Make(int stageIndex = 0, int64_t bonusCount = 1) {
    Settings::Save("SettingsLastBonusCount", bonusCount);
    loginBonus = controllers_->AddComponent<LoginBonusController>();
    theme = controllers_->AddComponent<ThemeController>();
    stage = stageIndex;
    // The source reads the member through this instead of copying the argument, so a later change
    // of stage reaches the theme controller without new wiring.
    theme->SetStageIndexSource([this] { return stage; });
    theme->SetController(loginBonus);
    SkinController* s = controllers_->AddComponent<SkinController>();
    s->Initialize(theme, loginBonus);
    return s;
  }
  // A second run over the same data folder.
  SkinController* Restart(int stageIndex = 0) {
    // The old scene has to go first, so that the new controllers find nothing but what was saved.
    // The bonus count is read back and handed to Make, which would otherwise overwrite it with its
    // default of 1.
    scene_.reset();
    WithScene();
    return Make(stageIndex, Settings::LoadLong("SettingsLastBonusCount", 1));
  }
  // Reads the file afresh instead of asking the controller. The optional is empty when no list can
  // be loaded, and an empty optional compares unequal to any list, so a missing file fails the
  // comparisons.
  static std::optional<RorOdoz::StringList> StoredList() {
    return Settings::LoadObjectFromFile<RorOdoz::StringList>("buyedSkins");
  }
  static Strings Prefix(const std::string& prefix, const Strings& in) {
    Strings out;
    for (const std::string& s : in) {
      // rfind with start position 0 can match at the very beginning only, which makes it a
      // starts-with test.
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    }
    return out;
  }
  int stage = 0;
  LoginBonusController* loginBonus = nullptr;
  ThemeController* theme = nullptr;
};

TEST_F(Skins, FirstStartOwnsTheDefaultSkinOnly) {
  platform::LogCapture log;
  SkinController* s = Make();
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Default Skin for Player: Player/BallPlayerMetal01"));
  EXPECT_EQ(s->buyedSkinList, Strings{kDefault});
  EXPECT_EQ(StoredList(), RorOdoz::StringList{kDefault});  // written at once
  EXPECT_EQ(s->buyedSkinCount, 1);
  EXPECT_EQ(s->totalSkinCount, 30);  // default + 4 login bonus balls + 5 themes x 5
  EXPECT_EQ(s->GetCurrentSkin(), kDefault);
  EXPECT_EQ(s->GetCurrentSkinData().skinFile, kDefault);

  s->ReDrawSkinList();
  // The grid always has one tile per skin in the list: here one owned tile and 29 lock tiles. At
  // three tiles a row that gives the 10 rows used for the height below.
  ASSERT_EQ(s->skinTiles.size(), 30u);
  EXPECT_TRUE(s->skinTiles[0].owned);
  EXPECT_TRUE(s->skinTiles[0].selected);
  EXPECT_EQ(s->skinTiles[0].icon, "Textures/UI/BallSkin/Player/IconBallPlayerMetal01");
  EXPECT_TRUE(std::none_of(s->skinTiles.begin() + 1, s->skinTiles.end(), [](const SkinTile& t) { return t.owned; }));
  EXPECT_FLOAT_EQ(s->scrollTargetPosition, 1.0f);
  const float h = s->skinCellHeight + s->skinCellSpacing;
  EXPECT_FLOAT_EQ(s->skinContentHeight, h * 10 + s->skinTopPadding + 8);  // 30 skins: 10 rows
}

TEST_F(Skins, TheListIsBuiltFromTheCalendarAndTheThemes) {
  // The resulting layout is index 0 for the default skin, 1 to 4 for the bonus balls, 5 to 9 for
  // Flat01, 10 to 14 for Desert01 and 15 onwards for Snow01. The fixed indexes below rely on it.
  SkinController* s = Make(10, 2);  // Desert01 selectable; login bonus day 2 reached
  const std::vector<Skin>& l = s->skinList;
  ASSERT_EQ(l.size(), 30u);
  EXPECT_EQ(l[0].themeName, "Flat01");
  EXPECT_TRUE(l[0].buyed);
  // Login bonus balls in calendar order (the theme item of day 5 is not a ball).
  Strings bonus;
  for (size_t i = 1; i <= 4; ++i) bonus.push_back(l[i].skinFile);
  EXPECT_EQ(bonus, (Strings{"Player/BallPlayerGold01", "Player/BallPlayerFire01", "Player/BallPlayerIce01",
                            "Player/BallPlayerPlasma01"}));
  const Skin& fire = l[2];
  EXPECT_EQ(fire.themeName, "Bonus");
  EXPECT_EQ(fire.name, "ballpanda");
  EXPECT_TRUE(fire.isBonus);
  EXPECT_TRUE(fire.unlocked);  // day 2 reached
  // Ice is the next ball in the calendar after Fire, and a count of 2 has not reached its day.
  EXPECT_FALSE(l[3].unlocked);
  // Unlocked and owned are separate states: reaching the day makes the ball available, but does
  // not put it into the owned list.
  EXPECT_FALSE(fire.buyed);
  EXPECT_EQ(fire.effectPrefab, "EffectBallFire01");
  EXPECT_EQ(fire.effectType, 1);
  EXPECT_FALSE(fire.useDefaultTrailEffect);
  // std::tie compares the three bonuses in one step, in the order force, resistance, coins.
  EXPECT_EQ(std::tie(fire.increaseForce, fire.increaseResistance, fire.increaseCoins), std::make_tuple(5, 3, 10));
  // Five per theme, animals in order.
  Strings desert;
  for (size_t i = 10; i < 15; ++i) desert.push_back(l[i].skinFile);
  EXPECT_EQ(desert, (Strings{"Desert01/BallPandaDesert01", "Desert01/BallLionDesert01", "Desert01/BallHedgehogDesert01",
                             "Desert01/BallBeeDesert01", "Desert01/BallElephantDesert01"}));
  EXPECT_EQ(l[11].name, "balllion");
  EXPECT_EQ(l[11].increaseForce, 4);
  EXPECT_TRUE(l[10].unlocked);
  EXPECT_FALSE(l[15].unlocked);  // Snow01
  EXPECT_FALSE(l[10].isBonus);
  EXPECT_TRUE(l[10].useDefaultTrailEffect);
}

TEST_F(Skins, ACalendarBallAlreadyInTheListIsSkipped) {
  const fs::path data = dir_ / "resources" / "Data";
  fs::create_directories(data);
  // The replacement calendar must be on disk before Make creates the controllers. Its first entry
  // repeats the default skin and its third repeats the second, so one of the three adds a skin.
  std::ofstream(data / "loginBonus.json") << R"({"bonus": [
    {"type": 1, "prefab": "Player/BallPlayerMetal01", "unlockDay": 1},
    {"type": 1, "prefab": "Player/BallPlayerGold01", "unlockDay": 2},
    {"type": 1, "prefab": "Player/BallPlayerGold01", "unlockDay": 3}]})";
  SkinController* s = Make();
  // One default skin, one calendar ball and five themes of five skins: 27.
  EXPECT_EQ(s->totalSkinCount, 1 + 1 + 25);
  EXPECT_EQ(s->skinList[1].skinFile, "Player/BallPlayerGold01");
}

TEST_F(Skins, GrantsComeFromUnlockedThemesThenFromTheFirstLockedOne) {
  SkinController* s = Make(0);
  // Own three of the five Flat01 skins: the next grant is one of the other two.
  for (const char* f : {"Flat01/BallPandaFlat01", "Flat01/BallLionFlat01", "Flat01/BallBeeFlat01"}) {
    // UnlockBonusBall accepts theme skins as well as bonus balls, so it serves here to own chosen
    // skins without a random draw.
    s->UnlockBonusBall(f);
  }
  const std::string first = s->BuyNewSkin(false);
  // The draw among the remaining two is random, so either is right. The next grant has to be the
  // other one, which the count of five Flat01 skins confirms.
  EXPECT_TRUE(first == "Flat01/BallHedgehogFlat01" || first == "Flat01/BallElephantFlat01") << first;
  const std::string second = s->BuyNewSkin(false);
  EXPECT_NE(second, first);
  EXPECT_EQ(Prefix("Flat01/", s->buyedSkinList).size(), 5u);
  // Every unlocked theme complete: the first locked theme in document order.
  const std::string third = s->BuyNewSkin(false);
  EXPECT_EQ(third.rfind("Desert01/", 0), 0u) << third;
  // The default skin, three unlocked by hand and three granted make 7.
  EXPECT_EQ(s->buyedSkinCount, 7);
  EXPECT_EQ(s->GetCurrentSkin(), kDefault);  // not selected
  EXPECT_EQ(StoredList(), s->buyedSkinList);
  EXPECT_EQ(s->buyedSkinList.back(), third);
  EXPECT_TRUE(s->FindSkin(third)->buyed);
}

TEST_F(Skins, EachUnlockedThemeOffersOneCandidate) {
  // With two unlocked themes, a seeded source gives a repeatable sequence that
  // draws from both.
  auto run = [this](uint64_t seed) {
    // Each run has to begin from the same state. The settings and the owned file are both removed,
    // since skins left over from the first run would shrink the choice in the second, and the seed
    // is set before the controllers are created so that draws during their start would repeat too.
    platform::Random::Seed(seed);
    Settings::DeleteAll();
    std::error_code ec;
    fs::remove(File("buyedSkins"), ec);
    // Stage index 10 unlocks Flat01 and Desert01, which together hold exactly the ten skins
    // granted next.
    SkinController* s = Restart(10);
    Strings got;
    for (int i = 0; i < 10; ++i) got.push_back(s->BuyNewSkin(false));
    return got;
  };
  const Strings a = run(99);
  EXPECT_EQ(run(99), a);
  // Five from each theme and ten distinct names show that both themes were emptied without a
  // repeat and that no locked theme was used before that.
  EXPECT_EQ(Prefix("Flat01/", a).size(), 5u);
  EXPECT_EQ(Prefix("Desert01/", a).size(), 5u);
  EXPECT_EQ(std::set<std::string>(a.begin(), a.end()).size(), 10u);
}

TEST_F(Skins, AutoSelectAndSelection) {
  SkinController* s = Make();
  // Passing true selects the granted skin and stores the selection, in contrast to the grants with
  // false, which leave the current skin alone.
  const std::string got = s->BuyNewSkin(true);
  EXPECT_EQ(s->GetCurrentSkin(), got);
  EXPECT_EQ(Settings::LoadString("currentSkin", ""), got);
  // The grant redraws the grid: the selected (new) tile carries the unlock
  // effect, once.
  const auto selected =
      std::find_if(s->skinTiles.begin(), s->skinTiles.end(), [](const SkinTile& t) { return t.selected; });
  ASSERT_NE(selected, s->skinTiles.end());
  EXPECT_EQ(selected->skinFile, got);
  EXPECT_TRUE(selected->showUnlockEffect);
  EXPECT_TRUE(s->buyedAnimated);
  // The second argument asks for a redraw even though the name is rejected. That redraw is what
  // shows the unlock effect has been used up.
  s->SetSkin("Nowhere/BallNone", true);  // names nothing: unchanged, redrawn
  EXPECT_EQ(s->GetCurrentSkin(), got);
  EXPECT_TRUE(
      std::none_of(s->skinTiles.begin(), s->skinTiles.end(), [](const SkinTile& t) { return t.showUnlockEffect; }));
}

TEST_F(Skins, NoSkinLeftToGrant) {
  SkinController* s = Make(0);
  // The loop walks a copy, because UnlockBonusBall changes the buyed flags of the list it would
  // otherwise be iterating over.
  for (const Skin& skin : std::vector<Skin>(s->skinList)) {
    if (!skin.isBonus) s->UnlockBonusBall(skin.skinFile);
  }
  // The four bonus balls are still not owned at this point. They are left out of random grants, so
  // nothing remains to be bought.
  EXPECT_FALSE(s->CanBuyNewSkin());
  const Strings before = s->buyedSkinList;
  // An empty name is how BuyNewSkin reports that there was nothing to grant, and the owned list
  // must then be untouched.
  EXPECT_EQ(s->BuyNewSkin(false), "");
  EXPECT_EQ(s->buyedSkinList, before);
  EXPECT_EQ(s->buyedSkinCount, static_cast<int>(before.size()));
}

TEST_F(Skins, BonusBallsAreGrantedOnceAndResetKeepsTheSelection) {
  SkinController* s = Make();
  s->UnlockBonusBall("Player/BallPlayerGold01");
  s->UnlockBonusBall("Player/BallPlayerGold01");
  EXPECT_EQ(s->buyedSkinCount, 2);
  EXPECT_EQ(StoredList(), (RorOdoz::StringList{kDefault, "Player/BallPlayerGold01"}));
  s->SetSkin("Player/BallPlayerGold01", false);
  s->ReDrawSkinList();
  // Owned tiles come first and follow the order of buyedSkinList, so the ball unlocked second sits
  // at index 1.
  const SkinTile& gold = s->skinTiles[1];
  EXPECT_TRUE(gold.selected);
  EXPECT_EQ(gold.powerText, "+2");
  EXPECT_EQ(gold.resistanceText, "+2");
  EXPECT_EQ(gold.coinText, "+10%");

  s->DebugUnlockAllBonusBalls();
  // The default skin and four bonus balls. Gold was owned already and is not added again.
  EXPECT_EQ(s->buyedSkinCount, 5);
  EXPECT_TRUE(s->CanBuyNewSkin());  // bonus balls do not count

  s->ResetBuyedSkins();
  EXPECT_EQ(s->buyedSkinList, Strings{kDefault});
  EXPECT_EQ(StoredList(), RorOdoz::StringList{kDefault});
  EXPECT_EQ(s->buyedSkinCount, 1);
  EXPECT_FALSE(s->FindSkin("Player/BallPlayerGold01")->buyed);
  // Reset clears ownership but not the selection, so the current skin may be one that is no longer
  // owned. Code that reads the current skin cannot assume it is in buyedSkinList.
  EXPECT_EQ(s->GetCurrentSkin(), "Player/BallPlayerGold01");
  s->ReDrawSkinList();
  EXPECT_EQ(std::count_if(s->skinTiles.begin(), s->skinTiles.end(), [](const SkinTile& t) { return t.owned; }), 1);
  EXPECT_EQ(s->skinTiles.size(), 30u);
}

TEST_F(Skins, BadgesShowOnlyPositiveBonuses) {
  SkinController* s = Make();
  s->UnlockBonusBall("Flat01/BallPandaFlat01");  // coins 5 only
  s->ReDrawSkinList();
  const SkinTile& panda = s->skinTiles[1];
  // A badge is text only when its bonus is above zero. With bonuses of 0, 0 and 5 the power and
  // resistance texts stay empty instead of showing "+0".
  EXPECT_EQ(panda.coinText, "+5%");
  EXPECT_EQ(panda.powerText, "");
  EXPECT_EQ(panda.resistanceText, "");
  EXPECT_FALSE(panda.selected);
}

TEST_F(Skins, OwnershipSurvivesARestartAndStrangeEntriesStay) {
  Settings::SaveObjectToFile(RorOdoz::StringList{"Player/BallPlayerIce01", "Retired/BallOld"}, "buyedSkins");
  SkinController* s = Make();
  // The default skin is added in memory; the unknown entry stays and marks
  // nothing, nor is it counted as owned.
  EXPECT_EQ(s->buyedSkinList, (Strings{"Player/BallPlayerIce01", "Retired/BallOld", kDefault}));
  // Ice and the default skin count as owned. The retired name stays in the list of three but
  // matches no skin, so the count differs from the list's size.
  EXPECT_EQ(s->buyedSkinCount, 2);
  EXPECT_TRUE(s->FindSkin("Player/BallPlayerIce01")->buyed);
  // Adding the default skin at start does not write the file. It reaches the disk with the next
  // save, which the grant below triggers.
  EXPECT_EQ(StoredList(), (RorOdoz::StringList{"Player/BallPlayerIce01", "Retired/BallOld"}));
  s->ReDrawSkinList();
  EXPECT_EQ(s->skinTiles.size(), 30u);  // two owned tiles, 28 lock tiles
  EXPECT_EQ(s->skinTiles[0].skinFile, "Player/BallPlayerIce01");

  const std::string got = s->BuyNewSkin(false);
  s = Restart();
  // The grant saved the whole list, so the new run finds the default skin and the retired entry in
  // the file as well, in the same order.
  EXPECT_EQ(s->buyedSkinList, (Strings{"Player/BallPlayerIce01", "Retired/BallOld", kDefault, got}));
  EXPECT_TRUE(s->FindSkin(got)->buyed);
}

TEST_F(Skins, AnUnreadableFileIsKeptAsideAndTheDefaultListWritten) {
  fs::create_directories(dir_);
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before Make reads them.
  std::ofstream(File("buyedSkins"), std::ios::binary) << "not a save file";
  platform::LogCapture log;
  SkinController* s = Make();
  EXPECT_EQ(s->buyedSkinList, Strings{kDefault});
  EXPECT_EQ(StoredList(), RorOdoz::StringList{kDefault});
  // The loss of the old list must be visible in the log, although the game goes on with the
  // default skin.
  EXPECT_GE(log.Count(LogLevel::Error), 1u);
  std::string aside;
  ASSERT_TRUE(platform::Files::ReadAll(File("buyedSkins.unreadable"), &aside, nullptr));
  EXPECT_EQ(aside, "not a save file");

  // A second unreadable file gets a copy of its own: the first stays.
  std::ofstream(File("buyedSkins"), std::ios::binary) << "damaged again";
  s = Restart();
  EXPECT_EQ(s->buyedSkinList, Strings{kDefault});
  ASSERT_TRUE(platform::Files::ReadAll(File("buyedSkins.unreadable"), &aside, nullptr));
  EXPECT_EQ(aside, "not a save file");
  ASSERT_TRUE(platform::Files::ReadAll(File("buyedSkins.unreadable-2"), &aside, nullptr));
  EXPECT_EQ(aside, "damaged again");
}

TEST_F(Skins, AFailedSaveLosesNothing) {
  SkinController* s = Make();
  // The file's place is taken by a folder: saving fails.
  fs::remove(File("buyedSkins"));
  fs::create_directory(File("buyedSkins"));
  platform::LogCapture log;
  s->UnlockBonusBall("Player/BallPlayerGold01");
  EXPECT_GE(log.Count(LogLevel::Error), 1u);
  // UnlockBonusBall keeps the ball in memory when its save fails, so list and flag both change
  // while the disk does not. BuyNewSkinOrNothing behaves the other way round.
  EXPECT_EQ(s->buyedSkinList, (Strings{kDefault, "Player/BallPlayerGold01"}));
  EXPECT_TRUE(s->FindSkin("Player/BallPlayerGold01")->buyed);
  // Once the file can be written again, the next change saves everything.
  fs::remove(File("buyedSkins"));
  s->UnlockBonusBall("Player/BallPlayerFire01");
  EXPECT_EQ(StoredList(), (RorOdoz::StringList{kDefault, "Player/BallPlayerGold01", "Player/BallPlayerFire01"}));
}

// A skin the player pays for is granted only once it reached its file: on a
// failed write nothing changes (the caller then takes nothing for it).
TEST_F(Skins, APurchaseThatCannotBeSavedChangesNothing) {
  SkinController* s = Make();
  fs::remove(File("buyedSkins"));
  fs::create_directory(File("buyedSkins"));
  const Strings owned = s->buyedSkinList;
  platform::LogCapture log;
  // Selection is requested, yet a failed write has to leave it alone too. The four checks that
  // follow cover the list, the count, the flags and the current skin, since a grant changes them
  // together.
  EXPECT_EQ(s->BuyNewSkinOrNothing(true), "");
  EXPECT_EQ(s->buyedSkinList, owned);
  EXPECT_EQ(s->buyedSkinCount, 1);
  EXPECT_EQ(std::count_if(s->skinList.begin(), s->skinList.end(), [](const Skin& k) { return k.buyed; }), 1);
  EXPECT_EQ(s->GetCurrentSkin(), kDefault);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is not granted: the owned skins could not be saved"));
  // This wording would promise that the skin is kept in memory and saved later, which is not what
  // a refused purchase does.
  EXPECT_FALSE(log.Contains(LogLevel::Error, "kept for the next save"));

  fs::remove(File("buyedSkins"));
  // With the path free again the same call grants, selects and stores the skin, so the earlier
  // refusal left no state that blocks a retry.
  const std::string bought = s->BuyNewSkinOrNothing(true);
  ASSERT_FALSE(bought.empty());
  EXPECT_EQ(s->GetCurrentSkin(), bought);
  EXPECT_EQ(s->buyedSkinCount, 2);
  EXPECT_EQ(StoredList(), (RorOdoz::StringList{kDefault, bought}));
}

TEST_F(Skins, AStoredSkinThatNamesNothingFallsBackToTheDefault) {
  Settings::Save("currentSkin", std::string("Player/BallPlayerRemoved"));
  SkinController* s = Make();
  EXPECT_EQ(s->GetCurrentSkin(), kDefault);
  // The fallback is written back, so the stored name is valid again from the next start on.
  EXPECT_EQ(Settings::LoadString("currentSkin", ""), kDefault);

  // This skin is neither owned nor unlocked at stage index 0 and is still kept. On loading, the
  // stored name has to exist in the skin list and nothing more.
  Settings::Save("currentSkin", std::string("Snow01/BallBeeSnow01"));
  s = Restart();
  EXPECT_EQ(s->GetCurrentSkin(), "Snow01/BallBeeSnow01");
  EXPECT_EQ(s->GetCurrentSkinData().themeName, "Snow01");
  EXPECT_EQ(s->GetCurrentSkinData().name, "ballbee");
}

TEST_F(Skins, BeforeInitializeTheDefaultSkinAnswers) {
  // Initialize is deliberately not called, so no list has been built. Queries must still give a
  // usable answer: the default skin, and nothing to buy.
  SkinController* s = controllers_->AddComponent<SkinController>();
  EXPECT_EQ(s->GetCurrentSkinData().skinFile, kDefault);
  EXPECT_FALSE(s->CanBuyNewSkin());
  EXPECT_EQ(s->BuyNewSkin(false), "");
}

TEST_F(Skins, GridScrollTargetOfTheSelectedTile) {
  SkinController* s = Make();
  for (const char* f :
       {"Player/BallPlayerGold01", "Player/BallPlayerFire01", "Player/BallPlayerIce01", "Player/BallPlayerPlasma01"}) {
    s->UnlockBonusBall(f);
  }
  s->SetSkin("Player/BallPlayerPlasma01", true);  // tile 5: row 1 of 30 skins
  const float h = s->skinCellHeight + s->skinCellSpacing;
  // Tile index 4 divided by 3 tiles a row gives row 1. Thirty skins fill 10 rows, so there are 9
  // row steps between top (1) and bottom (0), and the target is 1 - 1/9, about 0.89.
  EXPECT_FLOAT_EQ(s->scrollTargetPosition, 1.0f - h / (h * 9));
}

}  // namespace
