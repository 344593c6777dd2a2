#pragma once
// The one door through which the game changes what it keeps on disk: every
// commit of the settings store, every replace of a save file and every copy
// kept aside of a damaged one runs here, one after another on the main thread.
//
// A write is a function that does the work and answers whether it reached the
// disk (durably: synced) with an error text when it did not. Observers run
// after every write that reached the disk, in the order they were added; a
// host whose storage needs an extra step to persist (a browser's storage)
// hooks it here.
//
// Crash points: StopAfter(k) lets k more writes through and then drops every
// later one without running it, answering success, as if the process had died
// right after write k while what had reached the disk stayed. Tests use it to
// check that a restart on that folder finds a consistent player.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace RorOdoz {

class DurableWrite {
 public:
  enum class Kind {
    kStoreCommit,  // one transaction of the settings store
    kFileReplace,  // a file written whole and renamed over the old one
    kFileKeep,     // a copy (or the move) of a damaged file kept aside
  };
  struct Write {
    Kind kind;
    const std::filesystem::path& path;
  };
  using Work = std::function<bool(std::string* error)>;
  using Observer = std::function<void(const Write&)>;

  // Runs one durable write; true when it reached the disk (or was dropped
  // after a crash point). On failure `error` says why; observers do not run.
  static bool Run(Kind kind, const std::filesystem::path& path, const Work& work, std::string* error);

  // Observers of every write that reached the disk; the token removes one.
  static int AddObserver(Observer observer);
  static void RemoveObserver(int token);

  // Writes that reached the disk since start (or the last Reset).
  static int64_t Count();
  // Lets `writes` more writes through, then drops the rest (see above);
  // a negative count lets every write through again.
  static void StopAfter(int64_t writes);
  // True once a crash point was passed and writes are being dropped.
  static bool Stopped();
  // Back to letting everything through with the count at zero (observers
  // stay).
  static void Reset();

  static const char* KindName(Kind kind);
};

}  // namespace RorOdoz
