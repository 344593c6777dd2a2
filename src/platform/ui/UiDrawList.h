#pragma once
// What the interface hands the renderer each frame: a list of textured,
// coloured quads in drawing order (first = bottom-most), plus the textures
// they sample. The interface never touches the GPU; the renderer never looks
// at the widget tree.
//
// Coordinates are screen pixels with the origin at the bottom-left corner,
// the same frame as platform::Input. Fills (horizontal, radial) and slicing
// are already applied: a filled or sliced image simply arrives as several
// quads or as a fan of triangles (see UiVertex / UiDrawCmd below).
//
// Textures: every texture is a UiTexture owned by the interface (an RGBA8
// image in memory). The renderer keeps its own GPU copy keyed by `id` and
// re-uploads whenever `version` differs from the version it uploaded last.
// The glyph atlas pages grow and change as new characters are drawn, so
// their version goes up then; sprites are loaded once (version 1).
#include <cstdint>
#include <vector>

namespace platform::ui {

// 0 = no texture: a solid colour (sample as white). The interface itself
// draws solid colours from an opaque white texel of the first glyph page,
// so they batch with text; a renderer should still accept 0.
using UiTextureId = uint32_t;
constexpr UiTextureId kNoTexture = 0;

enum class UiTextureKind : uint8_t {
  Sprite,      // RGBA8, straight (non-premultiplied) alpha
  GlyphAtlas,  // RGBA8 where rgb = 255 and a = coverage (so one shader serves both)
};

struct UiTexture {
  UiTextureId id = kNoTexture;
  UiTextureKind kind = UiTextureKind::Sprite;
  int width = 0;
  int height = 0;
  // width * height * 4 bytes; row 0 is the TOP row of the image (as decoded
  // from PNG). UVs follow the same convention: v = 0 is the top row.
  std::vector<uint8_t> rgba;
  // Goes up every time the pixels change; the renderer re-uploads when it
  // differs from what it uploaded.
  uint64_t version = 0;
};

// One vertex: screen position (pixels, origin bottom-left), uv (0..1, v = 0 at
// the image's top row), colour as straight-alpha RGBA 0..1 (already multiplied
// by every CanvasGroup alpha above the widget).
struct UiVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  float r = 1, g = 1, b = 1, a = 1;
};

// A clip rectangle in screen pixels (origin bottom-left). Renderers use a
// scissor test; `enabled == false` means no clipping.
struct UiClipRect {
  bool enabled = false;
  float x = 0, y = 0, width = 0, height = 0;
};

// One draw command: a run of triangles (indices into UiDrawList::vertices,
// three per triangle) that share one texture and one clip rect. Quads are two
// triangles (0,1,2) (0,2,3) with vertices bottom-left, bottom-right,
// top-right, top-left. Consecutive widgets that share texture and clip are
// merged into one command, so the renderer can issue one draw per command.
struct UiDrawCmd {
  UiTextureId texture = kNoTexture;
  UiClipRect clip;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// The whole interface of one frame, in drawing order. Blending is ordinary
// alpha blending (src alpha, one minus src alpha), no depth test, drawn after
// the 3D scene. Buffers are reused from frame to frame (cleared, not freed).
struct UiDrawList {
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCmd> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  bool Empty() const { return commands.empty(); }
};

// The interface's textures, looked up by id. The pointer stays valid until
// the texture is released (the interface keeps them for the program's run).
// Returns nullptr for kNoTexture or an unknown id.
const UiTexture* FindUiTexture(UiTextureId id);

// Every texture the interface currently owns (for a renderer that wants to
// upload all of them up front or drop the ones no longer listed).
const std::vector<const UiTexture*>& AllUiTextures();

// Builds this frame's list from the active scene's canvases for a screen of
// the given size and returns it (owned by the interface, valid until the next
// call). Call once per rendered frame after the engine's frame; the headless
// backend need not call it at all.
const UiDrawList& BuildUiDrawList(int screenWidth, int screenHeight);

}  // namespace platform::ui
