#pragma once
// Named handlers that data can refer to: a button in a scene file names the
// operation it calls ("GameController.StartPlay"), the component that owns
// the operation registers it under that name (usually in Awake) and removes
// it when it goes. A handler may take the text argument given with the
// binding (a debug button's "2" for BuySkins).
#include <functional>
#include <string>

namespace platform {

class Handlers {
 public:
  using Fn = std::function<void(const std::string& argument)>;

  // Registers (or replaces) a handler; the token removes exactly this one.
  static int Add(const std::string& name, Fn fn);
  static int Add(const std::string& name, std::function<void()> fn);
  static void Remove(int token);
  static bool Has(const std::string& name);
  // Runs the handler; false (and a logged error) when none has that name.
  static bool Invoke(const std::string& name, const std::string& argument = {});
  static void Clear();
};

// A binding read from data: the handler's name and its argument.
struct HandlerRef {
  std::string name;
  std::string argument;
  bool Empty() const { return name.empty(); }
  bool Invoke() const { return !name.empty() && Handlers::Invoke(name, argument); }
};

}  // namespace platform
