#pragma once
// What the player heard and felt, in order: every sound a source played
// (source object, clip key, mixer, whether that mixer was muted) and every
// haptic pattern sent to the haptics device. The automation state shows them
// as "sounds" and "haptics"; entries of both carry one shared running number
// `n` and the frame, so their relative order is visible too. Only the latest
// entries are kept (a long session would otherwise grow without end).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class FeedbackLog {
 public:
  static constexpr size_t MaxEntries = 256;

  struct Sound {
    long long n = 0;
    int frame = 0;
    std::string source;
    std::string clip;
    std::string mixer;
    bool muted = false;
  };
  struct Haptic {
    long long n = 0;
    int frame = 0;
    std::string pattern;
  };

  static void RecordSound(const std::string& source, const std::string& clip, const std::string& mixer, bool muted);
  static void RecordHaptic(const std::string& pattern);
  static const std::vector<Sound>& Sounds();
  static const std::vector<Haptic>& Haptics();
  // The sources played, in order (e.g. {"SfxCollition", "SfxEnemyDeadS"}).
  static std::vector<std::string> SoundSources();
  static std::vector<std::string> HapticPatterns();
  static void Clear();

  static nlohmann::json SoundsJson();
  static nlohmann::json HapticsJson();
  // Registers the state keys "sounds" and "haptics"; returns their tokens.
  static std::vector<int> RegisterState();
};

}  // namespace platform
