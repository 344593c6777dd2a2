/*
 * Keeps a table of state providers by key and calls them on demand to build one JSON object,
 * isolating each provider's failure from the rest.
 */
#include "platform/automation/GameState.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace platform {
namespace {
struct Entry {
  int token;
  GameState::Provider provider;
};
std::map<std::string, Entry>& Entries() {
  static std::map<std::string, Entry> entries;
  return entries;
}
int& NextToken() {
  static int token = 0;
  return token;
}
}  // namespace

int GameState::Add(const std::string& key, Provider provider) {
  // Tokens start at 1 and are not reused. If a second Add replaces a key, the first owner's token
  // matches nothing, so its late Remove leaves the new provider alone.
  int token = ++NextToken();
  Entries()[key] = Entry{token, std::move(provider)};
  return token;
}

void GameState::Remove(int token) {
  auto& e = Entries();
  for (auto it = e.begin(); it != e.end(); ++it) {
    if (it->second.token == token) {
      e.erase(it);
      return;
    }
  }
}

namespace {
void BuildInto(nlohmann::json& state, const std::string& key, const GameState::Provider& provider) {
  try {
    state[key] = provider();
  } catch (const std::exception& ex) {
    Log::Error("[Torvelle] State of " + key + " not available: " + ex.what());
    // A provider that throws leaves a null under its key, and the other keys are still built.
    state[key] = nullptr;
  }
}
}  // namespace

nlohmann::json GameState::Build() {
  nlohmann::json state = nlohmann::json::object();
  for (auto& [key, entry] : Entries()) BuildInto(state, key, entry.provider);
  return state;
}

nlohmann::json GameState::Build(const std::vector<std::string>& keys) {
  nlohmann::json state = nlohmann::json::object();
  for (const std::string& key : keys) {
    auto it = Entries().find(key);
    // Unknown keys are left out of the result, not set to null.
    if (it != Entries().end()) BuildInto(state, key, it->second.provider);
  }
  return state;
}

void GameState::Clear() { Entries().clear(); }

}  // namespace platform
