// Arbitrary bytes as each of the five data documents: mapping never crashes,
// and whatever maps writes back to text that maps to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/BallModel.h"
#include "data/JsonUtils.h"
#include "data/LoginBonusModel.h"
#include "data/StageModel.h"
#include "data/StageTypeModel.h"
#include "data/ThemeModel.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "data_mapper_fuzz: %s\n", what);
  std::abort();
}

// Returns false for a text the mapper refuses, and the record must then equal a default one.
// Callers look into the record only after true. T needs a default constructor and ==.
template <class T>
bool RoundTrip(std::string_view text, T& record) {
  std::string error;
  if (!RorOdoz::JsonUtils::Parse(text, record, &error)) {
    if (error.empty()) Fail("a failed mapping gave no reason");
    if (!(record == T{})) Fail("a failed mapping left a record behind");
    return false;
  }
  std::string written;
  // An exception here becomes a named failure; Fail does not return, so the code below has a
  // complete text.
  try {
    written = RorOdoz::JsonUtils::ToText(record);
  } catch (const std::exception&) {
    Fail("a mapped record cannot be written back");
  }
  T back;
  if (!RorOdoz::JsonUtils::Parse(written, back, &error)) Fail("a written record does not map back");
  if (!(back == record)) Fail("a written record maps back to a different record");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  Torvelle::AllBallsModel balls;
  if (RoundTrip(text, balls)) {
    for (const auto& b : balls.balls) (void)balls.FindBall(b.id);
  }

  Torvelle::GameModel game;
  if (RoundTrip(text, game)) {
    // The probes cover negatives, both sides of the list's end and a huge index: with 5 stages, 4,
    // 5 and 12 are among them. An empty list must give -1, and StageAt is still called for it.
    for (int i : {-3, 0, 1, 4, game.StageCount() - 1, game.StageCount(), game.StageCount() + 7, 1 << 30}) {
      const int record = game.RecordIndexFor(i);
      if (game.StageCount() == 0 ? record != -1 : (record < 0 || record >= game.StageCount()))
        Fail("a stage index maps outside the list");
      (void)game.StageAt(i).IsBonus();
    }
  }

  Torvelle::StageTypesModel types;
  RoundTrip(text, types);

  Torvelle::ThemeModel themes;
  if (RoundTrip(text, themes)) {
    for (const auto& t : themes.themes) {
      (void)t.lighting.GetFogColor();
      (void)t.lighting.GetSkyColor();
      (void)t.lighting.GetEquatorColor();
      (void)t.lighting.GetGroundColor();
    }
  }

  Torvelle::LoginBonusModel bonus;
  if (RoundTrip(text, bonus)) {
    // RoundTrip alone would miss this: a flag both read and written back would still compare
    // equal.
    for (const auto& item : bonus.bonus) {
      if (item.unlocked) Fail("unlocked was taken from the document");
    }
  }
  return 0;
}
