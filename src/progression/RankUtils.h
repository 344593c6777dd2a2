#pragma once
// The player's rank from the three upgrades: rank points = force level +
// resistance level + whole coin upgrades - 2; ten ranks per class, Bronze,
// Silver, then Gold (whose ranks go on past 10 with the icon of rank 10).
#include <string>

namespace Torvelle {

class UpdatesController;

struct ClassAndRank {
  int rank = 1;       // overall rank, points + 1
  int rankClass = 1;  // 1 Bronze, 2 Silver, 3 Gold
  int rankInClass = 1;
  bool operator==(const ClassAndRank&) const = default;
};

struct ClassAndIconRank {
  int rank = 1;
  std::string className;  // "Bronze", "Silver", "Gold"
  std::string iconName;   // "RankBronze1" ... "RankGold10"
  bool operator==(const ClassAndIconRank&) const = default;
};

class RankUtils {
 public:
  static inline const std::string LevelBronze = "Bronze";
  static inline const std::string LevelSilver = "Silver";
  static inline const std::string LevelGold = "Gold";
  static constexpr int SilverLevelStartInUpdate = 10;
  static constexpr int GoldLevelStartInUpdate = 20;
  static constexpr int SilverNeedLevelUpCount = 1;
  static constexpr int GoldNeedLevelUpCount = 1;
  static constexpr int MaxIconRankInClass = 10;

  // Rank points of the player's upgrades (0 for a new player).
  static int GetRankLevel(const UpdatesController& updatesController);
  static ClassAndRank GetClassAndRank(int updatesCount);
  static ClassAndIconRank GetClassAndIconRank(const UpdatesController& updatesController);
  // The same from rank points.
  static ClassAndIconRank ClassAndIconRankOfPoints(int updatesCount);
  static const std::string& ClassName(int rankClass);
};

}  // namespace Torvelle
