// Look-ups and helpers of the data-file records.
#include <algorithm>
#include <string_view>

#include "data/BallModel.h"
#include "data/StageModel.h"
#include "data/StageTypeModel.h"
#include "data/ThemeModel.h"

namespace Torvelle {

// The pointer refers into the balls list, so it stays valid only while that list is neither
// changed nor destroyed.
const BallModel* AllBallsModel::FindBall(const std::string& ballId) const {
  for (const BallModel& ball : balls) {
    if (ball.id == ballId) return &ball;
  }
  return nullptr;
}

const StageTypeModel* StageTypesModel::FindType(const std::string& name) const {
  for (const StageTypeModel& stageType : stages) {
    if (stageType.type == name) return &stageType;
  }
  return nullptr;
}

const ThemeData* ThemeModel::FindTheme(const std::string& themeId) const {
  for (const ThemeData& theme : themes) {
    if (theme.id == themeId) return &theme;
  }
  return nullptr;
}

// Ignores ASCII case: "Bonus" and "BONUS" match. The length check comes first, which rejects
// "bonus1" and keeps the index inside kBonus.
bool StageModel::IsBonus() const {
  static constexpr std::string_view kBonus = "bonus";
  if (type.size() != kBonus.size()) return false;
  for (size_t i = 0; i < type.size(); ++i) {
    char c = type[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kBonus[i]) return false;
  }
  return true;
}

// Stages within the list play their own record; later ones cycle through the late block. With 23
// records and a block length of 10, alignedEnd is 20 and start is 10, so stage 23 plays record 10
// + 13 % 10 = 13.
int GameModel::RecordIndexFor(int stageIndex) const {
  const int count = StageCount();
  if (count == 0) return -1;
  if (stageIndex < 0) return 0;
  if (stageIndex < count) return stageIndex;
  // The late block ends at the last multiple of 5 within the list, so a
  // record and the stage it plays share their position among five.
  const int alignedEnd = count / 5 * 5;
  // Without this return, length would be 0 and the remainder below would divide by zero.
  if (alignedEnd == 0) return count - 1;  // fewer than five records: the last one repeats
  const int length = std::min(LateBlockLength, alignedEnd);
  const int start = alignedEnd - length;
  return start + (stageIndex - start) % length;
}

const StageModel& GameModel::StageAt(int stageIndex) const {
  // Static, so the reference returned for an empty list outlives the call.
  static const StageModel kNoStage{};
  const int record = RecordIndexFor(stageIndex);
  if (record < 0) return kNoStage;
  return stages[static_cast<size_t>(record)];
}

platform::Color ThemeLightingParameters::GetFogColor() const { return platform::HtmlColor::Parse(fogColor); }
platform::Color ThemeLightingParameters::GetSkyColor() const { return platform::HtmlColor::Parse(skyColor); }
platform::Color ThemeLightingParameters::GetEquatorColor() const { return platform::HtmlColor::Parse(equatorColor); }
platform::Color ThemeLightingParameters::GetGroundColor() const { return platform::HtmlColor::Parse(groundColor); }

}  // namespace Torvelle
