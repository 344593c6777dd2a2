#pragma once
// The game's typed key-value store over one SQLite file in the data folder
// ("settings.db"). Every write is durable when it returns. Kinds at this
// facade: text, int, float (stored as such), bool (integer 1/0) and 64-bit
// long (decimal text). A read of an absent key stores its default first.
//
// The store is typed per key by its stored kind: text (also holding longs) and
// integer (also holding bools), float. A key read under another stored kind
// answers the caller's default with an error logged and keeps what is stored;
// a long read of text that is not a number does the same.
//
// A value a reader finds unusable (of another stored kind, or outside the
// range the reader gives) is copied aside in the store file before anything
// replaces it (KeyValueStore::KeepAside); the reader answers its default.
//
// Save files: SaveObjectToFile / LoadObjectFromFile keep one object per file
// in the data folder, in the binary object format (core/BinaryFormatter.h).
// A save replaces the file atomically (temporary file, flush, rename); a save
// of the very bytes this run last wrote there, which the file still holds,
// leaves it as it is.
//
// Every store commit and every file replace goes through core/DurableWrite.h.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "core/BinaryFormatter.h"
#include "core/SettingsKeys.h"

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

  // Range-checked reads: a stored value outside [minValue, maxValue] (or a
  // float that is not a number) is kept aside with an error logged, and the
  // default is stored and answered.
  static int LoadInt(const std::string& key, int defaultValue, int minValue, int maxValue);
  static float LoadFloat(const std::string& key, float defaultValue, float minValue, float maxValue);
  static int64_t LoadLong(const std::string& key, int64_t defaultValue, int64_t minValue, int64_t maxValue);
  // A key of the key table, read under its kind within its range.
  static int Load(const SettingsKeys::Key<int>& key) {
    return LoadInt(key.name, key.defaultValue, key.minValue, key.maxValue);
  }
  static float Load(const SettingsKeys::Key<float>& key) {
    return LoadFloat(key.name, key.defaultValue, key.minValue, key.maxValue);
  }
  static int64_t Load(const SettingsKeys::Key<int64_t>& key) {
    return LoadLong(key.name, key.defaultValue, key.minValue, key.maxValue);
  }

  static int IncreaseAndSave(const std::string& key, int value);

  // Groups writes: every Save made while a Batch lives reaches the store file
  // in one transaction when the outermost Batch ends, and is durable once
  // that destructor returns. A crash before then keeps none of them.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // True when the key holds a value of any kind.
  static bool HasKey(const std::string& key);
  // Removes every key (the debug "clear all" command).
  static void DeleteAll();
  // Every key with its stored value (text, integer or float), for the
  // automation state.
  static nlohmann::json Snapshot();

  // Writes the object to the data folder's file `filename` (a plain name);
  // false with an error logged on any failure.
  static bool SaveObjectToFile(const SaveObject& object, const std::string& filename);
  // The object in the file; nothing when there is no such file (no log) or
  // when it cannot be read (error logged).
  static std::optional<SaveObject> LoadObjectFromFile(const std::string& filename);
  // The same, for a file expected to hold a T (KivGameSettings or StringList);
  // a file holding another shape is an error like an unreadable one.
  template <class T>
  static std::optional<T> LoadObjectFromFile(const std::string& filename) {
    std::optional<SaveObject> object = LoadObjectFromFile(filename);
    if (!object) return std::nullopt;
    if (T* typed = std::get_if<T>(&*object)) return std::move(*typed);
    LogLoadFailure(filename, "the file holds another kind of object");
    return std::nullopt;
  }

  // Copies the data folder's file `filename` beside it as
  // "<filename>.unreadable" (or ".unreadable-2", "-3", ...: an earlier copy is
  // never replaced) before the caller writes anew over it. The copy's path,
  // or empty (error logged) when there is no such file or it cannot be copied.
  static std::string KeepCopyOfFile(const std::string& filename);

  // The store file; opened lazily in the data folder on first use. Tests and
  // the runner may close it to reopen another folder.
  static void Close();

 private:
  static void LogLoadFailure(const std::string& filename, const std::string& failure);
};

}  // namespace RorOdoz
