#pragma once
// Every key the game keeps in the settings store, with its kind and the
// default its first read stores. The owning code reads a key with
//   Settings::Load(SettingsKeys::currentStage.name, SettingsKeys::currentStage.defaultValue)
// Keys whose default is "now" carry only their name: the reader passes the
// current moment in the key's unit. A number key may carry the range its
// stored value must lie in; Settings::Load(key) answers the default (keeping
// a copy of the stored row) for a value outside it.
#include <cstdint>
#include <limits>

namespace RorOdoz::SettingsKeys {

template <class T>
struct Key {
  const char* name;
  T defaultValue;
  T minValue = std::numeric_limits<T>::lowest();
  T maxValue = std::numeric_limits<T>::max();
};

// The last stage index the game accepts from the store: far beyond any
// player's reach, and far enough from the largest int that the stages laid
// out ahead of it never overflow.
inline constexpr int MaxStageIndex = 9'999'999;
inline constexpr float MaxStoredFloat = std::numeric_limits<float>::max();
struct NowKey {
  const char* name;
};

inline constexpr Key<int> currentStage{"currentStage", 0, 0, MaxStageIndex};
inline constexpr Key<int> currentCoinsInt{"currentCoinsInt", 0, 0};
inline constexpr Key<const char*> currentSkin{"currentSkin", "Player/BallPlayerMetal01"};
inline constexpr Key<const char*> currentTheme{"currentTheme", "Flat01"};
inline constexpr Key<const char*> currentLanguage{"currentLanguage", ""};

inline constexpr Key<float> currentInflationUpgradeForce{"currentInflationUpgradeForce", 1.0f, 0.0f, MaxStoredFloat};
inline constexpr Key<float> currentInflationUpgradeForceCoins{"currentInflationUpgradeForceCoins", 100.0f, 0.0f, MaxStoredFloat};
inline constexpr Key<float> currentInflationUpgradeResistance{"currentInflationUpgradeResistance", 1.0f, 0.0f, MaxStoredFloat};
inline constexpr Key<float> currentInflationUpgradeResistanceCoins{"currentInflationUpgradeResistanceCoins", 100.0f, 0.0f, MaxStoredFloat};
inline constexpr Key<float> currentInflationUpgradeCoins{"currentInflationUpgradeCoins", 100.0f, 0.0f, MaxStoredFloat};
inline constexpr Key<float> currentInflationUpgradeCoinsPercent{"currentInflationUpgradeCoinsPercent", 100.0f, 0.0f, MaxStoredFloat};
inline constexpr Key<float> currentInflationSkinCoins{"currentInflationSkinCoins", 400.0f, 0.0f, MaxStoredFloat};

inline constexpr Key<int64_t> SettingsLastBonusTime{"SettingsLastBonusTime", 0, 0};  // Unix seconds
// 1 to 6: the next bonus day, 6 once all five were taken.
inline constexpr Key<int64_t> SettingsLastBonusCount{"SettingsLastBonusCount", 1, 1, 6};
inline constexpr NowKey SettingsLastPlayTime{"SettingsLastPlayTime"};  // Unix seconds

inline constexpr Key<int> lastStageShowFreePowerUp{"lastStageShowFreePowerUp", 0, 0, MaxStageIndex + 1};
inline constexpr Key<bool> PowerUpTutorialShowed{"PowerUpTutorialShowed", false};
inline constexpr Key<bool> SkinTutorialShowed{"SkinTutorialShowed", false};
inline constexpr Key<bool> AgeConfirmChecked{"AgeConfirmChecked", false};
inline constexpr Key<bool> ReviewShowed{"ReviewShowed", false};
inline constexpr Key<int> ReviewShowedCount{"ReviewShowedCount", 0};
inline constexpr Key<int64_t> ReviewLastTimeShowed{"ReviewLastTimeShowed", 0};  // Unix seconds
inline constexpr NowKey AppInstalledDay{"AppInstalledDay"};                      // Unix seconds

// 100-nanosecond ticks since 0001-01-01, local time.
inline constexpr NowKey FacebookAnalyticsFirstPlayTime{"FacebookAnalyticsFirstPlayTime"};
inline constexpr Key<bool> FacebookAnalyticsFirstDataSent{"FacebookAnalyticsFirstDataSent", false};
inline constexpr Key<bool> FacebookAnalyticsSecondDataSent{"FacebookAnalyticsSecondDataSent", false};
inline constexpr Key<int> FacebookAnalyticsFirstDataSessionLength{"FacebookAnalyticsFirstDataSessionLength", 0};
inline constexpr Key<const char*> FacebookAnalyticsFirstDataLastScreen{"FacebookAnalyticsFirstDataLastScreen",
                                                                       "Main Screen"};
inline constexpr Key<const char*> FacebookAnalyticsFirstDataStageString{"FacebookAnalyticsFirstDataStageString", "0-5"};
inline constexpr Key<int> FacebookAnalyticsFirstDataAdInterstitials{"FacebookAnalyticsFirstDataAdInterstitials", 0};
inline constexpr Key<int> FacebookAnalyticsFirstDataAdRewardMovie{"FacebookAnalyticsFirstDataAdRewardMovie", 0};
inline constexpr Key<int> FacebookAnalyticsSecondDataSessionLength{"FacebookAnalyticsSecondDataSessionLength", 0};
inline constexpr Key<const char*> FacebookAnalyticsSecondDataLastScreen{"FacebookAnalyticsSecondDataLastScreen",
                                                                        "Main Screen"};
inline constexpr Key<const char*> FacebookAnalyticsSecondDataStageString{"FacebookAnalyticsSecondDataStageString",
                                                                         "0-5"};
inline constexpr Key<int> FacebookAnalyticsSecondDataAdInterstitials{"FacebookAnalyticsSecondDataAdInterstitials", 0};
inline constexpr Key<int> FacebookAnalyticsSecondDataAdRewardMovie{"FacebookAnalyticsSecondDataAdRewardMovie", 0};

// Save files in the data folder.
inline constexpr const char* GameSettingsFile = "GameSettings.kivf";
inline constexpr const char* BuyedSkinsFile = "buyedSkins";

}  // namespace RorOdoz::SettingsKeys
