// The ball-skin and theme screens, the skin tutorial, the review rule and the
// age confirmation on the real game scene, driven by taps on the scene's
// buttons where the player would press them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "core/Settings.h"
#include "core/TranslationService.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/UrlOpener.h"
#include "platform/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "ui/Widgets.h"
#include "progression/UpdatesController.h"
#include "ui/UIController.h"

namespace {

using platform::GameObject;
namespace fs = std::filesystem;
using RorOdoz::Settings;
using Torvelle::ReviewScreenHelper;
using Torvelle::UIController;
using Screens = Torvelle::UIControllerBase::UIScreens;

// Shared setup for the tests below: it starts the game through GameTest::Fixture, keeps plain
// pointers to the UI, skin and theme controllers, and leaves the home screen uncovered so a test
// can tap it at once. The pointers are looked up again in SetUp for each test and are not released
// here.
class SkinThemeScreensTest : public GameTest::Fixture {
 protected:
  void SetUp() override {
    // Created before the base SetUp so that log lines written while the game starts are captured
    // too. The review test reads this capture at its end.
    capture_ = std::make_unique<platform::LogCapture>();
    GameTest::Fixture::SetUp();
    ui = UIController::Find();
    ASSERT_NE(ui, nullptr);
    skins = game->skinController;
    themes = game->themeController;
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use these pointers
    // without checking them again.
    ASSERT_NE(skins, nullptr);
    ASSERT_NE(themes, nullptr);
    // These frames run before the login bonus is hidden. If it were hidden first, a window opening
    // during them would still cover the home screen and take the taps.
    Seconds(0.5f);
    // The first run opens the login bonus over the home screen.
    UIController::SetActive(ui->UILoginBonusScreen, false);
  }
  // Undoes SetUp in reverse: the game goes first, while its log is still captured, then the
  // capture. The wall clock and its time zone are static, so the fixed time and offset set by the
  // review test would otherwise carry over into later tests.
  void TearDown() override {
    GameTest::Fixture::TearDown();
    capture_.reset();
    platform::WallClock::UseSystem();
    platform::WallClock::UseSystemTimeZone();
  }

  // The key has to be pressed before the frame that reads it. EndFrame then closes that frame's
  // input, so the press belongs to this one frame only.
  void BackKey() {
    platform::Input::KeyPress(platform::Key::Escape);
    Frame();
    platform::Input::EndFrame();
  }

  // A missing object or one without a Text component gives "<no text>", so a wrong path shows up
  // as a readable mismatch and not as a null dereference.
  std::string TextOf(GameObject* obj, const std::string& path = "") {
    GameObject* target = UIController::FindPath(obj, path);
    auto* t = target ? target->GetComponent<platform::ui::Text>() : nullptr;
    return t ? t->GetText() : "<no text>";
  }

  // The showing tiles of a list, in layout order.
  std::vector<GameObject*> Tiles(GameObject* screenRoot, const std::string& scrollView) {
    // Stays empty when the content object is not found. A test that compares the size then fails
    // there, before it indexes into the list.
    std::vector<GameObject*> out;
    GameObject* content = UIController::FindPath(screenRoot, scrollView + "/Viewport/Content");
    if (!content) return out;
    for (int i = 0; i < content->transform()->ChildCount(); ++i) {
      GameObject* tile = content->transform()->GetChild(i)->gameObject();
      // Inactive and already destroyed children are left out, so an index into the result counts
      // only live tiles. The tests rely on this when they match tile i with entry i of a list.
      if (tile->ActiveSelf() && !tile->IsDestroyed()) out.push_back(tile);
    }
    return out;
  }
  std::vector<GameObject*> SkinTiles() { return Tiles(ui->UISkinScreenRoot, "BallSkinScrollView"); }
  std::vector<GameObject*> ThemeTiles() { return Tiles(ui->UIThemeScreenRoot, "StageSkinScrollView"); }

  // Goes by the presence of an IconLock child, whether or not that icon is showing.
  static bool IsLockTile(GameObject* tile) {
    return UIController::FindPath(tile, "IconLock") != nullptr;
  }

  // Needs the home screen in front, because it taps a button there. A failed ASSERT in here
  // returns from this helper only; the calling test carries on.
  void OpenSkinScreen() {
    Tap("UIHomeScreen/UISkinAndOption/ButtonSkin");
    ASSERT_EQ(ui->CurrentScreen(), Screens::BALL_SKIN);
    Seconds(0.35f);  // the screen pops in; its buttons settle where they stay
  }

  Torvelle::UpgradeButton* UnlockButton() {
    GameObject* b = UIController::FindPath(ui->UISkinScreenRoot, "ButtonUnlock");
    return b ? b->GetComponent<Torvelle::UpgradeButton>() : nullptr;
  }

  // Works on the controller directly, without the unlock button. Bonus skins have a call of their
  // own; the others are bought one at a time until CanBuyNewSkin turns false, so the loop depends
  // on each purchase going through.
  void OwnEverySkin() {
    skins->DebugUnlockAllBonusBalls();
    while (skins->CanBuyNewSkin()) skins->BuyNewSkin(false);
  }

  std::unique_ptr<platform::LogCapture> capture_;
  UIController* ui = nullptr;
  Torvelle::SkinController* skins = nullptr;
  Torvelle::ThemeController* themes = nullptr;
};

TEST_F(SkinThemeScreensTest, SkinsButtonOpensTheGridOfEverySkinOwnedFirst) {
  OpenSkinScreen();
  const auto tiles = SkinTiles();
  ASSERT_EQ(static_cast<int>(tiles.size()), skins->totalSkinCount);
  ASSERT_GT(skins->totalSkinCount, 20);
  // Owned tiles in owned-list order, then one lock tile per other skin.
  for (size_t i = 0; i < tiles.size(); ++i) {
    // Owned skins fill the front of the grid, so the first lock tile sits at the index equal to
    // the owned count. With 3 owned, tiles 0 to 2 must be unlocked and tile 3 onwards locked.
    EXPECT_EQ(IsLockTile(tiles[i]), i >= skins->buyedSkinList.size()) << i;
  }
  GameObject* first = tiles[0];
  auto* icon = UIController::FindPath(first, "IconBall")->GetComponent<platform::ui::Image>();
  EXPECT_EQ(icon->Sprite(), "Textures/UI/BallSkin/Player/IconBallPlayerMetal01");
  EXPECT_TRUE(UIController::IsShowing(UIController::FindPath(first, "SkinSelected")));
  EXPECT_FALSE(UIController::IsShowing(UIController::FindPath(first, "BallStats/Power")));
  EXPECT_EQ(TextOf(ui->UISkinScreenRoot, "SkinUnlocked/TextUnlockNumber"),
            std::to_string(skins->buyedSkinCount) + "/" + std::to_string(skins->totalSkinCount));
  ASSERT_NE(LastEvent("Ball Skin Open"), nullptr);
  EXPECT_EQ(LastEvent("Ball Skin Open")->params.Find("stage")->AsString(), "0-5");

  // A login-bonus skin with its bonuses shows its badges once owned.
  const Torvelle::Skin* bonus = nullptr;
  // Without a break the last match wins. The pointer refers to the element inside skinList, not to
  // a copy.
  for (const auto& s : skins->skinList)
    if (s.isBonus && s.increaseCoins > 0) bonus = &s;
  ASSERT_NE(bonus, nullptr);
  skins->UnlockBonusBall(bonus->skinFile);
  // The skin was unlocked while the screen was already open, so the test asks for the redraw
  // itself. One skin is owned at the start, which puts the new one second in the owned order, at
  // index 1.
  skins->ReDrawSkinList();
  Frame();
  GameObject* bonusTile = SkinTiles()[1];
  EXPECT_FALSE(IsLockTile(bonusTile));
  EXPECT_EQ(TextOf(bonusTile, "BallStats/Coin/TextCoinStats"), std::string("+").append(std::to_string(bonus->increaseCoins)).append("%"));
}

TEST_F(SkinThemeScreensTest, TappingAnOwnedTileSelectsThatSkin) {
  const std::string granted = skins->BuyNewSkin(false);
  ASSERT_FALSE(granted.empty());
  OpenSkinScreen();
  std::string name = granted;
  // A slash separates the steps of an object path, so a tile carries its skin's name with
  // underscores in their place: a skin "a/b" has the tile "a_b".
  std::replace(name.begin(), name.end(), '/', '_');
  Tap("UISkinScreen/Root/BallSkinScrollView/Viewport/Content/" + name);
  EXPECT_EQ(skins->GetCurrentSkin(), granted);
  EXPECT_EQ(Settings::Load("currentSkin", std::string()), granted);
  Frame();
  // The tile is looked up after the tap and a frame, not kept from before, so the check holds even
  // if the selection rebuilt the grid.
  GameObject* tile = UIController::FindPath(ui->UISkinScreenRoot, "BallSkinScrollView/Viewport/Content/" + name);
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(UIController::IsShowing(UIController::FindPath(tile, "SkinSelected")));
  // A lock tile is not a button.
  EXPECT_EQ(SkinTiles().back()->GetComponent<platform::ui::Button>(), nullptr);
}

// The unlock pays only with enough coins, and only for a skin that reached
// its file: when the owned skins cannot be written (a full disk) nothing is
// bought, nothing is taken, and the player is told.
TEST_F(SkinThemeScreensTest, UnlockButtonPaysThePriceOnlyForASavedSkinWithEnoughCoins) {
  const float price = game->updatesController->GetNeccessaryCoinsForNewSkin();
  struct Case {
    int coins;
    bool fileWritable;
    bool unlocks;
  };
  // At a price of 100 the rows hold 99, 107 and 107 coins: one short, enough with a failing write,
  // and enough with a working one, which leaves 7. The paying row comes last because it raises
  // both the price and the owned count; the two before it must leave them as they were.
  const Case cases[] = {{static_cast<int>(price) - 1, true, false},
                        {static_cast<int>(price) + 7, false, false},
                        {static_cast<int>(price) + 7, true, true}};
  const fs::path file = Folder() / "buyedSkins";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coins << (c.fileWritable ? "" : ", the file cannot be written"));
    game->currentCoins = c.coins;
    // The balance is set in memory and in the settings alike, so that after the tap both can be
    // compared with the same number.
    Settings::Save("currentCoinsInt", c.coins);
    const int owned = skins->buyedSkinCount;
    const std::vector<std::string> ownedList = skins->buyedSkinList;
    const float before = game->updatesController->GetNeccessaryCoinsForNewSkin();
    OpenSkinScreen();
    EXPECT_EQ(UnlockButton()->InsufficientCoins(), c.coins < static_cast<int>(before));
    if (!c.fileWritable) {
      // The file must go first, since a directory cannot be created over it.
      fs::remove(file);
      fs::create_directory(file);  // its place is taken: every write of it fails
    }
    // Starts after the screen has opened and ends with the case, so an error found in it comes
    // from this tap and not from an earlier row.
    platform::LogCapture log;
    Tap("UISkinScreen/Root/ButtonUnlock");
    if (c.unlocks) {
      EXPECT_EQ(skins->buyedSkinCount, owned + 1);
      EXPECT_EQ(game->currentCoins, c.coins - static_cast<int>(before));
      EXPECT_EQ(Settings::Load("currentCoinsInt", 0), game->currentCoins);
      EXPECT_GT(game->updatesController->GetNeccessaryCoinsForNewSkin(), before);
      EXPECT_EQ(TextOf(ui->UISkinScreenRoot, "SkinUnlocked/TextUnlockNumber"),
                std::to_string(owned + 1) + "/" + std::to_string(skins->totalSkinCount));
      // The old count is the index of the first lock tile, and the new skin takes exactly that
      // place: with 1 owned before, tile 1 must have lost its lock.
      EXPECT_FALSE(IsLockTile(SkinTiles()[static_cast<size_t>(owned)]));
      EXPECT_EQ(Settings::LoadObjectFromFile<RorOdoz::StringList>("buyedSkins"), skins->buyedSkinList);
    } else {
      EXPECT_EQ(skins->buyedSkinCount, owned);
      EXPECT_EQ(skins->buyedSkinList, ownedList);
      // Ownership is kept in three places: the count, the list and a flag on each skin. A refused
      // purchase must leave all three in agreement, so the flags are counted as well.
      EXPECT_EQ(std::count_if(skins->skinList.begin(), skins->skinList.end(),
                              [](const Torvelle::Skin& s) { return s.buyed; }),
                owned);
      EXPECT_EQ(game->currentCoins, c.coins);
      EXPECT_EQ(Settings::Load("currentCoinsInt", 0), c.coins);
      EXPECT_EQ(game->updatesController->GetNeccessaryCoinsForNewSkin(), before);
      EXPECT_TRUE(IsLockTile(SkinTiles()[static_cast<size_t>(owned)]));
    }
    // A failed save is an error in the log and a message to the player.
    EXPECT_EQ(log.Contains(platform::LogLevel::Error, "the purchase could not be saved"), !c.fileWritable);
    // Being short of coins is not a failed save: that row expects neither the error nor the
    // message window.
    EXPECT_EQ(UIController::IsShowing(ui->UIMessageWindow), !c.fileWritable);
    if (!c.fileWritable) {
      EXPECT_EQ(TextOf(ui->UIMessageWindowRoot, "TextMessage"),
                RorOdoz::TranslationService::Instance().GetText("MessageWindowErrorSaving"));
      ui->HideMessageWindow();
      // Removes the empty directory so that the next row can write the file again. The message
      // window is closed for the same reason: left open, it would cover the next taps.
      fs::remove(file);
    }
    Tap("UISkinScreen/Root/ButtonClose");
    EXPECT_FALSE(UIController::IsShowing(ui->UISkinScreen));
    // Closing the skin screen leads back to home, where the login bonus must not cover the button
    // that the next round taps.
    UIController::SetActive(ui->UILoginBonusScreen, false);
  }
}

TEST_F(SkinThemeScreensTest, GridScrollsToTheSelectedSkinUntilTheListIsDragged) {
  OwnEverySkin();
  // With every skin owned there are no lock tiles after the owned ones, so the last owned skin is
  // also the last tile and the scroll target is the very bottom.
  game->ChangeSkin(skins->buyedSkinList.back());
  OpenSkinScreen();
  Seconds(1.2f);
  auto* scroll = UIController::FindPath(ui->UISkinScreenRoot, "BallSkinScrollView")
                     ->GetComponent<platform::ui::ScrollRect>();
  EXPECT_NEAR(skins->scrollTargetPosition, 0.0f, 1e-4f);  // the last tile: the bottom
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 0.02f);

  // A drag moves the list and the automatic scroll lets it stay there.
  platform::ui::UiRect r;
  scroll->GetComponent<platform::ui::RectTransform>()->ScreenRect(r);
  const float x = r.Center().x;
  const float y = r.Center().y;
  platform::Input::MousePress(x, y);
  Frame();
  platform::Input::EndFrame();
  // Six moves of 40 pixels drag the pointer 240 pixels from the centre, with a frame after each so
  // that the list follows. The release happens at that same end point and adds no movement.
  for (int i = 1; i <= 6; ++i) {
    platform::Input::MouseMove(x, y - 40.0f * static_cast<float>(i));
    Frame();
    platform::Input::EndFrame();
  }
  platform::Input::MouseRelease(x, y - 240.0f);
  Frame();
  platform::Input::EndFrame();
  // Longer than the 1.2 s in which the automatic scroll reached the bottom above. If it were still
  // active, it would have pulled the list back to 0 by now.
  Seconds(2.0f);
  const float rest = scroll->VerticalNormalizedPosition();
  EXPECT_GT(rest, 0.1f);
  EXPECT_NEAR(skins->scrollPosition, rest, 1e-3f);
}

TEST_F(SkinThemeScreensTest, WithEverySkinOwnedTheUnlockShowsADashAndStaysUnclickable) {
  OwnEverySkin();
  // Plenty of coins, so the insufficient state checked below can only come from having no skin
  // left to buy.
  game->currentCoins = 1000000;
  OpenSkinScreen();
  EXPECT_TRUE(UnlockButton()->InsufficientCoins());
  EXPECT_EQ(TextOf(ui->UISkinScreenRoot, "ButtonUnlock/TextCoinNeed"), "-");
  // The video button only takes its disabled look: it still takes presses.
  GameObject* videoObject = UIController::FindPath(ui->UISkinScreenRoot, "ButtonADReward");
  EXPECT_FALSE(videoObject->GetComponent<Torvelle::ADButton>()->IsEnabled());
  EXPECT_TRUE(videoObject->GetComponent<platform::ui::Button>()->interactable);
  Tap("UISkinScreen/Root/ButtonADReward");  // the press reaches the offer (no video is loaded here)
  // Whether a video can be played depends on the setup, so either event will do, but the press
  // must cause exactly one.
  EXPECT_EQ(EventCount("Movie Reward Play") + EventCount("Movie Reward Error"), 1);
  // A message left open by the video offer would take the next tap, and the unlock button would
  // then pass without being pressed.
  ui->HideMessageWindow();
  const int owned = skins->buyedSkinCount;
  Tap("UISkinScreen/Root/ButtonUnlock");
  EXPECT_EQ(skins->buyedSkinCount, owned);
  EXPECT_EQ(game->currentCoins, 1000000);
  // Another redraw of the prices keeps the dash.
  game->ChangeSkin(skins->buyedSkinList.back());
  EXPECT_EQ(TextOf(ui->UISkinScreenRoot, "ButtonUnlock/TextCoinNeed"), "-");
  EXPECT_TRUE(UnlockButton()->InsufficientCoins());
}

TEST_F(SkinThemeScreensTest, ThemeScreenListsThemesPicksASelectableOneAndShowsLockedProgress) {
  game->GoToStage(10);  // Desert01 unlocks at stage index 10
  Frames(2);
  Tap("UIHomeScreen/UISkinAndOption/ButtonTheme");
  ASSERT_EQ(ui->CurrentScreen(), Screens::STAGE_SKIN);
  const auto tiles = ThemeTiles();
  const auto all = themes->GetThemeList();
  // Fatal on purpose: the loop below reads all[i] for each tile and would run past the end if
  // there were more tiles than themes.
  ASSERT_EQ(tiles.size(), all.size());
  EXPECT_EQ(TextOf(ui->UIThemeScreenRoot, "SkinUnlocked/TextUnlockNumber"),
            std::to_string(themes->GetThemeList(true, false).size()) + "/" + std::to_string(all.size()));
  int locked = 0;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const Torvelle::ThemeObject& t = *all[i];
    EXPECT_EQ(TextOf(tiles[i], "TextUnlockInfo"), themes->GetThemeUnlockText(t)) << t.name;
    if (themes->IsThemeSelectable(t)) {
      EXPECT_EQ(TextOf(tiles[i], "ProgressBar/TextPercentage"), "100%");
      EXPECT_FALSE(IsLockTile(tiles[i]));
    } else {
      ++locked;
      EXPECT_TRUE(IsLockTile(tiles[i]));
      // A locked tile prints the value of GetThemeRemainToUnlock unchanged, on the scale where a
      // selectable theme reads 100%.
      EXPECT_EQ(TextOf(tiles[i], "ProgressBar/TextPercentage"),
                std::to_string(themes->GetThemeRemainToUnlock(t)) + "%");
    }
  }
  // Guards the loop: with no locked theme at stage index 10, the locked branch would never have
  // been checked.
  EXPECT_GT(locked, 0);
  Tap("UIThemeScreen/Root/StageSkinScrollView/Viewport/Content/Desert01");
  EXPECT_EQ(themes->GetTheme(), "Desert01");
  EXPECT_EQ(Settings::Load("currentTheme", std::string()), "Desert01");
  Frame();
  GameObject* desert = UIController::FindPath(ui->UIThemeScreenRoot, "StageSkinScrollView/Viewport/Content/Desert01");
  EXPECT_TRUE(UIController::IsShowing(UIController::FindPath(desert, "SkinSelected")));

  BackKey();
  EXPECT_FALSE(UIController::IsShowing(ui->UIThemeScreen));
  EXPECT_TRUE(UIController::IsShowing(ui->UIHomeScreen));
}

TEST_F(SkinThemeScreensTest, SkinTutorialOpensOnceFromStageThirteen) {
  struct Case {
    int stageIndex;
    bool tutorial;
  };
  // Indexes start at zero, so 11 is stage twelve and 12 is stage thirteen, the first with the
  // tutorial. The order matters: the second case saves SkinTutorialShowed, which would rule out
  // any later showing.
  for (const Case c : {Case{11, false}, Case{12, true}}) {
    game->GoToStage(c.stageIndex);
    ui->ShowHomeScreen(*stage, 0, 0, false, false, false);
    EXPECT_EQ(UIController::IsShowing(ui->UISkinTutorial), c.tutorial) << c.stageIndex;
    OpenSkinScreen();
    EXPECT_EQ(UIController::IsShowing(ui->UISkinTutorialInternal), c.tutorial) << c.stageIndex;
    // Opening the skin screen is what saves the flag; the pointer on the home screen alone does
    // not. From then on the pointer is hidden as well.
    EXPECT_EQ(Settings::Load("SkinTutorialShowed", false), c.tutorial);
    EXPECT_FALSE(UIController::IsShowing(ui->UISkinTutorial));
    if (c.tutorial) {
      EXPECT_EQ(TextOf(ui->UISkinTutorialInternal, "Root/TextTitle"),
                RorOdoz::TranslationService::Instance().GetText("BallSkinsTutorialTitle"));
      Seconds(0.4f);  // the window pops in
      Tap("SkinTutorialWindow/Root/ButtonOK");
      EXPECT_FALSE(UIController::IsShowing(ui->UISkinTutorialInternal));
      EXPECT_TRUE(UIController::IsShowing(ui->UISkinScreen));
    }
    BackKey();
    EXPECT_FALSE(UIController::IsShowing(ui->UISkinScreen));
    UIController::SetActive(ui->UILoginBonusScreen, false);
  }
  // Never again: neither the pointer nor the window.
  ui->ShowHomeScreen(*stage, 0, 0, false, false, false);
  EXPECT_FALSE(UIController::IsShowing(ui->UISkinTutorial));
  OpenSkinScreen();
  EXPECT_FALSE(UIController::IsShowing(ui->UISkinTutorialInternal));
}

TEST_F(SkinThemeScreensTest, ReviewRuleOffersAfterBonusStagesOnceADayAtMostThreeTimes) {
  // With no offset the local day equals the UTC day, so an hour after 10:00 is still the same day
  // wherever the test runs.
  platform::WallClock::SetUtcOffset(0);
  const int64_t day = 86400LL * 1000;
  const int64_t start = 20000LL * day + 10LL * 3600 * 1000;  // 10:00 on some day
  struct Step {
    int64_t at;
    const char* theme;
    bool offered;
  };
  const Step steps[] = {
      {start, "Flat01", false},               // only after a coin bonus stage
      {start, "Bonus", true},                 // first showing (stored time 0)
      {start + 3600 * 1000, "Bonus", false},  // same day
      {start + day, "Bonus", true},           // next day
      {start + 2 * day, "Bonus", true},       // third
      {start + 3 * day, "Bonus", false},      // over 3 times
  };
  for (const Step& s : steps) {
    platform::WallClock::Set(s.at);
    // A call that answers true also records the showing, its count and its time, so each step
    // builds on the ones before and the table cannot be reordered.
    EXPECT_EQ(ReviewScreenHelper::CanShowReviewScreen(s.theme), s.offered) << s.at << " " << s.theme;
  }
  EXPECT_EQ(Settings::Load("ReviewShowedCount", 0), 3);
  // The clock is set in milliseconds but the time is stored in seconds: (20002 * 86400000 +
  // 36000000) / 1000 = 1728208800. The refused fourth day has not moved it.
  EXPECT_EQ(Settings::Load("ReviewLastTimeShowed", int64_t{0}), (start + 2 * day) / 1000);
  EXPECT_TRUE(capture_->Has(platform::LogLevel::Info, "[Torvelle]: Show Review Screen: No show. Showed over 3 times!"));

  // Accepting ends the offers for good; declining saves nothing.
  Settings::Save("ReviewShowedCount", 0);
  // With the count and the time back at zero, neither the limit of three nor the once-a-day rule
  // can cause the refusal at the end; only the saved acceptance can.
  Settings::Save("ReviewLastTimeShowed", int64_t{0});
  UIController::SetActive(ui->UIReviewWindow, true);
  Seconds(0.4f);  // the window pops in
  Tap("UIReviewWindow/Root/ButtonNoThanks");
  EXPECT_FALSE(UIController::IsShowing(ui->UIReviewWindow));
  EXPECT_EQ(LastEvent("Review Popup")->params.Find("action")->AsString(), "cancel");
  EXPECT_FALSE(Settings::Load("ReviewShowed", false));
  UIController::SetActive(ui->UIReviewWindow, true);
  Seconds(0.4f);
  // OK opens the store page from the configuration through the platform.
  struct Opener : platform::UrlOpener {
    std::vector<std::string> opened;
    // Records the address and reports success, so no browser is started.
    bool Open(const std::string& url) override {
      opened.push_back(url);
      return true;
    }
  } opener;
  platform::UrlOpener::SetCurrent(&opener);
  Tap("UIReviewWindow/Root/ButtonOK");
  // The opener is a local object, so it must be unregistered before the test returns, or the
  // platform would keep a dangling pointer.
  platform::UrlOpener::SetCurrent(nullptr);
  EXPECT_FALSE(UIController::IsShowing(ui->UIReviewWindow));
  EXPECT_EQ(LastEvent("Review Popup")->params.Find("action")->AsString(), "ok");
  EXPECT_TRUE(Settings::Load("ReviewShowed", false));
  EXPECT_EQ(opener.opened, std::vector<std::string>{ReviewScreenHelper::PlayStoreAddress()});
  EXPECT_FALSE(ReviewScreenHelper::PlayStoreAddress().empty());
  platform::WallClock::Set(start + 10 * day);
  EXPECT_FALSE(ReviewScreenHelper::CanShowReviewScreen("Bonus"));
  EXPECT_TRUE(capture_->Has(platform::LogLevel::Info, "[Torvelle]: Show Review Screen: No show. Already showed!"));

  // The desktop has no review window.
  ui->ShowReviewScreen();
  EXPECT_FALSE(UIController::IsShowing(ui->UIReviewWindow));
}

TEST_F(SkinThemeScreensTest, AgeConfirmationNeedsTheTickAndNeverReturns) {
  ui->ShowAgeConfirmationScreen();
  ASSERT_EQ(ui->CurrentScreen(), Screens::AGE_CONFIRMATION);
  Seconds(0.4f);  // the window pops in
  EXPECT_FALSE(ui->AgeConfirmTicked());
  EXPECT_FALSE(UIController::IsShowing(UIController::FindPath(ui->UIAgeConfirmRoot, "ButtonChecker/Checker")));
  Tap("UIAgeConfirmWindow/Root/ButtonPlay");
  game->AgeConfirmPlay();  // a press that reaches the handler anyway
  EXPECT_TRUE(UIController::IsShowing(ui->UIAgeConfirmWindow));
  EXPECT_FALSE(Settings::Load("AgeConfirmChecked", false));

  Tap("UIAgeConfirmWindow/Root/ButtonChecker");
  EXPECT_TRUE(ui->AgeConfirmTicked());
  EXPECT_TRUE(UIController::IsShowing(UIController::FindPath(ui->UIAgeConfirmRoot, "ButtonChecker/Checker")));
  // The checker toggles. This press takes the tick away again, and the third one restores it,
  // which Play needs in order to close the window.
  Tap("UIAgeConfirmWindow/Root/ButtonChecker");
  EXPECT_FALSE(ui->AgeConfirmTicked());
  Tap("UIAgeConfirmWindow/Root/ButtonChecker");
  Tap("UIAgeConfirmWindow/Root/ButtonPlay");
  EXPECT_FALSE(UIController::IsShowing(ui->UIAgeConfirmWindow));
  EXPECT_TRUE(Settings::Load("AgeConfirmChecked", false));
  // The saved AgeConfirmChecked makes this second request show nothing.
  ui->ShowAgeConfirmationScreen();
  EXPECT_FALSE(UIController::IsShowing(ui->UIAgeConfirmWindow));
}

}  // namespace
