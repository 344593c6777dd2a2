#pragma once
// A text label: glyphs from the interface fonts (see UiFont.h), laid out in
// its rect with horizontal and vertical alignment, wrapping at spaces (and
// between Japanese characters, never before closing marks or small kana),
// never inside a word (a word wider than the line shrinks the text),
// optional best-fit shrinking, and simple
// colour tags: "<color=#FF0000>red</color>" (richText on). Labels that sit
// over the 3D scene can carry a drop shadow and an outline so they stay
// readable on any background.
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace platform::ui {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Upper, Middle, Lower };

// One laid-out glyph, in screen pixels.
struct TextGlyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  UiTextureId page = kNoTexture;
  int font = 0;  // which font of the fallback chain drew it
  uint32_t codepoint = 0;
  Color color{1, 1, 1, 1};
};

class Text : public Graphic {
 public:
  int fontSize = 28;  // layout units
  TextAlign alignment = TextAlign::Left;
  TextVAlign verticalAlignment = TextVAlign::Upper;
  bool wrap = true;
  bool bestFit = false;
  int minSize = 10;
  float lineSpacing = 1;
  bool richText = true;
  // Drop shadow: one copy of the glyphs under the text, moved by
  // shadowOffset (layout units; y up). Off while shadowColor's alpha is 0.
  Color shadowColor{0, 0, 0, 0};
  Vector2 shadowOffset{2, -2};
  // Outline: eight copies of the glyphs around the text, outlineWidth layout
  // units away. Off while the width or outlineColor's alpha is 0.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;

  Text() { raycastTarget = false; }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& GetText() const { return text_; }

  // Lays the text out for a screen rect and scale (cached while nothing
  // changes) and answers the glyphs; tests read them.
  const std::vector<TextGlyph>& Layout(const UiFrame& frame);
  int LineCount() const { return static_cast<int>(spans_.size()); }
  // The lines of the last layout as [start, end) indices into VisibleText()
  // (trailing spaces left out); the characters between two lines are where
  // the text was broken.
  struct LineRange {
    int start = 0, end = 0;
  };
  const std::vector<LineRange>& Lines() const { return spans_; }
  // The text as laid out: UTF-8 decoded, colour tags removed.
  std::u32string VisibleText() const;
  // The pixel size used by the last layout (after best fit).
  int PixelSize() const { return pixelSize_; }

  void Populate(UiMeshWriter& writer, const UiFrame& frame, float alpha) override;
  void ReadFields(FieldReader& f) override;

 private:
  bool LayoutAt(int px, float width, float height, bool mustFit);
  std::string text_;
  std::vector<TextGlyph> glyphs_;
  // Cache key of the last layout.
  std::string cachedText_;
  float cachedW_ = -1, cachedH_ = -1, cachedScale_ = -1;
  int cachedSize_ = -1, cachedMin_ = -1;
  int cachedFlags_ = -1;
  uint64_t cachedFonts_ = 0;
  float cachedSpacing_ = -1;
  int pixelSize_ = 0;
  bool overflow_ = false;  // a word wider than its line at the last layout
  std::vector<LineRange> spans_;
};

}  // namespace platform::ui
