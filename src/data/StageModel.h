#pragma once
// "Data/stages": the ordered stage list with the enemy waves of each stage.
#include <string>
#include <utility>
#include <vector>

namespace Torvelle {

struct StageEnemyModel {
  float speed = 0.0f;  // speed factor of every enemy of the stage

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("speed", self.speed);
  }
  bool operator==(const StageEnemyModel&) const = default;
};

// One enemy of a wave. A negative radius, angle or time means "not given":
// random distance, random direction, the 0.8 s stagger.
struct WavesEnemiesModel {
  std::string id;
  float radius = -1.0f;  // fraction of the stage radius
  int angle = -1;        // degrees, 0 = +x, counter-clockwise
  float time = -1.0f;    // own creation delay in seconds when > 0

  WavesEnemiesModel() = default;
  // A wave entry naming only a ball type (split pieces).
  explicit WavesEnemiesModel(std::string ballId) : id(std::move(ballId)) {}

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("id", self.id);
    v("radius", self.radius);
    v("angle", self.angle);
    v("time", self.time);
  }
  bool operator==(const WavesEnemiesModel&) const = default;
};

struct WavesModel {
  std::vector<WavesEnemiesModel> enemies;  // in creation order

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("enemies", self.enemies);
  }
  bool operator==(const WavesModel&) const = default;
};

struct StageModel {
  std::string id;    // only logged
  std::string size;  // a StageTypeModel::type
  std::string type;  // "Bonus" in any letter case marks a coin bonus stage
  StageEnemyModel enemy;
  std::vector<WavesModel> waves;

  // True when `type` is "bonus" in any letter case.
  bool IsBonus() const;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("id", self.id);
    v("size", self.size);
    v("type", self.type);
    v("enemy", self.enemy);
    v("waves", self.waves);
  }
  bool operator==(const StageModel&) const = default;
};

struct GameModel {
  std::vector<StageModel> stages;  // entry i is stage index i

  // Past the last record the game goes on by repeating a late block of the
  // list: the block ends at the last record index that is a multiple of 5
  // and is LateBlockLength long (shorter when the list is), so every fifth
  // stage stays a bonus stage while the stage number keeps growing.
  static constexpr int LateBlockLength = 20;

  int StageCount() const { return static_cast<int>(stages.size()); }
  // The record that plays stage `stageIndex` (0-based). Negative indexes map
  // to 0; indexes past the end map into the late block. -1 when the list is
  // empty.
  int RecordIndexFor(int stageIndex) const;
  // The record of stage `stageIndex`; never out of range. An empty list
  // answers a stage with no waves.
  const StageModel& StageAt(int stageIndex) const;
  bool IsBonusStage(int stageIndex) const { return StageAt(stageIndex).IsBonus(); }

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("stages", self.stages);
  }
  bool operator==(const GameModel&) const = default;
};

}  // namespace Torvelle
