#pragma once
// Read-only resources shipped with the game, addressed by key: a path below
// the resources folder without its extension ("Data/balls", "Locales/en",
// "Prefabs/Character/Player/BallPlayerMetal01"). An override folder (set with
// --resources) wins over the shipped files for any key it holds.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Resources {
 public:
  // The shipped resources folder. Default: "resources" beside the program,
  // else the source tree's folder the build was made from.
  static void SetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& Root();
  // A folder whose files replace shipped resources of the same key; empty = none.
  static void SetOverride(const std::filesystem::path& dir);

  // Full path of the file that holds the key, if any. A key may carry its
  // extension or not; without one, ".json", ".txt" and ".png" are tried.
  static std::optional<std::filesystem::path> Find(const std::string& key);
  static bool Exists(const std::string& key) { return Find(key).has_value(); }
  // The resource's bytes as text; nothing when missing or unreadable.
  static std::optional<std::string> LoadText(const std::string& key);
  // Keys of every resource below a folder key ("Prefabs/Stage"), sorted.
  static std::vector<std::string> List(const std::string& folderKey);
};

}  // namespace platform
