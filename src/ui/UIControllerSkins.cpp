// The ball-skin and theme screens.
#include "ui/UIController.h"

#include "arena/StageController.h"
#include "arena/Utils.h"
#include "core/Settings.h"
#include "platform/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Text.h"
#include "progression/LoginBonusController.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"
#include "progression/WelcomeReward.h"
#include "ui/UIControllerHelpers.h"
#include "ui/Widgets.h"

namespace Torvelle {

using namespace ui_helpers;

// --- skin and theme screens

void UIController::BindListControllers() {
  // The skin and theme controllers sit on this object; they keep their lists
  // as data and this controller draws them.
  if (!skinController_) skinController_ = gameObject()->GetComponent<SkinController>();
  if (!themeController_) themeController_ = gameObject()->GetComponent<ThemeController>();
  // The screen reference is filled in only when the controller has none, so one that is already
  // set is kept and repeated calls change nothing.
  if (skinController_ && !skinController_->uiSkinScreen && UISkinScreen) {
    skinController_->uiSkinScreen = UISkinScreen;
  }
  if (themeController_ && !themeController_->uiThemeScreen && UIThemeScreen) {
    themeController_->uiThemeScreen = UIThemeScreen;
  }
}

// The counter reads owned over total: 3 owned out of 20 gives "3/20".
void UIController::SetSkinNumber(SkinController& skinController) {
  SetTextMesh(Child(UISkinScreenRoot, "SkinUnlocked/TextUnlockNumber"), "",
              Whole(skinController.buyedSkinCount) + "/" + Whole(skinController.totalSkinCount));
}

void UIController::SetThemeNumber(int unlocked, int total) {
  SetTextMesh(Child(UIThemeScreenRoot, "SkinUnlocked/TextUnlockNumber"), "", Whole(unlocked) + "/" + Whole(total));
}

// This only ever switches the unlock button to its insufficient look, never back. The way back is
// UpdateBuySkinButton, which compares coins with the price.
void UIController::SkinCheckMax(SkinController& skinController) {
  GameObject* unlock = Child(UISkinScreenRoot, "ButtonUnlock");
  GameObject* video = Child(UISkinScreenRoot, "ButtonADReward");
  // Only the video button's look changes: it keeps taking presses (with every
  // skin owned its video grants nothing new, and says so).
  auto* videoButton = video ? video->GetComponent<ADButton>() : nullptr;
  if (!skinController.CanBuyNewSkin()) {
    if (auto* b = unlock ? unlock->GetComponent<UpgradeButton>() : nullptr) b->SetInsufficientCoins(true);
    // The dash takes the place of a price. DrawUpdates writes the price into the same label, so it
    // calls this method again afterwards to bring the dash back.
    SetTextMesh(unlock, "TextCoinNeed", "-");
    if (videoButton) videoButton->Enable(false);
  } else if (videoButton) {
    videoButton->Enable(true);
  }
  // A closed screen is skipped here, because ShowSkinScreen draws the tiles itself when it opens.
  if (IsShowing(UISkinScreen)) DrawSkinTiles();
}

// Coins alone decide here, and having exactly the price is enough: 500 coins against a price of
// 500 is not insufficient. With every skin owned and plenty of coins this would clear the look set
// by SkinCheckMax, so in DrawUpdates that check has to run after this one.
void UIController::UpdateBuySkinButton(float currentCoins) {
  if (!updatesController) return;
  GameObject* unlock = Child(UISkinScreenRoot, "ButtonUnlock");
  if (auto* b = unlock ? unlock->GetComponent<UpgradeButton>() : nullptr)
    b->SetInsufficientCoins(currentCoins < updatesController->GetNeccessaryCoinsForNewSkin());
}

// The order matters. The controllers are bound first, then ReDrawSkinList is called on the
// controller, and only then does DrawSkinTiles read skinTiles. The explicit draw at the end is
// needed because the one inside SkinCheckMax is skipped while the screen is still closed.
void UIController::ShowSkinScreen(StageController& stageController) {
  BindListControllers();
  // Without a controller the screen still opens, but its counter, its buttons and its tiles stay
  // as they were.
  if (!skinController_) {
    platform::Log::Error("[Torvelle] UI: the skin screen has no skin controller");
    SetActive(UISkinScreen, true);
    return;
  }
  SetSkinNumber(*skinController_);  // skins may have been granted without a counter update
  SkinCheckMax(*skinController_);
  skinController_->ReDrawSkinList();
  SetActive(UISkinScreen, true);
  DrawSkinTiles();
  // The hint outside the screen gives way to the one inside it. ShowSkinTutorialInternal saves the
  // flag that CanShowSkinTutorial reads, so later openings skip this step.
  if (CanShowSkinTutorial(stageController)) {
    HideSkinTutorial();
    ShowSkinTutorialInternal();
  }
}

void UIController::HideSkinScreen() {
  // The inner tutorial is closed along with the screen. Left active, it would come back at the
  // next opening, since ShowSkinScreen does not hide it once its flag is saved.
  SetActive(UISkinTutorialInternal, false);
  SetActive(UISkinScreen, false);
}

// ReDrawThemeList runs before DrawThemeTiles, which copies what it shows from themeTiles. With no
// theme controller the screen opens and the tiles are left alone.
void UIController::ShowThemeScreen() {
  BindListControllers();
  if (themeController_) themeController_->ReDrawThemeList();
  SetActive(UIThemeScreen, true);
  DrawThemeTiles();
}

void UIController::HideThemeScreen() { SetActive(UIThemeScreen, false); }

bool UIController::CanShowSkinTutorial(StageController& stageController) const {
  // The lowest CurrentStage() that passes is 12, since 12 + 1 = 13; a value of 11 does not.
  return !RorOdoz::Settings::Load("SkinTutorialShowed", false) && stageController.CurrentStage() + 1 >= 13;
}

void UIController::ShowSkinTutorial() { SetActive(UISkinTutorial, true); }
void UIController::HideSkinTutorial() { SetActive(UISkinTutorial, false); }

void UIController::ShowSkinTutorialInternal() {
  SetTextMeshTranslation(UISkinTutorialInternal, "Root/TextTitle", "BallSkinsTutorialTitle");
  SetTextMeshTranslation(UISkinTutorialInternal, "Root/TextMessage", "BallSkinsTutorialMessage");
  SetTextMeshTranslation(UISkinTutorialInternal, "Root/ButtonOK/TextOK", "BallSkinsTutorialOk");
  SetActive(UISkinTutorialInternal, true);
  // The flag is saved when the tutorial appears, not when the player closes it, so quitting the
  // game with it open still counts as having seen it.
  RorOdoz::Settings::Save("SkinTutorialShowed", true);
}

void UIController::HideSkinTutorialInternal() { SetActive(UISkinTutorialInternal, false); }

namespace {

// Takes the tiles of a list out of the layout at once and removes them at the
// end of the frame (a press on one of them may still be under way).
void ClearTiles(GameObject* content) {
  auto* t = content->transform();
  // Going from the last child to the first keeps the remaining indices valid even if a child
  // leaves the list during the loop.
  for (int i = t->ChildCount() - 1; i >= 0; --i) {
    GameObject* tile = t->GetChild(i)->gameObject();
    // Destroyed tiles can still be children until the frame ends, so a second redraw in the same
    // frame meets them again and must pass over them.
    if (tile->IsDestroyed()) continue;
    tile->SetActive(false);
    // The old name is given up at once. A new tile for the same skin may be created in this very
    // frame, and a lookup by name must not find the old one.
    tile->SetName("(removed)");
    platform::Object::Destroy(tile);
  }
}

// A tile is named after its skin or theme ("/" would read as a path).
std::string TileName(std::string name) {
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

// Only the height changes; the width keeps its laid-out value. The scroll range follows from this
// height, so it is set whenever the tiles are rebuilt.
void SetContentHeight(GameObject* content, float height) {
  if (auto* rt = Rect(content)) rt->sizeDelta.y = height;
}

// New tiles take their cells at once, not at the grid's next frame step.
void LayOut(GameObject* content) {
  if (auto* grid = content->GetComponent<platform::ui::GridLayoutGroup>()) grid->Apply();
}

// The press is stored as a handler name and a text argument, and it replaces whatever the prefab
// had in onClick.
void BindClick(GameObject* tile, const std::string& handler, const std::string& argument) {
  if (auto* b = tile->GetComponent<platform::ui::Button>()) b->onClick = platform::HandlerRef{handler, argument};
}

// A missing child, or one without an Image, leaves the tile as the prefab made it.
void SetSpriteAt(GameObject* parent, const std::string& path, const std::string& key) {
  if (auto* img = Child(parent, path) ? Child(parent, path)->GetComponent<Image>() : nullptr) img->SetSprite(key);
}

// The bar is clamped but the label is not: 45 fills 0.45 of the bar and reads "45%", while 120
// fills it completely and still reads "120%".
void SetProgress(GameObject* tile, int percent) {
  if (auto* img = Child(tile, "ProgressBar/ProgressBarBase/ProgressBar")
                      ? Child(tile, "ProgressBar/ProgressBarBase/ProgressBar")->GetComponent<Image>()
                      : nullptr)
    img->fillAmount = platform::Mathf::Clamp01(static_cast<float>(percent) / 100.0f);
  if (auto* text = Child(tile, "ProgressBar/TextPercentage")
                       ? Child(tile, "ProgressBar/TextPercentage")->GetComponent<Text>()
                       : nullptr)
    text->SetText(Whole(percent) + "%");
}

void SetLabel(GameObject* parent, const std::string& path, const std::string& value) {
  GameObject* obj = Child(parent, path);
  if (auto* text = obj ? obj->GetComponent<Text>() : nullptr) text->SetText(value);
}

}  // namespace

// The tiles are rebuilt only when a text summary of the list differs from the one last drawn. An
// owned and selected skin "a" followed by a locked "b" gives "a+*|b-|". Only what goes into this
// summary can cause a redraw, so a new field that changes while the screen is open has to be added
// to it.
void UIController::DrawSkinTiles() {
  if (!skinController_) return;
  GameObject* content = Child(UISkinScreenRoot, "BallSkinScrollView/Viewport/Content");
  if (!content) return;
  std::string drawn;
  for (const SkinTile& tile : skinController_->skinTiles) {
    drawn += tile.skinFile + (tile.owned ? "+" : "-") + (tile.selected ? "*" : "") + (tile.showUnlockEffect ? "!" : "") +
             "|";
  }
  // Several callers redraw freely, DrawUpdates among them. Leaving an unchanged list alone keeps
  // its tiles, their running tweens and any press on them.
  if (drawn == skinTilesDrawn_) return;
  skinTilesDrawn_ = drawn;
  ClearTiles(content);
  SetContentHeight(content, skinController_->skinContentHeight);
  for (const SkinTile& tile : skinController_->skinTiles) {
    GameObject* obj =
        platform::Object::Instantiate(tile.owned ? "Prefabs/UI/IconBallSkin" : "Prefabs/UI/IconBallSkinLock",
                                      content->transform());
    if (!obj) continue;
    obj->SetName(TileName(tile.skinFile));
    // A locked tile gets only its name. Icon, stats and click handler belong to owned skins, so
    // pressing a locked tile selects nothing through this code.
    if (!tile.owned) continue;
    SetSpriteAt(obj, "IconBall", tile.icon);
    SetChildActive(obj, "SkinSelected", tile.selected);
    SetChildActive(obj, "SkinUnselected", !tile.selected);
    SetChildActive(obj, "IconCheck", tile.selected);
    // Each row holds a badge, the label inside that badge and the text for it. The pointers lead
    // into the current tile, which outlives the array.
    const std::tuple<const char*, const char*, const std::string*> stats[] = {
        {"BallStats/Power", "TextPowerStats", &tile.powerText},
        {"BallStats/Resistance", "TextResistanceStats", &tile.resistanceText},
        {"BallStats/Coin", "TextCoinStats", &tile.coinText},
    };
    for (const auto& [badge, label, value] : stats) {
      // An empty text means the skin has no such bonus to show, so the whole badge is hidden and
      // not just its label.
      SetChildActive(obj, badge, !value->empty());
      if (!value->empty()) SetLabel(Child(obj, badge), label, *value);
    }
    // The handler receives skinFile itself, not the name from TileName, so a "/" in it reaches
    // ChangeSkin unchanged.
    BindClick(obj, "GameController.ChangeSkin", tile.skinFile);
    if (tile.showUnlockEffect) {
      // The new skin pops in (the grid's unlock effect).
      platform::ui::Tween::Scale(obj->transform(), {0.4f, 0.4f, 1}, {1, 1, 1}, 0.45f,
                                 {platform::ui::Ease::OutBack});
    }
  }
  // The grid is applied once, after the last tile has been added, so that it places all of them
  // together.
  LayOut(content);
}

// This works like DrawSkinTiles, but the summary also holds title, message and progress. A locked
// theme going from 40 to 41 percent therefore rebuilds the list.
void UIController::DrawThemeTiles() {
  if (!themeController_) return;
  GameObject* content = Child(UIThemeScreenRoot, "StageSkinScrollView/Viewport/Content");
  if (!content) return;
  std::string drawn;
  for (const ThemeTile& tile : themeController_->themeTiles) {
    drawn += tile.name + (tile.selectable ? "+" : "-") + (tile.selected ? "*" : "") + tile.title + "/" + tile.message +
             "/" + Whole(tile.progress) + "|";
  }
  if (drawn == themeTilesDrawn_) return;
  themeTilesDrawn_ = drawn;
  ClearTiles(content);
  SetContentHeight(content, themeController_->themeContentHeight);
  for (const ThemeTile& tile : themeController_->themeTiles) {
    GameObject* obj = platform::Object::Instantiate(
        tile.selectable ? "Prefabs/UI/StageSkin" : "Prefabs/UI/StageSkinLock", content->transform());
    if (!obj) continue;
    obj->SetName(tile.name);
    SetLabel(obj, "TextUnlockInfo", tile.message);
    SetProgress(obj, tile.progress);
    // Locked themes show their unlock message and progress, set above, and stop here. The title,
    // the icon, the selection marks and the click are for selectable ones.
    if (!tile.selectable) continue;
    SetLabel(obj, "PanelTitle/TextTitle", tile.title);
    SetSpriteAt(obj, "IconStageSkin", "Textures/UI/StageSkin/" + tile.icon);
    SetChildActive(obj, "SkinSelected", tile.selected);
    // Theme tiles keep this mark off in both states, unlike skin tiles, where it is the opposite
    // of SkinSelected.
    SetChildActive(obj, "SkinUnselected", false);
    SetChildActive(obj, "IconCheck", tile.selected);
    BindClick(obj, "GameController.ChangeTheme", tile.name);
  }
  LayOut(content);
}

// Keeps a list and its controller's scroll values in step. While the player drags the list, or it
// still glides, the list writes to position and velocity. Otherwise the controller's position is
// pushed to the list.
void UIController::SyncScroll(GameObject* scrollView, float& position, float& velocity) {
  auto* scroll = scrollView ? scrollView->GetComponent<platform::ui::ScrollRect>() : nullptr;
  if (!scroll) return;
  if (scroll->Dragging() || scroll->Velocity().y != 0) {
    // The player moves the list: the controller's automatic scroll stops there.
    position = scroll->VerticalNormalizedPosition();
    // A finger holding the list still gives a velocity of 0, which would look like no movement to
    // the caller. The 1 stands in for it so that a held list still reports a non-zero velocity.
    velocity = scroll->Dragging() && scroll->Velocity().y == 0 ? 1.0f : scroll->Velocity().y;
    return;
  }
  velocity = 0;
  // Tiny differences are ignored so that rounding does not rewrite the scroll on every call:
  // 0.50005 against 0.5 is left, 0.502 is written.
  if (std::fabs(scroll->VerticalNormalizedPosition() - position) > 1e-4f)
    scroll->SetVerticalNormalizedPosition(platform::Mathf::Clamp01(position));
}

void UIController::ShowNotificationBallSkin(bool show) {
  SetChildActive(UIHomeScreen, "UISkinAndOption/ButtonSkin/Notification", show);
}
// The daily bonus window: a tick on every day already taken, today's tick
// (with its animation) 0.5 s after the window opens.
void UIController::ShowLoginBonusScreen() {
  // Without a controller the window acts as on the first day.
  const int64_t today = loginBonusController ? loginBonusController->GetBonusCount() : 1;
  for (int day = 1; day <= 5; ++day) {
    GameObject* check = Child(UILoginBonusScreenRoot, "Rewards/RewardDay" + std::to_string(day) + "/IconCheck");
    if (!check) continue;
    if (auto* animator = check->GetComponent<platform::ui::Animator>()) animator->SetEnabled(day == today);
    // Today's tick starts hidden and is switched on by the delayed call below. With today at 3,
    // days 1 and 2 are ticked at once, day 3 follows, and 4 and 5 stay empty.
    SetActive(check, day < today);
  }
  // A window opened again within the delay would otherwise have two pending ticks.
  pendingBonusCheck_.Cancel();
  // A count outside 1 to 5 has no tick to animate: at 6 the loop has already ticked all five days,
  // at 0 none.
  if (today >= 1 && today <= 5) {
    // The tick is held through a handle because it may be gone when the delay ends; the callback
    // then returns without touching it.
    platform::Handle<GameObject> check(
        Child(UILoginBonusScreenRoot, "Rewards/RewardDay" + std::to_string(today) + "/IconCheck"));
    pendingBonusCheck_ = After(LoginBonusStartShowCheckTime, [check] {
      GameObject* c = check.Get();
      if (!c) return;
      c->SetActive(true);
      auto* animator = c->GetComponent<platform::ui::Animator>();
      // Playing from 0 starts the animation at its beginning. The loop above left only today's
      // animator enabled.
      if (animator && animator->Enabled() && !animator->defaultState.empty()) animator->Play(animator->defaultState, 0);
    });
  }
  SetActive(UILoginBonusScreen, true);
  if (loginBonusController) loginBonusController->ClearAllDebugFlags();
  UpdateTranslationsText();
  UpdatePlayerRank();
}
void UIController::HideLoginBonusScreen() {
  // A tick still waiting must not fire after the window has closed; the next opening works out all
  // ticks anew.
  pendingBonusCheck_.Cancel();
  SetActive(UILoginBonusScreen, false);
}
// The offline reward's offer panel: the amount, and the double-by-video button
// (with the taller card) only when a video is ready.
void UIController::ShowWelcomeRewardScreen(int reward, bool canShowAd) {
  GameObject* offer = Child(UIWelcomeRewardScreen, "UIComeBackReward");
  SetTextMesh(offer, "Root/PanelInside/TextRewardedCoin", Utils::GetTextWithDecimal(static_cast<float>(reward), 2));
  SetActive(UIWelcomeRewardScreen, true);
  SetActive(offer, true);
  // The offer and collect panels share one screen object, so each show method hides the other's
  // panel.
  SetActive(Child(UIWelcomeRewardScreen, "UICollectReward"), false);
  if (welcomeReward) welcomeReward->flagShowOneTime = false;
  if (GameObject* panel = Child(offer, "Root/Panel")) {
    if (auto* rt = panel->GetComponent<platform::ui::RectTransform>()) rt->sizeDelta.y = canShowAd ? 810.f : 644.f;
  }
  SetActive(Child(offer, "Root/ButtonDouble"), canShowAd);
}
// Both panels are hidden, whichever was open, which is why the collect panel can use this method
// for closing too.
void UIController::HideWelcomeRewardScreen() {
  SetActive(Child(UIWelcomeRewardScreen, "UIComeBackReward"), false);
  SetActive(Child(UIWelcomeRewardScreen, "UICollectReward"), false);
  SetActive(UIWelcomeRewardScreen, false);
}
// The collect panel of the doubled welcome reward, in place of the offer panel.
void UIController::ShowWelcomeRewardCollectScreen(int reward) {
  GameObject* collect = Child(UIWelcomeRewardScreen, "UICollectReward");
  SetTextMesh(collect, "Root/PanelInside/TextRewardedCoin", Utils::GetTextWithDecimal(static_cast<float>(reward), 2));
  SetActive(Child(UIWelcomeRewardScreen, "UIComeBackReward"), false);
  SetActive(collect, true);
  SetActive(UIWelcomeRewardScreen, true);
}
void UIController::HideWelcomeRewardCollectScreen() { HideWelcomeRewardScreen(); }
void UIController::ShowCollectRewardScreen(int previousMoney, int earnedMoney) {
  SetTextMesh(UICollectRewardRoot, "PanelInside/TextCurrentCoin",
              Utils::GetTextWithDecimal(static_cast<float>(previousMoney), 2));
  SetTextMesh(UICollectRewardRoot, "PanelInside/TextDoubledCoin",
              Utils::GetTextWithDecimal(static_cast<float>(earnedMoney), 2));
  SetActive(UICollectRewardWindow, true);
}
void UIController::HideCollectRewardScreen() { SetActive(UICollectRewardWindow, false); }

}  // namespace Torvelle
