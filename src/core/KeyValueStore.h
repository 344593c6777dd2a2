#pragma once
// The persistent key-value store under the settings facade: one SQLite file
// with one table settings(key, kind, value). Three stored kinds, each kept in
// SQLite's own storage class: "text" (TEXT), "int" (a 32-bit INTEGER) and
// "float" (REAL holding a 32-bit float; NaN is kept as NULL). The facade's bool
// and long kinds live in these (integer 1/0, decimal text).
//
// Every value is held in memory as well, and reads are answered from memory.
// Each write goes to the file at once in its own transaction (or, inside a
// batch, with every other write of the batch in one transaction when the
// outermost batch ends), through the durable-write door (core/DurableWrite.h):
// rollback journal
// mode DELETE with synchronous=EXTRA, i.e. FULL (journal and file synced) plus
// a sync of the folder after the journal is removed, which is the commit, so
// a power loss right after a write returns cannot undo it. Keys and values are
// bound parameters, never SQL text. A new file gets its table with its first
// commit, in the same transaction.
//
// A file that is not a database, is damaged (failing integrity check) or has
// another table layout is renamed "<file>.corrupt-<unix seconds>" (with its
// journal, if any) and a new file is started. When the file cannot be opened
// or written (read-only folder, full disk), the error is logged and values
// live in memory for the rest of the run; writes that failed are retried with
// the next write that reaches the file.
//
// A stored row that cannot be read as its kind, or that its reader finds out
// of range (KeepAside), is copied into the table settings_kept(key, kind,
// value, reason, kept_at) of the same file before anything replaces it, so
// what was there can still be recovered. That table exists only in files that
// needed it; the settings table keeps its layout.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace RorOdoz {

// text, integer, float
using StoredValue = std::variant<std::string, int32_t, float>;

class KeyValueStore {
 public:
  explicit KeyValueStore(std::filesystem::path file);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  const StoredValue* Find(const std::string& key) const;
  void Put(const std::string& key, const StoredValue& value);
  void Clear();

  // Writes made between BeginBatch and the matching EndBatch reach the file
  // together in one transaction when the outermost batch ends (EndBatch
  // returns only once it is durable). Batches nest.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();
  bool InBatch() const { return batchDepth_ > 0; }

  // Copies the key's row as it stands in the file into settings_kept (once
  // per distinct row) and logs why; nothing when the file holds no such row.
  void KeepAside(const std::string& key, const std::string& why);
  const std::map<std::string, StoredValue>& Values() const { return values_; }

  // True while writes reach the file (false when running from memory).
  bool IsPersistent() const { return db_ != nullptr; }
  const std::filesystem::path& File() const { return file_; }
  // Where a damaged file was moved at open; empty when none was.
  const std::filesystem::path& MovedAside() const { return movedAside_; }

  static const char* KindName(const StoredValue& value);

 private:
  enum class OpenResult { kOk, kCorrupt, kFailed };
  void Open();
  OpenResult TryOpen(std::string* error);
  bool MoveAside(std::string* error);
  bool MoveAsideNow(std::string* error);
  void CloseDb();
  int PrepareUpsert();
  // Inside a transaction: the settings table of a new file.
  int CreateMissingTable();
  // After a transaction that may have created the table.
  void Committed(bool ok);
  int WriteRow(const std::string& key, const StoredValue& value);
  // Writes every unsaved key (and a pending Clear) in one durable commit.
  void Flush();
  bool Persist(std::string* error);
  std::string ErrorText(int rc) const;

  std::filesystem::path file_;
  std::filesystem::path movedAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::map<std::string, StoredValue> values_;
  std::set<std::string> unsaved_;  // keys whose latest value has not reached the file
  bool clearPending_ = false;      // a Clear that has not reached the file
  int batchDepth_ = 0;
  bool tableMissing_ = false;  // a new file: its first commit creates the table
  std::set<std::string> unreadable_;  // rows found at open that no kind reads
  std::set<std::string> keptAside_;   // keys whose row this run has copied aside
};

}  // namespace RorOdoz
