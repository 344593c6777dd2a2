#pragma once
// The per-user data folder and safe file writes.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class DataFolder {
 public:
  // Default: $XDG_DATA_HOME/<app name>, else ~/.local/share/<app name> (the
  // platform's per-user app data folder); --data-dir replaces it.
  static const std::filesystem::path& Path();
  // The program's name, the default folder's last part; set by the program
  // before the folder is first used.
  static void SetAppName(const std::string& name);
  static void Set(const std::filesystem::path& dir);
  // Data folder + separator + name.
  static std::filesystem::path File(const std::string& name);
};

namespace Files {
// Writes the bytes to a temporary file beside the target, flushes it to disk
// and renames it over the target, so a crash or a full disk never leaves a
// half-written file. On failure returns false and sets `error`.
bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error);
// Reads a whole file; false with `error` set when it cannot.
bool ReadAll(const std::filesystem::path& path, std::string* out, std::string* error);
// Keeps a file's older generations: "<path>.<keep-1>" becomes "<path>.<keep>"
// (replacing the oldest), ..., "<path>" becomes "<path>.1". Nothing when the
// file is absent or empty; false with `error` set when a rename fails.
bool Rotate(const std::filesystem::path& path, int keep, std::string* error);
}  // namespace Files

}  // namespace platform
