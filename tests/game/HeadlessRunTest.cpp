// The program end to end: a headless run with a script and a state dump, and
// a start with a broken required data file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <dlfcn.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {
struct RunResult {
  int exitCode = -1;
  std::string out;
};

// env: variables set for the program alone ("NAME=value ...").
RunResult RunGame(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " " + std::string(TORVELLE_BINARY) + " " + args + " 2>&1";
  RunResult run;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

fs::path Dir(const std::string& name) {
  fs::path p = platform::DataFolder::Path() / name;
  fs::create_directories(p);
  return p;
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
}  // namespace

TEST(HeadlessRun, ScriptRunsAndDumpHoldsTheFoundationState) {
  fs::path dir = Dir("run");
  Write(dir / "s.jsonl",
        "{\"cmd\":\"clock\",\"set\":\"2026-03-01T12:00:00Z\"}\n"
        "{\"cmd\":\"wait\",\"seconds\":2}\n"  // past the loading screen's 1.5 s
        "{\"cmd\":\"bogus\"}\n"
        "{\"cmd\":\"app\",\"event\":\"pause\"}\n"
        "{\"cmd\":\"wait\",\"seconds\":2}\n"
        "{\"cmd\":\"app\",\"event\":\"resume\"}\n");
  RunResult run =
      RunGame("--headless --script " + (dir / "s.jsonl").string() + " --dump " + (dir / "out.json").string() +
              " --data-dir " + (dir / "data").string() + " --lang ja --seed 7");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("{\"error\":\"unknown command: bogus\",\"line\":3}"), std::string::npos) << run.out;

  std::ifstream in(dir / "out.json");
  nlohmann::json state = nlohmann::json::parse(in);
  EXPECT_EQ(state["settings"]["currentLanguage"], "ja");
  EXPECT_EQ(state["gameSettings"]["musicEnabled"], true);
  EXPECT_EQ(state["scene"], "Game");
  EXPECT_EQ(state["time"]["frame"], 120);            // the paused seconds ran no frames
  EXPECT_EQ(state["time"]["unix"], 1772366400 + 4);  // but the wall clock went on
  EXPECT_TRUE(fs::exists(dir / "data" / "GameSettings.kivf"));
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.db"));
}

TEST(HeadlessRun, BrokenRequiredDataFileStopsTheGameNamingIt) {
  fs::path dir = Dir("broken");
  Write(dir / "res" / "Data" / "stages.json", "{ \"stages\": [ {\"id\": ");
  RunResult run =
      RunGame("--headless --frames 5 --data-dir " + (dir / "data").string() + " --resources " + (dir / "res").string());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Required data file Data/stages is missing or broken"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("The game cannot start"), std::string::npos);
}

// The SDL library (and what it brings) is opened by the first SDL call, so a
// headless run never maps it; a picture does. glibc's loader names every
// library it maps under LD_DEBUG=files.
TEST(HeadlessRun, OpensTheSdlLibraryOnlyWhenItDrawsOrOpensAWindow) {
  fs::path dir = Dir("sdl-library");
  const std::string data = " --data-dir " + (dir / "data").string();
  RunResult play = RunGame("--headless --frames 30" + data, "LD_DEBUG=files");
  ASSERT_EQ(play.exitCode, 0) << play.out;
  EXPECT_NE(play.out.find("file=libsqlite3"), std::string::npos) << "the loader's report is missing:\n" << play.out;
  EXPECT_EQ(play.out.find("libSDL2"), std::string::npos) << play.out;

  RunResult shot = RunGame("--headless --frames 2 --screenshot " + (dir / "shot.png").string() + data,
                           // The GL driver keeps a few allocations for the process's life.
                           "LD_DEBUG=files SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0");
  ASSERT_EQ(shot.exitCode, 0) << shot.out;
  EXPECT_NE(shot.out.find("file=libSDL2-2.0.so.0"), std::string::npos) << shot.out;
  EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

// A machine whose SDL library cannot be opened, or is older than the game's
// (here: another library under its name), still runs the game: the window
// fails as it would with no display, saying why, and the game goes on
// headless.
TEST(HeadlessRun, WithoutAWorkingSdlLibraryTheGameRunsHeadlessAndSaysWhy) {
  Dl_info sqlite{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&sqlite3_libversion), &sqlite), 0);
  std::string sqliteBytes, error;
  ASSERT_TRUE(platform::Files::ReadAll(sqlite.dli_fname, &sqliteBytes, &error)) << error;
  const struct {
    const char* name;
    std::string library;  // the file's bytes
    const char* why;
  } cases[] = {
      {"not a library", "not a library", "the SDL library cannot be opened: "},
      {"another library", sqliteBytes, "the SDL library (libSDL2-2.0.so.0) has no SDL_Init"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = Dir(std::string("no-sdl/") + c.name);
    Write(dir / "lib" / "libSDL2-2.0.so.0", c.library);
    const char* path = std::getenv("LD_LIBRARY_PATH");
    RunResult run =
        RunGame("--frames 30 --data-dir '" + (dir / "data").string() + "' --dump '" + (dir / "out.json").string() + "'",
                "SDL_VIDEODRIVER=offscreen LD_LIBRARY_PATH='" + (dir / "lib").string() +
                    (path ? std::string(":") + path : "") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find(std::string("Cannot open the window (cannot start SDL video: ") + c.why), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("running headless"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "out.json"));
  }
}

TEST(HeadlessRun, BadOptionIsRefusedWithUsage) {
  RunResult run = RunGame("--size huge");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.out.find("usage: torvelle"), std::string::npos);
}
