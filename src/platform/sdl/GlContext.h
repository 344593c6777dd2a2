#pragma once
// An SDL window with an OpenGL ES 3.0 context (a desktop GL 3.3 core context
// where ES is missing) and the renderer made in it. The game's window is
// visible and resizable; an off-screen one (for screenshots with no display)
// is a hidden window of SDL's offscreen video driver that renders into
// off-screen targets. The renderer smooths the scene's edges with
// multisampling (Options::samples, 4 unless TORVELLE_MSAA=N asks for N;
// 0 or 1: none) where the context offers it; on a software rasterizer the
// window's frames let the surfaces fade their own outlines instead
// (TORVELLE_AA=multisample or coverage chooses; see GlRenderer::SetFrameSmoothing).
#include <memory>
#include <string>

#include "platform/render/GlRenderer.h"

struct SDL_Window;

namespace platform {

class GlContext {
 public:
  struct Options {
    std::string title;  // the program's name, given by the program
    int width = 540;
    int height = 960;
    bool visible = true;
    bool vsync = true;
    // Samples per pixel of the scene (0 or 1: none); see GlRenderer::SetSamples.
    int samples = 4;
  };
  // Initialises SDL's video when needed; nullptr with the reason on failure.
  static std::unique_ptr<GlContext> Create(const Options& options, std::string* error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  SDL_Window* Window() const { return window_; }
  GlRenderer& Renderer() { return *renderer_; }
  bool IsGles() const { return gles_; }
  void MakeCurrent();
  // The drawable size in pixels.
  void DrawableSize(int* w, int* h) const;
  void Swap();

 private:
  GlContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = true;
  bool flushAfterSwap_ = false;  // the swap does not flush (SDL's offscreen driver)
  bool ownsVideo_ = false;
  std::unique_ptr<GlRenderer> renderer_;
};

// The shared off-screen context for screenshots taken with no window: made
// on first use with SDL's offscreen video driver; nullptr (with the reason)
// when no GL context can be made.
GlContext* OffscreenContext(std::string* error);
// Drops the shared off-screen context (at exit).
void ReleaseOffscreenContext();

}  // namespace platform
