/*
 * Registers named sections of the automation state, each as a function that builds its JSON from
 * the values current when it is called. The functions capture nothing, so they look up the clocks
 * and services anew each time.
 */
#include "game/FoundationState.h"

#include <nlohmann/json.hpp>

#include "core/GameSettingService.h"
#include "core/Settings.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/automation/GameState.h"

namespace Torvelle {

void RegisterFoundationState() {
  using nlohmann::json;
  platform::GameState::Add("time", [] {
    // A braced list of pairs that start with a string becomes a JSON object. The offset is turned
    // from seconds into minutes: 19800 gives 330.
    return json{{"frame", platform::Time::FrameCount()},
                {"gameTime", platform::Time::GameTimeAsDouble()},
                {"realTime", platform::Time::RealtimeSinceStartup()},
                {"timeScale", platform::Time::TimeScale()},
                {"fixedDeltaTime", platform::Time::FixedDeltaTime()},
                {"unix", platform::WallClock::NowUnixSeconds()},
                {"utcOffsetMinutes", platform::WallClock::UtcOffsetSeconds() / 60}};
  });
  platform::GameState::Add("settings", [] { return RorOdoz::Settings::Snapshot(); });
  platform::GameState::Add("gameSettings", []() -> json {
    using RorOdoz::GameSettingService;
    // Without a service the section is JSON null, and Instance() is not called.
    if (!GameSettingService::InstanceExists()) return nullptr;
    const RorOdoz::KivGameSettings& g = GameSettingService::Instance()->gameSettings;
    return json{{"musicEnabled", g.musicEnabled},       {"sfxEnabled", g.sfxEnabled},
                {"musicVolume", g.musicVolume},         {"sfxVolume", g.sfxVolume},
                {"vibrationEnabled", g.vibrationEnabled}, {"pointsLast", g.pointsLast},
                {"pointsRecord", g.pointsRecord}};
  });
}

}  // namespace Torvelle
