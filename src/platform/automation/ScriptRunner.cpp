/*
 * Reads JSON commands line by line, carries them out on the running game and writes an answer for
 * each. Run feeds RunLine, which parses the line, hands it to Execute and turns exceptions into
 * error answers, so handlers report a bad command just by throwing. Execute tries the built-in
 * commands first and then the added ones. Added commands and the tap resolver are static, shared
 * by every runner. Game time moves on only in the commands that run frames.
 */
#include "platform/automation/ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include "platform/automation/GameState.h"

namespace platform {
namespace {

using nlohmann::json;

std::map<std::string, ScriptRunner::Handler>& ExtraCommands() {
  static std::map<std::string, ScriptRunner::Handler> commands;
  return commands;
}

// Until the interface layer installs its own resolver, this default answers every path with an
// error, so tap and where fail cleanly instead of calling an empty function.
ScriptRunner::TapResolver& Resolver() {
  static ScriptRunner::TapResolver resolver = [](const std::string& path) {
    return TapTarget{false, 0, 0, "no interface object at " + path};
  };
  return resolver;
}

// RunLine catches this exception and uses its text as the error answer. Being noreturn, it lets
// callers go on without a return of their own.
[[noreturn]] void Bad(const std::string& why) { throw std::invalid_argument(why); }

double Number(const json& c, const char* field) {
  auto it = c.find(field);
  if (it == c.end()) Bad(std::string("missing field '") + field + "'");
  if (!it->is_number()) Bad(std::string("field '") + field + "' must be a number");
  return it->get<double>();
}

std::string Text(const json& c, const char* field) {
  auto it = c.find(field);
  if (it == c.end()) Bad(std::string("missing field '") + field + "'");
  if (!it->is_string()) Bad(std::string("field '") + field + "' must be a string");
  return it->get<std::string>();
}

// "2026-12-22T10:30:00Z", "2026-12-22T10:30:00+09:00" or "2026-12-22" (UTC midnight).
int64_t ParseIsoUtcMillis(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail[16] = {0};
  // n counts the fields read: 3 is a date alone, 6 a date and time without a zone (taken as UTC),
  // 7 one with a zone. 4 or 5 means a time cut short and is refused. The width of 15 leaves room
  // in tail for the closing zero.
  int n = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%15s", &y, &mo, &d, &h, &mi, &s, tail);
  if (n < 3 || (n > 3 && n < 6) || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
      s < 0 || s > 60) {
    Bad("clock time must look like 2026-12-22T10:30:00Z");
  }
  int64_t offset = 0;
  std::string zone = n == 7 ? tail : "";
  if (!zone.empty() && zone != "Z") {
    int oh = 0, om = 0;
    char sign = zone[0];
    if ((sign != '+' && sign != '-') || std::sscanf(zone.c_str() + 1, "%d:%d", &oh, &om) != 2) {
      Bad("clock zone must be Z or +HH:MM");
    }
    // The sign applies to hours and minutes together, so -03:30 is -12600 seconds. The offset is
    // subtracted below: 10:30 at +09:00 becomes 01:30 UTC.
    offset = (sign == '-' ? -1 : 1) * (oh * 3600 + om * 60);
  }
  int64_t days = WallClock::DaysFromCivil({y, mo, d});
  int64_t secs = days * 86400 + h * 3600 + mi * 60 + s - offset;
  return secs * 1000;
}

json Ok(const std::string& cmd) { return json{{"ok", true}, {"cmd", cmd}}; }

}  // namespace

ScriptRunner::ScriptRunner(AutomationTarget& target, std::ostream& answers) : target_(target), answers_(answers) {}

void ScriptRunner::SetTapResolver(TapResolver resolver) { Resolver() = std::move(resolver); }
void ScriptRunner::AddCommand(const std::string& name, Handler handler) { ExtraCommands()[name] = std::move(handler); }
void ScriptRunner::RemoveCommand(const std::string& name) { ExtraCommands().erase(name); }

void ScriptRunner::Run(std::istream& lines) {
  std::string line;
  int number = 0;
  // The quit test comes before the read, so no further line is taken from the stream once the game
  // has quit.
  while (!target_.QuitRequested() && std::getline(lines, line)) {
    // Blank lines and comments are counted too, so the number in an answer matches the line in the
    // script.
    ++number;
    RunLine(line, number);
  }
}

json ScriptRunner::RunLine(const std::string& line, int lineNumber) {
  json answer;
  std::string trimmed = line;
  while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' ' || trimmed.back() == '\t'))
    trimmed.pop_back();
  size_t start = trimmed.find_first_not_of(" \t");
  if (start == std::string::npos || trimmed[start] == '#') return answer;  // blank lines and comments
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
  // catches.
  json command = json::parse(trimmed, nullptr, false);
  if (command.is_discarded() || !command.is_object()) {
    answer = json{{"error", "line is not a JSON object"}};
  } else {
    try {
      answer = Execute(command);
    } catch (const std::invalid_argument& e) {
      answer = json{{"error", e.what()}};
    } catch (const json::exception& e) {
      answer = json{{"error", std::string("bad command: ") + e.what()}};
    }
  }
  answer["line"] = lineNumber;
  if (answer.contains("error")) Log::Warning("[Torvelle] Script line " + std::to_string(lineNumber) + ": " +
                                             answer["error"].get<std::string>());
  answers_ << answer.dump() << '\n';
  // Flushed for each line so that a program reading the answers can wait for one before it sends
  // the next command.
  answers_.flush();
  return answer;
}

json ScriptRunner::Execute(const json& command) {
  auto it = command.find("cmd");
  if (it == command.end() || !it->is_string()) Bad("missing \"cmd\"");
  const std::string cmd = it->get<std::string>();
  if (cmd == "wait") return Wait(command);
  if (cmd == "touch" || cmd == "move" || cmd == "release") return Pointer(cmd, command);
  if (cmd == "tap") return Tap(command);
  if (cmd == "where") return Where(command);
  if (cmd == "key") return KeyCommand(command);
  if (cmd == "app") return App(command);
  if (cmd == "clock") return Clock(command);
  if (cmd == "state") return State(command);
  if (cmd == "screenshot") return Screenshot(command);
  // Looked up after the built-in names, so an added command cannot replace one of them.
  auto extra = ExtraCommands().find(cmd);
  if (extra != ExtraCommands().end()) {
    json answer = extra->second(command);
    // A handler with nothing to report may return null or another non-object and gets the plain
    // success answer.
    if (!answer.is_object()) answer = Ok(cmd);
    if (!answer.contains("ok") && !answer.contains("error")) answer["ok"] = true;
    answer["cmd"] = cmd;
    return answer;
  }
  Bad("unknown command: " + cmd);
}

json ScriptRunner::Wait(const json& c) {
  int frames = 0;
  // When both fields are given, frames wins and seconds is ignored.
  if (c.contains("frames")) {
    double f = Number(c, "frames");
    if (f < 0 || f > 1e7 || f != std::floor(f)) Bad("frames must be a whole number from 0");
    frames = static_cast<int>(f);
  } else if (c.contains("seconds")) {
    double s = Number(c, "seconds");
    if (s < 0 || s > 1e6) Bad("seconds must be from 0");
    // Rounds to the nearest frame: at 60 frames per second, 1.5 seconds are 90 frames and 0.01
    // seconds is 1. The upper limit on seconds keeps the result within an int at that rate.
    frames = static_cast<int>(std::llround(s * target_.FramesPerSecond()));
  } else {
    Bad("wait needs frames or seconds");
  }
  target_.RunFrames(frames);
  json a = Ok("wait");
  a["frames"] = frames;
  return a;
}

// Runs no frames itself, unlike Tap: a script has to wait between touch, move and release if the
// game is to run in between. A coordinate left out takes the current mouse position.
json ScriptRunner::Pointer(const std::string& kind, const json& c) {
  float x = c.contains("x") ? static_cast<float>(Number(c, "x")) : Input::MouseX();
  float y = c.contains("y") ? static_cast<float>(Number(c, "y")) : Input::MouseY();
  int64_t finger = c.contains("finger") ? static_cast<int64_t>(Number(c, "finger")) : 0;
  // Only finger 0 can be played by the mouse; other fingers are sent as touches even where the
  // mouse stands for the finger.
  if (Input::MouseStandsForFinger() && finger == 0) {
    if (kind == "touch") Input::MousePress(x, y);
    if (kind == "move") Input::MouseMove(x, y);
    if (kind == "release") Input::MouseRelease(x, y);
  } else {
    if (kind == "touch") Input::FingerDown(finger, x, y);
    if (kind == "move") Input::FingerMove(finger, x, y);
    if (kind == "release") Input::FingerUp(finger, x, y);
  }
  return Ok(kind);
}

json ScriptRunner::Tap(const json& c) {
  std::string path = Text(c, "path");
  TapTarget t = Resolver()(path);
  if (!t.ok) Bad(t.error);
  // The press of the player's finger: the mouse where it stands for the
  // finger, the first touch elsewhere (a phone's browser).
  const bool mouse = Input::MouseStandsForFinger();
  // The device is chosen once, before any frame runs, so press and release go to the same one.
  mouse ? Input::MousePress(t.x, t.y) : Input::FingerDown(0, t.x, t.y);
  // The press gets a frame of its own before the release, and the release gets one before the
  // answer, so the game has a chance to react to each.
  target_.RunFrames(1);
  mouse ? Input::MouseRelease(t.x, t.y) : Input::FingerUp(0, t.x, t.y);
  target_.RunFrames(1);
  json a = Ok("tap");
  a["x"] = t.x;
  a["y"] = t.y;
  return a;
}

json ScriptRunner::Where(const json& c) {
  std::string path = Text(c, "path");
  // Uses the same lookup as Tap but presses nothing, so a script can learn the position for its
  // own touch commands.
  TapTarget t = Resolver()(path);
  if (!t.ok) Bad(t.error);
  json a = Ok("where");
  a["x"] = t.x;
  a["y"] = t.y;
  return a;
}

json ScriptRunner::KeyCommand(const json& c) {
  std::string key = Text(c, "key");
  if (key == "escape" || key == "back") {
    Input::KeyPress(Key::Escape);
  } else if (key == "f8") {
    Input::KeyPress(Key::F8);
  } else {
    Bad("unknown key: " + key + " (escape, f8)");
  }
  // One frame runs before the answer, so the game can react to the key before the next command.
  target_.RunFrames(1);
  return Ok("key");
}

json ScriptRunner::App(const json& c) {
  std::string event = Text(c, "event");
  if (event == "pause") {
    target_.ApplicationPause(true);
  } else if (event == "resume") {
    target_.ApplicationPause(false);
  } else if (event == "focus") {
    target_.ApplicationFocus(true);
  } else if (event == "blur") {
    target_.ApplicationFocus(false);
  } else if (event == "quit") {
    // After this, Run stops at its next check if the target reports that it is quitting.
    target_.ApplicationQuit();
  } else {
    Bad("unknown app event: " + event + " (pause, resume, focus, blur, quit)");
  }
  return Ok("app");
}

// The fields can be combined and are applied in a fixed order: offset, set, advance. With set 1000
// and advance 60 the clock is first set to 1000 seconds and then moved on by 60.
json ScriptRunner::Clock(const json& c) {
  if (c.contains("utcOffsetMinutes")) {
    WallClock::SetUtcOffset(static_cast<int>(Number(c, "utcOffsetMinutes") * 60));
  }
  if (c.contains("set")) {
    const json& v = c["set"];
    if (v.is_string()) {
      WallClock::Set(ParseIsoUtcMillis(v.get<std::string>()));
    } else if (v.is_number()) {
      // The clock takes milliseconds, so 1.5 seconds are passed as 1500.
      WallClock::Set(static_cast<int64_t>(std::llround(v.get<double>() * 1000.0)));
    } else {
      Bad("clock set takes a date text or Unix seconds");
    }
  }
  if (c.contains("advance")) {
    WallClock::Advance(static_cast<int64_t>(std::llround(Number(c, "advance") * 1000.0)));
  }
  if (!c.contains("set") && !c.contains("advance") && !c.contains("utcOffsetMinutes")) {
    Bad("clock needs set, advance or utcOffsetMinutes");
  }
  json a = Ok("clock");
  a["unix"] = WallClock::NowUnixSeconds();
  a["utcOffsetMinutes"] = WallClock::UtcOffsetSeconds() / 60;
  return a;
}

json ScriptRunner::State(const json& c) {
  json state;
  if (c.contains("keys")) {
    // The contains test above is required: on a const object, operator[] with an absent key is
    // undefined behaviour.
    const json& keys = c["keys"];
    if (!keys.is_array()) Bad("state keys must be a list of key names");
    std::vector<std::string> names;
    for (const json& k : keys) {
      if (!k.is_string()) Bad("state keys must be a list of key names");
      names.push_back(k.get<std::string>());
    }
    state = GameState::Build(names);
  } else {
    state = GameState::Build();
  }
  if (c.contains("file")) {
    std::string file = Text(c, "file");
    std::string error;
    // The file gets indented JSON. The answer then names only the file, which keeps a large state
    // out of the answer stream.
    if (!Files::WriteAtomic(file, state.dump(2), &error)) Bad("cannot write state: " + error);
    json a = Ok("state");
    a["file"] = file;
    return a;
  }
  json a = Ok("state");
  a["state"] = std::move(state);
  return a;
}

json ScriptRunner::Screenshot(const json& c) {
  std::string file = Text(c, "file");
  // The returned optional holds an error text, so a value means failure and an empty one success.
  if (auto error = target_.Screenshot(file)) Bad(*error);
  json a = Ok("screenshot");
  a["file"] = file;
  return a;
}

}  // namespace platform
