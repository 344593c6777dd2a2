// The settings store opening odd stored contents: rows of any kind and value
// put there by another program, or a settings file of arbitrary bytes. Every
// stored key is then read under every kind, and within ranges (which copies
// unusable rows aside), and the state dump is written; none of it may crash.
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

fs::path& Folder() {
  static fs::path folder;
  return folder;
}

// Hands out the fuzz input from front to back. pos_ stays at or below size_, so size_ - pos_
// cannot wrap; past the end Byte() gives 0 and Bytes() returns fewer bytes than asked.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string Bytes(size_t n) {
    n = std::min(n, size_ - pos_);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  // Lowest byte first, with zeros once the input runs out: a remaining 01 02 gives 0x0201 = 513.
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(Byte()) << (8 * i);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Each row is read as a length byte and the key, a kind byte (with the kind's text if odd), then a
// selector byte and the value. A repeated key replaces the earlier row.
void WriteRows(Input& in, const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  // The value column has no declared type, so SQLite keeps what is bound without converting it to
  // suit the column.
  sqlite3_exec(db, "PRAGMA synchronous=OFF; CREATE TABLE settings (key TEXT PRIMARY KEY, kind TEXT, value)", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES (?1, ?2, ?3)", -1, &st, nullptr);
  static const char* kKinds[] = {"text", "int", "float"};
  for (int row = 0; row < 32 && !in.Empty(); ++row) {
    std::string key = in.Bytes(in.Byte() % 64);
    uint8_t kind = in.Byte();
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Below 240 the row gets a known kind: 7 % 3 = 1 is "int". From 240 up the kind is raw text of
    // 0 to 7 bytes: 243 takes 3.
    if (kind < 240) {
      sqlite3_bind_text(st, 2, kKinds[kind % 3], -1, SQLITE_STATIC);
    } else {
      std::string odd = in.Bytes(kind % 8);
      // The string dies at the closing brace, before sqlite3_step, so SQLite must take its own
      // copy.
      sqlite3_bind_text(st, 2, odd.data(), static_cast<int>(odd.size()), SQLITE_TRANSIENT);
    }
    switch (in.Byte() % 5) {
      case 0: sqlite3_bind_null(st, 3); break;
      case 1: sqlite3_bind_int64(st, 3, static_cast<sqlite3_int64>(in.U64())); break;
      case 2: {
        uint64_t bits = in.U64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        sqlite3_bind_double(st, 3, d);
        break;
      }
      case 3: {
        std::string text = in.Bytes(in.Byte());
        sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        std::string blob = in.Bytes(in.Byte() % 32);
        sqlite3_bind_blob(st, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
      }
    }
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  // The statement goes first; sqlite3_close refuses to close a connection that still has one open.
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetConsole(false);
  std::string tmpl = (fs::temp_directory_path() / "settings-store-fuzz-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  Folder() = tmpl;
  platform::DataFolder::Set(Folder());
  // Registered after Folder() built its static path, so it runs before that path is destroyed.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The store is closed before its files are deleted, and the folder is then emptied, so no input
  // sees rows or set-aside copies from the one before.
  RorOdoz::Settings::Close();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove_all(entry.path(), ec);
  fs::path file = Folder() / "settings.db";
  Input in(data, size);
  // An even first byte makes the rest the file itself, an odd one makes it rows. Empty input reads
  // as 0 and leaves an empty file.
  if (in.Byte() % 2 == 0) {
    std::string bytes = in.Bytes(size);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before Snapshot() runs.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  } else {
    WriteRows(in, file);
  }
  nlohmann::json state = RorOdoz::Settings::Snapshot();
  for (const auto& [key, value] : state.items()) {
    (void)value;
    // Keys in the dump may have had bytes replaced; read the ones that did not.
    if (!RorOdoz::Settings::HasKey(key)) continue;
    // The plain reads come first, while the stored value is still untouched, since the
    // range-checked ones can replace it.
    RorOdoz::Settings::LoadString(key, "d");
    RorOdoz::Settings::LoadInt(key, 1);
    RorOdoz::Settings::LoadFloat(key, 1.0f);
    RorOdoz::Settings::LoadLong(key, 1);
    RorOdoz::Settings::LoadBool(key, true);
    // Range-checked reads keep a value out of range aside before replacing it.
    RorOdoz::Settings::LoadInt(key, 0, 0, 10);
    RorOdoz::Settings::LoadFloat(key, 1.0f, 0.0f, 1.0f);
    RorOdoz::Settings::LoadLong(key, 1, 1, 6);
  }
  namespace Keys = RorOdoz::SettingsKeys;
  // These keys are read whether or not the input stored them, so an absent row is covered as well.
  RorOdoz::Settings::Load(Keys::currentStage);
  RorOdoz::Settings::Load(Keys::currentCoinsInt);
  RorOdoz::Settings::Load(Keys::currentInflationSkinCoins);
  RorOdoz::Settings::Load(Keys::SettingsLastBonusCount);
  (void)state.dump();
  RorOdoz::Settings::Close();
  return 0;
}
