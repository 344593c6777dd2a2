#pragma once
// The program's options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct CommandLine {
  bool headless = false;
  std::string script;      // file, or "-" for stdin (answers on stdout)
  std::string dump;        // state file written at exit
  std::string dataDir;
  std::string resources;   // override folder
  std::optional<uint64_t> seed;
  std::string lang;
  int width = 540;
  int height = 960;
  std::string screenshot;  // PNG written after the script
  int frames = -1;         // headless without a script: frames to run (-1: 600)
  std::optional<int> openedFromNotification;
  bool help = false;

  // Parses argv; on a bad option returns nothing and sets `error`.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string* error);
  static const char* Usage();
};

}  // namespace platform
