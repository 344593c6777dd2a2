/*
 * Turns WAVE bytes into mono float clips, keeps them by resource key and converts them to other
 * sample rates. Get looks in the cache first; on a miss it loads the resource, decodes it and
 * stores the outcome, failures included. The decoder walks the chunks in file order and returns
 * once it has read the samples, so the format chunk has to come before them. The cache is shared
 * without a lock, so calls to Get and Clear must not overlap between threads.
 */
#include "platform/audio/AudioClips.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform {
namespace {

// Puts the bytes together low byte first, so the result does not depend on the host's byte order.
// Callers must already know that at + 3 lies inside the string. Without the unsigned char casts,
// bytes from 0x80 up could sign-extend into the higher bits.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::optional<AudioClip> Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

std::map<std::string, std::unique_ptr<AudioClip>>& Cache() {
  static std::map<std::string, std::unique_ptr<AudioClip>> cache;
  return cache;
}

}  // namespace

std::optional<AudioClip> AudioClips::DecodeWav(const std::string& b, std::string* error) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    return Fail(error, "not a RIFF/WAVE file");
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = U32(b, at + 4);
    const size_t body = at + 8;
    // The loop condition keeps body within the file, so this subtraction cannot wrap, whereas body
    // + size could overflow a 32-bit size_t.
    if (size > b.size() - body) return Fail(error, "chunk \"" + id + "\" runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) return Fail(error, "format chunk too short");
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = U32(b, body + 4);
      bits = U16(b, body + 14);
      if (format == 0xFFFE && size >= 26) format = U16(b, body + 24);  // extensible: the sub-format's tag
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return Fail(error, "data before the format chunk");
      const bool pcm = format == 1 && (bits == 8 || bits == 16);
      const bool flt = format == 3 && bits == 32;
      if (!pcm && !flt) return Fail(error, "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits");
      if (channels < 1 || channels > 2) return Fail(error, "unsupported channel count " + std::to_string(channels));
      if (rate < 1000 || rate > 192000) return Fail(error, "unsupported sample rate " + std::to_string(rate));
      const size_t bytesPerFrame = static_cast<size_t>(bits / 8) * channels;
      // Rounding down drops an incomplete last frame: 10 bytes of 16-bit stereo, 4 bytes a frame,
      // give 2 frames.
      const size_t frames = size / bytesPerFrame;
      AudioClip clip;
      clip.sampleRate = static_cast<int>(rate);
      clip.samples.resize(frames);
      for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (size_t c = 0; c < channels; ++c) {
          const size_t p = body + i * bytesPerFrame + c * (bits / 8);
          float v;
          if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
            // about 0.992.
            v = (static_cast<float>(static_cast<unsigned char>(b[p])) - 128.0f) / 128.0f;
          } else if (bits == 16) {
            // The int16_t cast brings the sign back: 0x8000 is read as -32768 and becomes -1.
            v = static_cast<float>(static_cast<int16_t>(U16(b, p))) / 32768.0f;
          } else {
            uint32_t u = U32(b, p);
            std::memcpy(&v, &u, sizeof v);
            // One NaN or infinity would otherwise spoil the average of the whole frame.
            if (!std::isfinite(v)) v = 0;
          }
          sum += v;
        }
        // Stereo is averaged, so 1.0 and 0.5 give 0.75. The clamp matters for float files, whose
        // samples may lie outside the range.
        clip.samples[i] = std::fmax(-1.0f, std::fmin(1.0f, sum / static_cast<float>(channels)));
      }
      return clip;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

const AudioClip* AudioClips::Get(const std::string& key) {
  auto& cache = Cache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  std::unique_ptr<AudioClip> loaded;
  if (key.empty()) {
    Log::Error("[Audio] A sound source has no clip; it stays silent");
  } else if (std::optional<std::string> bytes = Resources::LoadText(key)) {
    std::string why;
    if (std::optional<AudioClip> clip = DecodeWav(*bytes, &why)) {
      loaded = std::make_unique<AudioClip>(std::move(*clip));
    } else {
      Log::Error("[Audio] The clip " + key + " cannot be read (" + why + "); it stays silent");
    }
  } else {
    Log::Error("[Audio] No clip " + key + "; it stays silent");
  }
  // A failed load is stored as a null pointer, which is what keeps the error from being logged
  // again for the same key. Clips sit behind unique_ptr, so the returned pointer stays valid until
  // Clear.
  return cache.emplace(key, std::move(loaded)).first->second.get();
}

std::vector<float> AudioClips::Resample(const AudioClip& clip, int sampleRate) {
  if (clip.sampleRate <= 0 || sampleRate <= 0 || clip.samples.empty()) return {};
  if (clip.sampleRate == sampleRate) return clip.samples;
  // Source samples per output sample: from 22050 to 44100 Hz the step is 0.5, so the output is
  // twice as long and output 1 lies halfway between source samples 0 and 1.
  const double step = static_cast<double>(clip.sampleRate) / static_cast<double>(sampleRate);
  const size_t n = static_cast<size_t>(static_cast<double>(clip.samples.size()) / step);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) * step;
    const size_t j = static_cast<size_t>(x);
    const float f = static_cast<float>(x - static_cast<double>(j));
    const float a = clip.samples[j];
    // The last sample has no right neighbour, so it is held instead of reading past the end.
    const float c = j + 1 < clip.samples.size() ? clip.samples[j + 1] : a;
    out[i] = a + (c - a) * f;
  }
  return out;
}

void AudioClips::Clear() { Cache().clear(); }

}  // namespace platform
