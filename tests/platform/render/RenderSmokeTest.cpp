// The render smoke test: starts the real game program with SDL's offscreen
// video driver (no display needed) on an arena scene, takes screenshots
// through the automation script, the --screenshot option and the F8 key, and
// checks the pictures: the right size, not blank, and different where the
// lighting differs; and the same on the real game scene and resources, with
// the arena laid out and a wave of enemies, under two themes' lighting. The
// pictures are kept under <build>/artifacts/render-smoke/<test>.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Loaded() const { return !rgb.empty(); }
};

Image Load(const fs::path& file) {
  Image img;
  int n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &img.width, &img.height, &n, 3);
  if (!data) return img;
  img.rgb.assign(data, data + static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 3);
  stbi_image_free(data);
  return img;
}

// Standard deviation of the luminance: near 0 for a blank (single-colour) picture.
double Contrast(const Image& img) {
  double sum = 0, sq = 0;
  const size_t n = img.rgb.size() / 3;
  for (size_t i = 0; i < n; ++i) {
    double l = 0.3 * img.rgb[i * 3] + 0.59 * img.rgb[i * 3 + 1] + 0.11 * img.rgb[i * 3 + 2];
    sum += l;
    sq += l * l;
  }
  double mean = sum / static_cast<double>(n);
  return std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean));
}

// Share of pixels whose colour differs by more than 24 levels in some channel.
double ChangedShare(const Image& a, const Image& b) {
  size_t changed = 0;
  const size_t n = a.rgb.size() / 3;
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c)
      if (std::abs(static_cast<int>(a.rgb[i * 3 + c]) - static_cast<int>(b.rgb[i * 3 + c])) > 24) {
        ++changed;
        break;
      }
  return static_cast<double>(changed) / static_cast<double>(n);
}

class RenderSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: ctest runs them side by side.
    artifacts_ = fs::path(TORVELLE_BINARY).parent_path() / "artifacts" / "render-smoke" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::error_code ec;
    fs::remove_all(artifacts_, ec);
    fs::create_directories(artifacts_ / "data");
  }

  // Runs the game on the arena fixture (headless with a script, or in its
  // window under the offscreen driver when the script is empty); with
  // realGame, on the shipped resources and the game scene instead.
  int Run(const std::string& script, const std::string& extra, bool realGame = false) {
    fs::path scriptFile = artifacts_ / "script.jsonl";
    std::ofstream(scriptFile) << script;
    // The GL driver keeps a few allocations for the process's life: no leak check on the child.
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
                      std::string(TORVELLE_BINARY) + "'" + (script.empty() ? "" : " --headless --script '" + scriptFile.string() + "'") +
                      " --seed 7 --data-dir '" + (artifacts_ / "data").string() + "' --resources '" +
                      (realGame ? std::string(TORVELLE_SOURCE_RESOURCES) : std::string(TORVELLE_TEST_FIXTURES) + "/render") +
                      "' " + extra + " > '" +
                      (artifacts_ / (script.empty() ? "window.log" : "answers.jsonl")).string() + "' 2>&1";
    return std::system(cmd.c_str());
  }

  fs::path artifacts_;
};

TEST_F(RenderSmokeTest, ArenaScreensAreDrawnAndFollowTheLighting) {
  const std::string a = (artifacts_ / "arena.png").string(), b = (artifacts_ / "arena-dusk.png").string(),
                    c = (artifacts_ / "arena-final.png").string();
  std::string script =
      "{\"cmd\":\"scene\",\"wait\":\"Game\"}\n"
      "{\"cmd\":\"wait\",\"frames\":20}\n"
      "{\"cmd\":\"screenshot\",\"file\":\"" + a + "\"}\n"
      "{\"cmd\":\"lighting\",\"fogColor\":[0.9,0.5,0.2,1],\"fogStart\":2,\"fogEnd\":30,"
      "\"ambientSkyColor\":[0.2,0.1,0.1,1],\"ambientEquatorColor\":[0.25,0.1,0.05,1],"
      "\"ambientGroundColor\":[0.1,0.05,0.05,1],\"backgroundColor\":[0.3,0.1,0.05,1]}\n"
      "{\"cmd\":\"screenshot\",\"file\":\"" + b + "\"}\n"
      "{\"cmd\":\"key\",\"key\":\"f8\"}\n"
      "{\"cmd\":\"wait\",\"frames\":1}\n";
  ASSERT_EQ(Run(script, "--screenshot '" + c + "'"), 0);

  Image arena = Load(a), dusk = Load(b), final = Load(c);
  ASSERT_TRUE(arena.Loaded()) << "no " << a << " (see " << (artifacts_ / "answers.jsonl") << ")";
  ASSERT_TRUE(dusk.Loaded());
  ASSERT_TRUE(final.Loaded());
  EXPECT_EQ(arena.width, 540);
  EXPECT_EQ(arena.height, 960);
  EXPECT_GT(Contrast(arena), 20.0);
  EXPECT_GT(Contrast(dusk), 10.0);
  EXPECT_GT(Contrast(final), 10.0);
  // Other fog and ambient colours change most of the picture.
  EXPECT_GT(ChangedShare(arena, dusk), 0.5);
  // Same lighting, later frame: only the moving particles differ.
  EXPECT_LT(ChangedShare(dusk, final), 0.2);

  // F8: the high-resolution shot beside the data folder (the scene asks for 2 × 270 × 480).
  std::vector<fs::path> shots;
  for (const auto& e : fs::directory_iterator(artifacts_ / "screenshots")) shots.push_back(e.path());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].filename().string().rfind("screen_540x960_", 0), 0u) << shots[0];
  Image hires = Load(shots[0]);
  EXPECT_EQ(hires.width, 540);
  EXPECT_EQ(hires.height, 960);
  EXPECT_GT(Contrast(hires), 20.0);
}

TEST_F(RenderSmokeTest, TheWindowBackendRendersTheSameSceneWithNoDisplay) {
  const std::string w = (artifacts_ / "window.png").string();
  ASSERT_EQ(Run("", "--frames 20 --size 360x640 --screenshot '" + w + "'"), 0);
  Image img = Load(w);
  ASSERT_TRUE(img.Loaded()) << "see " << (artifacts_ / "window.log");
  EXPECT_EQ(img.width, 360);
  EXPECT_EQ(img.height, 640);
  EXPECT_GT(Contrast(img), 20.0);
}

// The "lighting" command's fields for a theme of the shipped theme list:
// fog and background in the fog colour, the three ambient colours.
std::string ThemeLighting(const std::string& themeId) {
  std::ifstream in(std::string(TORVELLE_SOURCE_RESOURCES) + "/Data/themes.json");
  nlohmann::json themes = nlohmann::json::parse(in, nullptr, false);
  auto rgb = [](const std::string& hex) {
    nlohmann::json c = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) c.push_back(std::stoi(hex.substr(1 + 2 * static_cast<size_t>(i), 2), nullptr, 16) / 255.0);
    c.push_back(1.0);
    return c;
  };
  if (themes.is_object())
    for (const auto& t : themes["themes"])
      if (t.value("id", "") == themeId) {
        const auto& l = t["lighting"];
        nlohmann::json cmd = {{"cmd", "lighting"},
                              {"fogColor", rgb(l["fogColor"])},
                              {"ambientSkyColor", rgb(l["skyColor"])},
                              {"ambientEquatorColor", rgb(l["equatorColor"])},
                              {"ambientGroundColor", rgb(l["groundColor"])},
                              {"backgroundColor", rgb(l["fogColor"])}};
        return cmd.dump();
      }
  return {};
}

TEST_F(RenderSmokeTest, TheGameSceneDrawsTheArenaUnderTwoThemes) {
  const std::string flat = ThemeLighting("Flat01"), lava = ThemeLighting("Lava01");
  ASSERT_FALSE(flat.empty());
  ASSERT_FALSE(lava.empty());
  const std::string a = (artifacts_ / "game-flat.png").string(), b = (artifacts_ / "game-lava.png").string();
  // A first run opens the daily bonus window over the home screen: close it
  // and start play, so the pictures show the arena under the play overlay.
  std::string script = "{\"cmd\":\"scene\",\"wait\":\"Game\"}\n"
                       "{\"cmd\":\"arena\",\"do\":\"load\",\"stage\":0}\n"
                       "{\"cmd\":\"wait\",\"seconds\":0.4}\n"  // the window has popped in
                       "{\"cmd\":\"tap\",\"path\":\"UILoginBonusScreen/Root/ButtonOK\"}\n"
                       "{\"cmd\":\"game\",\"call\":\"StartPlay\"}\n" +
                       flat + "\n{\"cmd\":\"wait\",\"seconds\":1.5}\n"
                       "{\"cmd\":\"screenshot\",\"file\":\"" + a + "\"}\n" +
                       lava + "\n{\"cmd\":\"wait\",\"frames\":2}\n"
                       "{\"cmd\":\"screenshot\",\"file\":\"" + b + "\"}\n"
                       "{\"cmd\":\"key\",\"key\":\"f8\"}\n"
                       "{\"cmd\":\"wait\",\"frames\":1}\n"
                       "{\"cmd\":\"state\"}\n";
  ASSERT_EQ(Run(script, "", true), 0);

  // Every command answered ok, and the arena holds the player and the wave.
  std::ifstream answers(artifacts_ / "answers.jsonl");
  nlohmann::json state;
  int answered = 0;
  for (std::string line; std::getline(answers, line);) {
    if (line.empty() || line[0] != '{') continue;  // log lines
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("line")) continue;
    ++answered;
    EXPECT_TRUE(j.value("ok", false)) << line;
    if (j.value("cmd", "") == "state") state = j["state"];
  }
  EXPECT_EQ(answered, 14);
  ASSERT_TRUE(state.contains("arena")) << "see " << (artifacts_ / "answers.jsonl");
  EXPECT_GT(state["arena"].value("radius", 0.0), 0.0);
  EXPECT_TRUE(state["player"].is_object());
  EXPECT_TRUE(state["enemies"].is_array() && !state["enemies"].empty());

  Image day = Load(a), lavaImg = Load(b);
  ASSERT_TRUE(day.Loaded()) << "no " << a << " (see " << (artifacts_ / "answers.jsonl") << ")";
  ASSERT_TRUE(lavaImg.Loaded());
  EXPECT_EQ(day.width, lavaImg.width);
  EXPECT_EQ(day.height, lavaImg.height);
  EXPECT_GT(Contrast(day), 10.0);
  EXPECT_GT(Contrast(lavaImg), 10.0);
  // The lava theme's dark red fog and warm light change most of the picture.
  EXPECT_GT(ChangedShare(day, lavaImg), 0.5);

  // F8 in the game: the portrait high-resolution shot beside the data folder.
  std::vector<fs::path> shots;
  for (const auto& e : fs::directory_iterator(artifacts_ / "screenshots")) shots.push_back(e.path());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].filename().string().rfind("screen_1080x1920_", 0), 0u) << shots[0];
  Image hires = Load(shots[0]);
  EXPECT_EQ(hires.width, 1080);
  EXPECT_EQ(hires.height, 1920);
  EXPECT_GT(Contrast(hires), 10.0);
}

}  // namespace
