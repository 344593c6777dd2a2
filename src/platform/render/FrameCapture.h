#pragma once
// Writes the running game's picture to a PNG file. The host's own users of a
// picture (the F8 high-resolution shot, the headless backend's screenshot) ask
// for it here and never know what draws it: the program installs the capture
// of the renderer it chose when it starts (app/GameRunner.cpp).
#include <optional>
#include <string>

namespace platform {

class FrameCapture {
 public:
  virtual ~FrameCapture() = default;
  // The active scene at width × height (with the interface when `withUi`),
  // written to `file`; an error text when nothing can render or the file
  // cannot be written.
  virtual std::optional<std::string> WritePng(const std::string& file, int width, int height, bool alpha,
                                              bool withUi) = 0;

  // The capture in use (not owned; nullptr removes it).
  static void Install(FrameCapture* capture);
  // WritePng of the installed capture; an error text when there is none.
  static std::optional<std::string> Png(const std::string& file, int width, int height, bool alpha, bool withUi);
};

}  // namespace platform
