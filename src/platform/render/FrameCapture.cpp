/*
 * Keeps one shared pointer to the program's frame capture and passes each picture request to it,
 * answering with an error text while none is installed.
 */
#include "platform/render/FrameCapture.h"

namespace platform {
namespace {
FrameCapture* installed = nullptr;
}  // namespace

void FrameCapture::Install(FrameCapture* capture) { installed = capture; }

std::optional<std::string> FrameCapture::Png(const std::string& file, int width, int height, bool alpha, bool withUi) {
  if (!installed) return std::string("no renderer to capture the picture");
  return installed->WritePng(file, width, height, alpha, withUi);
}

}  // namespace platform
