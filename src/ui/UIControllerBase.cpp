/*
 * Finds the interface's scene objects by name, keeps pointers to them, and answers questions about
 * which screen is up, writes labels and repaints translated text. The pointers come from one pass,
 * BindReferences, which Awake or the first UpdateTranslationsText triggers and which does not run
 * again. The other methods then work on those members, so they see a missing object as null.
 * Lookups go through FindRoot for top-level screens and Bind for paths below them; both log what
 * they fail to find and carry on. Text goes from a translation key through the translation service
 * to SetTextMesh, which finds the label and sets it.
 */
#include "ui/UIControllerBase.h"

#include <vector>

#include "core/GameSettingService.h"
#include "core/Settings.h"
#include "platform/FieldReader.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"
#include "ui/UIController.h"

namespace Torvelle {

using platform::GameObject;

namespace {

// Depth-first search that tests the node before its children, so of two objects with the same name
// the one met first in child order wins. It does not look at the active flag, which lets hidden
// screens be found. A destroyed node ends the search of its whole branch.
GameObject* FindByNameAnywhere(GameObject* node, const std::string& name) {
  if (!node || node->IsDestroyed()) return nullptr;
  if (node->Name() == name) return node;
  auto* t = node->transform();
  for (int i = 0; i < t->ChildCount(); ++i) {
    if (GameObject* found = FindByNameAnywhere(t->GetChild(i)->gameObject(), name)) return found;
  }
  return nullptr;
}

}  // namespace

// The switch has no default label, so a compiler can warn when a new enumerator lacks a case.
// UNDEFINED, and a value outside the enum, fall through to the final return.
const char* UIControllerBase::ScreenName(UIScreens screen) {
  switch (screen) {
    case UIScreens::HOME: return "HOME";
    case UIScreens::PLAY: return "PLAY";
    case UIScreens::DEAD: return "DEAD";
    case UIScreens::COMPLETE: return "COMPLETE";
    case UIScreens::WELCOME_REWARD: return "WELCOME_REWARD";
    case UIScreens::BALL_SKIN: return "BALL_SKIN";
    case UIScreens::STAGE_SKIN: return "STAGE_SKIN";
    case UIScreens::COLLECT_REWARD: return "COLLECT_REWARD";
    case UIScreens::LOGIN_BONUS: return "LOGIN_BONUS";
    case UIScreens::MESSAGE: return "MESSAGE";
    case UIScreens::AGE_CONFIRMATION: return "AGE_CONFIRMATION";
    case UIScreens::REVIEW: return "REVIEW";
    case UIScreens::UNDEFINED: break;
  }
  return "UNDEFINED";
}

// The service is a singleton returned by reference, so only its address is kept and nothing here
// owns it. Debug mode 1 is the state in which both the frame counter and the options layer are
// shown.
UIControllerBase::UIControllerBase() : translationService(&RorOdoz::TranslationService::Instance()) {
  canShowOptions = true;
  debugMode = 1;
}

// The root name must be read before the first BindReferences call, because FindRoot and Bind use
// it to narrow their search and the binding is not repeated afterwards.
void UIControllerBase::ReadFields(platform::FieldReader& f) {
  f.Read("uiRoot", uiRootName_);
  f.Read("showAgeConfirmationAtStart", showAgeConfirmationAtStart);
}

// With a parent, the path is resolved strictly below it, and an empty path means the parent
// itself. Without one, the first path segment may sit at any depth of the scene. Returns null,
// without logging, when nothing matches.
GameObject* UIControllerBase::FindPath(GameObject* parent, const std::string& path) {
  if (parent) {
    if (path.empty()) return parent;
    platform::Transform* t = parent->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // Whole scene: the first name anywhere (inactive objects included), then
  // the rest of the path below it.
  platform::Scene* scene = platform::Scene::Active();
  if (!scene || path.empty()) return nullptr;
  // For "UIPlayerArrow/Root/PlayerRank" first becomes "UIPlayerArrow" and rest "Root/PlayerRank".
  // For "TextFPS" find gives npos, substr then takes the whole string, and the empty rest makes
  // the call below return the head itself.
  const auto slash = path.find('/');
  const std::string first = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  // Only the first object with the head's name is tried under each scene root. If the rest of the
  // path is not below it, the search moves to the next root, not to another object of that name
  // under the same root.
  for (int i = 0; i < scene->RootCount(); ++i) {
    GameObject* head = FindByNameAnywhere(scene->GetRoot(i), first);
    if (!head) continue;
    if (GameObject* found = FindPath(head, rest)) return found;
  }
  return nullptr;
}

// True only when the object and its parents are active, so a screen whose own flag is on still
// counts as hidden under an inactive parent. Null and destroyed objects count as not showing.
bool UIControllerBase::IsShowing(const GameObject* obj) {
  return obj && !obj->IsDestroyed() && obj->ActiveInHierarchy();
}

// Ignores null and destroyed objects, so callers can switch a screen that was never found without
// checking it first.
void UIControllerBase::SetActive(GameObject* obj, bool active) {
  if (obj && !obj->IsDestroyed()) obj->SetActive(active);
}

// Looks for a screen by name at any depth. When a configured interface root exists, the search
// stays below it and does not go on to the rest of the scene; the whole scene is searched only
// when no root is configured or it cannot be found.
GameObject* UIControllerBase::FindRoot(const std::string& name) {
  GameObject* scope = uiRootName_.empty() ? nullptr : FindPath(nullptr, uiRootName_);
  GameObject* found = scope ? FindByNameAnywhere(scope, name) : FindPath(nullptr, name);
  if (!found) {
    platform::Log::Error("[Torvelle] UI: missing interface object: " + name);
  }
  return found;
}

// Resolves a path for a member and logs a miss, so a renamed scene object shows up at start. With
// a parent, the search stays below that parent. A null parent means a search under the configured
// interface root first and then in the whole scene.
GameObject* UIControllerBase::Bind(GameObject* parent, const std::string& path) {
  GameObject* found = nullptr;
  if (parent) {
    found = FindPath(parent, path);
  } else {
    GameObject* scope = uiRootName_.empty() ? nullptr : FindPath(nullptr, uiRootName_);
    const auto slash = path.find('/');
    if (scope) {
      // The head may be at any depth below the interface root, but the rest of the path must
      // follow it exactly. For "UIPlayerArrow/Root/EffectRespawn" that means the first
      // "UIPlayerArrow" found, then "Root/EffectRespawn" below it.
      GameObject* head = FindByNameAnywhere(scope, path.substr(0, slash));
      found = head ? FindPath(head, slash == std::string::npos ? std::string() : path.substr(slash + 1)) : nullptr;
    }
    // Reached when there is no interface root, when the head is not below it, or when the head is
    // there but lacks the rest of the path.
    if (!found) found = FindPath(nullptr, path);
  }
  if (!found) {
    platform::Log::Error("[Torvelle] UI: missing interface path: " +
                         (parent ? parent->Name() + "/" : std::string()) + path);
  }
  return found;
}

// Restores the stage stored under "lastStageShowFreePowerUp", or 0 when nothing has been saved
// yet. Binding may already have happened by now if the texts were asked for earlier, in which case
// the call returns at once.
void UIControllerBase::Awake() {
  powerUpADLastStageShowed = RorOdoz::Settings::Load("lastStageShowFreePowerUp", 0);
  BindReferences();
  canShowOptions = true;
}

// Fills the object members in dependency order: the screens first, then their "Root" children,
// then the parts below those. A line that uses a member as its parent has to stay after the line
// that sets it, otherwise it would pass null and search from the interface root instead.
void UIControllerBase::BindReferences() {
  if (bound_) return;
  // Set before the work, so the pass runs once even when some objects are missing. Objects added
  // to the scene later are not picked up.
  bound_ = true;
  UIHomeScreen = FindRoot("UIHomeScreen");
  UIPlayScreen = FindRoot("UIPlayScreen");
  UIDeadScreen = FindRoot("UIDeadScreen");
  UICompleteScreen = FindRoot("UICompleteScreen");
  UIThemeScreen = FindRoot("UIThemeScreen");
  UISkinScreen = FindRoot("UISkinScreen");
  UIWelcomeRewardScreen = FindRoot("UIWelcomeRewardScreen");
  UILoginBonusScreen = FindRoot("UILoginBonusScreen");
  UIPowerUpLayer = FindRoot("UIPowerUp");  // the upgrade panel, which its tab switcher finds by this name
  UICollectRewardWindow = FindRoot("UICollectRewardWindow");
  UIReviewWindow = FindRoot("UIReviewWindow");
  UIMessageWindow = FindRoot("UIMessageWindow");
  UIAgeConfirmWindow = FindRoot("UIAgeConfirmWindow");
  UIStageStats = FindRoot("UIStageStats");
  conffetiEffect = FindRoot("EffectConffeti");
  // The tab switcher sits on the upgrade panel ("UIPowerUp" where the tree
  // has one, else the layer itself).
  if (GameObject* panel = FindPath(nullptr, "UIPowerUp")) upgradeTabController = panel->GetComponent<UpgradeTabController>();
  // Second try, on the layer found through FindRoot, for when the scene-wide search gave no panel
  // or a panel without the component. It stays null if neither object carries one.
  if (!upgradeTabController && UIPowerUpLayer) upgradeTabController = UIPowerUpLayer->GetComponent<UpgradeTabController>();
  // The existence check comes first so that a missing service leaves null here instead of
  // Instance() being called on it. Code that uses this member has to allow for null.
  gameSettingService = RorOdoz::GameSettingService::InstanceExists() ? RorOdoz::GameSettingService::Instance() : nullptr;

  UICompleteScreenRoot = Bind(UICompleteScreen, "Root");
  UIPowerUpLayerRoot = Bind(UIPowerUpLayer, "Root");
  UIThemeScreenRoot = Bind(UIThemeScreen, "Root");
  UISkinScreenRoot = Bind(UISkinScreen, "Root");
  UICollectRewardRoot = Bind(UICollectRewardWindow, "Root");
  UILoginBonusScreenRoot = Bind(UILoginBonusScreen, "Root");
  UIReviewRoot = Bind(UIReviewWindow, "Root");
  UIMessageWindowRoot = Bind(UIMessageWindow, "Root");
  UIAgeConfirmRoot = Bind(UIAgeConfirmWindow, "Root");

  // The rank badge and the wing and respawn effects hang on the player's arrow, not on a screen,
  // so they are looked up with a null parent. The icon and the three rank texts then resolve below
  // the badge.
  UIPlayerRank = Bind(nullptr, "UIPlayerArrow/Root/PlayerRank");
  UIPlayerRankImage = Bind(UIPlayerRank, "IconRank");
  UIPlayerRankBronze = Bind(UIPlayerRank, "TextRankBronze");
  UIPlayerRankSilver = Bind(UIPlayerRank, "TextRankSilver");
  UIPlayerRankGold = Bind(UIPlayerRank, "TextRankGold");
  UIPlayerWing = Bind(nullptr, "UIPlayerArrow/Root/EffectAngelWing");
  UIPlayerRespawnEffect = Bind(nullptr, "UIPlayerArrow/Root/EffectRespawn");
  UITextCoinsTotal = Bind(nullptr, "TextStageScore");
  debugTextFps = Bind(nullptr, "TextFPS");
  debugUiOptionsLayer = Bind(nullptr, "UIOptionsLayer");

  UITextStageCurrent = Bind(UIStageStats, "TextCurrentStage");
  UITextStageNext = Bind(UIStageStats, "TextNextStage");
  UIIconStage = Bind(UIStageStats, "StageBarBase/ProgressBar");
  // The bar's width is read once from the layout and kept for later use. Without a RectTransform
  // the member keeps the value it had.
  if (GameObject* base = Bind(UIStageStats, "StageBarBase")) {
    if (auto* rt = base->GetComponent<platform::ui::RectTransform>()) UIStatsBarWidth = rt->sizeDelta.x;
  }
  UIStageDivisionLineParent = Bind(UIStageStats, "StageBarBase/DivisionLineParent");

  // "On" is the ButtonPause object and "Off" the ButtonPlay object. Image and collider are bound
  // separately, so each can be switched without the other.
  UIButtonPauseImageOn = Bind(UIPlayScreen, "UIPause/ButtonPause");
  UIButtonPauseColliderOn = Bind(UIPlayScreen, "UIPause/ButtonPause/Collider");
  UIButtonPauseImageOff = Bind(UIPlayScreen, "UIPause/ButtonPlay");
  UIButtonPauseColliderOff = Bind(UIPlayScreen, "UIPause/ButtonPlay/Collider");
  UIPauseLayer = Bind(UIPlayScreen, "UIPauseLayer");
  UIPlayPausedText = Bind(UIPlayScreen, "UIPauseLayer/Root/TextPaused");
  UIPlayTutorial = Bind(UIPlayScreen, "UITutorial/Root");
  UIPlayTutorialDragText = Bind(UIPlayScreen, "UITutorial/Root/TextDrag");

  UIHomeButtonPlay = Bind(UIHomeScreen, "UITitle/Play/ButtonPlay");
  UIHomeButtonPlayText = Bind(UIHomeScreen, "UITitle/Play/ButtonPlay/TextPlay");
  // Resolved below the play button, so it depends on the button having been bound just above.
  UIHomeButtonPlayDoubleCoin = Bind(UIHomeButtonPlay, "DoubleCoin");
  UIHomeCurrentStage = Bind(UIHomeScreen, "UITitle/Play/TextCurrentStage");
  // Two members for one object: a change made through either shows in both. The double size button
  // below is held twice in the same way.
  UIHomeCurrentStageText = UIHomeCurrentStage;
  UIHomeButtonDoubleCoin = Bind(UIHomeScreen, "UIButtonDoubleCoin");
  UIHomeButtonDoubleSize = Bind(UIHomeScreen, "UIButtonDoubleSize");
  UIButtonHomeDoubleSize = UIHomeButtonDoubleSize;
  UIHomeButtonLifeSaver = Bind(UIHomeScreen, "UIButtonLifeSaver");
  UIHomeButtonBonusStage = Bind(UIHomeScreen, "UIButtonBonusStage");
  UISkinTutorial = Bind(UIHomeScreen, "TutorialSkin");
  UISkinTutorialInternal = Bind(UISkinScreen, "SkinTutorialWindow");
  UIOptionListAnimator = Bind(UIHomeScreen, "UISkinAndOption/UIOptionList");
  // Shared path prefix of the four vibration objects; with it the first one reads
  // "UISkinAndOption/UIOptionList/ButtonVibrationSet/ButtonVibrationOn". The sound set below
  // follows the same pattern.
  const std::string vib = "UISkinAndOption/UIOptionList/ButtonVibrationSet/";
  UIButtonVibrationImageOn = Bind(UIHomeScreen, vib + "ButtonVibrationOn");
  UIButtonVibrationImageOff = Bind(UIHomeScreen, vib + "ButtonVibrationOff");
  UIButtonVibrationColliderOn = Bind(UIHomeScreen, vib + "ButtonVibrationOn/Collider");
  UIButtonVibrationColliderOff = Bind(UIHomeScreen, vib + "ButtonVibrationOff/Collider");
  const std::string snd = "UISkinAndOption/UIOptionList/ButtonSoundSet/";
  UIButtonSoundImageOn = Bind(UIHomeScreen, snd + "ButtonSoundOn");
  UIButtonSoundImageOff = Bind(UIHomeScreen, snd + "ButtonSoundOff");
  UIButtonSoundColliderOn = Bind(UIHomeScreen, snd + "ButtonSoundOn/Collider");
  UIButtonSoundColliderOff = Bind(UIHomeScreen, snd + "ButtonSoundOff/Collider");

  GameObject* pr = UIPowerUpLayerRoot;
  UIPowerUpTutorialLayer = Bind(pr, "TutorialPowerUp");
  // The members one upgrade page binds, named at each page.
  struct UpgradeTab {
    // The fields are references, so assigning through the struct writes the controller's own
    // members. This still works through the const reference that bindTab takes, since const does
    // not reach what a reference member refers to.
    GameObject*& button;
    GameObject*& need;
    GameObject*& current;
    GameObject*& next;
    GameObject*& barBase;
    int& barBaseWidth;
    GameObject*& bar;
    GameObject*& title;
    GameObject*& upgradeText;
    GameObject*& freeButton;
    GameObject*& buff;
  };
  // Binds one upgrade page from its page name and title name. With "UpgradePower" and "TextPower"
  // the button is at "UpgradePower/ButtonUpgrade" and the title at
  // "UpgradePower/TextTitle/TextPower". A new page needs the same child names to be bound this
  // way.
  auto bindTab = [&](const std::string& page, const std::string& title, const UpgradeTab& tab) {
    tab.button = Bind(pr, page + "/ButtonUpgrade");
    tab.need = Bind(pr, page + "/ButtonUpgrade/TextCoinNeed");
    tab.current = Bind(pr, page + "/StatsBar/TextCurrentLevel");
    tab.next = Bind(pr, page + "/StatsBar/TextNextLevel");
    tab.barBase = Bind(pr, page + "/StatsBar/BarBase");
    if (tab.barBase) {
      if (auto* rt = tab.barBase->GetComponent<platform::ui::RectTransform>()) {
        // The cast drops the fraction, so a width of 250.8 is kept as 250.
        tab.barBaseWidth = static_cast<int>(rt->sizeDelta.x);
      }
    }
    tab.bar = Bind(pr, page + "/StatsBar/BarBase/ProgressBar");
    tab.title = Bind(pr, page + "/TextTitle/" + title);
    tab.upgradeText = Bind(pr, page + "/TextUpgrade");
    tab.freeButton = Bind(pr, page + "/UIButtonFreeUpgrade");
    tab.buff = Bind(pr, page + "/TextTitle/TextBuffNumber");
  };
  // The initializers are named so that ten members of the same pointer type cannot be swapped
  // unnoticed. They must stay in the order in which the struct declares its fields, as C++
  // requires.
  bindTab("UpgradePower", "TextPower",
          {.button = UIPowerUpPowerButton,
           .need = UIPowerUpPowerNeedNumber,
           .current = UIPowerUpPowerCurrentLevel,
           .next = UIPowerUpPowerNextLevel,
           .barBase = UIPowerUpPowerPercentParent,
           .barBaseWidth = UIPowerUpPowerPercentParentWidth,
           .bar = UIPowerUpPowerPercent,
           .title = UIPowerUpPowerText,
           .upgradeText = UIPowerUpPowerUpgradeText,
           .freeButton = UIPowerUpPowerFreeButton,
           .buff = UIPowerUpPowerBuffNumber});
  bindTab("UpgradeResistence", "TextResistence",
          {.button = UIPowerUpResistanceButton,
           .need = UIPowerUpResistanceNeedNumber,
           .current = UIPowerUpResistanceCurrentLevel,
           .next = UIPowerUpResistanceNextLevel,
           .barBase = UIPowerUpResistancePercentParent,
           .barBaseWidth = UIPowerUpResistancePercentParentWidth,
           .bar = UIPowerUpResistancePercent,
           .title = UIPowerUpResistanceText,
           .upgradeText = UIPowerUpResistanceUpgradeText,
           .freeButton = UIPowerUpResistanceFreeButton,
           .buff = UIPowerUpResistanceBuffNumber});
  // The coin page is bound by hand because it takes no level labels, gauge or free button; it has
  // a percent number instead. Passing it through bindTab would log errors for whatever it lacks.
  UIPowerUpCoinButton = Bind(pr, "UpgradeCoin/ButtonUpgrade");
  UIPowerUpCoinNumber = Bind(pr, "UpgradeCoin/TextUnitPercentNumber");
  UIPowerUpCoinNeedNumber = Bind(pr, "UpgradeCoin/ButtonUpgrade/TextCoinNeed");
  UIPowerUpCoinText = Bind(pr, "UpgradeCoin/TextTitle/TextCoin");
  UIPowerUpCoinUpgradeText = Bind(pr, "UpgradeCoin/TextUpgrade");
  UIPowerUpCoinBuffNumber = Bind(pr, "UpgradeCoin/TextTitle/TextBuffNumber");

  // The loss screen's alternative layouts are siblings below one screen object, so each can be
  // switched on without the others.
  UIDeadRetryLayout = Bind(UIDeadScreen, "UIRetry");
  UIDeadCountDownLayout = Bind(UIDeadScreen, "UICountDown");
  UIDeadTryPowerUpLayout = Bind(UIDeadScreen, "UITryPowerUp");

  // These paths start at the clear screen's "Root", not at the screen object, so they leave that
  // segment out.
  GameObject* cr = UICompleteScreenRoot;
  UICompleteCoinText = Bind(cr, "TextDouble");
  UICompleteDoubleText = Bind(cr, "UIButtonDoubleCoin/TextDouble");
  UICompleteNoThanksText = Bind(cr, "UIButtonNoThanks/TextNoThanks");
  UICompleteClearText = Bind(cr, "TextStageClear");
  UICompleteUpgradeInfoPower = Bind(cr, "NextUpgradeInfo/Root/Power");
  UICompleteUpgradeInfoResistance = Bind(cr, "NextUpgradeInfo/Root/Resistance");
  UICompleteUpgradeInfoCoin = Bind(cr, "NextUpgradeInfo/Root/Coin");
  UICompleteCurrentStageIcon = Bind(cr, "UIMapStats/CurrentStageIcon");
  UICompleteNextStageIcon = Bind(cr, "UIMapStats/NextStageIcon");
  UICompleteProgressBar = Bind(cr, "UIMapStats/MapeBarBase/ProgressBar");
  UICompleteProgressNumberText = Bind(cr, "UIMapStats/MapeBarBase/TextNumber");
}

// --- screen queries

UIControllerBase::UIScreens UIControllerBase::CurrentScreen() const {
  // Order is priority, because several objects can be active at once. Windows come before the home
  // and play screens they can cover: with the message window open over the home screen the answer
  // is MESSAGE, not HOME. A new window has to go above those two rows to be reported while one of
  // them is showing.
  const std::pair<const GameObject*, UIScreens> order[] = {
      {UIDeadScreen, UIScreens::DEAD},
      {UICompleteScreen, UIScreens::COMPLETE},
      {UIWelcomeRewardScreen, UIScreens::WELCOME_REWARD},
      {UISkinScreen, UIScreens::BALL_SKIN},
      {UIThemeScreen, UIScreens::STAGE_SKIN},
      {UICollectRewardWindow, UIScreens::COLLECT_REWARD},
      {UILoginBonusScreen, UIScreens::LOGIN_BONUS},
      {UIMessageWindow, UIScreens::MESSAGE},
      {UIAgeConfirmWindow, UIScreens::AGE_CONFIRMATION},
      {UIReviewWindow, UIScreens::REVIEW},
      {UIHomeScreen, UIScreens::HOME},
      {UIPlayScreen, UIScreens::PLAY},
  };
  for (const auto& [root, screen] : order) {
    if (IsShowing(root)) return screen;
  }
  return UIScreens::UNDEFINED;
}

// These queries look at one object each and ignore the priority used by CurrentScreen, so
// IsHomeScreen stays true while a window lies over the home screen.
bool UIControllerBase::IsPlayingScreen() const { return IsShowing(UIPlayScreen); }
bool UIControllerBase::IsHomeScreen() const { return IsShowing(UIHomeScreen); }
bool UIControllerBase::IsBallSkinScreen() const { return IsShowing(UISkinScreen); }
bool UIControllerBase::IsThemeSkinScreen() const { return IsShowing(UIThemeScreen); }
bool UIControllerBase::IsRewardScreen() const { return IsShowing(UIWelcomeRewardScreen); }
bool UIControllerBase::IsLoginBonusScreen() const { return IsShowing(UILoginBonusScreen); }

// Has its own, shorter order with the home screen first, and knows no windows. With the message
// window over the home screen it gives "Main Screen", where CurrentScreen gives MESSAGE. "Main
// Screen" is also the answer when none of the four is showing.
std::string UIControllerBase::GetScreenName() const {
  if (IsShowing(UIHomeScreen)) return "Main Screen";
  if (IsShowing(UIDeadScreen)) return "Dead Screen";
  if (IsShowing(UICompleteScreen)) return "Complete Screen";
  if (IsShowing(UIPlayScreen)) return "Play Screen";
  return "Main Screen";
}

// --- message window

void UIControllerBase::ShowMessageWindow(const std::string& translationTitleKey,
                                         const std::string& translationMessageKey) {
  // The arguments are translation keys, not finished texts. The window is opened before its labels
  // are set, so it appears even if a label is missing; that is only logged.
  SetActive(UIMessageWindow, true);
  SetTextMeshTranslation(UIMessageWindowRoot, "TextTitle", translationTitleKey);
  SetTextMeshTranslation(UIMessageWindowRoot, "TextMessage", translationMessageKey);
}

void UIControllerBase::HideMessageWindow() { SetActive(UIMessageWindow, false); }

// --- text binding

void UIControllerBase::SetTextMesh(GameObject* obj, const std::string& subObjectId, const std::string& text) {
  // A null object is skipped in silence, since a failed binding has already been logged. An object
  // that exists but has no label at the given path is logged here.
  if (!obj) return;
  // An empty id means that the label sits on the object itself.
  GameObject* target = subObjectId.empty() ? obj : FindPath(obj, subObjectId);
  auto* label = target ? target->GetComponent<platform::ui::Text>() : nullptr;
  if (!label) {
    platform::Log::Error("[Torvelle] UI: no text at " + obj->Name() + (subObjectId.empty() ? "" : "/" + subObjectId));
    return;
  }
  label->SetText(text);
}

void UIControllerBase::SetTextMeshTranslation(GameObject* obj, const std::string& subObjectId,
                                              const std::string& translationId) {
  SetTextMesh(obj, subObjectId, translationService->GetText(translationId));
}

void UIControllerBase::SetTextMeshTranslation(GameObject* obj, const std::string& subObjectId,
                                              const std::string& translationId, int parameter) {
  // The number is wrapped as a format argument for the service to place into the translated text,
  // so each language can put it where it belongs.
  SetTextMesh(obj, subObjectId, translationService->GetText(translationId, {RorOdoz::FormatArg(parameter)}));
}

// Rewrites the fixed labels from their keys. Rows with a null object change nothing, so the
// interface can be incomplete. Labels whose content depends on game state, such as coin totals and
// the player's rank, are not touched here.
void UIControllerBase::UpdateTranslationsText() {
  BindReferences();  // the translation manager may ask before this object's Awake
  struct Row {
    GameObject* obj;
    const char* path;
    const char* key;
  };
  // An empty path marks a member that is the label itself; otherwise the path leads from the
  // object down to the label. One key may serve several labels, as "UpgradeText" does for the
  // three pages.
  const Row rows[] = {
      {UIPowerUpPowerText, "", "UpgradeForce"},
      {UIPowerUpPowerUpgradeText, "", "UpgradeText"},
      {UIPowerUpPowerFreeButton, "Root/ButtonFreeUpgrade/TextFree", "UpgradeFreeForce"},
      {UIPowerUpResistanceText, "", "UpgradeResistance"},
      {UIPowerUpResistanceUpgradeText, "", "UpgradeText"},
      {UIPowerUpResistanceFreeButton, "Root/ButtonFreeUpgrade/TextFree", "UpgradeFreeResistance"},
      {UIPowerUpCoinText, "", "UpgradeCoin"},
      {UIPowerUpCoinUpgradeText, "", "UpgradeText"},
      {UIHomeButtonPlayText, "", "HomePlay"},
      {UIHomeButtonPlayDoubleCoin, "Root/DoubleCoin/TextDoubleCoin", "HomePlayLabelCoinX2"},
      {UIHomeButtonDoubleCoin, "Root/ButtonDoubleCoin/TextDoubleCoin", "HomeDoubleCoins"},
      {UIHomeButtonDoubleSize, "Root/ButtonDoubleSize/TextBigBall", "HomeDoubleSize"},
      {UIHomeButtonLifeSaver, "Root/ButtonLifeSaver/TextLifeSaver", "HomeLifeSaver"},
      {UIHomeButtonBonusStage, "Root/ButtonSpecialBonus/TextSpecialBonus", "HomeSpecialBonus"},
      {UIHomeScreen, "UISkinAndOption/ButtonSkin/TextBallSkin", "OptionsSkin"},
      {UIHomeScreen, "UISkinAndOption/UIOptionList/TextOption", "OptionsOptions"},
      {UIPlayTutorialDragText, "", "HomeTutorialDrag"},
      {UIPlayPausedText, "", "PlayPaused"},
  };
  for (const Row& r : rows) SetTextMeshTranslation(r.obj, r.path, r.key);
  // This text takes a number and the rows carry none, so it is set by a call of its own, with 1 as
  // the number.
  SetTextMeshTranslation(UICompleteClearText, "", "CompleteClear", 1);
  // The loss screen's rows start at the screen object and name the layout in the path, while the
  // pause layer's rows have to include "Root" because only the layer itself is bound.
  const Row rows2[] = {
      {UICompleteNoThanksText, "", "CompleteNoThanks"},
      {UICompleteDoubleText, "", "CompleteDouble"},
      {UICompleteUpgradeInfoPower, "Root/TextNextUpgrade", "CompleteUpgradeInfoForce"},
      {UICompleteUpgradeInfoResistance, "Root/TextNextUpgrade", "CompleteUpgradeInfoResistance"},
      {UICompleteUpgradeInfoCoin, "Root/TextNextUpgrade", "CompleteUpgradeInfoCoin"},
      {UIDeadScreen, "UIRetry/TextStageCompleted", "DeadRetryCompleted"},
      {UIDeadScreen, "UIRetry/UIButtonRetryStage/TextRetry", "DeadRetryButton"},
      {UIDeadScreen, "UICountDown/UIButtonNoThanks/TextNoThanks", "DeadCountDownNoThanks"},
      {UIDeadScreen, "UICountDown/UIButtonContinue/TextContinue", "DeadCountDownContinue"},
      {UIDeadScreen, "UITryPowerUp/TextPowerUpTitle", "DeadTutorialTitle"},
      {UIDeadScreen, "UITryPowerUp/UIButtonPowerUp/TextPowerUp", "DeadTutorialPowerUp"},
      {UIMessageWindowRoot, "ButtonOK/TextOK", "MessageWindowOk"},
      {UIPauseLayer, "Root/UIButtonRetryStage/TextRetry", "PauseRetry"},
      {UIPauseLayer, "Root/UIButtonResumeStage/TextResume", "PauseResume"},
  };
  for (const Row& r : rows2) SetTextMeshTranslation(r.obj, r.path, r.key);
  // The welcome reward screen holds two windows, each with its own "Root", so its rows start at
  // the screen and spell out the window. The skin, theme and login bonus rows start at a bound
  // "Root" and leave it out.
  const Row rows3[] = {
      {UIWelcomeRewardScreen, "UIComeBackReward/Root/TextTitle", "WelcomeRewardTitle"},
      {UIWelcomeRewardScreen, "UIComeBackReward/Root/PanelInside/TextYouEarned", "WelcomeRewardMessage"},
      {UIWelcomeRewardScreen, "UIComeBackReward/Root/ButtonCollect/TextCollect", "WelcomeRewardOk"},
      {UIWelcomeRewardScreen, "UIComeBackReward/Root/ButtonDouble/TextDouble", "WelcomeRewardDouble"},
      {UIWelcomeRewardScreen, "UICollectReward/Root/TextTitle", "WelcomeRewardCollectTitle"},
      {UIWelcomeRewardScreen, "UICollectReward/Root/PanelInside/TextYouEarned", "WelcomeRewardCollectMessage"},
      {UIWelcomeRewardScreen, "UICollectReward/Root/ButtonCollect/TextCollect", "WelcomeRewardCollectOk"},
      {UISkinScreenRoot, "TextGetNow", "BallSkinsGetNow"},
      {UISkinScreenRoot, "TextBallSkins", "BallSkinsTitle"},
      {UISkinScreenRoot, "TextUnlockNext", "BallSkinsUnlock"},
      {UIThemeScreenRoot, "TextStageSkins", "ThemeSkinsTitle"},
      {UIHomeScreen, "UISkinAndOption/ButtonTheme/TextTheme", "OptionsTheme"},
      {UISkinTutorialInternal, "Root/TextTitle", "BallSkinsTutorialTitle"},
      {UISkinTutorialInternal, "Root/TextMessage", "BallSkinsTutorialMessage"},
      {UISkinTutorialInternal, "Root/ButtonOK/TextOK", "BallSkinsTutorialOk"},
      {UILoginBonusScreenRoot, "TextTitle", "LoginBonusTitle"},
      {UILoginBonusScreenRoot, "ButtonOK/TextOK", "LoginBonusOk"},
      {UILoginBonusScreenRoot, "Rewards/RewardDay5/PanelNewTheme/TextNewTheme", "LoginBonusNewTheme"},
  };
  for (const Row& r : rows3) SetTextMeshTranslation(r.obj, r.path, r.key);
  // The day is used both in the path and as the text's number: day 3 writes to
  // "Rewards/RewardDay3/TextDay" with parameter 3. Adding a day means raising the limit and adding
  // a matching object to the scene.
  for (int day = 1; day <= 5; ++day) {
    SetTextMeshTranslation(UILoginBonusScreenRoot, "Rewards/RewardDay" + std::to_string(day) + "/TextDay", "LoginBonusDay",
                           day);
  }
  const Row rows4[] = {
      {UICollectRewardRoot, "TextTitle", "CollectRewardTitle"},
      {UICollectRewardRoot, "PanelInside/TextYouEarned", "CollectRewardSubTitle"},
      {UICollectRewardRoot, "ButtonCollect/TextCollect", "CollectRewardOk"},
      {UIReviewRoot, "ButtonNoThanks/TextNoThanks", "ReviewNoThanks"},
      {UIReviewRoot, "ButtonOK/TextOK", "ReviewOk"},
      {UIReviewRoot, "TextTitle", "ReviewTitle"},
      {UIReviewRoot, "TextContent", "ReviewSubTitle"},
      {UIAgeConfirmRoot, "TextThankYou", "AgeConfirmTitle"},
      {UIAgeConfirmRoot, "TextGameName", "GameName"},
      {UIAgeConfirmRoot, "TextMessage", "AgeConfirmMessage"},
      {UIAgeConfirmRoot, "TextConfirm", "AgeConfirmConfirmText"},
      {UIAgeConfirmRoot, "ButtonPlay/TextPlay", "AgeConfirmPlayButton"},
  };
  for (const Row& r : rows4) SetTextMeshTranslation(r.obj, r.path, r.key);
  // The upgrade panel's tab labels use the page titles' keys.
  SetTextMeshTranslation(UIPowerUpLayerRoot, "TabPower/TextTab", "UpgradeForce");
  SetTextMeshTranslation(UIPowerUpLayerRoot, "TabResistence/TextTab", "UpgradeResistance");
  SetTextMeshTranslation(UIPowerUpLayerRoot, "TabCoin/TextTab", "UpgradeCoin");
}

// The rank comes second because the first call makes sure the objects are bound, and because the
// fixed rows do not include the rank texts. UpdatePlayerRank is overridden in UIController, so
// that version runs for the full controller.
void UIControllerBase::RepaintText() {
  UpdateTranslationsText();
  UpdatePlayerRank();
}

// Reports which screen the back key should close and closes nothing itself; that is left to the
// caller. UNDEFINED means either that the key did not go down or that the screen on top does not
// react to it. The priority in CurrentScreen counts here: with the skin screen and the message
// window both active, the skin screen is reported.
UIControllerBase::UIScreens UIControllerBase::BackNavigationAction() {
  if (!platform::Input::GetKeyDown(platform::Key::Escape)) return UIScreens::UNDEFINED;
  const UIScreens screen = CurrentScreen();
  if (screen == UIScreens::BALL_SKIN || screen == UIScreens::STAGE_SKIN || screen == UIScreens::MESSAGE) return screen;
  return UIScreens::UNDEFINED;
}

void UIControllerBase::ShowObjectAfterTime(float waitTime, GameObject* obj) {
  // The object may be destroyed during the wait. The callback therefore holds a handle, copied by
  // value, and asks it for the object when the time is up; a raw pointer could dangle by then.
  platform::Handle<GameObject> handle(obj);
  After(waitTime, [handle]() {
    if (GameObject* o = handle.Get()) o->SetActive(true);
  });
}

}  // namespace Torvelle
