#pragma once
// The interface fonts: a fallback chain of font files (Latin first, then
// Japanese), rasterised by FreeType into glyph atlas pages (UiTexture,
// kind GlyphAtlas) on demand. Each character uses the first font of the
// chain that has it; a character no font has draws the first font's
// missing-glyph box. A font file that is missing is logged once as an error
// and skipped; with no font at all, text draws nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/UiDrawList.h"

namespace platform::ui {

struct GlyphInfo {
  int font = -1;  // index in the chain
  UiTextureId page = kNoTexture;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int width = 0, height = 0;  // bitmap size in pixels
  int bearingX = 0, bearingY = 0;  // bitmap left / top from the pen on the baseline
  float advance = 0;
};

class UiFonts {
 public:
  // The default chain: "Fonts/NotoSans-Regular.ttf" and
  // "Fonts/DroidSansFallbackFull.ttf" from the resources when present, else
  // the system font folders.
  static std::vector<std::string> DefaultFontFiles();
  // Replaces the chain (fonts load on first use). Existing atlas pages stay.
  static void SetFontFiles(std::vector<std::string> files);
  // Number of fonts that loaded.
  static int LoadedCount();
  // Goes up when the chain changes (text layouts redo themselves).
  static uint64_t Generation();

  // Advance of a character at a pixel size (no rasterising); false with no font.
  static bool Advance(uint32_t codepoint, int px, float& advance);
  // The glyph rasterised into an atlas page; false with no font or a full atlas.
  static bool Glyph(uint32_t codepoint, int px, GlyphInfo& out);
  // Ascender (positive), descender (negative) and line height at a size.
  static bool LineMetrics(int px, float& ascender, float& descender, float& lineHeight);
  // A texel of the first atlas page that is opaque white: solid-colour
  // quads sample it so they batch with text.
  static void SolidTexel(UiTextureId& page, float& u, float& v);
  // The font index that would draw a character (-1 with no font).
  static int FontFor(uint32_t codepoint);
};

}  // namespace platform::ui
