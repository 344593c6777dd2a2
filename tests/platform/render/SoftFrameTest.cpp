// The window's first frame composed on the CPU: the backdrop and an
// interface (a sprite scaled up, glyph-like coverage, a clipped command, a
// translucent fill, a list laid out for another screen size) come out as
// the GL renderer draws them, and the window shows that picture whichever
// way it goes in (blitted, drawn by a copy shader, or drawn by GL), and the
// frames after it are GL's own again.
#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SoftFrame.h"
#include "platform/sdl/GlContext.h"
#include "support/PixelDifference.h"

using namespace platform;

namespace {

ui::UiTexture MakeSprite() {
  // 4 × 4, every texel its own colour, alpha falling off towards the right.
  ui::UiTexture t;
  t.id = 7;
  t.width = t.height = 4;
  t.version = 1;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint8_t px[4] = {static_cast<uint8_t>(40 + 60 * x), static_cast<uint8_t>(230 - 50 * y),
                             static_cast<uint8_t>((x * 90 + y * 40) % 256), static_cast<uint8_t>(255 - 55 * x)};
      t.rgba.insert(t.rgba.end(), px, px + 4);
    }
  return t;
}

ui::UiTexture MakeGlyphs() {
  // rgb = 255, alpha = a soft disc's coverage: as the glyph pages are.
  ui::UiTexture t;
  t.id = 9;
  t.kind = ui::UiTextureKind::GlyphAtlas;
  t.width = t.height = 16;
  t.version = 1;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
      const float cover = std::clamp(6.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      const uint8_t px[4] = {255, 255, 255, static_cast<uint8_t>(cover * 255.0f + 0.5f)};
      t.rgba.insert(t.rgba.end(), px, px + 4);
    }
  return t;
}

const ui::UiTexture& Sprite() {
  static const ui::UiTexture t = MakeSprite();
  return t;
}
const ui::UiTexture& Glyphs() {
  static const ui::UiTexture t = MakeGlyphs();
  return t;
}
const ui::UiTexture* Lookup(ui::UiTextureId id) {
  if (id == Sprite().id) return &Sprite();
  if (id == Glyphs().id) return &Glyphs();
  return nullptr;
}

void Quad(ui::UiDrawList& list, ui::UiTextureId tex, float x, float y, float w, float h, Color c,
          ui::UiClipRect clip = {}, float u0 = 0, float v0 = 1, float u1 = 1, float v1 = 0) {
  const uint32_t first = static_cast<uint32_t>(list.vertices.size());
  list.vertices.push_back({x, y, u0, v0, c.r, c.g, c.b, c.a});
  list.vertices.push_back({x + w, y, u1, v0, c.r, c.g, c.b, c.a});
  list.vertices.push_back({x + w, y + h, u1, v1, c.r, c.g, c.b, c.a});
  list.vertices.push_back({x, y + h, u0, v1, c.r, c.g, c.b, c.a});
  ui::UiDrawCmd cmd;
  cmd.texture = tex;
  cmd.clip = clip;
  cmd.firstIndex = static_cast<uint32_t>(list.indices.size());
  cmd.indexCount = 6;
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(first + i);
  list.commands.push_back(cmd);
}

// A loading screen's kind of interface, laid out for 270 × 480 (stretched
// to the target): a translucent fill, the sprite scaled up 40 times,
// glyphs in a tint, and a clipped command half outside its clip.
ui::UiDrawList MakeList() {
  ui::UiDrawList list;
  list.screenWidth = 270;
  list.screenHeight = 480;
  Quad(list, ui::kNoTexture, 10, 300, 250, 120, Color{0.1f, 0.5f, 0.9f, 0.5f});
  Quad(list, Sprite().id, 35, 120, 160, 160, Color{1, 1, 1, 1});
  Quad(list, Glyphs().id, 150.3f, 60.6f, 40, 40, Color{1, 0.85f, 0.2f, 0.9f});
  ui::UiClipRect clip{true, 20.5f, 20.25f, 100, 30.5f};
  Quad(list, Sprite().id, 0, 0, 200, 70, Color{0.8f, 1, 1, 0.7f}, clip);
  // A fan with a colour gradient (a radial fill arrives as one).
  ui::UiDrawCmd fan;
  fan.firstIndex = static_cast<uint32_t>(list.indices.size());
  const uint32_t c = static_cast<uint32_t>(list.vertices.size());
  list.vertices.push_back({220, 200, 0, 0, 1, 1, 1, 1});
  list.vertices.push_back({260, 170, 0, 0, 1, 0, 0, 1});
  list.vertices.push_back({250, 250, 0, 0, 0, 1, 0, 0.3f});
  list.vertices.push_back({190, 240, 0, 0, 0, 0, 1, 1});
  for (uint32_t i : {0u, 1u, 2u, 0u, 3u, 2u}) list.indices.push_back(c + i);  // both windings
  fan.indexCount = 6;
  list.commands.push_back(fan);
  return list;
}

// The pixels where two pictures differ by more than two levels.
std::vector<bool> Apart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<bool> apart(a.size() / 4);
  for (size_t i = 0; i + 3 < a.size(); i += 4)
    for (int c = 0; c < 3; ++c) apart[i / 4] = apart[i / 4] || std::abs(a[i + c] - b[i + c]) > 2;
  return apart;
}

// Rows from the top, as Capture gives them.
std::vector<uint8_t> TopDown(const SoftPicture& p) {
  std::vector<uint8_t> out(p.rgba.size());
  const size_t row = static_cast<size_t>(p.width) * 4;
  for (int y = 0; y < p.height; ++y)
    std::copy_n(p.rgba.data() + static_cast<size_t>(p.height - 1 - y) * row, row, out.data() + static_cast<size_t>(y) * row);
  return out;
}

std::vector<uint8_t> ReadWindow(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  SoftPicture p;
  p.Resize(w, h);
  p.rgba = px;
  return TopDown(p);
}

std::unique_ptr<GlContext> Window(int w, int h) {
  static bool video = [] {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
  }();
  if (!video) return nullptr;
  GlContext::Options o;
  o.width = w;
  o.height = h;
  o.visible = false;
  std::string error;
  auto c = GlContext::Create(o, &error);
  EXPECT_TRUE(c) << error;
  if (c) c->Renderer().SetUiTextureLookup(&Lookup);
  return c;
}

SoftPicture Soft(int w, int h, const ui::UiDrawList& list) {
  SoftPicture p;
  p.Resize(w, h);
  // The backdrop's colours as the renderer works them out.
  RenderQueue q;
  q.Build(nullptr, static_cast<float>(w) / static_cast<float>(h), h);
  soft::DrawBackdrop(p, q.Lighting().backdropTop, q.Lighting().backdropBottom, q.Lighting().backdropGlow);
  soft::DrawUi(p, list, &Lookup);
  return p;
}

TEST(SoftFrame, TheCpuFrameMatchesTheGlRenderersDrawingOfTheSameFrame) {
  auto window = Window(540, 960);
  ASSERT_TRUE(window);
  GlRenderer& r = window->Renderer();
  const ui::UiDrawList list = MakeList();
  struct Case {
    int w, h;
    Color background, fog;
  };
  // The default night, a bright theme's haze (its glow and stars show
  // plainly), a small and a large screen.
  const Case cases[] = {{540, 960, Color{0.02f, 0.02f, 0.06f, 1}, Color{0.05f, 0.06f, 0.12f, 1}},
                        {540, 960, Color{0.1f, 0.15f, 0.3f, 1}, Color{0.9f, 0.6f, 0.4f, 1}},
                        {360, 640, Color{0.1f, 0.15f, 0.3f, 1}, Color{0.5f, 0.9f, 0.8f, 1}},
                        {1080, 1920, Color{0.2f, 0.1f, 0.1f, 1}, Color{0.7f, 0.7f, 0.9f, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " fog " + std::to_string(c.fog.r));
    RenderSettings::Reset();
    RenderSettings::Get().backgroundColor = c.background;
    RenderSettings::Get().fogColor = c.fog;
    std::vector<uint8_t> bare, full;
    std::string error;
    ASSERT_TRUE(r.Capture(nullptr, c.w, c.h, false, nullptr, bare, &error)) << error;
    ASSERT_TRUE(r.Capture(nullptr, c.w, c.h, false, &list, full, &error)) << error;
    const std::vector<uint8_t> softBare = TopDown(Soft(c.w, c.h, ui::UiDrawList{})), softFull = TopDown(Soft(c.w, c.h, list));
    // The backdrop: the same but for a level here and there, and the odd
    // star at the edge of its threshold (the driver's float rounding).
    EXPECT_LT(Compare(softBare, bare, 2).beyond, c.w * c.h / 1000);
    // The interface over it: within two levels (8-bit filtering and
    // blending) everywhere else.
    const std::vector<bool> stars = Apart(softBare, bare);
    const Difference d = Compare(softFull, full, 1, &stars);
    EXPECT_LE(d.most, 2);
    EXPECT_LT(d.beyond, c.w * c.h / 200);
  }
  // The interface really is in the picture (a blank list would pass too).
  const SoftPicture bare = Soft(540, 960, ui::UiDrawList{}), full = Soft(540, 960, list);
  EXPECT_GT(Compare(TopDown(bare), TopDown(full), 8).beyond, 540 * 960 / 10);
  RenderSettings::Reset();
}

// A full-screen opaque fill (a loading screen's background) hides the
// backdrop and all before it, which are then left out: the picture is the
// same as with everything drawn, and so where a fill only nearly covers.
TEST(SoftFrame, WhatAFullScreenFillHidesIsLeftOutOfThePictureUnchanged) {
  RenderSettings::Reset();
  RenderSettings::Get().fogColor = Color{0.9f, 0.6f, 0.4f, 1};
  RenderQueue q;
  q.Build(nullptr, 360.0f / 640.0f, 640);
  const FrameLighting& L = q.Lighting();
  struct Case {
    const char* what;
    float x, y, w, h, alpha;
    bool oneDiagonal;  // the quad's two triangles either side of one diagonal
    ui::UiTextureId texture;  // the glyphs' opaque middle texel, as the interface fills, or none
  };
  const Case cases[] = {{"the whole screen", 0, 0, 270, 480, 1, true, Glyphs().id},
                        {"the whole screen, untextured", 0, 0, 270, 480, 1, true, ui::kNoTexture},
                        {"beyond every edge", -5, -5, 280, 490, 1, true, Glyphs().id},
                        {"a pixel short", 0, 0, 270, 479.5f, 1, true, Glyphs().id},
                        {"all but opaque", 0, 0, 270, 480, 0.99f, true, Glyphs().id},
                        {"a texel not quite opaque", 0, 0, 270, 480, 1, true, Sprite().id},
                        {"two triangles overlapping", 0, 0, 270, 480, 1, false, Glyphs().id}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::UiDrawList list = MakeList();
    ui::UiDrawList fill;
    if (c.texture == ui::kNoTexture)
      Quad(fill, c.texture, c.x, c.y, c.w, c.h, Color{0.05f, 0.07f, 0.15f, c.alpha});
    else  // one spot all over: the glyphs' opaque middle, or the sprite's half-clear middle
      Quad(fill, c.texture, c.x, c.y, c.w, c.h, Color{0.05f, 0.07f, 0.15f, c.alpha}, {}, 0.5f, 0.5f, 0.5f, 0.5f);
    if (!c.oneDiagonal) fill.indices = {0, 1, 2, 0, 1, 3};
    // After the first command, before the rest.
    const uint32_t first = static_cast<uint32_t>(list.vertices.size()), at = list.commands[0].indexCount;
    list.vertices.insert(list.vertices.end(), fill.vertices.begin(), fill.vertices.end());
    for (uint32_t& i : fill.indices) i += first;
    list.indices.insert(list.indices.begin() + at, fill.indices.begin(), fill.indices.end());
    for (ui::UiDrawCmd& cmd : list.commands)
      if (cmd.firstIndex >= at) cmd.firstIndex += 6;
    ui::UiDrawCmd cmd = fill.commands[0];
    cmd.firstIndex = at;
    list.commands.insert(list.commands.begin() + 1, cmd);
    SoftPicture composed;
    composed.Resize(360, 640);
    soft::ComposeFrame(composed, L.backdropTop, L.backdropBottom, L.backdropGlow, &list, &Lookup);
    EXPECT_EQ(composed.rgba, Soft(360, 640, list).rgba);
  }
  RenderSettings::Reset();
}

// The interface's lookup may decode a sprite when first asked for it, so
// the stripes' threads never call it: the calling thread looks every
// texture up before they start.
TEST(SoftFrame, TexturesAreLookedUpOnTheCallingThreadOnly) {
  static std::mutex mutex;
  static std::vector<std::thread::id> callers;
  callers.clear();
  auto lookup = [](ui::UiTextureId id) {
    std::lock_guard<std::mutex> lock(mutex);
    callers.push_back(std::this_thread::get_id());
    return Lookup(id);
  };
  const ui::UiDrawList list = MakeList();
  SoftPicture picture;
  picture.Resize(540, 960);
  soft::ComposeFrame(picture, Color{0.2f, 0.2f, 0.3f}, Color{0, 0, 0.1f}, Color{0.1f, 0, 0}, &list, lookup);
  EXPECT_FALSE(callers.empty());
  for (const std::thread::id& caller : callers) EXPECT_EQ(caller, std::this_thread::get_id());
}

TEST(SoftFrame, TheWindowsFirstFrameShowsTheSamePictureHoweverItGoesIn) {
  RenderSettings::Reset();
  RenderSettings::Get().fogColor = Color{0.9f, 0.6f, 0.4f, 1};
  const ui::UiDrawList list = MakeList();
  // What the window shows first: the CPU's picture, copied exactly, or GL's
  // own drawing; every frame after it is GL's.
  std::vector<uint8_t> drawn;
  const std::vector<uint8_t> soft = TopDown(Soft(540, 960, list));
  struct Case {
    const char* how;
    bool copied;
  };
  for (const Case c : {Case{"gl", false}, Case{"blit", true}, Case{"draw", true}}) {
    SCOPED_TRACE(c.how);
    setenv("TORVELLE_FIRST_FRAME", c.how, 1);
    auto window = Window(540, 960);
    unsetenv("TORVELLE_FIRST_FRAME");
    ASSERT_TRUE(window);
    GlRenderer& r = window->Renderer();
    if (drawn.empty()) {
      std::string error;
      ASSERT_TRUE(r.Capture(nullptr, 540, 960, false, &list, drawn, &error)) << error;
    }
    r.Render(nullptr, 540, 960, &list);
    EXPECT_EQ(r.LastStats().drawCalls == 1, c.copied);  // the copy is one draw
    EXPECT_EQ(r.LastStats().uiCommands, static_cast<int>(list.commands.size()));
    const std::vector<uint8_t> first = ReadWindow(540, 960);
    // A copy is exact; GL's window and its shots may round a blend apart by a level.
    EXPECT_LE(Compare(first, c.copied ? soft : drawn, 0).most, c.copied ? 0 : 1);
    r.Render(nullptr, 540, 960, &list);
    EXPECT_GT(r.LastStats().drawCalls, 1);
    EXPECT_LE(Compare(ReadWindow(540, 960), drawn, 0).most, 1);
  }
  // Right way up: the sprite's top row (green-heavy) is above its bottom row.
  const uint8_t* top = soft.data() + (static_cast<size_t>(960 - 2 * 270) * 540 + 2 * 40) * 4;
  const uint8_t* bottom = soft.data() + (static_cast<size_t>(960 - 2 * 130) * 540 + 2 * 40) * 4;
  EXPECT_GT(top[1], bottom[1] + 60);
  RenderSettings::Reset();
}

}  // namespace

