/*
 * Maps type names to factories, and C++ types back to names. Add fills both tables; Create reads
 * the first, NameOf the second.
 */
#include "platform/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <unordered_map>

#include "platform/Component.h"
#include "platform/Log.h"

namespace platform {
namespace {
struct Entry {
  std::type_index type;
  ComponentRegistry::Factory factory;
};

struct Registry {
  std::map<std::string, Entry, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> names;
};

// A local static is built on first use, so registrations made during static initialisation find it
// ready.
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

void ComponentRegistry::Add(const std::string& typeName, std::type_index type, Factory factory) {
  auto& r = R();
  auto it = r.byName.find(typeName);
  if (it != r.byName.end()) {
    // Registering the same pair again changes nothing: the first factory stays.
    if (it->second.type == type) return;
    Log::Warning("ComponentRegistry: " + typeName + " now names another type");
    it->second = Entry{type, std::move(factory)};
  } else {
    r.byName.emplace(typeName, Entry{type, std::move(factory)});
  }
  r.names[type] = typeName;
}

bool ComponentRegistry::IsRegistered(const std::string& typeName) { return R().byName.count(typeName) != 0; }

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
  auto& r = R();
  auto it = r.byName.find(typeName);
  // An unknown name gives null, so callers have to check.
  if (it == r.byName.end()) return nullptr;
  return it->second.factory();
}

std::string ComponentRegistry::NameOf(const std::type_info& type) {
  auto& r = R();
  auto it = r.names.find(std::type_index(type));
  if (it != r.names.end()) return it->second;
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Copies the text before free releases the malloc'd buffer; if demangling fails, the raw name is
  // used.
  std::string name = status == 0 && readable ? readable : type.name();
  std::free(readable);
  return name;
}

}  // namespace platform
