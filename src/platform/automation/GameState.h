#pragma once
// The game's state as one JSON object, for the automation interface and for
// bug reports. Each part of the game that has something to show registers a
// top-level key with a function that describes it; the runner calls Build().
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class GameState {
 public:
  using Provider = std::function<nlohmann::json()>;
  // Registers (or replaces) the provider of a top-level key. Returns a token
  // for Remove, so an owner that goes away takes only its own provider.
  static int Add(const std::string& key, Provider provider);
  static void Remove(int token);
  static nlohmann::json Build();
  // Only the listed keys (those that have a provider); the others are not built.
  static nlohmann::json Build(const std::vector<std::string>& keys);
  static void Clear();
};

}  // namespace platform
