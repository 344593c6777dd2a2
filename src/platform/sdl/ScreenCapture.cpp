/*
 * Draws the active scene, optionally with the interface, into a byte buffer and turns that into
 * PNG data or a file. RenderToPng chains Render, EncodePng and the atomic write, and stops at the
 * first step that fails. An empty optional means success and a filled one holds the error text.
 */
#include "platform/sdl/ScreenCapture.h"

#include <stb_image_write.h>

#include "platform/Files.h"
#include "platform/Scene.h"
#include "platform/sdl/GlContext.h"

namespace platform {
namespace {
ScreenCapture::UiBuilder g_uiBuilder = &ui::BuildUiDrawList;
ScreenCapture::UiTextureLookup g_uiLookup = &ui::FindUiTexture;

// Receives encoded bytes from stb; `context` is the std::string passed along with the callback.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

void ScreenCapture::SetUiSource(UiBuilder builder, UiTextureLookup lookup) {
  g_uiBuilder = builder;
  g_uiLookup = lookup;
}
ScreenCapture::UiBuilder ScreenCapture::UiSource() { return g_uiBuilder; }
ScreenCapture::UiTextureLookup ScreenCapture::UiTextures() { return g_uiLookup; }

std::optional<std::string> ScreenCapture::Render(int width, int height, bool alpha, bool withUi, std::vector<uint8_t>& rgba) {
  GlRenderer* renderer = GlRenderer::Current();
  std::string error;
  if (!renderer) {
    GlContext* context = OffscreenContext(&error);
    if (!context) return error;
    renderer = &context->Renderer();
  }
  const ui::UiDrawList* list = nullptr;
  if (withUi && g_uiBuilder) {
    renderer->SetUiTextureLookup(g_uiLookup);
    // Only the address of the builder's list is kept, so that list has to stay alive until Capture
    // returns.
    list = &g_uiBuilder(width, height);
  }
  if (!renderer->Capture(Scene::Active(), width, height, alpha, list, rgba, &error)) return error;
  return std::nullopt;
}

std::string ScreenCapture::EncodePng(int width, int height, const std::vector<uint8_t>& rgba, bool alpha) {
  std::string png;
  if (alpha) {
    stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4);
  } else {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Drops every fourth byte: pixel 2 is read from rgba[8..10] and written to rgb[6..8]. The loop
    // is bounded by rgb, so rgba must hold width * height * 4 bytes.
    for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb.data(), width * 3);
  }
  return png;
}

std::optional<std::string> ScreenCapture::RenderToPng(const std::string& file, int width, int height, bool alpha, bool withUi) {
  std::vector<uint8_t> rgba;
  if (auto error = Render(width, height, alpha, withUi, rgba)) return error;
  std::string png = EncodePng(width, height, rgba, alpha);
  // When the encoder fails, nothing is appended, so an empty string is the sign of failure.
  if (png.empty()) return std::string("cannot encode the PNG");
  std::string error;
  if (!Files::WriteAtomic(file, png, &error)) return "cannot write " + file + ": " + error;
  return std::nullopt;
}

}  // namespace platform
