/*
 * Hands RunGame the arguments after the program name; its result becomes the exit code.
 */
#include <string>
#include <vector>

#include "app/GameRunner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return Torvelle::RunGame(args);
}
