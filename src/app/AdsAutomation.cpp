/*
 * Lets a script steer the simulated ad network and play rewarded videos through the game's own ad
 * service. A command is split into settings, which go to the network, and an optional action; the
 * answer carries the network's state afterwards. Outcomes arrive through callbacks, which append
 * them to a shared record that the state key reports. Install must come before any command, and
 * Uninstall empties the record again.
 */
#include "app/AdsAutomation.h"

#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/IronSourceService.h"
#include "platform/Log.h"
#include "platform/automation/GameState.h"
#include "platform/automation/ScriptRunner.h"

namespace Torvelle {
namespace {
// State shared by the command, the callbacks and the state key. The provider is only borrowed, and
// a token of -1 means that no state key is registered.
struct Installed {
  platform::SimulatedAdProvider* provider = nullptr;
  int stateToken = -1;
  nlohmann::json results = nlohmann::json::array();  // what the automation's own videos ended with
};
Installed& I() {
  static Installed i;
  return i;
}
}  // namespace

// Starts with an empty result list, so outcomes of an earlier installation do not show up in this
// one.
void AdsAutomation::Install(platform::SimulatedAdProvider* provider) {
  I().provider = provider;
  I().results = nlohmann::json::array();
  platform::ScriptRunner::AddCommand("ads", [](const nlohmann::json& c) { return Command(c); });
  I().stateToken = platform::GameState::Add("ads", [] { return State(); });
}

void AdsAutomation::Uninstall() {
  platform::ScriptRunner::RemoveCommand("ads");
  // Tokens from 0 up are real ones, so calling this without a prior Install removes no state key.
  if (I().stateToken >= 0) platform::GameState::Remove(I().stateToken);
  I() = Installed{};
}

// For example, {"cmd":"ads","result":"fail","errorCode":520,"action":"show"} gives the settings
// {"result":"fail","errorCode":520} and the action "show", so the failure is already set up when
// the video is requested.
nlohmann::json AdsAutomation::Command(const nlohmann::json& command) {
  platform::SimulatedAdProvider* provider = I().provider;
  if (!provider) throw std::invalid_argument("ads: no simulated ad network in this run");
  nlohmann::json settings = nlohmann::json::object();
  std::string action;
  for (auto it = command.begin(); it != command.end(); ++it) {
    if (it.key() == "cmd") continue;
    if (it.key() == "action") {
      if (!it->is_string()) throw std::invalid_argument("ads: action must be show or close");
      action = it->get<std::string>();
      if (action != "show" && action != "close") throw std::invalid_argument("ads: action must be show or close");
    } else {
      // Unknown keys are not rejected here; they reach the provider, which judges the settings.
      settings[it.key()] = *it;
    }
  }
  provider->Apply(settings);  // throws before changing anything when a value is bad
  if (action == "show") {
    RorOdoz::IronSourceService* service = RorOdoz::IronSourceService::Current();
    if (!service) throw std::invalid_argument("ads: the scene has no IronSourceService");
    // The callbacks capture nothing and reach the record through I(), so they stay valid if they
    // run after this command has returned. An outcome that comes later is therefore found in the
    // state's "results", not in this answer.
    service->ShowRewardVideo(
        [](const platform::AdError& e) {
          platform::Log::Info("[Torvelle] Automation: reward video failed: " + e.ToString());
          I().results.push_back({{"handler", "failed"}, {"errorCode", e.code}, {"errorText", e.description}});
        },
        [](const platform::AdPlacement& p) {
          platform::Log::Info("[Torvelle] Automation: reward video complete: " + p.ToString());
          I().results.push_back({{"handler", "complete"},
                                 {"placement", p.placementName},
                                 {"rewardName", p.rewardName},
                                 {"rewardAmount", p.rewardAmount}});
        });
  } else if (action == "close") {
    provider->PressOverlayClose();
  }
  nlohmann::json answer = {{"cmd", "ads"}, {"ok", true}};
  answer["ads"] = provider->StateJson();
  return answer;
}

nlohmann::json AdsAutomation::State() {
  nlohmann::json out = I().provider ? I().provider->StateJson() : nlohmann::json::object();
  RorOdoz::IronSourceService* service = RorOdoz::IronSourceService::Current();
  if (service) {
    out["service"] = {{"rewardVideoAvailable", service->IsRewardVideoAvailable()},
                      {"rewardVideoFinished", service->rewardVideoFinished},
                      {"rewardVideoClosed", service->rewardVideoClosed}};
  } else {
    // An explicit null tells a script that the scene has no ad service, as opposed to one with no
    // video available.
    out["service"] = nullptr;
  }
  out["results"] = I().results;
  return out;
}

}  // namespace Torvelle
