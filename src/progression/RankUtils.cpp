/*
 * Turns upgrade levels into rank points, then points into a class, a rank within it and an icon
 * name. GetClassAndIconRank runs the whole chain; ClassAndIconRankOfPoints joins it at the points.
 */
#include "progression/RankUtils.h"

#include <algorithm>
#include <cmath>

#include "progression/UpdatesController.h"

namespace Torvelle {

int RankUtils::GetRankLevel(const UpdatesController& updatesController) {
  const float coinSteps = std::trunc((updatesController.GetUpdateCoinsPercent() - 100.0f) / 10.0f);
  // Casting NaN, infinity or an oversized float to int is undefined, hence the zero and the clamp.
  const int coinUpgrades = std::isfinite(coinSteps) ? static_cast<int>(std::clamp(coinSteps, -1e6f, 1e6f)) : 0;
  return updatesController.GetForceLevels().level + updatesController.GetResistanceLevels().level + coinUpgrades - 2;
}

ClassAndRank RankUtils::GetClassAndRank(int n) {
  // Points 9 give rank 10, Bronze 10; points 10 give rank 11, Silver 1.
  if (n < SilverLevelStartInUpdate) return {n + 1, 1, n + 1};
  if (n < GoldLevelStartInUpdate) return {n + 1, 2, n - (SilverLevelStartInUpdate - 1)};
  return {n + 1, 3, n - (GoldLevelStartInUpdate - 1)};
}

const std::string& RankUtils::ClassName(int rankClass) {
  switch (rankClass) {
    case 2:
      return LevelSilver;
    case 3:
      return LevelGold;
    default:
      return LevelBronze;
  }
}

ClassAndIconRank RankUtils::ClassAndIconRankOfPoints(int updatesCount) {
  const ClassAndRank r = GetClassAndRank(updatesCount);
  const std::string& name = ClassName(r.rankClass);
  return {r.rank, name, "Rank" + name + std::to_string(std::min(r.rankInClass, MaxIconRankInClass))};
}

ClassAndIconRank RankUtils::GetClassAndIconRank(const UpdatesController& updatesController) {
  return ClassAndIconRankOfPoints(GetRankLevel(updatesController));
}

}  // namespace Torvelle
