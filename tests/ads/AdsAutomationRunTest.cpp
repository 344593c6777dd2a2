// One headless run of the real program driven by "ads" commands: every way a
// video can end, the overlay while it plays, the recorded events in the
// dumped state, and no key text anywhere the run writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ServiceKeys.h"
#include "platform/Files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string Read(const fs::path& p) {
  std::string out;
  platform::Files::ReadAll(p, &out, nullptr);
  return out;
}

// The ironsource calls from the n-th show on, up to the next show.
std::vector<std::string> ShowEvents(const json& events, int n) {
  std::vector<std::string> out;
  int shows = -1;
  for (const json& e : events) {
    if (e["service"] != "ironsource") continue;
    if (e["name"] == "showRewardedVideo") ++shows;
    if (shows == n && e["name"] != "showRewardedVideo" && e["name"] != "onRewardedVideoAvailabilityChanged") {
      out.push_back(e["name"].get<std::string>().substr(std::string("onRewardedVideoAd").size()));
    }
    if (shows > n) break;
  }
  return out;
}

}  // namespace

TEST(AdsAutomationRun, EveryEndOfAVideoThroughTheAdsCommand) {
  fs::path dir = platform::DataFolder::Path() / "ads-run";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.jsonl") << R"({"cmd":"scene","wait":"Game"}
{"cmd":"wait","seconds":4}
{"cmd":"ads","action":"show"}
{"cmd":"wait","seconds":2}
{"cmd":"state"}
{"cmd":"wait","seconds":6}
{"cmd":"ads","order":"closeFirst","loadDelay":1}
{"cmd":"wait","seconds":2}
{"cmd":"ads","action":"show"}
{"cmd":"wait","seconds":8}
{"cmd":"ads","result":"fail","errorCode":1022,"errorText":"Simulated failure"}
{"cmd":"ads","action":"show"}
{"cmd":"wait","seconds":3}
{"cmd":"ads","result":"closeEarly"}
{"cmd":"ads","action":"show"}
{"cmd":"wait","seconds":8}
{"cmd":"ads","result":"complete","order":"rewardFirst"}
{"cmd":"ads","action":"show"}
{"cmd":"wait","seconds":1}
{"cmd":"ads","action":"close"}
{"cmd":"wait","seconds":3}
{"cmd":"ads","available":false}
{"cmd":"ads","action":"show"}
{"cmd":"wait","frames":5}
{"cmd":"ads","result":"sometimes"}
)";
  auto quoted = [](const fs::path& p) { return std::string("\"").append(p.string()).append("\""); };
  std::string cmd = quoted(TORVELLE_BINARY) + " --headless --opened-from-notification 7 --data-dir " +
                    quoted(dir / "data") + " --script " + quoted(dir / "script.jsonl") + " --dump " +
                    quoted(dir / "dump.json") + " > " + quoted(dir / "answers.jsonl") + " 2> " +
                    quoted(dir / "stderr.txt");
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Read(dir / "stderr.txt");

  // The answers: the overlay counts down while the first video plays; a bad value is refused.
  std::vector<json> answers;
  std::istringstream lines(Read(dir / "answers.jsonl"));
  for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
  ASSERT_EQ(answers.size(), 25u);
  const json& overlay = answers[4]["state"]["ads"]["overlay"];
  EXPECT_TRUE(overlay["showing"].get<bool>());
  EXPECT_TRUE(overlay["closeAvailable"].get<bool>());
  EXPECT_NEAR(overlay["secondsLeft"].get<double>(), 3.0, 0.05);
  EXPECT_EQ(answers[24]["error"], "ads: result must be complete, closeEarly or fail");

  json dump = json::parse(Read(dir / "dump.json"));
  const json& events = dump["events"];
  using V = std::vector<std::string>;
  EXPECT_EQ(ShowEvents(events, 0), (V{"Opened", "Started", "Ended", "Rewarded", "Closed"}));
  EXPECT_EQ(ShowEvents(events, 1), (V{"Opened", "Started", "Ended", "Closed", "Rewarded"}));
  EXPECT_EQ(ShowEvents(events, 2), (V{"ShowFailed"}));
  EXPECT_EQ(ShowEvents(events, 3), (V{"Opened", "Started", "Closed"}));
  EXPECT_EQ(ShowEvents(events, 4), (V{"Opened", "Started", "Closed"}));  // closed by hand before the reward
  EXPECT_EQ(ShowEvents(events, 5), (V{"ShowFailed"}));                   // nothing loaded
  for (const json& e : events) {
    if (e["name"] == "onRewardedVideoAdShowFailed" && e["params"]["errorCode"] == 1022) {
      EXPECT_EQ(e["types"]["errorCode"], "int");
      EXPECT_EQ(e["params"]["errorText"], "Simulated failure");
    }
    if (e["name"] == "onRewardedVideoAdRewarded") {
      EXPECT_EQ(e["types"]["rewardAmount"], "int");
    }
  }

  // The other outside services' state is there too.
  EXPECT_EQ(dump["notifications"]["openedFrom"], 7);
  EXPECT_TRUE(dump["notifications"]["scheduled"].is_array());

  // Exactly one handler per video that could end in one.
  const json& results = dump["ads"]["results"];
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0]["handler"], "complete");
  EXPECT_EQ(results[1]["handler"], "complete");
  EXPECT_EQ(results[2]["handler"], "failed");
  EXPECT_EQ(results[2]["errorCode"], 1022);
  EXPECT_EQ(results[3]["handler"], "failed");
  EXPECT_EQ(results[3]["errorCode"], 509);

  // The call file holds the same calls, one JSON line each.
  std::istringstream file(Read(dir / "data" / "service-calls.jsonl"));
  size_t fileLines = 0;
  for (std::string line; std::getline(file, line);) {
    EXPECT_TRUE(json::parse(line).contains("service"));
    ++fileLines;
  }
  EXPECT_EQ(fileLines, events.size());

  for (const char* name : {"ironSourceAppIdAndroid", "ironSourceAppIdIOS", "TENJIN_API"}) {
    std::string key = RorOdoz::ServiceKeys::Get(name);
    ASSERT_FALSE(key.empty());
    for (const fs::path& p : {dir / "dump.json", dir / "answers.jsonl", dir / "stderr.txt",
                              dir / "data" / "service-calls.jsonl", dir / "data" / "torvelle.log"}) {
      EXPECT_EQ(Read(p).find(key), std::string::npos) << name << " in " << p;
    }
  }
  fs::remove_all(dir);
}
