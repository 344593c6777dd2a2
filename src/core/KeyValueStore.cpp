/*
 * Serves typed settings from a map in memory and keeps them in a SQLite file. Opening checks the
 * file and loads its rows; a corrupt file is moved aside and opening is tried once more, and if no
 * database can be opened the map alone serves the run. Put and Clear change the map first, then
 * Flush writes what the file still lacks in one transaction through DurableWrite. The unsaved keys
 * and the pending clear are forgotten only when that write succeeds, so after a failure the next
 * Flush tries them again.
 */
#include "core/KeyValueStore.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "core/DurableWrite.h"
#include "platform/Log.h"
#include "platform/WallClock.h"

namespace RorOdoz {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "-[RORODOZ] Settings Store: ";

bool IsCorruption(int rc) {
  // Extended result codes keep the primary code in the low byte: 779 (SQLITE_CORRUPT_INDEX) is 3 *
  // 256 + 11, and the mask leaves 11, SQLITE_CORRUPT.
  int primary = rc & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs one statement that answers no rows we need.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The value column has no declared type, so SQLite stores what is bound without converting it: the
// text 12 stays text. DecodeRow relies on this when it compares the stored type with the kind.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)";

// Whether the file's schema has anything named "settings".
int HasSettingsTable(sqlite3* db, bool* exists) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'settings'", -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  // A row means the name was found and SQLITE_DONE that it was not; both count as success, and
  // other codes go back to the caller.
  rc = sqlite3_step(st);
  *exists = rc == SQLITE_ROW;
  sqlite3_finalize(st);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* st, int col) {
  // The text has to be fetched before its size, since fetching may convert the value and the size
  // is that of the converted form. Building the string from the byte count keeps embedded zero
  // bytes.
  const unsigned char* text = sqlite3_column_text(st, col);
  int bytes = sqlite3_column_bytes(st, col);
  if (!text || bytes <= 0) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

// The stored row as a value, or a reason it cannot be one.
bool DecodeRow(sqlite3_stmt* st, StoredValue* out, std::string* why) {
  std::string kind = ColumnText(st, 1);
  // Read before the value itself is fetched, because SQLite leaves the type undefined once a
  // column has been converted.
  int type = sqlite3_column_type(st, 2);
  if (kind == "text") {
    if (type != SQLITE_TEXT) {
      *why = "a text key without a text value";
      return false;
    }
    *out = ColumnText(st, 2);
    return true;
  }
  if (kind == "int") {
    sqlite3_int64 v = sqlite3_column_int64(st, 2);
    // The check is made on the 64-bit value, so 2147483648 is refused here instead of being cut
    // down by the cast.
    if (type != SQLITE_INTEGER || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      *why = "an int key without a 32-bit integer value";
      return false;
    }
    *out = static_cast<int32_t>(v);
    return true;
  }
  if (kind == "float") {
    // NULL is how WriteRow stores NaN, so it is a valid float here, while for the other two kinds
    // it is an error.
    if (type == SQLITE_NULL) {
      *out = std::numeric_limits<float>::quiet_NaN();
    } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
      *out = static_cast<float>(sqlite3_column_double(st, 2));
    } else {
      *why = "a float key without a number value";
      return false;
    }
    return true;
  }
  *why = "an unknown kind \"" + kind + "\"";
  return false;
}

}  // namespace

// These words are stored in the kind column and compared in DecodeRow. Changing them, or the order
// of the variant's alternatives, would make rows already saved unreadable or read as another kind.
const char* KeyValueStore::KindName(const StoredValue& value) {
  switch (value.index()) {
    case 0: return "text";
    case 1: return "int";
    default: return "float";
  }
}

KeyValueStore::KeyValueStore(fs::path file) : file_(std::move(file)) { Open(); }

KeyValueStore::~KeyValueStore() { CloseDb(); }

std::string KeyValueStore::ErrorText(int rc) const {
  // The connection's message describes its latest call, so this has to run before another call on
  // it or before it is closed. Without a connection only the general text for the code is left.
  if (db_) return std::string(sqlite3_errmsg(db_)) + " (" + std::to_string(rc) + ")";
  return std::string(sqlite3_errstr(rc)) + " (" + std::to_string(rc) + ")";
}

void KeyValueStore::CloseDb() {
  // The statement belongs to the connection and is finalized before it. The table flag and the set
  // of copied keys describe the file that was open, so they are reset too.
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  tableMissing_ = false;
  keptAside_.clear();
}

int KeyValueStore::PrepareUpsert() {
  // Preparing fails while the settings table does not exist, which is why a new file gets this
  // statement only in CreateMissingTable.
  return sqlite3_prepare_v2(db_,
                            "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                            -1, &upsert_, nullptr);
}

int KeyValueStore::CreateMissingTable() {
  // Meant to run inside the caller's open transaction. The flag stays set here, since a rollback
  // would take the new table away again; Committed clears it once the outcome is known.
  if (!tableMissing_) return SQLITE_OK;
  int rc = Exec(db_, kCreateTable);
  if (rc == SQLITE_OK && !upsert_) rc = PrepareUpsert();
  return rc;
}

void KeyValueStore::Committed(bool ok) {
  if (ok) {
    tableMissing_ = false;
  } else if (tableMissing_ && upsert_) {
    // The table went with the rolled-back transaction.
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
  }
}

void KeyValueStore::Open() {
  std::string error;
  OpenResult result = TryOpen(&error);
  if (result == OpenResult::kOk) {
    // Unreadable rows are copied aside now, before a default replaces them.
    const std::set<std::string> unreadable = std::move(unreadable_);
    // A moved-from set may still hold elements, so it is emptied explicitly.
    unreadable_.clear();
    for (const std::string& key : unreadable) KeepAside(key, "its stored value cannot be read as its kind");
    return;
  }
  if (result == OpenResult::kCorrupt) {
    std::string moveError;
    if (!MoveAside(&moveError)) {
      platform::Log::Error(std::string(kTag) + "The settings file " + file_.string() + " is unreadable (" + error +
                           ") and cannot be moved aside (" + moveError + "). Keeping settings in memory for this run.");
      return;
    }
    platform::Log::Error(std::string(kTag) + "The settings file " + file_.string() + " is unreadable (" + error +
                         "). Kept it as " + movedAside_.string() + " and started a new one.");
    // The damaged file is out of the way, so this try creates an empty one. If that fails too, the
    // check below logs it and the store runs from memory.
    result = TryOpen(&error);
  }
  if (result != OpenResult::kOk) {
    platform::Log::Error(std::string(kTag) + "Cannot open the settings file " + file_.string() + ": " + error +
                         ". Keeping settings in memory for this run.");
  }
}

KeyValueStore::OpenResult KeyValueStore::TryOpen(std::string* error) {
  CloseDb();
  values_.clear();
  // Takes the error text before closing, as ErrorText reads it from the connection. Closing is
  // needed even when the open itself failed, because SQLite usually hands out a handle then as
  // well.
  auto fail = [&](int rc, bool corrupt) {
    *error = ErrorText(rc);
    CloseDb();
    return corrupt || IsCorruption(rc) ? OpenResult::kCorrupt : OpenResult::kFailed;
  };
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, false);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  if ((rc = Exec(db_, "PRAGMA journal_mode=DELETE")) != SQLITE_OK) return fail(rc, false);
  // EXTRA also syncs the folder after the rollback journal is deleted, so a finished commit is not
  // undone by a power loss.
  if ((rc = Exec(db_, "PRAGMA synchronous=EXTRA")) != SQLITE_OK) return fail(rc, false);

  sqlite3_stmt* st = nullptr;
  if ((rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr)) != SQLITE_OK) return fail(rc, false);
  std::string verdict;
  // A sound file gives the single row ok, a damaged one a row for each problem. The first row is
  // kept for the message, and the rest are stepped through to reach the final result code.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (verdict.empty()) verdict = ColumnText(st, 0);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc, false);
  if (verdict != "ok") {
    CloseDb();
    *error = "integrity check: " + verdict;
    return OpenResult::kCorrupt;
  }

  // A new file gets its table with its first commit, in the same transaction:
  // a first run's first writes make one commit, not two.
  bool exists = false;
  if ((rc = HasSettingsTable(db_, &exists)) != SQLITE_OK) return fail(rc, false);
  if (!exists) {
    tableMissing_ = true;
    return OpenResult::kOk;
  }
  rc = Exec(db_, kCreateTable);
  // An error other than I/O here means a table of another layout.
  if (rc != SQLITE_OK) return fail(rc, (rc & 0xFF) == SQLITE_ERROR);
  // A table lacking one of these columns fails here with SQLITE_ERROR and is treated as corrupt,
  // so the file is moved aside rather than used.
  if ((rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &st, nullptr)) != SQLITE_OK)
    return fail(rc, (rc & 0xFF) == SQLITE_ERROR);
  // Rows gather in a local map that replaces values_ only after the whole read and the prepare
  // succeed, so a failure halfway leaves no partial settings.
  std::map<std::string, StoredValue> loaded;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (sqlite3_column_type(st, 0) == SQLITE_NULL) continue;
    std::string key = ColumnText(st, 0);
    StoredValue value;
    std::string why;
    if (DecodeRow(st, &value, &why)) {
      loaded[key] = std::move(value);
    } else {
      platform::Log::Error(std::string(kTag) + "Ignoring stored key " + key + ": " + why + ".");
      // Only noted here; Open makes the copies once this SELECT is finished. The key stays out of
      // the map, so Find reports it as absent.
      unreadable_.insert(key);
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc, false);

  rc = PrepareUpsert();
  if (rc != SQLITE_OK) return fail(rc, false);
  values_ = std::move(loaded);
  return OpenResult::kOk;
}

bool KeyValueStore::MoveAside(std::string* error) {
  // Run also answers true for a write it dropped, so this flag tells whether the work was really
  // called.
  bool moved = false;
  auto work = [&](std::string* why) {
    moved = true;
    return MoveAsideNow(why);
  };
  if (!DurableWrite::Run(DurableWrite::Kind::kFileKeep, file_, work, error)) return false;
  // Dropped after a crash point: nothing moved, nothing to open anew.
  return moved;
}

bool KeyValueStore::MoveAsideNow(std::string* error) {
  fs::path base = file_;
  base += ".corrupt-" + std::to_string(platform::WallClock::NowUnixSeconds());
  fs::path target = base;
  std::error_code ec;
  // If F.corrupt-100 is taken, F.corrupt-100-2 is tried, then -3 and so on. A leftover journal
  // counts as taken too, so an earlier damaged file keeps its own journal.
  for (int n = 2; fs::exists(target, ec) || fs::exists(fs::path(target.string() + "-journal"), ec); ++n)
    target = fs::path(base.string() + "-" + std::to_string(n));
  fs::rename(file_, target, ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  movedAside_ = target;
  // The journal and write-ahead files belong to the damaged file: never let
  // them be applied to the new one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    fs::path side = file_.string() + suffix;
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, fs::path(target.string() + suffix), ec);
    if (ec) {
      // Deleting a side file that cannot be renamed is preferred to leaving it beside the new
      // database. Only when both fail is the move reported as failed, and Open then stays in
      // memory.
      fs::remove(side, ec);
      if (ec) {
        *error = "cannot move " + side.string() + ": " + ec.message();
        return false;
      }
    }
  }
  return true;
}

// Null for an unknown key. The pointer leads into the map itself: a later Put of that key changes
// the value behind it, and Clear leaves it dangling.
const StoredValue* KeyValueStore::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int KeyValueStore::WriteRow(const std::string& key, const StoredValue& value) {
  // The statement is reused for every row. SQLite refuses new bindings until it is reset, and old
  // ones would otherwise stay in place.
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // KindName returns a string literal, which outlives the statement, so SQLite need not copy it as
  // it does the key.
  sqlite3_bind_text(upsert_, 2, KindName(value), -1, SQLITE_STATIC);
  switch (value.index()) {
    case 0: {
      const std::string& s = std::get<0>(value);
      sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    case 1: sqlite3_bind_int(upsert_, 3, std::get<1>(value)); break;
    default: {
      float f = std::get<2>(value);
      if (std::isnan(f)) {
        sqlite3_bind_null(upsert_, 3);
      } else {
        // Every float fits a double exactly, so the cast back in DecodeRow gives the same number.
        sqlite3_bind_double(upsert_, 3, static_cast<double>(f));
      }
      break;
    }
  }
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Every unsaved key, and a pending Clear, in one transaction.
bool KeyValueStore::Persist(std::string* error) {
  // IMMEDIATE takes the write lock at once, so a file locked by another connection is reported
  // here, after the busy timeout, before anything is changed.
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = CreateMissingTable();
  // The delete has to come before the rows: after Clear and then Put of one key, the table ends
  // with just that key.
  if (rc == SQLITE_OK && clearPending_) rc = Exec(db_, "DELETE FROM settings");
  for (auto it = unsaved_.begin(); rc == SQLITE_OK && it != unsaved_.end(); ++it) {
    if (const StoredValue* v = Find(*it)) rc = WriteRow(*it, *v);
  }
  if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    *error = ErrorText(rc);
    // Some errors make SQLite roll back by itself, and autocommit is then on again. The error text
    // is taken first, since ROLLBACK would replace it.
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    Committed(false);
    return false;
  }
  Committed(true);
  return true;
}

void KeyValueStore::Flush() {
  // Nothing is written without a database, inside a batch, or when the file lacks nothing, so an
  // empty batch makes no commit.
  if (!db_ || batchDepth_ > 0 || (!clearPending_ && unsaved_.empty())) return;
  std::string error;
  auto work = [this](std::string* why) { return Persist(why); };
  if (!DurableWrite::Run(DurableWrite::Kind::kStoreCommit, file_, work, &error)) {
    std::string keys;
    for (const std::string& key : unsaved_) keys += (keys.empty() ? "" : ", ") + key;
    platform::Log::Error(std::string(kTag) + "Cannot save " + (clearPending_ ? std::string("the cleared store") : keys) +
                         " to " + file_.string() + ": " + error + ". The values are kept in memory for this run.");
    return;
  }
  unsaved_.clear();
  clearPending_ = false;
}

void KeyValueStore::Put(const std::string& key, const StoredValue& value) {
  // Memory is changed first, so Find returns the new value even if saving it fails.
  values_[key] = value;
  // The key now has a new value, so KeepAside may copy it again should this one be rejected too.
  keptAside_.erase(key);
  if (!db_) return;  // running from memory; the open failure was logged
  unsaved_.insert(key);
  Flush();
}

void KeyValueStore::Clear() {
  values_.clear();
  // Earlier unsaved keys no longer matter, as the pending delete covers the whole table; keys put
  // after this are added again.
  unsaved_.clear();
  keptAside_.clear();
  if (!db_) return;
  clearPending_ = true;
  Flush();
}

void KeyValueStore::EndBatch() {
  // A surplus call is ignored. With two batches open, the first call takes the depth from 2 to 1
  // and writes nothing; the second reaches 0 and flushes.
  if (batchDepth_ == 0) return;
  if (--batchDepth_ == 0) Flush();
}

// Copies the stored row, not the value in memory, into settings_kept and leaves the row itself in
// place. The copy, and any table it needs, is made in one transaction.
void KeyValueStore::KeepAside(const std::string& key, const std::string& why) {
  if (!db_) {
    platform::Log::Warning(std::string(kTag) + "The stored value of " + key + " is not used: " + why + ".");
    return;
  }
  // A row already copied aside in this run stays as it was until it is
  // written again: each further read of it needs no second transaction.
  if (keptAside_.count(key)) return;
  auto work = [&](std::string* error) {
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = CreateMissingTable();
    if (rc == SQLITE_OK)
      rc = Exec(db_,
                "CREATE TABLE IF NOT EXISTS settings_kept "
                "(key TEXT NOT NULL, kind TEXT, value, reason TEXT, kept_at INTEGER)");
    sqlite3_stmt* st = nullptr;
    // IS treats two NULLs as equal, where = would not, so a row with a NULL value is also
    // recognised as already copied. A key without a stored row inserts nothing and still counts as
    // success.
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db_,
                              "INSERT INTO settings_kept (key, kind, value, reason, kept_at) "
                              "SELECT s.key, s.kind, s.value, ?2, ?3 FROM settings s WHERE s.key = ?1 AND NOT EXISTS "
                              "(SELECT 1 FROM settings_kept k WHERE k.key = s.key AND k.kind IS s.kind AND "
                              "k.value IS s.value)",
                              -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, why.data(), static_cast<int>(why.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 3, platform::WallClock::NowUnixSeconds());
      rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // Finalized before the commit so that no statement is left open; when the prepare was skipped
    // or failed the pointer is null, which SQLite accepts.
    sqlite3_finalize(st);
    if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
      *error = ErrorText(rc);
      if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    }
    // This transaction may also have created the settings table, so its outcome has to settle the
    // flag and the prepared statement, as in Persist.
    Committed(rc == SQLITE_OK);
    return rc == SQLITE_OK;
  };
  std::string error;
  if (DurableWrite::Run(DurableWrite::Kind::kFileKeep, file_, work, &error)) {
    // Marked only on success, so after a failed copy the next call for this key tries again.
    keptAside_.insert(key);
    platform::Log::Warning(std::string(kTag) + "The stored value of " + key + " is not used: " + why +
                         ". Kept a copy of it in the table settings_kept of " + file_.string() + ".");
  } else {
    platform::Log::Error(std::string(kTag) + "The stored value of " + key + " is not used: " + why +
                         "; it could not be copied aside: " + error + ".");
  }
}

}  // namespace RorOdoz
