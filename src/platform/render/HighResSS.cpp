/*
 * Saves a PNG screenshot when one has been requested by flag or key. LateUpdate consumes the
 * request, derives the pixel size and a time-stamped file name, makes the folder and passes the
 * rest to FrameCapture. The handler registered in Awake only raises the flag, so a shot requested
 * there is taken in a later LateUpdate rather than inside the handler call.
 */
#include "platform/render/HighResSS.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/FieldReader.h"
#include "platform/Files.h"
#include "platform/Handlers.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/WallClock.h"
#include "platform/render/FrameCapture.h"

namespace platform {
namespace {

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t z, int* y, unsigned* m, unsigned* d) {
  // Counts days from 0000-03-01, so that a leap day falls at the end of a counted year. Day 0
  // becomes 719468, which is era 4, year 369 of the era, day 306 and month index 10, and so
  // 1970-01-01.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

// Rounds towards minus infinity, where plain division rounds towards zero: -1 ms gives second -1,
// not 0. This keeps the seconds of the day within 0 to 86399 for times before 1970.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::string HighResSS::ScreenShotName(int width, int height, int64_t unixMillis, int utcOffsetSeconds) {
  int64_t local = FloorDiv(unixMillis, 1000) + utcOffsetSeconds;
  int64_t days = FloorDiv(local, 86400);
  int64_t secs = local - days * 86400;
  int y;
  unsigned mo, d;
  CivilFromDays(days, &y, &mo, &d);
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02u_%02d-%02d-%02d", y, mo, d, static_cast<int>(secs / 3600),
                static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
  return DataFolder::Path().string() + "/../screenshots/screen_" + std::to_string(width) + "x" + std::to_string(height) +
         "_" + stamp + ".png";
}

void HighResSS::ReadFields(FieldReader& f) {
  f.Read("resWidth", resWidth);
  f.Read("resHeight", resHeight);
  f.Read("enlarge", enlarge);
  f.Read("transparent", transparent);
  std::string key;
  if (f.Read("screenshotKey", key)) {
    // An unknown name is reported and leaves the current key in place.
    if (key == "F8") screenshotKey = Key::F8;
    else if (key == "Escape") screenshotKey = Key::Escape;
    else f.Fail("screenshotKey", "expected F8 or Escape");
  }
  f.Read("takeHiResShot", takeHiResShot);
  f.Read("transp", transp);
  f.Read("nonTransp", nonTransp);
}

void HighResSS::Awake() { handlerToken_ = Handlers::Add("HighResSS.TakeHiResShot", [this] { TakeHiResShot(); }); }

// The handler captures `this`, so it must be removed before the object goes. Resetting the token
// to -1 makes a second call do nothing.
void HighResSS::OnDestroy() {
  if (handlerToken_ >= 0) Handlers::Remove(handlerToken_);
  handlerToken_ = -1;
}

void HighResSS::LateUpdate() {
  if (!takeHiResShot && !Input::GetKeyDown(screenshotKey)) return;
  // Cleared before anything can fail, so a bad size or an unwritable folder costs one log entry
  // instead of one in each frame.
  takeHiResShot = false;
  const int w = enlarge * resWidth, h = enlarge * resHeight;
  if (w <= 0 || h <= 0) {
    Log::Error("[HighResSS] Bad screenshot size " + std::to_string(w) + "x" + std::to_string(h));
    return;
  }
  std::string file = ScreenShotName(w, h, WallClock::NowUnixMillis(), WallClock::UtcOffsetSeconds());
  std::error_code ec;
  std::filesystem::create_directories(DataFolder::Path().string() + "/../screenshots/", ec);
  if (ec) {
    Log::Error("[HighResSS] Cannot create the screenshots folder: " + ec.message());
    return;
  }
  // A value returned here is the error text; an empty result means success.
  if (auto error = FrameCapture::Png(file, w, h, transparent, false)) {
    Log::Error("[HighResSS] Screenshot failed: " + *error);
    return;
  }
  Log::Info("Took screenshot to: " + file);
}

}  // namespace platform
