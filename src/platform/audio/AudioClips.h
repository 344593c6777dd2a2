#pragma once
// The game's sounds, synthesised at start-up (no sound files to ship): short
// one-shots for contacts, jumps, charges, knock-outs, coins and buttons, and
// a looping music bed. Mono float samples in [-1, 1].
#include <map>
#include <string>
#include <vector>

namespace platform::AudioClips {

using Clip = std::vector<float>;

// Every clip by name, at the given sample rate.
std::map<std::string, Clip> Synthesize(int sampleRate);
// The clip a sound source named after a game moment plays ("SfxCollition" →
// "hit", "SfxBonusCoinGet" → "coin", ...); "click" for any other name.
std::string DefaultClipFor(const std::string& objectName);

}  // namespace platform::AudioClips
