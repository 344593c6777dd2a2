/*
 * Passes connection requests and named events to the Tenjin SDK, logging each step without the
 * key. Starting the component and returning from the background both go through one connect
 * routine, which settles the key first. Events sent on the component use its own key with the same
 * fallback, while the static ones use whatever key the caller passes.
 */
#include "analytics/TenjinService.h"

#include "core/ServiceKeys.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/analytics/AnalyticsBackends.h"

namespace RorOdoz {
namespace {
void Info(const std::string& text) { platform::Log::Info(text); }
}  // namespace

void TenjinService::RegisterComponent() { platform::ComponentRegistry::Register<TenjinService>("TenjinService"); }

void TenjinService::ReadFields(platform::FieldReader& f) { f.Read("tenjinAppId", tenjinAppId); }

void TenjinService::Connect() {
  // The key found here is stored in the field, so later connects and events reuse it; while it
  // stays empty, each call looks it up again.
  if (tenjinAppId.empty()) tenjinAppId = ServiceKeys::Get("TENJIN_API");
  platform::AnalyticsBackends::Tenjin().Connect(tenjinAppId);
}

void TenjinService::Start() {
  Info("-[CORE] Tenjin: Connecting");
  Connect();
}

void TenjinService::OnApplicationPause(bool pauseStatus) {
  // The callback reports both directions: true on going to the background, which needs nothing,
  // and false on coming back, which reconnects.
  if (pauseStatus) return;
  Info("-[CORE] Tenjin: Re-Start from background");
  Connect();
}

void TenjinService::SendEvent(const std::string& name) {
  Info("-[CORE] Tenjin: Send Event: " + name);
  // Repeats the fallback because an event may be sent before Start has filled in the key.
  if (tenjinAppId.empty()) tenjinAppId = ServiceKeys::Get("TENJIN_API");
  platform::AnalyticsBackends::Tenjin().SendEvent(tenjinAppId, name);
}

void TenjinService::SendEvent(const std::string& name, int value) {
  Info("-[CORE] Tenjin: Send Event: " + name + ". Value: " + std::to_string(value));
  if (tenjinAppId.empty()) tenjinAppId = ServiceKeys::Get("TENJIN_API");
  // The backend takes the value as text, so 5 is sent as "5".
  platform::AnalyticsBackends::Tenjin().SendEvent(tenjinAppId, name, std::to_string(value));
}

// The parameter hides the field of the same name, and a static call has no component to fall back
// on: an empty key is passed on as it is.
void TenjinService::SendEvent(const std::string& tenjinAppId, const std::string& name) {
  Info("-[CORE] Tenjin (Static): Send Event: " + name);
  platform::AnalyticsBackends::Tenjin().SendEvent(tenjinAppId, name);
}

void TenjinService::SendEvent(const std::string& tenjinAppId, const std::string& name, int value) {
  Info("-[CORE] Tenjin (Static): Send Event: " + name + ". Value: " + std::to_string(value));
  platform::AnalyticsBackends::Tenjin().SendEvent(tenjinAppId, name, std::to_string(value));
}

}  // namespace RorOdoz
