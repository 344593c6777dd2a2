#pragma once
// The game's typed key-value store over one SQLite file in the data folder
// ("settings.db"). Every write is durable when it returns. Kinds at this
// facade: text, int, float (stored as such), bool (integer 1/0) and 64-bit
// long (decimal text). A read of an absent key stores its default first.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace RorOdoz {

class Settings {
 public:
  static void Save(const std::string& key, const std::string& value);
  static void Save(const std::string& key, const char* value) { Save(key, std::string(value)); }
  static void Save(const std::string& key, int value);
  static void Save(const std::string& key, bool value);
  static void Save(const std::string& key, float value);
  static void Save(const std::string& key, int64_t value);

  static std::string Load(const std::string& key, const std::string& defaultValue) { return LoadString(key, defaultValue); }
  static std::string Load(const std::string& key, const char* defaultValue) { return LoadString(key, defaultValue); }
  static int Load(const std::string& key, int defaultValue) { return LoadInt(key, defaultValue); }
  static float Load(const std::string& key, float defaultValue) { return LoadFloat(key, defaultValue); }
  static int64_t Load(const std::string& key, int64_t defaultValue) { return LoadLong(key, defaultValue); }
  static bool Load(const std::string& key, bool defaultValue) { return LoadBool(key, defaultValue); }

  static std::string LoadString(const std::string& key, const std::string& defaultValue);
  static int LoadInt(const std::string& key, int defaultValue);
  static float LoadFloat(const std::string& key, float defaultValue);
  static int64_t LoadLong(const std::string& key, int64_t defaultValue);
  static bool LoadBool(const std::string& key, bool defaultValue);

  static int IncreaseAndSave(const std::string& key, int value);

  // True when the key holds a value of any kind.
  static bool HasKey(const std::string& key);
  // Removes every key (the debug "clear all" command).
  static void DeleteAll();
  // Every key with its stored value (text, integer or float), for the
  // automation state.
  static nlohmann::json Snapshot();

  // The store file; opened lazily in the data folder on first use. Tests and
  // the runner may close it to reopen another folder.
  static void Close();
};

}  // namespace RorOdoz
