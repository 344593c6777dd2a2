/*
 * Keeps one process-wide table from a name to its current handler, where each registration gets a
 * fresh token that removal goes by.
 */
#include "platform/Handlers.h"

#include <map>

#include "platform/Log.h"

namespace platform {
namespace {
struct Bound {
  int token;
  Handlers::Fn fn;
};
struct HandlerState {
  std::map<std::string, Bound, std::less<>> byName;
  int nextToken = 1;
};
HandlerState& H() {
  static HandlerState h;
  return h;
}
}  // namespace

int Handlers::Add(const std::string& name, Fn fn) {
  auto& h = H();
  int token = h.nextToken++;
  // Replacing a name also replaces its token. If "A" is added twice, giving 1 and then 2,
  // Remove(1) finds nothing and the newer handler stays.
  h.byName[name] = Bound{token, std::move(fn)};
  return token;
}

int Handlers::Add(const std::string& name, std::function<void()> fn) {
  return Add(name, Fn([f = std::move(fn)](const std::string&) {
               if (f) f();
             }));
}

void Handlers::Remove(int token) {
  auto& h = H();
  for (auto it = h.byName.begin(); it != h.byName.end(); ++it) {
    if (it->second.token == token) {
      h.byName.erase(it);
      return;
    }
  }
}

bool Handlers::Has(const std::string& name) { return H().byName.count(name) != 0; }

bool Handlers::Invoke(const std::string& name, const std::string& argument) {
  auto& h = H();
  auto it = h.byName.find(name);
  if (it == h.byName.end() || !it->second.fn) {
    Log::Error("Handler " + name + " is not bound");
    return false;
  }
  // A copy: the handler may remove or replace itself.
  Fn fn = it->second.fn;
  fn(argument);
  return true;
}

// The token counter is not reset, so a token from before the clear cannot remove a handler added
// later.
void Handlers::Clear() { H().byName.clear(); }

}  // namespace platform
