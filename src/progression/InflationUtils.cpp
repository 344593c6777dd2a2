/*
 * Turns upgrades into stored growth and base rewards into paid coins. Initialize fills the
 * optional curves from the settings store; the getters read them and fall back to start constants
 * while they are empty, whereas the methods that change a curve load them first. Counts and the
 * coin percent grow by fixed steps, prices by a truncated share of themselves.
 * GetCoinsWithInflation reads the coin percent, so a coin upgrade raises the rewards computed
 * after it.
 */
#include "progression/InflationUtils.h"

#include <cmath>
#include <string>

#include "core/SettingsKeys.h"
#include "game/constants/UpdatesAndInflationConstants.h"
#include "platform/Log.h"
#include "platform/TextFormat.h"

namespace Torvelle {

namespace {
using C = UpdatesAndInflationConstants;
namespace Keys = RorOdoz::SettingsKeys;

// The random-rate switch is shared by all seven curves: were it true, NextValue would draw its own
// increase and ignore the steps and price shares passed in below.
InflationRatio MakeRatio(const RorOdoz::SettingsKeys::Key<float>& key) {
  return InflationRatio(key.name, key.defaultValue, C::InflationDefaultRate, C::InflationHasRandomRate,
                        C::InflationMinRandomRate, C::InflationMaxRandomRate, key.minValue, key.maxValue);
}

float ValueOr(const std::optional<InflationRatio>& ratio, float start) { return ratio ? ratio->Get() : start; }

// Reads the curve without a check, so it must already be filled.
void LogValue(const char* what, const std::optional<InflationRatio>& ratio) {
  platform::Log::Info(std::string("-[Torvelle]: Initialize Inflation: ") + what +
                      ". Value: " + RorOdoz::TextFormat::FloatText(ratio->Get()));
}
}  // namespace

void InflationUtils::Initialize() {
  // IsInitialized looks at this curve alone, so the other six have to be filled in the same call.
  inflationUpgradeForce = MakeRatio(Keys::currentInflationUpgradeForce);
  inflationUpgradeForceCoins = MakeRatio(Keys::currentInflationUpgradeForceCoins);
  inflationUpgradeResistance = MakeRatio(Keys::currentInflationUpgradeResistance);
  inflationUpgradeResistanceCoins = MakeRatio(Keys::currentInflationUpgradeResistanceCoins);
  // The percent lives under the key ending in Coins, the price under the key
  // ending in CoinsPercent: saved games depend on exactly this.
  inflationUpgradeCoinsPercent = MakeRatio(Keys::currentInflationUpgradeCoins);
  inflationUpgradeCoinsNeeded = MakeRatio(Keys::currentInflationUpgradeCoinsPercent);
  inflationSkinCoinsNeeded = MakeRatio(Keys::currentInflationSkinCoins);

  LogValue("Upgrade Force", inflationUpgradeForce);
  LogValue("Upgrade Force Coins", inflationUpgradeForceCoins);
  LogValue("Upgrade Resistance", inflationUpgradeResistance);
  LogValue("Upgrade Resistance Coins", inflationUpgradeResistanceCoins);
  LogValue("Upgrade Coins", inflationUpgradeCoinsPercent);
  LogValue("Upgrade Coins Price Coins", inflationUpgradeCoinsNeeded);
}

// Without this, an early change would dereference an empty optional. Loading also makes the change
// build on the saved value instead of the start value.
void InflationUtils::EnsureInitialized() {
  if (IsInitialized()) return;
  platform::Log::Warning("-[Torvelle]: Inflation used before Initialize; loading it now");
  Initialize();
}

void InflationUtils::Reset() {
  EnsureInitialized();
  inflationUpgradeForce->Reset();
  inflationUpgradeForceCoins->Reset();
  inflationUpgradeResistance->Reset();
  inflationUpgradeResistanceCoins->Reset();
  inflationUpgradeCoinsPercent->Reset();
  inflationUpgradeCoinsNeeded->Reset();
  inflationSkinCoinsNeeded->Reset();
}

float InflationUtils::GetForceUpgrade() const { return ValueOr(inflationUpgradeForce, C::InflationUpgradeForceStart); }
float InflationUtils::GetResistanceUpgrade() const {
  return ValueOr(inflationUpgradeResistance, C::InflationUpgradeResistanceStart);
}
float InflationUtils::GetCoinsUpgrade() const {
  return ValueOr(inflationUpgradeCoinsPercent, C::InflationUpgradeCoinsPercentStart);
}
float InflationUtils::GetForceUpgradePrice() const {
  return ValueOr(inflationUpgradeForceCoins, C::InflationUpgradeForceCoinsStart);
}
float InflationUtils::GetResistanceUpgradePrice() const {
  return ValueOr(inflationUpgradeResistanceCoins, C::InflationUpgradeResistanceCoinsStart);
}
float InflationUtils::GetCoinsUpgradePrice() const {
  return ValueOr(inflationUpgradeCoinsNeeded, C::InflationUpgradeCoinsNeededStart);
}
float InflationUtils::GetNewSkinPrice() const {
  return ValueOr(inflationSkinCoinsNeeded, C::InflationSkinCoinsNeededStart);
}

// Truncating the share keeps a whole price whole. At rate 0.5, 100 grows to 150, then 225, then by
// trunc(112.5) = 112 to 337. A positive price and rate give a step of at least 0, which can't be
// mistaken for NextValue's -1 marker.
void InflationUtils::GrowPrice(std::optional<InflationRatio>& ratio, float rate) {
  const float price = ratio->Get();
  ratio->NextValue(std::trunc(price * rate));
}

// Moves the count only; the price waits for IncreaseForceCoins, so a caller wanting both makes
// both calls.
void InflationUtils::ComputeNextForceUpgrade() {
  EnsureInitialized();
  inflationUpgradeForce->NextValue(C::InflationUpgradeForceStep);
}
void InflationUtils::IncreaseForceCoins() {
  EnsureInitialized();
  GrowPrice(inflationUpgradeForceCoins, C::InflationUpgradeForceCoinsRate);
}
void InflationUtils::ComputeNextResistanceUpgrade() {
  EnsureInitialized();
  inflationUpgradeResistance->NextValue(C::InflationUpgradeResistanceStep);
}
void InflationUtils::IncreaseResistanceCoins() {
  EnsureInitialized();
  GrowPrice(inflationUpgradeResistanceCoins, C::InflationUpgradeResistanceCoinsRate);
}
// One call moves both curves here, unlike force and resistance: percent 100 and price 100 become
// 110 and 150.
void InflationUtils::ComputeNextCoinUpgrade() {
  EnsureInitialized();
  inflationUpgradeCoinsPercent->NextValue(C::InflationUpgradeCoinsPercentStep);
  GrowPrice(inflationUpgradeCoinsNeeded, C::InflationUpgradeCoinsNeededRate);
}
void InflationUtils::ComputeNextSkinBuy() {
  EnsureInitialized();
  GrowPrice(inflationSkinCoinsNeeded, C::InflationSkinCoinsNeededRate);
}

// The percents are added, not compounded: 110 plus 20 on 15 coins gives trunc(19.5) = 19.
int InflationUtils::GetCoinsWithInflation(float coins, float increasedPercent) const {
  const float paid = std::trunc((GetCoinsUpgrade() + increasedPercent) * coins / 100.0f);
  // A reward beyond what an int holds is a broken input; pay the most an int holds.
  if (!(paid < 2147483520.0f)) return paid > 0 ? 2147483520 : C::InflationMinCoinsReward;
  // NaN never reaches this cast: the negated `<` above catches it, and failing `paid > 0` it pays
  // the minimum. 2147483520 is the largest float below 2^31, so the cap itself fits an int.
  const int v = static_cast<int>(paid);
  return v > 1 ? v : C::InflationMinCoinsReward;
}

}  // namespace Torvelle
