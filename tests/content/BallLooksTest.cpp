// The shipped ball templates tell apart at a glance: the five animals of a
// theme each carry their own face and body colour, the same animal changes
// colour from theme to theme, and every player skin has a look of its own,
// the metal ones polished.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/GameComponents.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct Look {
  std::string key;
  Material material;
};

// Every template of one folder under Prefabs/Character, with its ball's material.
std::vector<Look> Folder(const std::string& folder) {
  Torvelle::RegisterGameComponents();  // the templates name the ball's game components
  std::vector<Look> out;
  const fs::path dir = fs::path(TORVELLE_SOURCE_RESOURCES) / "Prefabs" / "Character" / folder;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".json") continue;
    const std::string key = "Prefabs/Character/" + folder + "/" + e.path().stem().string();
    GameObject* ball = Object::Instantiate(key);
    EXPECT_NE(ball, nullptr) << key;
    if (!ball) continue;
    auto* mr = ball->GetComponentInChildren<MeshRenderer>(true);
    EXPECT_NE(mr, nullptr) << key;
    if (mr) out.push_back({key, mr->material});
    Object::DestroyImmediate(ball);
  }
  return out;
}

std::tuple<int, int, int> Rgb(Color c) {
  return {static_cast<int>(c.r * 20 + 0.5f), static_cast<int>(c.g * 20 + 0.5f), static_cast<int>(c.b * 20 + 0.5f)};
}

TEST(BallLooks, TheAnimalsOfEveryThemeDifferByFaceAndColour) {
  Engine engine;
  std::map<std::string, std::set<std::tuple<int, int, int>>> colourByFace;  // across themes
  int themes = 0;
  for (const char* theme : {"Flat01", "Desert01", "Snow01", "Lava01", "Candy01"}) {
    SCOPED_TRACE(theme);
    std::vector<Look> looks = Folder(theme);
    ASSERT_EQ(looks.size(), 5u);
    std::set<FaceKind> faces;
    std::set<std::tuple<int, int, int>> bodies;
    for (const Look& l : looks) {
      faces.insert(ParseFace(l.material.face));
      bodies.insert(Rgb(l.material.color));
      colourByFace[l.material.face].insert(Rgb(l.material.color));
      EXPECT_NE(Rgb(l.material.color), Rgb(l.material.patternColor)) << l.key << ": the markings must show";
    }
    EXPECT_EQ(faces.size(), 5u);
    EXPECT_EQ(faces.count(FaceKind::None), 0u);
    EXPECT_EQ(bodies.size(), 5u);
    ++themes;
  }
  // Each animal looks different in every theme.
  for (const auto& [face, colours] : colourByFace) EXPECT_EQ(colours.size(), static_cast<size_t>(themes)) << face;
}

TEST(BallLooks, EveryPlayerSkinHasALookOfItsOwnAndTheMetalOnesShine) {
  Engine engine;
  std::vector<Look> looks = Folder("Player");
  ASSERT_GE(looks.size(), 5u);
  std::set<std::tuple<std::string, std::string, std::tuple<int, int, int>>> distinct;
  for (const Look& l : looks) {
    SCOPED_TRACE(l.key);
    distinct.insert({l.material.shader, l.material.pattern, Rgb(l.material.color)});
    EXPECT_TRUE(l.material.face.empty());  // the player's ball is no animal
    const bool metal = l.key.find("Metal") != std::string::npos || l.key.find("Gold") != std::string::npos;
    if (metal) {
      EXPECT_GE(l.material.GetFloat("_Metallic"), 0.9f);
      EXPECT_GE(l.material.GetFloat("_Glossiness"), 0.9f);
    }
  }
  EXPECT_EQ(distinct.size(), looks.size());
}

}  // namespace
