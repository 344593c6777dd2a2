#pragma once
// Renders the running game into an off-screen target and writes it as PNG.
// Uses the game window's renderer when there is one, else an off-screen GL
// context of SDL's offscreen driver (no display needed).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiDrawList.h"

namespace platform {

class ScreenCapture {
 public:
  // Where the interface's draw list and textures come from (the interface
  // layer's BuildUiDrawList / FindUiTexture unless replaced; nullptr = the
  // 3D scene only).
  using UiBuilder = const ui::UiDrawList& (*)(int width, int height);
  using UiTextureLookup = const ui::UiTexture* (*)(ui::UiTextureId);
  static void SetUiSource(UiBuilder builder, UiTextureLookup lookup);
  static UiBuilder UiSource();
  static UiTextureLookup UiTextures();

  // The active scene at width × height (with the interface when `withUi`),
  // as RGBA rows from the top; an error text when nothing can render.
  static std::optional<std::string> Render(int width, int height, bool alpha, bool withUi, std::vector<uint8_t>& rgba);
  // Render + EncodePng + an atomic write.
  static std::optional<std::string> RenderToPng(const std::string& file, int width, int height, bool alpha, bool withUi);
  // PNG bytes of an RGBA image (rows from the top); RGB when !alpha.
  static std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba, bool alpha);
};

}  // namespace platform
