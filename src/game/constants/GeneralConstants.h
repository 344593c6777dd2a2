#pragma once
// Tuning numbers of the arena: the stage path, the camera, the bonus coins
// and the slow-motion pause.
#include <string>

#include "platform/Math.h"

namespace Torvelle {

struct GeneralConstants {
  // Stage path.
  static constexpr float StageSpaceBetween = 4.0f;
  static constexpr float StageSpaceAfterBonus = 50.0f;
  static constexpr float StageAngleBetween = 20.0f;  // degrees
  static constexpr int StageMaxShowStagesInScene = 2;
  static constexpr float StageMoveClearStageDownEachFrame = 1.0f;
  static constexpr float SpecialBonusStageSpaceBetween = 22.0f;
  static inline const std::string BONUS_STAGE_NAME = "Bonus";
  static inline const std::string SPECIAL_BONUS_STAGE_NAME = "SpecialBonus";
  static inline const std::string SPECIAL_BONUS_STAGE_TYPE = "S";

  // Camera.
  static constexpr float GameCameraLerpSpeed = 0.2f;
  static constexpr float GameCameraLerpSpeedToNextStage = 0.5f;
  static constexpr platform::Vector3 CameraDefaultPosition{-0.3f, -4.9f, -7.4f};
  static constexpr float GameCameraArriveDistance = 0.05f;

  // Coins and effects.
  static constexpr int BonusCoinRegularPrice = 10;
  static constexpr float EffectBonusCoinDestroyAnimation = 0.5f;
  static constexpr float EffectPauseAddEachFrame = 0.07f;
  static constexpr float GameTimeEachFrame = 0.01666f;
  static constexpr float EffectPlayerWingsFadeOutTime = 0.5f;
};

}  // namespace Torvelle
