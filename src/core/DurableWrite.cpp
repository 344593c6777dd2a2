/*
 * Puts each disk write through one gate and holds the state behind it: the count, the crash point
 * and the observers. Run checks the crash point first, then does the work, and only after success
 * counts it and calls the observers, so a failed write uses up none of the allowance. The state
 * has no lock, so calls must come one at a time.
 */
#include "core/DurableWrite.h"

#include <utility>
#include <vector>

namespace RorOdoz {

namespace {

struct State {
  int64_t count = 0;
  int64_t allowed = -1;  // writes still let through; negative: no crash point
  bool stopped = false;
  int nextToken = 0;
  std::vector<std::pair<int, DurableWrite::Observer>> observers;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

bool DurableWrite::Run(Kind kind, const std::filesystem::path& path, const Work& work, std::string* error) {
  State& s = S();
  if (s.stopped) return true;
  // After StopAfter(2), two successful writes take the allowance from 2 to 0. The third call ends
  // here: it sets stopped and returns true without calling work.
  if (s.allowed == 0) {
    s.stopped = true;
    return true;
  }
  std::string ignored;
  if (!work(error ? error : &ignored)) return false;
  ++s.count;
  if (s.allowed > 0) --s.allowed;
  // A copy, so an observer may add or remove observers.
  const auto observers = s.observers;
  const Write write{kind, path};
  for (const auto& [token, observer] : observers) observer(write);
  return true;
}

int DurableWrite::AddObserver(Observer observer) {
  State& s = S();
  const int token = s.nextToken++;
  s.observers.emplace_back(token, std::move(observer));
  return token;
}

void DurableWrite::RemoveObserver(int token) {
  auto& list = S().observers;
  std::erase_if(list, [token](const auto& entry) { return entry.first == token; });
}

int64_t DurableWrite::Count() { return S().count; }

void DurableWrite::StopAfter(int64_t writes) {
  State& s = S();
  s.allowed = writes < 0 ? -1 : writes;
  s.stopped = false;
}

bool DurableWrite::Stopped() { return S().stopped; }

void DurableWrite::Reset() {
  State& s = S();
  s.count = 0;
  s.allowed = -1;
  s.stopped = false;
}

const char* DurableWrite::KindName(Kind kind) {
  switch (kind) {
    case Kind::kStoreCommit: return "store commit";
    case Kind::kFileReplace: return "file replace";
    default: return "file kept aside";
  }
}

}  // namespace RorOdoz
