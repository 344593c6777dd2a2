#pragma once
// The game's data files are required content: an owning controller loads its
// document with RequireData and stops the game when it answers false.
//
// The program checks every data file once before the game starts
// (KeepChecked); the first RequireData of the same key afterwards takes that
// record instead of reading and mapping the file again.
#include <any>
#include <map>
#include <string>
#include <utility>

#include "data/JsonUtils.h"
#include "platform/Log.h"

namespace Torvelle {

namespace detail {
inline std::map<std::string, std::any>& CheckedRecords() {
  static std::map<std::string, std::any> records;
  return records;
}
}  // namespace detail

// A record the start-up check read from the data file `key`, for the first
// RequireData(key) to take.
template <RorOdoz::JsonMapping::Record T>
void KeepChecked(const std::string& key, T record) {
  detail::CheckedRecords()[key] = std::move(record);
}

template <RorOdoz::JsonMapping::Record T>
bool RequireData(const std::string& key, T& out) {
  auto& checked = detail::CheckedRecords();
  if (auto it = checked.find(key); it != checked.end()) {
    T* record = std::any_cast<T>(&it->second);
    if (record) out = std::move(*record);
    checked.erase(it);
    if (record) return true;
  }
  if (RorOdoz::JsonUtils::LoadFromResource(key, out)) return true;
  platform::Log::Error("[Torvelle] Required data file " + key + " is missing or broken");
  return false;
}

}  // namespace Torvelle
