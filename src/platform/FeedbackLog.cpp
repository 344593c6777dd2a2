/*
 * Records played sounds and sent haptics in two process-wide lists and hands them out as structs,
 * names or JSON. Both lists draw from one counter, so a sound, a haptic and a sound get n = 1, 2
 * and 3. RegisterState gives GameState callbacks that build the JSON when called.
 */
#include "platform/FeedbackLog.h"

#include <nlohmann/json.hpp>

#include "platform/Time.h"
#include "platform/automation/GameState.h"

namespace platform {
namespace {
struct Logs {
  long long next = 1;
  std::vector<FeedbackLog::Sound> sounds;
  std::vector<FeedbackLog::Haptic> haptics;
};
Logs& L() {
  static Logs logs;
  return logs;
}
template <class T>
void Keep(std::vector<T>& list, T entry) {
  // Each list has its own limit: the 257th sound pushes out the oldest sound but no haptic. The
  // numbers keep rising, so a trimmed list no longer starts at 1.
  if (list.size() >= FeedbackLog::MaxEntries) list.erase(list.begin());
  list.push_back(std::move(entry));
}
}  // namespace

void FeedbackLog::RecordSound(const std::string& source, const std::string& clip, const std::string& mixer,
                              bool muted) {
  Keep(L().sounds, Sound{L().next++, Time::FrameCount(), source, clip, mixer, muted});
}

void FeedbackLog::RecordHaptic(const std::string& pattern) {
  Keep(L().haptics, Haptic{L().next++, Time::FrameCount(), pattern});
}

// A live reference: a later RecordSound can move or drop entries, so keep no pointers or iterators
// to them.
const std::vector<FeedbackLog::Sound>& FeedbackLog::Sounds() { return L().sounds; }
const std::vector<FeedbackLog::Haptic>& FeedbackLog::Haptics() { return L().haptics; }

std::vector<std::string> FeedbackLog::SoundSources() {
  std::vector<std::string> out;
  for (const Sound& s : L().sounds) out.push_back(s.source);
  return out;
}

std::vector<std::string> FeedbackLog::HapticPatterns() {
  std::vector<std::string> out;
  for (const Haptic& h : L().haptics) out.push_back(h.pattern);
  return out;
}

// Also restarts the counter, so the next entry is n = 1 again.
void FeedbackLog::Clear() { L() = Logs{}; }

nlohmann::json FeedbackLog::SoundsJson() {
  nlohmann::json out = nlohmann::json::array();
  for (const Sound& s : L().sounds)
    out.push_back({{"n", s.n}, {"frame", s.frame}, {"source", s.source}, {"clip", s.clip}, {"mixer", s.mixer},
                   {"muted", s.muted}});
  return out;
}

nlohmann::json FeedbackLog::HapticsJson() {
  nlohmann::json out = nlohmann::json::array();
  for (const Haptic& h : L().haptics) out.push_back({{"n", h.n}, {"frame", h.frame}, {"pattern", h.pattern}});
  return out;
}

std::vector<int> FeedbackLog::RegisterState() {
  return {GameState::Add("sounds", [] { return SoundsJson(); }), GameState::Add("haptics", [] { return HapticsJson(); })};
}

}  // namespace platform
