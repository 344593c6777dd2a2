/*
 * Looks up texts by name in one JSON object, loaded from a resource at the first lookup and kept
 * until Reload drops it.
 */
#include "core/ServiceKeys.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace RorOdoz {
namespace {
constexpr const char* kResource = "Config/ServiceKeys";

std::optional<nlohmann::json>& Cache() {
  static std::optional<nlohmann::json> cache;
  return cache;
}

const nlohmann::json& Keys() {
  std::optional<nlohmann::json>& cache = Cache();
  if (!cache) {
    // Set before the load, so a missing or malformed resource leaves an empty object: the load and
    // its error are not repeated at each Get, which then finds no key.
    cache = nlohmann::json::object();
    std::optional<std::string> text = platform::Resources::LoadText(kResource);
    if (!text) {
      platform::Log::Error(std::string("-[RORODOZ] Service keys: the resource ") + kResource + " is missing");
    } else {
      // With exceptions turned off, bad JSON gives a discarded value, which the is_object test
      // rejects too.
      nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
      if (!parsed.is_object()) {
        platform::Log::Error(std::string("-[RORODOZ] Service keys: the resource ") + kResource + " is not a JSON object");
      } else {
        cache = std::move(parsed);
      }
    }
  }
  return *cache;
}
}  // namespace

std::string ServiceKeys::Get(const std::string& name) {
  const nlohmann::json& keys = Keys();
  auto it = keys.find(name);
  if (it == keys.end() || !it->is_string() || it->get<std::string>().empty()) {
    platform::Log::Error("-[RORODOZ] Service keys: no key \"" + name + "\" in " + kResource);
    return "";
  }
  return it->get<std::string>();
}

void ServiceKeys::Reload() { Cache().reset(); }

}  // namespace RorOdoz
