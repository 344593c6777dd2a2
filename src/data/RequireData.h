#pragma once
// The game's data files are required content: an owning controller loads its
// document with RequireData and stops the game when it answers false.
#include <string>

#include "data/JsonUtils.h"
#include "platform/Log.h"

namespace Torvelle {

template <RorOdoz::JsonMapping::Record T>
bool RequireData(const std::string& key, T& out) {
  if (RorOdoz::JsonUtils::LoadFromResource(key, out)) return true;
  platform::Log::Error("[Torvelle] Required data file " + key + " is missing or broken");
  return false;
}

}  // namespace Torvelle
