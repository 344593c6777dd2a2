#pragma once
// The keys and app ids of the outside services (ad network, attribution).
// They are configuration, read from the resource "Config/ServiceKeys" (one
// JSON object of texts), never written in code and never logged or recorded.
#include <string>

namespace RorOdoz {

class ServiceKeys {
 public:
  // The key's text; "" (with an error logged that names the key, not its
  // value) when the file or the key is missing.
  static std::string Get(const std::string& name);
  // Reads the file again at the next Get (tests, a changed override folder).
  static void Reload();
};

}  // namespace RorOdoz
