// The durable-write door: every store commit and save-file replace passes it,
// batches make one commit, crash points drop what follows; stored values a
// reader cannot use are kept aside before they are replaced.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/DurableWrite.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ServiceCalls.h"
#include "support/ScopedDataFolder.h"

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::LogLevel;
using RorOdoz::DurableWrite;
using RorOdoz::Settings;

namespace {

// Settings and DurableWrite keep their state behind static calls, so it outlives a test. Each test
// starts with the store closed and the door reset, in a folder of its own, and collects in seen
// what the door reports, as "store commit settings.db".
class DurableWrites : public testing::Test {
 protected:
  void SetUp() override {
    Settings::Close();
    DurableWrite::Reset();
    token_ = DurableWrite::AddObserver([this](const DurableWrite::Write& w) {
      seen.push_back(std::string(DurableWrite::KindName(w.kind)) + " " + w.path.filename().string());
    });
  }
  void TearDown() override {
    // The observer holds this, so it has to go before the fixture does. The store is closed here
    // as well, while folder_ still exists.
    DurableWrite::RemoveObserver(token_);
    DurableWrite::Reset();
    Settings::Close();
  }
  fs::path Db() const { return folder_.Path() / "settings.db"; }

  // One SQL answer read with a connection of our own ("<none>" when no row).
  std::string Query(const std::string& sql) {
    // A second connection sees just what has been committed, which is how the tests tell saved
    // from pending. Read-only mode also keeps it from creating the file. The first row alone is
    // used, its columns joined by spaces; a file that does not open or SQL that fails gives the
    // no-row answer too.
    sqlite3* db = nullptr;
    std::string out = "<none>";
    if (sqlite3_open_v2(Db().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        out.clear();
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
          const unsigned char* t = sqlite3_column_text(st, i);
          out.append(i ? " " : "").append(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
      }
      // Finalizing comes first: sqlite3_close refuses a connection with an open statement. Both
      // calls accept null, so the failure paths end here too.
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  }
  void Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  ScopedDataFolder folder_{"durable"};
  std::vector<std::string> seen;
  int token_ = -1;
};

TEST_F(DurableWrites, EveryCommitAndFileReplacePassesTheDoorOnce) {
  Settings::Save("currentCoinsInt", 5);
  EXPECT_EQ(Settings::LoadInt("currentStage", 0), 0);  // a defaulting read commits too
  ASSERT_TRUE(Settings::SaveObjectToFile(RorOdoz::StringList{"a"}, "buyedSkins"));
  {
    Settings::Batch batch;
    Settings::Save("currentCoinsInt", 6);
    Settings::Save("currentStage", 1);
    {
      // Ending the inner batch commits nothing; its save waits for the outer one, so the three
      // saves make a single commit.
      Settings::Batch inner;
      Settings::Save("currentSkin", "x");
    }
    // Nothing of the batch has reached the file yet.
    EXPECT_EQ(Query("SELECT value FROM settings WHERE key = 'currentCoinsInt'"), "5");
    EXPECT_EQ(Query("SELECT value FROM settings WHERE key = 'currentSkin'"), "<none>");
  }
  EXPECT_EQ(Query("SELECT value FROM settings WHERE key = 'currentCoinsInt'"), "6");
  EXPECT_EQ(seen, (std::vector<std::string>{"store commit settings.db", "store commit settings.db",
                                            "file replace buyedSkins", "store commit settings.db"}));
  EXPECT_EQ(DurableWrite::Count(), 4);
  // A failed write is no durable write: observers do not hear of it.
  fs::create_directory(folder_.Path() / "GameSettings.kivf");
  EXPECT_FALSE(Settings::SaveObjectToFile(RorOdoz::KivGameSettings{}, "GameSettings.kivf"));
  EXPECT_EQ(DurableWrite::Count(), 4);
}

TEST_F(DurableWrites, ACrashPointKeepsWhatReachedTheDiskAndDropsTheRest) {
  Settings::Save("a", 1);
  // One more write is let through from here: b reaches the disk, c and the skin file are dropped.
  // The caller is not told, so SaveObjectToFile still answers true.
  DurableWrite::StopAfter(1);
  Settings::Save("b", 2);
  Settings::Save("c", 3);
  ASSERT_TRUE(Settings::SaveObjectToFile(RorOdoz::StringList{"a"}, "buyedSkins"));
  EXPECT_TRUE(DurableWrite::Stopped());
  EXPECT_EQ(Settings::LoadInt("c", 0), 3);  // the dying process still saw it
  // The store closes while the door is still stopped, as at the end of a process; the limit is
  // lifted afterwards, for the restart.
  Settings::Close();
  DurableWrite::StopAfter(-1);
  // The restart finds the writes up to the crash point and nothing after.
  EXPECT_EQ(Settings::LoadInt("a", 0), 1);
  EXPECT_EQ(Settings::LoadInt("b", 0), 2);
  // HasKey, because LoadInt with a default would store the key it asks about.
  EXPECT_FALSE(Settings::HasKey("c"));
  EXPECT_FALSE(fs::exists(folder_.Path() / "buyedSkins"));
}

TEST_F(DurableWrites, StoredNumbersOutsideTheirRangeAreKeptAsideAndDefaulted) {
  namespace Keys = RorOdoz::SettingsKeys;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Saving by the bare name goes past the range, which belongs to the key object; loading through
  // that object applies it.
  Settings::Save(Keys::currentStage.name, std::numeric_limits<int>::max());
  Settings::Save(Keys::currentCoinsInt.name, -40);
  Settings::Save(Keys::currentInflationSkinCoins.name, nan);
  Settings::Save(Keys::currentInflationUpgradeForce.name, -std::numeric_limits<float>::infinity());
  Settings::Save(Keys::SettingsLastBonusCount.name, int64_t{99});
  Settings::Save("inRange", 7);
  Settings::Close();

  // Capturing starts after the saves, so the five errors come from the loads. inRange lies within
  // 0 to 10 and adds none.
  LogCapture log;
  EXPECT_EQ(Settings::Load(Keys::currentStage), 0);
  EXPECT_EQ(Settings::Load(Keys::currentCoinsInt), 0);
  EXPECT_EQ(Settings::Load(Keys::currentInflationSkinCoins), 400.0f);
  EXPECT_EQ(Settings::Load(Keys::currentInflationUpgradeForce), 1.0f);
  EXPECT_EQ(Settings::Load(Keys::SettingsLastBonusCount), 1);
  EXPECT_EQ(Settings::LoadInt("inRange", 0, 0, 10), 7);
  EXPECT_EQ(log.Count(LogLevel::Error), 5u);
  EXPECT_TRUE(log.Has(LogLevel::Error, "-[RORODOZ] Settings Load: Key currentStage holds 2147483647, outside 0 to " +
                                           std::to_string(Keys::MaxStageIndex) + "; answering the default."));
  // The defaults are stored, the old rows kept beside them.
  EXPECT_EQ(Query("SELECT value FROM settings WHERE key = 'currentStage'"), "0");
  EXPECT_EQ(Query("SELECT count(*) FROM settings_kept"), "5");
  EXPECT_EQ(Query("SELECT kind, value FROM settings_kept WHERE key = 'currentStage'"), "int 2147483647");
  // SQLite stores NaN as NULL, so this copy shows no number. The 64-bit integer in the next check
  // was stored under the kind text.
  EXPECT_EQ(Query("SELECT kind, value FROM settings_kept WHERE key = 'currentInflationSkinCoins'"), "float NULL");
  EXPECT_EQ(Query("SELECT kind, value FROM settings_kept WHERE key = 'SettingsLastBonusCount'"), "text 99");
}

TEST_F(DurableWrites, RowsOfTheWrongKindAreKeptAsideBeforeAnythingReplacesThem) {
  Exec(
      "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
      "INSERT INTO settings VALUES ('word', 'int', 'abc');"
      "INSERT INTO settings VALUES ('coins', 'text', 'lots');"
      "INSERT INTO settings VALUES ('time', 'text', 'noon');");
  // Three kinds of misfit. word claims int but holds abc, and its default is stored at once, so
  // the later read, with 0 as default, still gets 6. coins is proper text read as an int, and time
  // is text that should hold a number; the copies of both keep the old value although a save
  // replaced it.
  LogCapture log;
  EXPECT_EQ(Settings::LoadInt("word", 6), 6);   // unreadable row: the default replaces it
  EXPECT_EQ(Settings::LoadInt("coins", 3), 3);  // text read as int
  Settings::Save("coins", 4);
  EXPECT_EQ(Settings::LoadLong("time", 9), 9);  // text that is no number
  Settings::Save("time", int64_t{10});
  // Reading the same bad row again keeps no second copy.
  Settings::Close();
  EXPECT_EQ(Settings::LoadInt("word", 0), 6);
  EXPECT_EQ(Query("SELECT group_concat(key || '=' || kind || ':' || value, ',') FROM settings_kept"),
            "word=int:abc,coins=text:lots,time=text:noon");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Kept a copy of it in the table settings_kept"));
}

TEST_F(DurableWrites, ARowKeptAsideIsNotCopiedAgainAtEveryRead) {
  Exec(
      "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
      "INSERT INTO settings VALUES ('coins', 'text', 'lots');");
  EXPECT_EQ(Settings::LoadInt("coins", 3), 3);
  // Counted after the first read, since that one writes the copy; the five that follow must write
  // nothing.
  const int64_t writes = DurableWrite::Count();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Settings::LoadInt("coins", 3), 3);
  EXPECT_EQ(DurableWrite::Count(), writes);
  EXPECT_EQ(Query("SELECT count(*) FROM settings_kept"), "1");
}

TEST_F(DurableWrites, ANewStoreFileGetsItsTableWithItsFirstCommit) {
  EXPECT_FALSE(Settings::HasKey("a"));  // opens the new file
  // Opening makes a database without a table, so the count is 0 and not Query's answer for a file
  // that cannot be opened.
  EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master"), "0");
  // A first commit that fails leaves no table, and the next one makes it.
  fs::create_directory(folder_.Path() / "settings.db-journal");
  {
    LogCapture log;
    // SQLite keeps its rollback journal in settings.db-journal beside the database; a directory of
    // that name stops the commit. The value is not lost: a=1 goes out with the next commit, below.
    Settings::Save("a", 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot save a to "));
  }
  EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master"), "0");
  fs::remove(folder_.Path() / "settings.db-journal");
  {
    Settings::Batch batch;
    Settings::Save("b", 2);
    Settings::Save("c", "three");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"store commit settings.db"}));
  EXPECT_EQ(Query("SELECT group_concat(key || '=' || value, ',') FROM settings"), "a=1,b=2,c=three");
  // A clear of a new file, and a copy kept aside in one, make the table too.
  for (bool clear : {true, false}) {
    SCOPED_TRACE(clear ? "clear" : "kept aside");
    Settings::Close();
    // Removed after the close, as a connection still open would go on with the deleted file.
    fs::remove(Db());
    LogCapture log;
    if (clear) {
      Settings::DeleteAll();
    } else {
      Settings::Batch batch;
      Settings::Save("n", "word");
      EXPECT_EQ(Settings::LoadInt("n", 4), 4);  // not in the file yet: nothing to copy
    }
    EXPECT_EQ(log.Count(LogLevel::Error), clear ? 0u : 1u);  // the kind mismatch
    EXPECT_EQ(Query("SELECT count(*) FROM settings"), clear ? "0" : "1");
    if (!clear) {
      EXPECT_EQ(Query("SELECT count(*) FROM settings_kept"), "0");
    }
  }
}

TEST_F(DurableWrites, ASaveOfTheBytesAFileAlreadyHoldsLeavesItAlone) {
  const fs::path file = folder_.Path() / "buyedSkins";
  auto save = [](const std::vector<std::string>& skins) {
    ASSERT_TRUE(Settings::SaveObjectToFile(RorOdoz::StringList(skins), "buyedSkins"));
  };
  save({"a"});
  save({"a"});  // the same bytes: no replace
  save({"a", "b"});
  save({"a", "b"});
  fs::remove(file);
  save({"a", "b"});  // gone meanwhile: written again
  std::string other;
  ASSERT_TRUE(platform::Files::ReadAll(file, &other, nullptr));
  // Flipping one bit keeps the length, so comparing sizes would miss it: the last byte, the end
  // record 0B, becomes 0A. WriteAtomic is called directly and does not pass the door, so this
  // write adds nothing to seen.
  other.back() ^= 1;
  ASSERT_TRUE(platform::Files::WriteAtomic(file, other, nullptr));
  save({"a", "b"});  // changed meanwhile: written again
  EXPECT_EQ(seen, (std::vector<std::string>(4, "file replace buyedSkins")));
  std::optional<RorOdoz::StringList> back = Settings::LoadObjectFromFile<RorOdoz::StringList>("buyedSkins");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, (RorOdoz::StringList{"a", "b"}));
}

TEST(FileRotation, OlderGenerationsShiftAndTheOldestGoes) {
  ScopedDataFolder folder("rotate");
  const fs::path log = folder.Path() / "torvelle.log";
  auto write = [](const fs::path& p, const std::string& text) {
    ASSERT_TRUE(platform::Files::WriteAtomic(p, text, nullptr));
  };
  auto read = [](const fs::path& p) {
    std::string out;
    return platform::Files::ReadAll(p, &out, nullptr) ? out : std::string("<none>");
  };
  for (const char* run : {"run1", "run2", "run3", "run4"}) {
    write(log, run);
    // With 2 kept, after run2 the files .1 and .2 hold run2 and run1; run3 pushes run1 out, and
    // the last round leaves run4 and run3. The log itself is moved away each time.
    ASSERT_TRUE(platform::Files::Rotate(log, 2, nullptr));
  }
  EXPECT_FALSE(fs::exists(log));
  EXPECT_EQ(read(folder.Path() / "torvelle.log.1"), "run4");
  EXPECT_EQ(read(folder.Path() / "torvelle.log.2"), "run3");
  EXPECT_FALSE(fs::exists(folder.Path() / "torvelle.log.3"));
  write(log, "");
  // Without this rule a run that logged nothing would push out a real older log.
  ASSERT_TRUE(platform::Files::Rotate(log, 2, nullptr));  // an empty file stays
  EXPECT_EQ(read(folder.Path() / "torvelle.log.1"), "run4");
}

TEST(FileRotation, TheServiceCallsFileStartsAnewPastItsSize) {
  ScopedDataFolder folder("calls");
  const fs::path calls = folder.Path() / "service-calls.jsonl";
  // 5 times 1048576 bytes and a newline, 5242881 in all, is past the limit; the whole file moves
  // to .1 and the new one begins with the recorded call.
  ASSERT_TRUE(platform::Files::WriteAtomic(calls, std::string(5u << 20, 'x') + "\n", nullptr));
  platform::ServiceCalls::SetFile(calls);
  platform::ServiceCalls::Record("engine", "Stage Clear", {});
  // Detaches the file before folder goes out of scope, as the recorder is shared by the whole
  // process.
  platform::ServiceCalls::SetFile({});
  platform::ServiceCalls::Clear();
  EXPECT_EQ(fs::file_size(calls.string() + ".1"), (5u << 20) + 1);
  std::string text;
  ASSERT_TRUE(platform::Files::ReadAll(calls, &text, nullptr));
  EXPECT_EQ(text.rfind("{\"service\":\"engine\",\"name\":\"Stage Clear\"", 0), 0u) << text;
}

TEST(LogFile, ThePreviousRunsLogIsKeptAndEveryLineReachesTheFile) {
  ScopedDataFolder folder("logfile");
  const std::string path = (folder.Path() / "torvelle.log").string();
  platform::Log::SetFile(path);
  platform::Log::Info("first run's last line");
  // No flush, no close: as a killed run leaves it.
  std::string text;
  // Read while the log is still set, so the line must already have left the program's own buffers.
  ASSERT_TRUE(platform::Files::ReadAll(path, &text, nullptr));
  EXPECT_NE(text.find("first run's last line"), std::string::npos);
  // Setting the same path again stands for the next start: the old log moves to .1 and the new one
  // begins empty.
  platform::Log::SetFile(path);
  platform::Log::Info("second run");
  platform::Log::SetFile("");
  ASSERT_TRUE(platform::Files::ReadAll(path + ".1", &text, nullptr));
  EXPECT_NE(text.find("first run's last line"), std::string::npos);
  ASSERT_TRUE(platform::Files::ReadAll(path, &text, nullptr));
  EXPECT_EQ(text.find("first run"), std::string::npos);
  EXPECT_NE(text.find("second run"), std::string::npos);
}

}  // namespace
