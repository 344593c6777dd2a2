// The program end to end: a headless run with a script and a state dump, and
// a start with a broken required data file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {
struct RunResult {
  int exitCode = -1;
  std::string out;
};

RunResult RunGame(const std::string& args) {
  std::string cmd = std::string(TORVELLE_BINARY) + " " + args + " 2>&1";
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
  std::ofstream(p) << text;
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
  RunResult run = RunGame("--headless --script " + (dir / "s.jsonl").string() + " --dump " + (dir / "out.json").string() +
                    " --data-dir " + (dir / "data").string() + " --lang ja --seed 7");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("{\"error\":\"unknown command: bogus\",\"line\":3}"), std::string::npos) << run.out;

  std::ifstream in(dir / "out.json");
  nlohmann::json state = nlohmann::json::parse(in);
  EXPECT_EQ(state["settings"]["currentLanguage"], "ja");
  EXPECT_EQ(state["gameSettings"]["musicEnabled"], true);
  EXPECT_EQ(state["scene"], "Game");
  EXPECT_EQ(state["time"]["frame"], 120);  // the paused seconds ran no frames
  EXPECT_EQ(state["time"]["unix"], 1772366400 + 4);  // but the wall clock went on
  EXPECT_TRUE(fs::exists(dir / "data" / "GameSettings.kivf"));
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.db"));
}

TEST(HeadlessRun, BrokenRequiredDataFileStopsTheGameNamingIt) {
  fs::path dir = Dir("broken");
  Write(dir / "res" / "Data" / "stages.json", "{ \"stages\": [ {\"id\": ");
  RunResult run = RunGame("--headless --frames 5 --data-dir " + (dir / "data").string() + " --resources " +
                    (dir / "res").string());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Required data file Data/stages is missing or broken"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("The game cannot start"), std::string::npos);
}

TEST(HeadlessRun, BadOptionIsRefusedWithUsage) {
  RunResult run = RunGame("--size huge");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.out.find("usage: torvelle"), std::string::npos);
}
