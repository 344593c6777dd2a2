#pragma once
// The window's first frame composed on the CPU: the space backdrop and the
// interface's draw list, the same picture the GL renderer draws (within a
// level or two of rounding). A software GL (a weak phone's driver, llvmpipe,
// SwiftShader) builds the machine code of every shader at its first draw,
// tens of milliseconds each; the loading screen's first frame is composed
// here and copied to the window instead, and the shaders are built with the
// next frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Math.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

// An RGBA8 picture, rows from the bottom (GL's order).
struct SoftPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  }
  const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

namespace soft {

// The backdrop shader's picture (a gradient from `top` to `bottom`, the
// glow behind the path ahead, two layers of stars), opaque, over the whole
// picture.
// Rows [rowFrom, rowTo) only, when given.
void DrawBackdrop(SoftPicture& picture, Color top, Color bottom, Color glow, int rowFrom = 0, int rowTo = 1 << 30);

// Blends the draw list over the picture as the GL renderer's interface pass
// does: triangles sampled at pixel centres, textures filtered linearly and
// clamped at their edges (texel centres as GL places them), times the
// vertex colour, straight-alpha blending, each command's clip rectangle.
// The list's own screen size is stretched to the picture. Textures the
// lookup does not know (or 0) are plain white.
// `from`: the first index of the list to draw (what comes before is hidden).
using SoftTextureLookup = const ui::UiTexture* (*)(ui::UiTextureId);
void DrawUi(SoftPicture& picture, const ui::UiDrawList& list, SoftTextureLookup lookup, size_t from = 0, int rowFrom = 0,
            int rowTo = 1 << 30);

// The backdrop and the list over it, in stripes of rows shared by up to
// four threads; `rowsDone(from, to)` is called on a stripe's thread once
// its rows are final. What a full-screen opaque fill of the list hides (a loading
// screen's background) is left out.
void ComposeFrame(SoftPicture& picture, Color top, Color bottom, Color glow, const ui::UiDrawList* list,
                  SoftTextureLookup lookup, const std::function<void(int, int)>& rowsDone = {});

}  // namespace soft
}  // namespace platform
