#pragma once
// "Data/balls": the enemy ball types that waves name by id.
#include <optional>
#include <string>
#include <vector>

#include "data/GeneralFromToModel.h"

namespace Torvelle {

struct BallModel {
  std::string id;
  std::string tex;            // theme animal ("ballpanda", ...) or, with isPlayerBall, a player-ball look
  bool isPlayerBall = false;
  float scale = 0.0f;
  float colliderRadius = 0.0f;
  GeneralFromToModel speed;   // ballSpeed is drawn from [from, to]
  float mass = 0.0f;
  float linearDrag = 0.0f;
  float angularDrag = 0.0f;
  float friction = 0.0f;
  float bounciness = 0.0f;
  float power = 0.0f;         // carried by the format, not read
  int reward = 0;             // base coins before the coin formula
  int ai = 0;                 // behaviour 1..7
  // Behaviour 4 only: whole seconds between switches. Absent in the document
  // means "not given" (the behaviour then uses its own default range).
  std::optional<GeneralFromToModel> aiSwitchTime;
  int aiFirst = 0;            // behaviour 4 only: the behaviour it starts with
  bool typeSplit = false;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("id", self.id);
    v("tex", self.tex);
    v("isPlayerBall", self.isPlayerBall);
    v("scale", self.scale);
    v("colliderRadius", self.colliderRadius);
    v("speed", self.speed);
    v("mass", self.mass);
    v("linearDrag", self.linearDrag);
    v("angularDrag", self.angularDrag);
    v("friction", self.friction);
    v("bounciness", self.bounciness);
    v("power", self.power);
    v("reward", self.reward);
    v("ai", self.ai);
    v("aiSwitchTime", self.aiSwitchTime);
    v("aiFirst", self.aiFirst);
    v("typeSplit", self.typeSplit);
  }
  bool operator==(const BallModel&) const = default;
};

struct AllBallsModel {
  std::vector<BallModel> balls;

  // The first ball type with exactly this id, or nullptr.
  const BallModel* FindBall(const std::string& ballId) const;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("balls", self.balls);
  }
  bool operator==(const AllBallsModel&) const = default;
};

}  // namespace Torvelle
