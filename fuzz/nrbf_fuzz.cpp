// The save-file reader over arbitrary bytes: it must answer an object or an
// error, never crash or allocate without bound; whatever it reads must write
// and read back to the same object.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/BinaryFormatter.h"

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Same(const RorOdoz::SaveObject& a, const RorOdoz::SaveObject& b) {
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<RorOdoz::KivGameSettings>(&a)) {
    const auto& y = std::get<RorOdoz::KivGameSettings>(b);
    return x->musicEnabled == y.musicEnabled && x->sfxEnabled == y.sfxEnabled &&
           SameBits(x->musicVolume, y.musicVolume) && SameBits(x->sfxVolume, y.sfxVolume) &&
           x->vibrationEnabled == y.vibrationEnabled && x->pointsLast == y.pointsLast &&
           x->pointsRecord == y.pointsRecord;
  }
  return std::get<RorOdoz::StringList>(a) == std::get<RorOdoz::StringList>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<RorOdoz::SaveObject> object = RorOdoz::BinaryFormatter::Deserialize(bytes, &error);
  if (!object) {
    if (error.empty()) std::abort();  // a failure must say why
    return 0;
  }
  std::string written = RorOdoz::BinaryFormatter::Serialize(*object);
  std::optional<RorOdoz::SaveObject> again = RorOdoz::BinaryFormatter::Deserialize(written, &error);
  if (!again || !Same(*object, *again)) std::abort();
  return 0;
}
