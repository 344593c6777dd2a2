#pragma once
// The combat numbers of the current stage: the player's force and resistance
// from upgrades and skin, the enemies' force and resistance by stage, and the
// reduced-enemy flag of a continue. One instance, owned by the updates
// controller and read by reference by the player ball and the enemies.
namespace Torvelle {

struct PlayerUpdates {
  float playerResistance = 1;
  float playerResistanceIncreased = 0;
  float playerForce = 1;
  float playerForceIncreased = 0;
  float enemyResistance = 1;
  float enemyForce = 1;
  float coins = 100;
  float playerCoinsIncreased = 0;
  bool reduceEnemyStrength = false;

  // playerForce + playerForceIncreased - the enemies' resistance (a quarter
  // of it after a continue).
  float GetPlayeForce() const;
  // The enemies' force (a quarter of it after a continue) - (playerResistance
  // + playerResistanceIncreased).
  float GetEnemyForce() const;
};

}  // namespace Torvelle
