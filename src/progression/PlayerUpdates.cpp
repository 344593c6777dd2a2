/*
 * Nets each side's force against the other's resistance, scaling only the enemy's number when the
 * flag is set.
 */
#include "progression/PlayerUpdates.h"

#include "game/constants/UpdatesAndInflationConstants.h"

namespace Torvelle {

float PlayerUpdates::GetPlayeForce() const {
  const float e = reduceEnemyStrength
                      ? enemyResistance * UpdatesAndInflationConstants::EnemyReduceEnemyResistanceAfterContinue
                      : enemyResistance;
  return playerForce + playerForceIncreased - e;
}

float PlayerUpdates::GetEnemyForce() const {
  const float f =
      reduceEnemyStrength ? enemyForce * UpdatesAndInflationConstants::EnemyReduceEnemyForceAfterContinue : enemyForce;
  // Goes to zero or below when resistance matches or exceeds the force; no floor here.
  return f - (playerResistance + playerResistanceIncreased);
}

}  // namespace Torvelle
