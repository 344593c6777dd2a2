#pragma once
// The automation interface of rewarded videos: the "ads" command drives the
// simulated ad network and the state key "ads" shows it.
//
//   {"cmd":"ads","available":false}                  no fill: no video can be shown
//   {"cmd":"ads","result":"fail","errorCode":520}    the next show fails
//   {"cmd":"ads","result":"closeEarly"}              the player closes halfway
//   {"cmd":"ads","order":"closeFirst"}               closed arrives before rewarded
//   {"cmd":"ads","action":"show"}                    plays a video through the service
//   {"cmd":"ads","action":"close"}                   presses the overlay's close button
// Settings and an action may share one command (settings first).
#include <nlohmann/json_fwd.hpp>

#include "platform/ads/SimulatedAdProvider.h"

namespace Torvelle {

class AdsAutomation {
 public:
  // Registers the command and the state key over this network (not owned;
  // it must outlive Uninstall).
  static void Install(platform::SimulatedAdProvider* provider);
  static void Uninstall();
  // The answer of one command; throws std::invalid_argument for a bad one.
  static nlohmann::json Command(const nlohmann::json& command);
  static nlohmann::json State();
};

}  // namespace Torvelle
