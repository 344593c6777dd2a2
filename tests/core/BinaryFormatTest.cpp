// The binary object format of the save files: hand-made files read right, the
// writer emits the standard writer's bytes, damaged files fail cleanly.
#include <gtest/gtest.h>

#include "support/ScopedDataFolder.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/BinaryFormatter.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::LogLevel;
using RorOdoz::BinaryFormatter;
using RorOdoz::KivGameSettings;
using RorOdoz::SaveObject;
using RorOdoz::StringList;

namespace {

// Hex bytes, "quoted raw text" and # comments (see fixtures/nrbf/README.md).
std::string ParseHex(const std::string& text) {
  // Each branch moves i past what it used, so the loop ends on any text. For example 0A "Hi" # end
  // gives the three bytes 0A 48 69.
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      size_t end = text.find('"', i + 1);
      if (end == std::string::npos) throw std::runtime_error("unclosed quote");
      out.append(text, i + 1, end - i - 1);
      i = end + 1;
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      // The two digits of a byte must stand side by side: 0A is one byte, while 0 A throws.
      if (i + 1 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
        throw std::runtime_error("odd hex digit at " + std::to_string(i));
      out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
      i += 2;
    } else {
      ++i;
    }
  }
  return out;
}

// Throws instead of asserting, since gtest's fatal assertions need a function that returns void;
// gtest reports the exception as a failure of the running test.
std::string Fixture(const std::string& name) {
  std::string text;
  std::string error;
  if (!platform::Files::ReadAll(fs::path(TORVELLE_TEST_FIXTURES) / "nrbf" / name, &text, &error))
    throw std::runtime_error(error);
  return ParseHex(text);
}

// Gives three characters a byte, two capital digits and a space, also after the last one. The
// tests below write expected bytes in the same shape, as in "0D 38 ", and divide the length by 3
// to get the number of bytes.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
    out.push_back(' ');
  }
  return out;
}

SaveObject Read(const std::string& bytes) {
  std::string error;
  std::optional<SaveObject> object = BinaryFormatter::Deserialize(bytes, &error);
  if (!object) throw std::runtime_error("not read: " + error);
  return *object;
}

// For input that should be refused. Success gets a marker of its own, so it cannot be confused
// with a refusal that gave no reason.
std::string ReadError(const std::string& bytes) {
  std::string error;
  std::optional<SaveObject> object = BinaryFormatter::Deserialize(bytes, &error);
  return object ? std::string("<read>") : error;
}

TEST(BinaryFormat, HandMadeFilesRead) {
  KivGameSettings changed;
  changed.musicEnabled = false;
  changed.musicVolume = 0.5f;
  changed.sfxVolume = 0.25f;
  changed.vibrationEnabled = false;
  changed.pointsLast = 12;
  changed.pointsRecord = 300;
  struct Case {
    const char* file;
    SaveObject expected;
  };
  // The reader has to follow references and leave out spare slots: in list_300_nulls.hex the array
  // has 301 slots, one string and a run of 300 nulls, and the list read from it holds one item.
  const Case cases[] = {
      {"kiv_default.hex", KivGameSettings{}},
      {"kiv_other_library.hex", changed},
      {"list_empty.hex", StringList{}},
      {"list_one.hex", StringList{"Player/BallPlayerMetal01"}},
      {"list_three_cap4.hex", StringList{"Player/BallPlayerMetal01", "Flat01/BallPanda", "Flat01/BallLion"}},
      {"list_repeated_ref.hex", StringList{"Player/BallPlayerMetal01", "Flat01/BallPanda", "Player/BallPlayerMetal01"}},
      {"list_300_nulls.hex", StringList{"Flat01/BallPanda"}},
      {"list_binary_array.hex", StringList{"Flat01/BallPanda", "Flat01/BallLion"}},
      {"list_forward_ref.hex", StringList{"Player/BallPlayerMetal01", "Flat01/BallPanda"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_TRUE(Read(Fixture(c.file)) == c.expected);
  }
}

// Reading back alone would accept any layout the reader understands; comparing with the fixtures
// pins the exact bytes. Both sides go through Hex so that a mismatch prints readably.
TEST(BinaryFormat, WriterEmitsTheStandardBytes) {
  EXPECT_EQ(Hex(BinaryFormatter::Serialize(KivGameSettings{})), Hex(Fixture("kiv_default.hex")));
  EXPECT_EQ(Hex(BinaryFormatter::Serialize(StringList{})), Hex(Fixture("list_empty.hex")));
  EXPECT_EQ(Hex(BinaryFormatter::Serialize(StringList{"Player/BallPlayerMetal01"})), Hex(Fixture("list_one.hex")));
  EXPECT_EQ(Hex(BinaryFormatter::Serialize(
                StringList{"Player/BallPlayerMetal01", "Flat01/BallPanda", "Flat01/BallLion"})),
            Hex(Fixture("list_three_cap4.hex")));
}

TEST(BinaryFormat, ListCapacityGrowsFromFourByDoubling) {
  const std::pair<size_t, int> cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {33, 64}, {300, 512}};
  for (auto [count, capacity] : cases) EXPECT_EQ(BinaryFormatter::ListCapacity(count), capacity) << count;
}

// Offset of the array record's length field, right after the list header.
size_t ArrayLengthOffset() { return Fixture("list_empty.hex").size() - 1 - 4; }

TEST(BinaryFormat, WrittenListsCarryCapacityNullRunsAndVersion) {
  struct Case {
    size_t count;
    std::string tail;  // the bytes after the last string, before the end record
  };
  // The tail follows from the capacity minus the count. 3 items in 4 slots leave one null, a
  // single 0A; 5 in 8 leave three, 0D with a one-byte count; 257 in 512 leave 255, the most one
  // byte holds; 513 in 1024 leave 511, hex 1FF, so 0E with a four-byte count, low byte first.
  const Case cases[] = {
      {3, "0A "}, {4, ""}, {5, "0D 03 "}, {200, "0D 38 "}, {257, "0D FF "}, {513, "0E FF 01 00 00 "}};
  for (const Case& c : cases) {
    StringList list;
    for (size_t k = 0; k < c.count; ++k) list.push_back(std::string("s").append(std::to_string(k)));
    std::string bytes = BinaryFormatter::Serialize(list);
    // The offset measured on the empty list serves for longer ones too, because what stands before
    // the length has a fixed size. The empty fixture ends with the four length bytes and the
    // one-byte end record.
    size_t at = ArrayLengthOffset();
    int32_t capacity = BinaryFormatter::ListCapacity(c.count);
    std::string le(4, '\0');
    for (int i = 0; i < 4; ++i) le[static_cast<size_t>(i)] = static_cast<char>((capacity >> (8 * i)) & 0xFF);
    EXPECT_EQ(Hex(bytes.substr(at, 4)), Hex(le)) << c.count;
    // _size and _version, just before the array record (type and id).
    std::string sizeLe(4, '\0');
    for (int i = 0; i < 4; ++i) sizeLe[static_cast<size_t>(i)] = static_cast<char>((c.count >> (8 * i)) & 0xFF);
    // Stepping back 5 skips the array record's type byte and four-byte id, and 8 more reaches the
    // two integers. The version is expected to equal the count, so 5 items give 05 00 00 00 twice.
    EXPECT_EQ(Hex(bytes.substr(at - 5 - 8, 8)), Hex(sizeLe + sizeLe)) << c.count;
    std::string tail = Hex(bytes.substr(bytes.size() - 1 - c.tail.size() / 3));
    EXPECT_EQ(tail, c.tail + "0B ") << c.count;
    EXPECT_TRUE(Read(bytes) == SaveObject(list)) << c.count;
  }
}

TEST(BinaryFormat, LengthPrefixesUseSevenBitGroups) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  // A length is cut into groups of seven bits, lowest first, and the high bit of a byte says that
  // another follows. 300 is 2 times 128 plus 44: 44 is hex 2C, with the high bit AC, then 02. The
  // cases 127, 128 and 16384 sit where the prefix grows.
  const Case cases[] = {{0, "00 "}, {127, "7F "}, {128, "80 01 "}, {300, "AC 02 "}, {16384, "80 80 01 "}};
  for (const Case& c : cases) {
    std::string s(c.length, 'x');
    std::string bytes = BinaryFormatter::Serialize(StringList{s});
    size_t at = ArrayLengthOffset() + 4 + 5;  // after the length and the string's record type and id
    EXPECT_EQ(Hex(bytes.substr(at, c.prefix.size() / 3)), c.prefix) << c.length;
    EXPECT_TRUE(Read(bytes) == SaveObject(StringList{s})) << c.length;
  }
}

TEST(BinaryFormat, WrittenObjectsReadBackEqual) {
  KivGameSettings s;
  s.musicEnabled = false;
  s.sfxEnabled = false;
  s.musicVolume = 0.3f;
  s.sfxVolume = 1e-7f;
  s.vibrationEnabled = false;
  s.pointsLast = -5;
  s.pointsRecord = 2147483647;
  EXPECT_TRUE(Read(BinaryFormatter::Serialize(s)) == SaveObject(s));
  StringList list;
  for (int k = 0; k < 40; ++k) list.push_back(k % 7 == 0 ? "Player/BallPlayerMetal01" : "Theme" + std::to_string(k));
  list.push_back("");
  list.push_back("ボール");
  EXPECT_TRUE(Read(BinaryFormatter::Serialize(list)) == SaveObject(list));
}

// Changes the first match and leaves later ones, so a pattern has to be long enough to hit the
// intended spot. It throws if nothing matches, since a damage case would otherwise run on an
// undamaged file.
std::string Replace(std::string bytes, const std::string& from, const std::string& to) {
  size_t at = bytes.find(from);
  if (at == std::string::npos) throw std::runtime_error("pattern not found: " + Hex(from));
  return bytes.replace(at, from.size(), to);
}

TEST(BinaryFormat, EveryTruncationFails) {
  for (const char* file : {"kiv_default.hex", "list_three_cap4.hex", "list_300_nulls.hex", "list_binary_array.hex"}) {
    std::string bytes = Fixture(file);
    // n stops short of the full size, so the last cut takes away just the end record; even that
    // file has to be refused.
    for (size_t n = 0; n < bytes.size(); ++n) {
      std::string error = ReadError(bytes.substr(0, n));
      EXPECT_NE(error, "<read>") << file << " cut at " << n;
      EXPECT_FALSE(error.empty()) << file << " cut at " << n;
    }
  }
}

// Damaged variants of the hand-made files, each with the reason the reader gives.
struct Damage {
  const char* name;
  std::string bytes;
  const char* reason;
};

// k is written as one byte with three zero bytes after it, the object's id low byte first, so ids
// run from 1 to depth and depth must stay within 255. Each class has one member whose value is the
// class written next; the innermost gets the null 0A, and 0B ends the file.
std::string NestedClasses(int depth) {
  std::string out = ParseHex("00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00");
  for (int k = 1; k <= depth; ++k) {
    // System class with one member of object type: its value is the next record.
    out += ParseHex("04") + std::string(1, static_cast<char>(k)) + ParseHex("00 00 00 01 \"X\" 01 00 00 00 01 \"m\" 02");
  }
  return out + ParseHex("0A 0B");
}

std::vector<Damage> Damages() {
  std::string kiv = Fixture("kiv_default.hex");
  std::string three = Fixture("list_three_cap4.hex");
  std::string nulls = Fixture("list_300_nulls.hex");
  std::string repeated = Fixture("list_repeated_ref.hex");
  auto h = ParseHex;
  // In the case of the huge array, the length and the null run are raised together, to 2147483647
  // and 2147483646, so with its one string the counts still agree and the size itself is refused.
  // A run raised from 300 to 301 no longer fits beside the string in 301 slots. Length byte 18 is
  // 24, the length of Player/BallPlayerMetal01; FF FF FF FF 07 claims 2147483647 bytes.
  return {
      {"empty", "", "the file is empty"},
      {"other bytes", "hello, world", "does not start with a header"},
      {"version 2.0", Replace(kiv, h("01 00 00 00 00 00 00 00 0C"), h("02 00 00 00 00 00 00 00 0C")),
       "unsupported format version 2.0"},
      {"string longer than the file", Replace(three, h("06 03 00 00 00 18"), h("06 03 00 00 00 FF FF FF FF 07")),
       "truncated"},
      {"length prefix of six groups", Replace(three, h("06 03 00 00 00 18"), h("06 03 00 00 00 FF FF FF FF FF 01")),
       "string length"},
      {"hostile array length",
       Replace(Replace(nulls, h("2D 01 00 00"), h("FF FF FF 7F")), h("0E 2C 01 00 00"), h("0E FE FF FF 7F")),
       "arrays too large"},
      {"null run past the array", Replace(nulls, h("0E 2C 01 00 00"), h("0E 2D 01 00 00")), "overruns its array"},
      {"negative array length", Replace(nulls, h("2D 01 00 00"), h("FF FF FF FF")), "negative array length"},
      {"size beyond capacity", Replace(three, h("09 02 00 00 00 03"), h("09 02 00 00 00 05")), "exceeds its capacity"},
      {"reference to nothing", Replace(repeated, h("09 03 00 00 00"), h("09 09 00 00 00")), "missing object 9"},
      {"item that is no string", Replace(repeated, h("09 03 00 00 00"), h("09 01 00 00 00")), "is not a string"},
      {"one id twice", Replace(three, h("06 04 00 00 00"), h("06 03 00 00 00")), "object id 3 appears twice"},
      {"unknown record", Replace(three, h("\"Flat01/BallLion\" 0A"), h("\"Flat01/BallLion\" 2A")),
       "unknown record type 42"},
      {"another class", Replace(kiv, h("\"RorOdoz.KivGameSettings\""), h("\"RorOdoz.KivGameSettingz\"")),
       "unsupported type RorOdoz.KivGameSettingz"},
      {"member of another type", Replace(kiv, h("01 01 0B 0B 01 08 08"), h("01 01 08 0B 01 08 08")),
       "musicVolume is not a Single"},
      {"unknown library", Replace(kiv, h("08 08 02 00 00 00"), h("08 08 07 00 00 00")), "unknown library 7"},
      {"negative member count", Replace(kiv, h("07 00 00 00 0C"), h("FF FF FF FF 0C")), "negative member count"},
      {"huge member count", Replace(kiv, h("07 00 00 00 0C"), h("FF FF FF 7F 0C")), "exceeds the stream"},
      {"no end record", kiv.substr(0, kiv.size() - 1), "before its end record"},
      {"nested too deeply", NestedClasses(100), "nested too deeply"},
  };
}

TEST(BinaryFormat, DamagedFilesFailWithTheirReason) {
  for (const Damage& d : Damages()) {
    // The marker for a file that was read contains none of the reasons, so wrongly accepting a
    // damaged file fails here too.
    EXPECT_NE(ReadError(d.bytes).find(d.reason), std::string::npos) << d.name << ": " << ReadError(d.bytes);
  }
  // The nesting limit leaves room for ordinary nesting.
  EXPECT_EQ(ReadError(NestedClasses(10)), "unsupported type X");
}

// Through the settings facade: each damaged file is logged and answers nothing.
class BinaryFormatFile : public testing::Test {
 protected:
  ScopedDataFolder folder_{"nrbf"};
  // Members are initialised in the order they are declared, so this reference has to stay below
  // folder_.
  const fs::path& dir_ = folder_.Path();
};

TEST_F(BinaryFormatFile, DamagedSaveFilesAreLoggedAndAnswerNothing) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the load. Binary mode matters because text mode would expand a 0A byte on Windows.
    std::ofstream(dir_ / "buyedSkins", std::ios::binary) << d.bytes;
    // A new capture for each case, so the count of one error below covers this file alone.
    LogCapture log;
    EXPECT_FALSE(RorOdoz::Settings::LoadObjectFromFile("buyedSkins").has_value());
    EXPECT_TRUE(log.Has(LogLevel::Info, "-[RORODOZ] Settings Load: Loading object from file. Filename: " +
                                            (dir_ / "buyedSkins").string()));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string prefix =
        "-[RORODOZ] Settings Load: Exception Loading object from file. Filename: buyedSkins. Exception: ";
    EXPECT_TRUE(log.Contains(LogLevel::Error, prefix));
    EXPECT_TRUE(log.Contains(LogLevel::Error, d.reason));
  }
}

TEST_F(BinaryFormatFile, HandMadeFilesLoadThroughTheFacade) {
  std::ofstream(dir_ / "buyedSkins", std::ios::binary) << Fixture("list_three_cap4.hex");
  std::ofstream(dir_ / "GameSettings.kivf", std::ios::binary) << Fixture("kiv_other_library.hex");
  auto skins = RorOdoz::Settings::LoadObjectFromFile<StringList>("buyedSkins");
  ASSERT_TRUE(skins.has_value());
  EXPECT_EQ(skins->size(), 3u);
  auto prefs = RorOdoz::Settings::LoadObjectFromFile<KivGameSettings>("GameSettings.kivf");
  ASSERT_TRUE(prefs.has_value());
  EXPECT_EQ(prefs->pointsRecord, 300);
}

}  // namespace
