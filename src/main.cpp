#include <string>
#include <vector>

#include "game/GameRunner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return Torvelle::RunGame(args);
}
