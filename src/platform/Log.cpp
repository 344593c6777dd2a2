/*
 * Passes each log line through Write to the live captures, then the console, then the log file if
 * one is open. Everything shares one LogState, built on first use. Write and OpenFile call each
 * other: a file grown past its limit makes Write rotate and reopen it, and a failed rotation or
 * opening is reported through Write in turn.
 */
#include "platform/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/Files.h"

namespace platform {
namespace {

struct LogState {
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  bool consoleEnabled = true;
  std::vector<LogCapture*> captures;
  std::string filePath;
  size_t fileBytes = 0;
  bool rotating = false;
};

// Declared ahead because Write and OpenFile call each other.
void OpenFile(LogState& s);

LogState& State() {
  static LogState state = [] {
    LogState s;
    s.console = spdlog::stderr_color_mt("torvelle");
    s.console->set_pattern("%^%L%$ %v");
    // spdlog's default level is info, which would drop the debug lines that Dev produces.
    s.console->set_level(spdlog::level::trace);
    return s;
  }();
  return state;
}

void Write(LogLevel level, std::string_view text) {
  auto& s = State();
  // Captures come first and do not depend on the console switch, so a silenced console still
  // leaves them complete.
  for (LogCapture* c : s.captures) c->Push(level, text);
  spdlog::level::level_enum lv = spdlog::level::info;
  switch (level) {
    case LogLevel::Info: lv = spdlog::level::info; break;
    case LogLevel::Warning: lv = spdlog::level::warn; break;
    case LogLevel::Error: lv = spdlog::level::err; break;
    case LogLevel::Dev: lv = spdlog::level::debug; break;
  }
  // The text goes in as an argument, not as the format, so braces in a message are printed as they
  // are.
  if (s.consoleEnabled) s.console->log(lv, "{}", text);
  if (s.file) {
    s.file->log(lv, "{}", text);
    s.file->flush();
    // Date 10, space 1, time with milliseconds 12, space 1, level letter 1, space 1: 26. The line
    // end is not counted, so this is an estimate.
    s.fileBytes += text.size() + 26;  // the time and level before the text
    // The flag stops a warning logged by OpenFile from starting another rotation inside this one.
    if (s.fileBytes > Log::kMaxFileBytes && !s.rotating) {
      s.rotating = true;
      OpenFile(s);
      s.rotating = false;
    }
  }
}

void CloseFile(LogState& s) {
  if (!s.file) return;
  s.file->flush();
  spdlog::drop(s.file->name());
  s.file.reset();
}

// Moves what the file holds to its first older generation and starts anew.
void OpenFile(LogState& s) {
  // Closing first also keeps the rotation warning below out of the file, as Write skips a null
  // file.
  CloseFile(s);
  std::string error;
  if (!Files::Rotate(s.filePath, Log::kKeptFiles, &error))
    Write(LogLevel::Warning, "Log file: cannot keep the previous log (" + error + "); appending to it");
  try {
    // False means append, so a log that could not be moved away keeps its lines.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(s.filePath, false);
    s.file = std::make_shared<spdlog::logger>("torvelle-file", sink);
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e %L %v");
    s.file->set_level(spdlog::level::trace);
    std::error_code ec;
    // An appended file's old bytes count towards the limit. On failure file_size gives no usable
    // size, so the count restarts at 0.
    s.fileBytes = static_cast<size_t>(std::filesystem::file_size(s.filePath, ec));
    if (ec) s.fileBytes = 0;
  } catch (const std::exception& e) {
    Write(LogLevel::Warning, std::string("Log file not available: ") + e.what());
  }
}

}  // namespace

namespace Log {
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
void Dev([[maybe_unused]] std::string_view text) {
#ifdef TORVELLE_DEV_BUILD
  Write(LogLevel::Dev, text);
#endif
}

void SetFile(const std::string& path) {
  auto& s = State();
  // Closed before the empty-path return, which is how an empty path ends file output.
  CloseFile(s);
  s.filePath = path;
  if (path.empty()) return;
  OpenFile(s);
}

void SetConsole(bool enabled) { State().consoleEnabled = enabled; }
}  // namespace Log

LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() {
  auto& c = State().captures;
  // Removes by pointer, not from the end, so captures may end in any order.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == level && l.text == text; });
}
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  });
}
size_t LogCapture::Count(LogLevel level) const {
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace platform
