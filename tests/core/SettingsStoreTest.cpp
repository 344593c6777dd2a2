// The typed key-value store: kinds and their encodings, defaulting reads,
// durability across reopening, damaged and unwritable files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::LogLevel;
using RorOdoz::Settings;

namespace {

// Each test gets its own data folder and a closed store.
class SettingsStore : public testing::Test {
 protected:
  // The store is shared by all tests and stays open between them. It has to be closed before the
  // folder changes, so that the next access opens a database in the new folder. The test name in
  // the path keeps the folders apart.
  void SetUp() override {
    saved_ = platform::DataFolder::Path();
    dir_ = saved_ / ("store-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    Settings::Close();
    platform::DataFolder::Set(dir_);
  }
  // Closes the store before its folder is deleted, and restores the folder that SetUp remembered.
  void TearDown() override {
    Settings::Close();
    platform::DataFolder::Set(saved_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path DbFile() const { return dir_ / "settings.db"; }

  // kind and SQLite type of a stored value, read with a connection of our own.
  std::string StoredRow(const std::string& key) {
    sqlite3* db = nullptr;
    std::string out = "<none>";
    if (sqlite3_open_v2(DbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      // typeof is taken from the stored value, before the cast to text, so 1 and '1' can be told
      // apart. A row reads like "int integer 1".
      if (sqlite3_prepare_v2(db, "SELECT kind, typeof(value), CAST(value AS TEXT) FROM settings WHERE key = ?1", -1,
                             &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
          auto col = [&](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
          };
          out = col(0) + " " + col(1) + " " + col(2);
        }
        sqlite3_finalize(st);
      }
    }
    // Runs after a failed open too, since SQLite usually hands out a handle even then, and closing
    // a null one does nothing.
    sqlite3_close(db);
    return out;
  }

  fs::path saved_;
  fs::path dir_;
};

// Reading an absent key stores the default passed in. The first read stores 0, so the second
// returns 0 and not its own default of 42. A long is kept as decimal text under the kind text,
// which is why LoadString can read it as well.
TEST_F(SettingsStore, AbsentLongStoresItsDefaultAsDecimalText) {
  EXPECT_FALSE(Settings::HasKey("SettingsLastBonusTime"));
  EXPECT_EQ(Settings::LoadLong("SettingsLastBonusTime", 0), 0);
  EXPECT_EQ(StoredRow("SettingsLastBonusTime"), "text text 0");
  EXPECT_EQ(Settings::LoadLong("SettingsLastBonusTime", 42), 0);
  EXPECT_EQ(Settings::LoadString("SettingsLastBonusTime", "x"), "0");

  for (int64_t v : {int64_t{-1}, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                    int64_t{638400000000000000}}) {
    Settings::Save("long", v);
    EXPECT_EQ(Settings::LoadLong("long", 7), v);
    EXPECT_EQ(Settings::LoadString("long", ""), std::to_string(v));
  }
}

// There is no kind of its own for bool: it shares int, and LoadInt can read it.
TEST_F(SettingsStore, BoolIsAnIntegerOneOrZero) {
  Settings::Save("ReviewShowed", true);
  EXPECT_EQ(StoredRow("ReviewShowed"), "int integer 1");
  EXPECT_EQ(Settings::LoadInt("ReviewShowed", 5), 1);
  Settings::Save("ReviewShowed", false);
  EXPECT_EQ(Settings::LoadInt("ReviewShowed", 5), 0);

  // Only exactly 1 reads as true; 2 and -1 are false. Passing the opposite of the expected answer
  // as the default makes a read that falls back to it fail.
  for (auto [stored, read] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
    Settings::Save("flag", stored);
    EXPECT_EQ(Settings::LoadBool("flag", !read), read) << stored;
  }
  EXPECT_TRUE(Settings::LoadBool("absentFlag", true));
  EXPECT_EQ(StoredRow("absentFlag"), "int integer 1");
}

// An absent counter counts as 0, so 0 + 3 gives 3 and then 3 - 5 gives -2. Past the largest int,
// 2147483647 + 1 wraps round to -2147483648.
TEST_F(SettingsStore, IncreaseAndSaveStartsFromZeroAndWraps) {
  EXPECT_EQ(Settings::IncreaseAndSave("ReviewShowedCount", 3), 3);
  EXPECT_EQ(Settings::LoadInt("ReviewShowedCount", 0), 3);
  EXPECT_EQ(Settings::IncreaseAndSave("ReviewShowedCount", -5), -2);
  Settings::Save("big", std::numeric_limits<int>::max());
  EXPECT_EQ(Settings::IncreaseAndSave("big", 1), std::numeric_limits<int>::min());
}

// Load chooses the kind from the type of the default: 4 is stored as an integer, 400.0f as a real
// and an int64_t as text. The type passed by the first reader therefore fixes how the key is
// stored.
TEST_F(SettingsStore, FirstReadStoresTheDefaultOfEveryKind) {
  namespace Keys = RorOdoz::SettingsKeys;
  EXPECT_EQ(Settings::Load(Keys::currentSkin.name, Keys::currentSkin.defaultValue), "Player/BallPlayerMetal01");
  EXPECT_EQ(Settings::Load("currentStage", 4), 4);
  EXPECT_EQ(Settings::Load("currentInflationSkinCoins", 400.0f), 400.0f);
  EXPECT_EQ(Settings::Load(Keys::SkinTutorialShowed.name, Keys::SkinTutorialShowed.defaultValue), false);
  EXPECT_EQ(Settings::Load("AppInstalledDay", int64_t{1700000000}), 1700000000);
  EXPECT_EQ(StoredRow("currentSkin"), "text text Player/BallPlayerMetal01");
  EXPECT_EQ(StoredRow("currentStage"), "int integer 4");
  EXPECT_EQ(StoredRow("currentInflationSkinCoins"), "float real 400.0");
  EXPECT_EQ(StoredRow("SkinTutorialShowed"), "int integer 0");
  EXPECT_EQ(StoredRow("AppInstalledDay"), "text text 1700000000");
  // Later reads keep the first value, whatever default they pass.
  EXPECT_EQ(Settings::LoadInt("currentStage", 9), 4);
  EXPECT_EQ(Settings::LoadLong("AppInstalledDay", 5), 1700000000);
}

TEST_F(SettingsStore, ReopeningKeepsEveryKindAndOddKeys) {
  // Quotes and SQL inside a key must be treated as plain text, both when writing and when reading.
  const std::string oddKey = "a'b\"; DROP TABLE settings; --";
  Settings::Save("text", std::string("Ünïcode ボール"));
  Settings::Save("empty", std::string());
  Settings::Save("int", -7);
  Settings::Save("float", 0.1f);
  // SQLite turns a bound NaN into NULL, so this value needs care on the way in or out to come back
  // as NaN.
  Settings::Save("nan", std::numeric_limits<float>::quiet_NaN());
  Settings::Save("inf", -std::numeric_limits<float>::infinity());
  Settings::Save("bool", true);
  Settings::Save("long", int64_t{-9000000000});
  Settings::Save(oddKey, 3);
  // Closing makes the reads below come from the file and not from values held in memory.
  Settings::Close();

  EXPECT_EQ(Settings::LoadString("text", ""), "Ünïcode ボール");
  EXPECT_EQ(Settings::LoadString("empty", "x"), "");
  EXPECT_EQ(Settings::LoadInt("int", 0), -7);
  EXPECT_EQ(Settings::LoadFloat("float", 0), 0.1f);
  EXPECT_TRUE(std::isnan(Settings::LoadFloat("nan", 0)));
  EXPECT_EQ(Settings::LoadFloat("inf", 0), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(Settings::LoadBool("bool", false));
  EXPECT_EQ(Settings::LoadLong("long", 0), -9000000000);
  EXPECT_EQ(Settings::LoadInt(oddKey, 0), 3);
  // One entry for each of the nine keys saved above; a lost or doubled key changes the count.
  EXPECT_EQ(Settings::Snapshot().size(), 9u);
}

// Values are not converted between kinds. A mismatch returns the caller's default and, unlike an
// absent key, does not store it. Even an int read as a long is refused, because a long is kept as
// text. The six reads give six errors.
TEST_F(SettingsStore, ReadUnderAnotherKindAnswersTheDefaultAndKeepsTheValue) {
  Settings::Save("f", 1.5f);
  Settings::Save("i", 12);
  Settings::Save("t", std::string("hello"));
  LogCapture log;
  EXPECT_EQ(Settings::LoadInt("f", 4), 4);
  EXPECT_EQ(Settings::LoadBool("f", true), true);
  EXPECT_EQ(Settings::LoadString("i", "d"), "d");
  EXPECT_EQ(Settings::LoadLong("i", 8), 8);
  EXPECT_EQ(Settings::LoadFloat("t", 2.5f), 2.5f);
  EXPECT_EQ(Settings::LoadInt("t", 6), 6);
  EXPECT_EQ(log.Count(LogLevel::Error), 6u);
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      "-[RORODOZ] Settings Load: Key f holds a float value, not int; answering the default."));
  // Nothing was overwritten.
  Settings::Close();
  EXPECT_EQ(Settings::LoadFloat("f", 0), 1.5f);
  EXPECT_EQ(Settings::LoadInt("i", 0), 12);
  EXPECT_EQ(Settings::LoadString("t", ""), "hello");
}

// A long is parsed from text, and the whole text must be a decimal number. Spaces around it and a
// single leading sign are accepted; trailing letters, hex and exponents are not.
// 99999999999999999999 is above the largest int64, 9223372036854775807, so it gives the default
// too.
TEST_F(SettingsStore, LongReadOfTextThatIsNotANumber) {
  struct Case {
    const char* text;
    int64_t expected;  // 99 = the default
    bool error;
  };
  const Case cases[] = {
      {"abc", 99, true},  {"", 99, true},      {"12abc", 99, true},      {"99999999999999999999", 99, true},
      {"+-1", 99, true},  {" 42 ", 42, false}, {"+5", 5, false},         {"-0", 0, false},
      {"0x10", 99, true}, {"1e3", 99, true},   {"-9223372036854775808", std::numeric_limits<int64_t>::min(), false},
  };
  for (const Case& c : cases) {
    Settings::Save("SettingsLastPlayTime", std::string(c.text));
    LogCapture log;
    EXPECT_EQ(Settings::LoadLong("SettingsLastPlayTime", 99), c.expected) << c.text;
    EXPECT_EQ(log.Count(LogLevel::Error), c.error ? 1u : 0u) << c.text;
    // A failed parse leaves the stored text as it was; the default is returned but not written.
    EXPECT_EQ(Settings::LoadString("SettingsLastPlayTime", ""), c.text);
  }
}

TEST_F(SettingsStore, SnapshotAndDeleteAll) {
  Settings::Save("s", std::string("x"));
  Settings::Save("i", 3);
  Settings::Save("f", 0.1f);
  Settings::Save("b", true);
  Settings::Save("l", int64_t{5});
  // The snapshot shows the stored forms: true as 1 and the long as the string "5". The float must
  // appear as 0.1, since 0.1f widened to a double is about 0.1000000015 and would not compare
  // equal.
  EXPECT_EQ(Settings::Snapshot(), nlohmann::json::parse(R"({"s":"x","i":3,"f":0.1,"b":1,"l":"5"})"));
  Settings::DeleteAll();
  EXPECT_FALSE(Settings::HasKey("s"));
  EXPECT_TRUE(Settings::Snapshot().empty());
  // After reopening, the keys must still be gone, which shows that the rows were deleted from the
  // file and not just from memory.
  Settings::Close();
  EXPECT_FALSE(Settings::HasKey("i"));
  EXPECT_EQ(Settings::LoadInt("i", 8), 8);
}

std::string ReadBytes(const fs::path& p) {
  std::string out;
  platform::Files::ReadAll(p, &out, nullptr);
  return out;
}

// A store with one key written through another connection, then truncated.
std::string TruncatedDatabase(const fs::path& file) {
  {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The second table makes the file longer, so that cutting it in half removes pages the
    // database header still counts.
    sqlite3_exec(db,
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
                 "CREATE TABLE filler (x);"
                 "INSERT INTO settings VALUES ('currentStage', 'int', 12);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  std::string bytes = ReadBytes(file);
  return bytes.substr(0, bytes.size() / 2);
}

// Four kinds of damage, one result: the old file is kept under a new name with its bytes
// unchanged, an error is logged, and an empty store takes its place.
TEST_F(SettingsStore, DamagedFileIsKeptAsideAndANewOneStarts) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Both database samples are built through SQLite itself before the loop, while the settings
  // store is still closed.
  std::string truncated = TruncatedDatabase(DbFile());
  std::string otherLayout;
  {
    fs::remove(DbFile());
    sqlite3* db = nullptr;
    sqlite3_open(DbFile().c_str(), &db);
    // A sound database whose settings table has other columns. It opens without trouble, so the
    // store has to check the layout as well.
    sqlite3_exec(db, "CREATE TABLE settings (name TEXT, data BLOB);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    otherLayout = ReadBytes(DbFile());
  }
  std::string header = "SQLite format 3";
  // The SQLite signature is 16 bytes long and ends in a zero byte. A string built from a literal
  // stops before that byte, so it is added by hand.
  header.push_back('\0');
  const Case cases[] = {
      {"not a database", std::string("this is not a database, only text that is long enough to hold a header")},
      {"truncated", truncated},
      {"header only", header},
      {"other layout", otherLayout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store left open by the previous case must let go of its file before the folder is
    // emptied.
    Settings::Close();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(DbFile(), std::ios::binary) << c.bytes;
    LogCapture log;
    // The first access opens the store, so this read triggers the recovery. It also stores 3 in
    // the new file.
    EXPECT_EQ(Settings::LoadInt("currentStage", 3), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is unreadable")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    fs::path aside;
    // The name ends in a part that varies, so the folder is searched for the fixed beginning.
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string name = e.path().filename().string();
      if (name.starts_with("settings.db.corrupt-")) aside = e.path();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadBytes(aside), c.bytes);
    Settings::Close();
    LogCapture reopened;
    // Getting 3 and not the default 7 shows that the replacement was written to disk and opens
    // without a further error.
    EXPECT_EQ(Settings::LoadInt("currentStage", 7), 3);
    EXPECT_EQ(reopened.Count(LogLevel::Error), 0u);
  }
}

// SQLite takes a file of zero bytes as a new, empty database, so unlike the damaged files above it
// is used without an error.
TEST_F(SettingsStore, EmptyFileIsAnEmptyStore) {
  std::ofstream(DbFile(), std::ios::binary).close();
  LogCapture log;
  EXPECT_EQ(Settings::LoadInt("currentStage", 2), 2);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// When no database can be opened, one error is enough warning and the store goes on in memory.
// Saves, reads and HasKey work as usual, but nothing reaches the disk.
TEST_F(SettingsStore, UnusableFolderServesFromMemory) {
  // The data folder lies below a regular file: nothing can be created there.
  std::ofstream(dir_ / "blocker") << "x";
  platform::DataFolder::Set(dir_ / "blocker" / "data");
  LogCapture log;
  EXPECT_EQ(Settings::LoadInt("currentCoinsInt", 10), 10);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Keeping settings in memory for this run"));
  Settings::Save("currentCoinsInt", 250);
  Settings::Save("SettingsLastPlayTime", int64_t{1234});
  EXPECT_EQ(Settings::LoadInt("currentCoinsInt", 0), 250);
  EXPECT_EQ(Settings::LoadLong("SettingsLastPlayTime", 0), 1234);
  EXPECT_TRUE(Settings::HasKey("currentCoinsInt"));
}

// SQLite needs a journal beside the database to change it, so blocking that name makes writes fail
// while the file stays readable.
TEST_F(SettingsStore, FailedWriteIsKeptInMemoryAndRetriedByTheNextWrite) {
  Settings::Save("a", 1);
  // A folder where the journal must go makes every write fail.
  fs::create_directory(dir_ / "settings.db-journal");
  {
    LogCapture log;
    Settings::Save("b", 2);
    Settings::Save("a", 5);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot save b to "));
    // Both the new key and the changed one answer with the value last saved, although the file has
    // neither.
    EXPECT_EQ(Settings::LoadInt("b", 0), 2);
    EXPECT_EQ(Settings::LoadInt("a", 0), 5);
  }
  fs::remove(dir_ / "settings.db-journal");
  // This write also carries the two pending values. The reads after Close come from the file and
  // find all three.
  Settings::Save("c", 3);
  Settings::Close();
  EXPECT_EQ(Settings::LoadInt("a", 0), 5);
  EXPECT_EQ(Settings::LoadInt("b", 0), 2);
  EXPECT_EQ(Settings::LoadInt("c", 0), 3);
}

// Each of the four bad rows breaks a different rule: 9000000000 is beyond a 32-bit int, 'abc' is
// no integer, 'colour' is no known kind and 'x' is no float.
TEST_F(SettingsStore, RowsThatNoKindCanHoldAreIgnored) {
  {
    sqlite3* db = nullptr;
    sqlite3_open(DbFile().c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
                 "INSERT INTO settings VALUES ('good', 'int', 4);"
                 "INSERT INTO settings VALUES ('huge', 'int', 9000000000);"
                 "INSERT INTO settings VALUES ('word', 'int', 'abc');"
                 "INSERT INTO settings VALUES ('odd', 'colour', 1);"
                 "INSERT INTO settings VALUES ('ftext', 'float', 'x');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  LogCapture log;
  EXPECT_EQ(Settings::LoadInt("good", 0), 4);
  // Reading just the good key reports all four bad rows, so the rows are checked together when the
  // store opens and not key by key.
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);
  EXPECT_FALSE(Settings::HasKey("huge"));
  EXPECT_EQ(Settings::LoadInt("huge", 6), 6);  // replaced by its default
  Settings::Close();
  // The default took the place of the rejected row in the file, so the key holds a valid value
  // after reopening.
  EXPECT_EQ(Settings::LoadInt("huge", 0), 6);
}

}  // namespace
