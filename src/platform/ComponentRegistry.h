#pragma once
// Component types by name, so that template and scene files can name them
// ("type": "EnemyController"). Game code registers every type it places in
// data once at start-up (a static initialiser would be dropped by the
// linker from the static library):
//   ComponentRegistry::Register<EnemyController>("EnemyController");
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/Component.h"

namespace platform {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  static void Register(const std::string& typeName) {
    static_assert(std::is_base_of_v<Component, T>, "Register needs a Component type");
    static_assert(std::is_default_constructible_v<T>, "a registered component needs a default constructor");
    Add(typeName, std::type_index(typeid(T)), [] {
      std::unique_ptr<Component> made(new T());
      made->emptySteps_ |= Component::EmptyStepsOf<T>();
      return made;
    });
  }
  static bool IsRegistered(const std::string& typeName);
  // A new, unattached component; nullptr for an unknown name.
  static std::unique_ptr<Component> Create(const std::string& typeName);
  // The registered name of a type, else its readable C++ name.
  static std::string NameOf(const std::type_info& type);

 private:
  static void Add(const std::string& typeName, std::type_index type, Factory factory);
};

}  // namespace platform
