#pragma once
// What a test that runs its own engine needs around it:
//  - ResetStaticServices(): the host's and the game's static services back to
//    what a fresh process has (no scene, no input, the clock at zero, the
//    settings store closed, an empty call record), so the next test starts
//    clean whatever this one left behind;
//  - RunUntil(frame, done, seconds): frames until a condition holds, as a
//    gtest assertion that names the condition and the time when it never does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Settings.h"
#include "platform/Input.h"
#include "platform/SceneLoader.h"
#include "platform/ServiceCalls.h"
#include "platform/Time.h"

namespace TestSupport {

inline void ResetStaticServices() {
  platform::SceneLoader::Reset();
  platform::Input::Reset();
  platform::Time::Reset();
  RorOdoz::Settings::Close();
  platform::ServiceCalls::Clear();
}

// Runs `frame` (one frame of one physics step, 60 a second) until `done`
// holds, checking before each frame; at most `seconds` of frames.
//   ASSERT_TRUE(RunUntil([&] { Frame(); }, [&] { return game->flagDestroying; }, 1.0, "the loss"));
template <class Frame, class Done>
testing::AssertionResult RunUntil(Frame&& frame, Done&& done, double seconds, const std::string& what = "the condition") {
  const int frames = static_cast<int>(std::ceil(seconds / platform::Time::DefaultFixedDeltaTime - 1e-9));
  for (int i = 0; i < frames; ++i) {
    if (done()) return testing::AssertionSuccess();
    frame();
  }
  if (done()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << what << " did not happen within " << seconds << " s (" << frames
                                     << " frames)";
}

}  // namespace TestSupport
