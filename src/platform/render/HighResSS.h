#pragma once
// The debug high-resolution screenshot: when `takeHiResShot` is set or the
// screenshot key goes down, renders the main camera into an off-screen
// target of (enlarge × resWidth) × (enlarge × resHeight) pixels and writes
// it as PNG to "<data folder>/../screenshots/screen_<W>x<H>_<local time>.png".
// Runs after every other per-frame step of its frame (LateUpdate).
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Input.h"

namespace platform {

class HighResSS : public Component {
 public:
  int resWidth = 1920;
  int resHeight = 1080;
  int enlarge = 1;
  bool transparent = false;
  Key screenshotKey = Key::F8;
  bool takeHiResShot = false;
  std::string transp = "ARGB32";    // texture format with alpha (transparent shots)
  std::string nonTransp = "RGB24";  // texture format without

  void TakeHiResShot() { takeHiResShot = true; }
  // The file name for a shot of w × h taken at the given local time.
  static std::string ScreenShotName(int width, int height, int64_t unixMillis, int utcOffsetSeconds);

  void ReadFields(FieldReader& f) override;
  // The handler "HighResSS.TakeHiResShot" (a debug control) lives as long as it does.
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  int handlerToken_ = -1;
};

}  // namespace platform
