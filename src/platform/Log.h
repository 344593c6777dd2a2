#pragma once
// The host's log: one line per event at three levels (information, warning,
// error), plus development lines that exist only in development builds.
// Lines go to stderr through spdlog and, once a data folder is known, to
// "torvelle.log" in it. Tests can capture what was logged.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error, Dev };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
// Development-only diagnostics; compiled to nothing in release builds.
void Dev(std::string_view text);

// Also write every line to this file. What the file held (the previous
// run's log) is kept as "<path>.1" (older ones as .2, .3); a file that grows
// past kMaxFileBytes during the run is rotated the same way. Every line is
// flushed at once, so a killed run's log ends with its last line. Empty path
// stops it.
inline constexpr size_t kMaxFileBytes = size_t{8} << 20;
inline constexpr int kKeptFiles = 3;
void SetFile(const std::string& path);
// Silence the console (the headless runner answering on stdout uses this).
void SetConsole(bool enabled);
}  // namespace Log

// Collects every line logged while it lives (nested captures all see them).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // True when some line of that level equals the text exactly.
  bool Has(LogLevel level, std::string_view text) const;
  // True when some line of that level contains the fragment.
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

  void Push(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }

 private:
  std::vector<LogLine> lines_;
};

}  // namespace platform
