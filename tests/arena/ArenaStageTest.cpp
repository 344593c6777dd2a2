// The stage path, bonus coins, the pause ramp, the camera, a repeatable run
// and the automation command, on the real game scene.
#include "ArenaFixture.h"

#include "platform/FeedbackLog.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "arena/ArenaSupport.h"
#include "arena/Effects.h"
#include "game/constants/GeneralConstants.h"
#include "platform/Log.h"
#include "platform/physics/Collider2D.h"
#include "progression/LoginBonusController.h"

using namespace ArenaTest;
using platform::Vector2;
using platform::Vector3;

namespace {
// The entry numbers used by the helpers are places in the list of laid-out stages, where 0 is the
// current stage and 1 the next. They are not the stage indexes passed to Load.
class ArenaStage : public Fixture {
 protected:
  float HalfWidth(int entry) const { return Torvelle::RenderedWidth(stage->Stages()[entry].main.Get()) * 0.5f; }
  Vector3 Pos(int entry) const { return stage->Stages()[entry].main->transform()->LocalPosition(); }
};

// Adds the four bytes of a float to a running hash, low byte first, by xor and multiply. It works
// on the bits, so the smallest difference in a position changes the result. The copy through
// memcpy reads those bits without breaking the language's aliasing rules.
uint64_t Mix(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) {
    h ^= (bits >> (8 * i)) & 0xffu;
    h *= 1099511628211ull;
  }
  return h;
}
}  // namespace

TEST_F(ArenaStage, PathOfTwoStages) {
  Load(0);
  ASSERT_EQ(stage->Stages().size(), 2u);
  EXPECT_EQ(Pos(0), Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(stage->GetCurrentGameStageRadius(), HalfWidth(0));
  Vector3 d = Pos(1) - Pos(0);
  EXPECT_NEAR(d.XY().Magnitude(), HalfWidth(0) + HalfWidth(1) + 4.0f, 1e-4);
  // The arguments are x then y, so the angle is measured from the upward direction. The absolute
  // value accepts either side.
  EXPECT_NEAR(std::fabs(std::atan2(d.x, d.y) * platform::Mathf::Rad2Deg), 20.0f, 1e-3);
  EXPECT_GT(d.y, 0);
  Vector3 before = Pos(1);
  // Drawing again must keep the stage that is already placed; a new choice of side would make it
  // jump.
  stage->DrawStage();
  EXPECT_EQ(Pos(1), before);
  EXPECT_EQ(stage->Stages()[1].background->transform()->LocalPosition(), before);
}

// A bonus stage changes its neighbours: the stage before it gets a different background, and the
// gap after it is 50 instead of 4. Coins are already there once the stage is loaded.
TEST_F(ArenaStage, BonusStagesAndTheirNeighbours) {
  Load(3);  // stage 4, before the bonus stage 5
  EXPECT_EQ(stage->Stages()[0].background->Name(), "StageFlat01CircleGroupBeforeBonus");
  EXPECT_EQ(stage->Stages()[1].main->Name(), "StageBonusCircleM");
  Load(4);
  EXPECT_TRUE(stage->IsBonusStage());
  EXPECT_FALSE(chars->IsNoCoins());
  Vector3 d = Pos(1) - Pos(0);
  EXPECT_NEAR(d.XY().Magnitude(), HalfWidth(0) + HalfWidth(1) + 50.0f, 1e-3);
  Torvelle::StageModel lower;
  // Mixed case on purpose, as the type is compared without regard to case.
  lower.type = "bONUS";
  EXPECT_TRUE(lower.IsBonus());
}

// NextWave returns false while it moves through the waves of a stage and true when it moves on to
// the next stage. With three waves that is false, false, true. Moving on resets the wave to 0 and
// saves the new stage index.
TEST_F(ArenaStage, NextWaveCountsWavesThenStages) {
  Load(6);
  const int waves = stage->GetStageWaveCount();
  ASSERT_GE(waves, 2);
  for (int i = 0; i < waves - 1; ++i) {
    EXPECT_FALSE(stage->IsStageFinishWave());
    EXPECT_FALSE(stage->NextWave());
  }
  EXPECT_TRUE(stage->IsStageFinishWave());
  // Kept from before the switch, to show that the stage already standing there becomes the current
  // one and isn't built anew.
  platform::GameObject* next = stage->Stages()[1].main.Get();
  EXPECT_TRUE(stage->NextWave());
  EXPECT_EQ(stage->CurrentStage(), 7);
  EXPECT_EQ(stage->CurrentWave(), 0);
  EXPECT_EQ(RorOdoz::Settings::LoadInt("currentStage", -1), 7);
  EXPECT_EQ(stage->GetCurrentGameStage(), next);  // the placed next stage became current
  ASSERT_TRUE(stage->DeleteStage().has_value());
  // The cleared stage's background sinks; its arena stays.
  platform::GameObject* bg = stage->DeleteStage()->background.Get();
  const float z = bg->transform()->LocalPosition().z;
  // Each call lowers the background by one unit, and lower means a larger z.
  stage->MoveDownBPreviousBackgroundStage(Torvelle::GeneralConstants::StageMoveClearStageDownEachFrame);
  EXPECT_FLOAT_EQ(bg->transform()->LocalPosition().z, z + 1.0f);
  // After the move the next place has to be filled again; this brings the list back to two drawn
  // stages.
  stage->DrawStage();
  EXPECT_EQ(stage->Stages().size(), 2u);
  EXPECT_TRUE(stage->Stages()[1].isDrawed);
}

TEST_F(ArenaStage, UnknownStageTypeUsesScaleOne) {
  // Changed before Load, since the size is looked up when the stage is drawn. An unknown size is
  // logged and falls back to scale 1.
  stage->stages.stages[0].size = "Q";
  platform::LogCapture log;
  Load(0);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Q"));
  EXPECT_EQ(stage->GetCurrentGameStage()->transform()->LocalScale(), Vector3(1, 1, 1));
}

// The special stage goes through a fixed order: create, go, arrive, destroy. Creating it places it
// beside the current stage, at that stage's full width plus 22 to either side. Going there changes
// the fog, and the current stage and its radius change on arrival.
TEST_F(ArenaStage, SpecialBonusStageBesideTheCurrentOne) {
  Load(2);
  stage->CreateSpecialBonusStage();
  platform::GameObject* special = stage->SpecialBonusStageObject();
  ASSERT_NE(special, nullptr);
  const float offset = Torvelle::RenderedWidth(stage->Stages()[0].main.Get()) + 22.0f;
  EXPECT_NEAR(std::fabs(stage->GetSpecialBonusStagePosition().x - Pos(0).x), offset, 1e-4);
  // Remembered to prove that the radius really changes. With the old value, the ball would fall at
  // the wrong rim.
  const float radius = stage->GetCurrentGameStageRadius();
  stage->GoToSpecialBonusStage();
  EXPECT_EQ(stage->GetNextStageFog(), stage->specialBonusFog);
  stage->SetArriveToSpecialBonusStage();
  EXPECT_EQ(stage->GetCurrentGameStage(), special);
  // On it the ball falls at the rim it sees: the special arena's own half width.
  EXPECT_FLOAT_EQ(stage->GetCurrentGameStageRadius(), Torvelle::RenderedWidth(special) * 0.5f);
  EXPECT_NE(stage->GetCurrentGameStageRadius(), radius);
  EXPECT_FALSE(platform::GameObject::FindGameObjectsWithTag("SpecialCoin").empty());
  stage->DestroySpecialBonusStage();
  EXPECT_FALSE(stage->IsSpecialBonusStage());
}

// Two triggers from the same coin pay 10 once and play one sound. The coin stays for another half
// second after being collected, so without that rule it would pay again while the ball rolls over
// it.
TEST_F(ArenaStage, BonusCoinPaysOnce) {
  Load(4);
  auto coins = platform::GameObject::FindGameObjectsWithTag("Coin");
  ASSERT_GE(coins.size(), 2u);
  const size_t total = coins.size();
  auto* coin = coins[0]->GetComponent<Torvelle::CoinCollitionController>();
  platform::FeedbackLog::Clear();
  coin->OnTriggerEnter2D(*chars->PlayerObject());
  coin->OnTriggerEnter2D(*chars->PlayerObject());
  EXPECT_EQ(chars->reportedBonusCoins, 10);
  EXPECT_EQ(platform::FeedbackLog::SoundSources(), std::vector<std::string>{"SfxBonusCoinGet"});  // one chime
  // Forty frames are about 0.67 s, just past that half second.
  Frames(40);  // 0.5 s later the coin's holder goes
  EXPECT_EQ(platform::GameObject::FindGameObjectsWithTag("Coin").size(), total - 1);
  // Rolling over a coin collects it through the physics world.
  platform::GameObject* other = platform::GameObject::FindGameObjectsWithTag("Coin")[0];
  Vector3 at = other->transform()->Position();
  chars->MoveCharacterToPosition(at);
  // A few steps give the physics world time to notice the overlap. The total then grows from 10 to
  // 20.
  Frames(3);
  EXPECT_EQ(chars->reportedBonusCoins, 20);
}

// Coin labels live in a layer of their own, not under the coin, so removing a stage doesn't remove
// them by itself. Both kinds are covered: the label of a collected coin and those of coins left
// behind.
TEST_F(ArenaStage, CoinsRemovedWithTheirStageTakeTheirLabelsAlong) {
  auto labels = [] {
    size_t n = 0;
    platform::Transform* layer = platform::GameObject::Find("StaticEffectLayer")->transform();
    // Counts children whose name begins with the label's name: rfind with position 0 can match
    // only at the start, and the comparison adds 1 or 0.
    for (int i = 0; i < layer->ChildCount(); ++i)
      n += layer->GetChild(i)->gameObject()->Name().rfind("EffectGoldNumber", 0) == 0;
    return n;
  };
  // Taken before the bonus stage loads, so labels already in the layer don't disturb the result.
  const size_t before = labels();
  Load(4);
  const size_t coins = platform::GameObject::FindGameObjectsWithTag("Coin").size();
  ASSERT_GE(coins, 2u);
  // The labels are counted after the new coins have had frames to run in.
  Frames(2);
  EXPECT_EQ(labels(), before + coins);
  // Collect one coin, then leave the stage with the rest uncollected.
  platform::GameObject::FindGameObjectsWithTag("Coin")[0]->GetComponent<Torvelle::CoinCollitionController>()->OnTriggerEnter2D(
      *chars->PlayerObject());
  Load(0);
  // One second is longer than the half second a collected coin needs to go.
  Frames(60);
  EXPECT_EQ(labels(), before);
}

// Each call moves the time scale by 0.07. After 14 calls 1 - 0.98 = 0.02 is left, and the
// fifteenth would go below zero, so it is held at 0. Resuming works the same way up to 1. The
// fixed step follows the scale, so physics stands still in a full pause.
TEST_F(ArenaStage, PauseRampTakesFifteenFrames) {
  for (int i = 0; i < 14; ++i) Torvelle::Effects::PauseResumeEffect(true);
  EXPECT_NEAR(platform::Time::TimeScale(), 0.02f, 1e-4);
  Torvelle::Effects::PauseResumeEffect(true);
  EXPECT_EQ(platform::Time::TimeScale(), 0.0f);
  EXPECT_EQ(platform::Time::FixedDeltaTime(), 0.0f);
  for (int i = 0; i < 14; ++i) Torvelle::Effects::PauseResumeEffect(false);
  EXPECT_LT(platform::Time::TimeScale(), 1.0f);
  Torvelle::Effects::PauseResumeEffect(false);
  EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
  EXPECT_NEAR(platform::Time::FixedDeltaTime(), 0.01666f, 1e-7);
  Torvelle::Effects::PauseResumeEffect(true);
  // Cancelling in the middle of a ramp goes straight back to 1, without the steps of a resume.
  Torvelle::Effects::CancelPause();
  EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
}

// While the camera follows the player it can rest on its target without reporting an arrival; only
// a journey to a stage can arrive. A negative speed selects the default of 0.5.
TEST_F(ArenaStage, CameraArrivesOnlyWhileTravelling) {
  Load(0);
  for (int i = 0; i < 120; ++i) Frames(1);  // following; resting on its target
  EXPECT_FALSE(camera->IsArriveToStage());
  camera->FollowToNextStage({5, 5, 0}, 0.3f);
  EXPECT_FLOAT_EQ(camera->lerpSpeed, 0.3f);
  camera->FollowToNextStage({5, 5, 0}, -1);
  EXPECT_FLOAT_EQ(camera->lerpSpeed, 0.5f);
  const Vector3 offset = Torvelle::GeneralConstants::CameraDefaultPosition;
  const float z = camera->transform()->Position().z;
  // Placed 0.04 from the target, inside the arrival distance, so the next frame must report the
  // arrival.
  camera->transform()->SetPosition({5 + offset.x + 0.04f, 5 + offset.y, z});
  const Vector3 before = camera->transform()->Position();
  Frames(1);
  EXPECT_TRUE(camera->IsArriveToStage());
  // The arrival frame leaves the camera where it is, and the speed then drops to 0.2.
  EXPECT_EQ(camera->transform()->Position(), before);
  EXPECT_FLOAT_EQ(camera->lerpSpeed, 0.2f);
  camera->FollowToPlayer();
  EXPECT_FALSE(camera->IsArriveToStage());
}

// The full journey, with no help in placing the camera: it must come within 0.05 of the stage plus
// the camera offset. The limit of 600 frames, about 10 s, ends the loop if it never gets there.
TEST_F(ArenaStage, CameraTravelsToTheNextStage) {
  Load(0);
  Vector3 target = Pos(1);
  camera->FollowToNextStage(target, -1);
  int frames = 0;
  while (!camera->IsArriveToStage() && frames < 600) {
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(camera->IsArriveToStage());
  const Vector3 offset = Torvelle::GeneralConstants::CameraDefaultPosition;
  Vector3 cam = camera->transform()->Position();
  EXPECT_LT(Vector2::Distance(cam.XY(), Vector2(target.x + offset.x, target.y + offset.y)), 0.05f);
  EXPECT_FLOAT_EQ(cam.z, offset.z);
}

// Two runs with the same seed and the same finger path must end with every ball at exactly the
// same place. Each run closes and reopens everything, so the random source, the physics world and
// the scene start fresh. Anything that depends on memory order or real time would show up here.
TEST_F(ArenaStage, SameSeedAndDragGiveTheSameRun) {
  auto run = [this]() {
    Close();
    Open(99);
    Load(6);
    chars->DrawEnemies(stage->GetCurrentStage().enemy, stage->GetCurrentWave(), stage->GetCurrentGameStage(),
                       stage->GetCurrentGameStageRadius());
    platform::Input::MousePress(300, 300);
    // The finger swings 40 pixels to each side while it climbs 3 pixels per frame, so the steering
    // changes direction throughout the run.
    for (int i = 0; i < 300; ++i) {
      platform::Input::MouseMove(300 + 40 * std::sin(i * 0.1f), 300 + 3.0f * i);
      Frames(1);
      platform::Input::EndFrame();
    }
    uint64_t h = 1469598103934665603ull;
    std::vector<platform::GameObject*> balls = platform::GameObject::FindGameObjectsWithTag("Enemy");
    // The player goes last, and the enemies keep the order in which they are found, so a different
    // order also changes the hash.
    balls.push_back(chars->PlayerObject());
    for (platform::GameObject* o : balls) {
      Vector3 p = o->transform()->LocalPosition();
      h = Mix(Mix(Mix(h, p.x), p.y), p.z);
    }
    return std::make_pair(h, balls.size());
  };
  auto first = run();
  auto second = run();
  // At least one enemy must be left; otherwise the runs would compare little more than the player.
  EXPECT_GT(first.second, 1u);
  EXPECT_EQ(first, second);
}

// Runs the real program as a separate process with a script, then reads its answers and its final
// state. It uses no fixture, as the scene lives in the other process.
TEST(ArenaAutomation, ScriptDrivesTheArena) {
  namespace fs = std::filesystem;
  const fs::path dir = platform::DataFolder::Path() / "arena-automation";
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  {
    // The inner block ends before the program starts, which closes the file and makes sure the
    // whole script is written.
    std::ofstream script(dir / "script.txt");
    // A first run: the daily bonus window opens over the home screen; close
    // it, then start play as the play button would.
    script << R"({"cmd":"scene","wait":"Game"})" << "\n"
           << R"({"cmd":"arena","do":"load","stage":2})" << "\n"
           << R"({"cmd":"wait","frames":5})" << "\n"
           << R"({"cmd":"tap","path":"UILoginBonusScreen/Root/ButtonOK"})" << "\n"
           << R"({"cmd":"game","call":"StartPlay"})" << "\n"
           << R"({"cmd":"wait","seconds":2})" << "\n"
           << R"({"cmd":"arena","do":"place","x":0.5,"y":-0.5})" << "\n"
           << R"({"cmd":"touch","x":300,"y":300})" << "\n"
           << R"({"cmd":"wait","frames":2})" << "\n"
           << R"({"cmd":"move","x":300,"y":360})" << "\n"
           << R"({"cmd":"wait","frames":1})" << "\n"
           << R"({"cmd":"move","x":300,"y":420})" << "\n"
           << R"({"cmd":"wait","frames":1})" << "\n"
           << R"({"cmd":"move","x":300,"y":480})" << "\n"
           << R"({"cmd":"wait","frames":10})" << "\n"
           << R"({"cmd":"release"})" << "\n"
           << R"({"cmd":"arena","do":"jump"})" << "\n";
  }
  // Answers come on standard output, one JSON object per line, and the final state goes to the
  // dump file. The fixed seed keeps the run repeatable.
  const std::string cmd = std::string(TORVELLE_BINARY) + " --headless --seed 5 --data-dir " + (dir / "data").string() +
                          " --script " + (dir / "script.txt").string() + " --dump " + (dir / "out.json").string() +
                          " > " + (dir / "answers.txt").string() + " 2>/dev/null";
  // The exit code must be 0 although the last command is refused: a bad command gives an error
  // answer and doesn't end the program as failed.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream answers(dir / "answers.txt");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(answers, line);) {
    // Other output may be mixed in, so lines that don't begin with a brace are skipped.
    if (!line.empty() && line[0] == '{') lines.push_back(nlohmann::json::parse(line));
  }
  // The script has 17 commands and each gets one answer, so the positions used below match the
  // script lines, counted from 0.
  ASSERT_EQ(lines.size(), 17u);
  // The script loads index 2, and the program reports stages counted from 1.
  EXPECT_EQ(lines[1]["stage"], 3);
  EXPECT_TRUE(lines[16].contains("error"));  // an unknown arena action
  std::ifstream dump(dir / "out.json");
  nlohmann::json state = nlohmann::json::parse(dump);
  EXPECT_EQ(state["stage"], 3);
  EXPECT_EQ(state["wave"], 1);
  EXPECT_EQ(state["enemies"].size(), 2u);
  EXPECT_GT(state["arena"]["radius"].get<float>(), 1.0f);
  // The upward drag pushed the ball up from where it was placed.
  EXPECT_GT(state["player"]["y"].get<float>(), -0.5f + 0.2f);
  EXPECT_FALSE(state["player"]["out"].get<bool>());
  fs::remove_all(dir);
}

// The arrow shows only when the home screen is hidden and the ball accepts input. The component
// sits on the parent, so it keeps running while the arrow is off and can switch it on again.
TEST_F(ArenaStage, PlayerArrowHidesOnHomeScreenAndWhenStopped) {
  Load(0);
  platform::GameObject* home = platform::GameObject::Create("HomeScreen");
  platform::GameObject* marker = platform::GameObject::Create("Marker");
  platform::GameObject* arrow = platform::GameObject::Create("PlayerArrow", marker->transform());
  auto* c = marker->AddComponent<Torvelle::PlayerArrow>();
  c->homeScreen = home;
  Frames(1);
  EXPECT_FALSE(arrow->ActiveSelf());
  home->SetActive(false);
  Frames(1);
  EXPECT_TRUE(arrow->ActiveSelf());
  chars->StopInput();
  Frames(1);
  EXPECT_FALSE(arrow->ActiveSelf());
}

// Template names are put together from themes, sizes and balls, so a missing one would otherwise
// show up only when that combination is played. The test gathers the names through the same theme
// functions the game code offers, then creates and destroys an object for each.
TEST_F(ArenaStage, EveryNamedTemplateInstantiates) {
  std::vector<std::string> keys;
  for (const Torvelle::ThemeObject& t : theme->themeList) {
    const bool bonus = t.name == "Bonus" || t.name == "SpecialBonus";
    keys.push_back("Prefabs/Stage/" + t.name + "/FakeFog" + t.name);
    for (const std::string& light : t.themeData.lightPrefab) keys.push_back("Prefabs/Stage/" + t.name + "/" + light);
    // For the bonus themes the fog and lights are enough here. Their stages are reached below,
    // through the stage list and the special stage.
    if (bonus) continue;
    for (const char* tex : {"ballpanda", "balllion", "ballhedgehog", "ballbee", "ballelephant"}) {
      keys.push_back("Prefabs/Character/" + theme->GetPrefabCharacterNameForTheme(tex, t.name, false));
    }
    for (const Torvelle::StageModel& s : stage->StageList().stages) {
      // A bonus stage uses the "Bonus" templates whatever the theme, so some names are gathered
      // several times, which does no harm.
      const std::string name = s.IsBonus() ? "Bonus" : t.name;
      keys.push_back(theme->GetPrefabMainStage(name, s.size));
      keys.push_back(theme->GetPrefabBackground(name, s.size, false));
      keys.push_back(theme->GetPrefabBackground(name, s.size, true));
    }
  }
  keys.push_back(theme->GetPrefabMainStage("SpecialBonus", "S"));
  for (const Torvelle::BallModel& b : chars->Balls().balls) {
    if (b.isPlayerBall) keys.push_back("Prefabs/Character/" + theme->GetPrefabCharacterNameForTheme(b.tex, true));
  }
  auto* skins = chars->skinController;
  skins->Initialize(theme, chars->gameObject()->GetComponent<Torvelle::LoginBonusController>());
  for (const Torvelle::Skin& s : skins->skinList) {
    keys.push_back("Prefabs/Character/" + s.skinFile);
    if (!s.effectPrefab.empty()) keys.push_back("Prefabs/Effect/" + s.effectPrefab);
  }
  for (const char* fx : {"EffectContactExplode", "EffectGoldS", "EffectGoldM", "EffectGoldL", "EffectGoldNumber",
                         "EffectTrail", "EffectCharge", "EffectJump", "EffectLanding", "EffectUpgrade",
                         "EffectUnlockBallSkin"}) {
    keys.push_back(std::string("Prefabs/Effect/") + fx);
  }
  // Started after the names are gathered, so the counts below concern just the creation of the
  // objects.
  platform::LogCapture log;
  for (const std::string& key : keys) {
    platform::GameObject* o = platform::Object::Instantiate(key);
    // A failed check doesn't stop the loop, so one run lists every missing name.
    EXPECT_NE(o, nullptr) << key;
    if (o) platform::Object::DestroyImmediate(o);
  }
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);
}
