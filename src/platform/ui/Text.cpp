/*
 * Turns a label's string into textured quads. Populate asks Layout for glyphs; Layout returns the
 * stored ones while its cache key matches, and otherwise has ParseRuns decode the text into a
 * scratch buffer and LayoutAt break that buffer into lines and place glyphs. All labels share the
 * buffer, so ParseRuns must come first for the same label; LayoutAt can then be repeated at each
 * size the searches try. Glyph positions are relative to the rect's lower-left corner until
 * Populate adds the offset and the colours.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldReader.h"
#include "platform/HtmlColor.h"
#include "platform/ui/UiFont.h"

namespace platform::ui {

namespace {

// Glyphs are rasterised only at these pixel sizes and scaled to the size
// asked for, so a text that scales in a pop-in does not fill the atlas with
// every size on the way.
constexpr int kRasterSizes[] = {8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 20, 22,  24,  26,  28,  30,  32, 36,
                                40, 44, 48, 52, 56, 60, 64, 72, 80, 88, 96, 112, 128, 144, 160, 192, 224, 256};

// Picks the nearest listed size. The strict comparison keeps the smaller one on a tie: 68 lies 4
// from both 64 and 72, so 64 wins and LayoutAt enlarges it by 68 / 64 = 1.0625.
int RasterSize(float target) {
  int best = kRasterSizes[0];
  for (int s : kRasterSizes) {
    if (std::fabs(static_cast<float>(s) - target) < std::fabs(static_cast<float>(best) - target)) best = s;
  }
  return best;
}

// Japanese marks that never begin a line (small kana, the long-vowel and
// iteration marks, closing brackets and punctuation, also their narrow forms
// when they follow Japanese text).
bool NoLineStart(uint32_t c) {
  static constexpr char32_t kMarks[] =
      U"、。，．！？）」』】〕〉》］｝〙〗ー・ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ～ゝゞヽヾ々…‥：；％"
      U")]}!?,.:;%";
  for (char32_t m : kMarks) {
    // The array includes the literal's closing zero; without the m != 0 test a NUL in the text
    // would count as a mark.
    if (m != 0 && m == c) return true;
  }
  return false;
}

// Opening brackets never end a line.
bool NoLineEnd(uint32_t c) {
  static constexpr char32_t kMarks[] = U"（「『【〔〈《［｛〘〖([{";
  for (char32_t m : kMarks) {
    if (m != 0 && m == c) return true;
  }
  return false;
}

bool IsCjk(uint32_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Decodes UTF-8; a broken sequence becomes U+FFFD.
void DecodeUtf8(const std::string& s, size_t& i, uint32_t& cp) {
  // Needs i < s.size() and moves i on by at least one byte, so the caller's loop ends. For E3 81
  // 82, 0xE3 >> 4 is 14, so two bytes follow: 3, then 3 * 64 + 1 = 193, then 193 * 64 + 2 = 12354,
  // which is U+3042.
  auto b = static_cast<unsigned char>(s[i]);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    cp = 0xFFFD;
    ++i;
    return;
  }
  cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) {
      cp = 0xFFFD;
      // The offending byte is not consumed: E3 41 42 gives U+FFFD, then still A and B.
      i += static_cast<size_t>(k);
      return;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
}

struct Run {
  uint32_t cp;
  int colorIndex;  // -1 = the label's colour
  float advance;
};

struct LineSpan {
  size_t start, end;
  float width;
};

// Scratch shared by every label (layout runs on the main thread only).
struct Scratch {
  std::vector<Run> runs;
  std::vector<Color> colors;
  std::vector<LineSpan> lines;
};
Scratch& S() {
  static Scratch s;
  return s;
}

// The stack holds indices into s.colors, which only grows during a parse, so runs keep their
// colour after a tag closes. With a red tag around abc and a blue one nested around b, the runs
// get 0, 1 and 0.
void ParseRuns(const std::string& text, bool rich) {
  Scratch& s = S();
  s.runs.clear();
  s.colors.clear();
  int stack[8];
  int depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      if (text.compare(i, 7, "<color=") == 0) {
        size_t close = text.find('>', i);
        if (close != std::string::npos) {
          std::string value = text.substr(i + 7, close - i - 7);
          if (!value.empty() && value.front() == '"' && value.back() == '"' && value.size() >= 2)
            value = value.substr(1, value.size() - 2);
          Color c;
          // A tag with an unreadable colour or a ninth nesting level falls through and is shown as
          // text.
          if (platform::HtmlColor::TryParse(value, c) && depth < 8) {
            s.colors.push_back(c);
            stack[depth++] = static_cast<int>(s.colors.size()) - 1;
            i = close + 1;
            continue;
          }
        }
      } else if (text.compare(i, 8, "</color>") == 0) {
        if (depth > 0) --depth;
        i += 8;
        continue;
      }
    }
    uint32_t cp = 0;
    DecodeUtf8(text, i, cp);
    // Dropping CR makes a CRLF pair a single line break.
    if (cp == '\r') continue;
    if (cp == '\t') cp = ' ';
    s.runs.push_back({cp, depth > 0 ? stack[depth - 1] : -1, 0});
  }
}

}  // namespace

// Lays out the runs of the last ParseRuns at one pixel size and answers whether they fit. With
// mustFit, a size that does not fit returns before glyphs are placed, leaving glyphs_ empty, so
// the caller must lay out again at the size it settles on.
bool Text::LayoutAt(int px, float width, float height, bool mustFit) {
  Scratch& s = S();
  glyphs_.clear();
  overflow_ = false;
  spans_.clear();
  float target = static_cast<float>(px);
  int raster = RasterSize(target);
  float k = target / static_cast<float>(raster);
  float asc = 0, desc = 0, lineH = 0;
  if (!UiFonts::LineMetrics(raster, asc, desc, lineH)) return true;  // no font: nothing to draw
  asc *= k;
  desc *= k;
  float step = lineH * k * lineSpacing;
  for (Run& r : s.runs) {
    float a = 0;
    r.advance = r.cp == '\n' ? 0 : (UiFonts::Advance(r.cp, raster, a) ? a * k : 0);
  }
  // Break into lines.
  s.lines.clear();
  // lastBreak is the latest index where the current line may be cut; while it is not past
  // lineStart there is no such place. pen is the width from lineStart up to the current character.
  size_t lineStart = 0, lastBreak = 0;
  float pen = 0;
  auto width0 = [&](size_t a, size_t b) {
    while (b > a && s.runs[b - 1].cp == ' ') --b;
    float w = 0;
    for (size_t j = a; j < b; ++j) w += s.runs[j].advance;
    return w;
  };
  for (size_t i = 0; i < s.runs.size(); ++i) {
    uint32_t cp = s.runs[i].cp;
    if (cp == '\n') {
      s.lines.push_back({lineStart, i, width0(lineStart, i)});
      lineStart = i + 1;
      lastBreak = lineStart;
      pen = 0;
      continue;
    }
    // Lines break at spaces, and between Japanese characters where neither
    // mark forbids it; never inside a word.
    const uint32_t prev = i > 0 ? s.runs[i - 1].cp : 0;
    // A space is a break before itself, and the cut below skips it. A Japanese character after a
    // space sets no new break, as the space already set one.
    bool canBreakBefore = i > lineStart && (cp == ' ' || ((IsCjk(cp) || IsCjk(prev)) && prev != ' ' &&
                                                          !NoLineStart(cp) && !NoLineEnd(prev)));
    if (canBreakBefore) lastBreak = i;
    float adv = s.runs[i].advance;
    // A space never starts a wrap, since trailing spaces are not measured. With advances of 10 and
    // width 45, "ab cd" wraps at d (40 + 10): the cut is at index 2, the first line is 20 wide and
    // the second starts at c, index 3.
    if (wrap && cp != ' ' && pen + adv > width + 0.01f && i > lineStart) {
      if (lastBreak <= lineStart) {
        // A word wider than the line: it stays whole, and this size does
        // not fit (best fit, or the word rule below, shrinks the text).
        overflow_ = true;
        pen += adv;
        continue;
      }
      size_t cut = lastBreak;
      s.lines.push_back({lineStart, cut, width0(lineStart, cut)});
      lineStart = cut;
      while (lineStart < s.runs.size() && s.runs[lineStart].cp == ' ') ++lineStart;
      lastBreak = lineStart;
      pen = 0;
      // Characters from the new start up to i have moved down a line, so pen must count them
      // again; in "ab cd" that is c, 10.
      for (size_t j = lineStart; j < i; ++j) pen += s.runs[j].advance;
    }
    pen += adv;
  }
  // This line is added even when empty, so lines has at least one entry and a final newline adds
  // to the height.
  s.lines.push_back({lineStart, s.runs.size(), width0(lineStart, s.runs.size())});

  float total = (asc - desc) + step * (static_cast<float>(s.lines.size()) - 1.0f);
  float maxW = 0;
  for (const LineSpan& l : s.lines) {
    maxW = std::max(maxW, l.width);
    size_t end = l.end;
    while (end > l.start && s.runs[end - 1].cp == ' ') --end;
    spans_.push_back({static_cast<int>(l.start), static_cast<int>(end)});
  }
  // overflow_ can be true only with wrap on, where it replaces the test of the widest line.
  bool fits = !overflow_ && total <= height + 0.5f && (wrap || maxW <= width + 0.5f);
  if (mustFit && !fits) return false;

  // y runs up from the rect's bottom and top is the block's upper edge. With asc 20, desc -5, step
  // 30 and three lines, total is 25 + 60 = 85; in a height of 100 Upper gives 100, Middle 92.5 and
  // Lower 85.
  float top = verticalAlignment == TextVAlign::Upper    ? height
              : verticalAlignment == TextVAlign::Middle ? (height + total) * 0.5f
                                                        : total;
  for (size_t li = 0; li < s.lines.size(); ++li) {
    const LineSpan& l = s.lines[li];
    float x = alignment == TextAlign::Left     ? 0
              : alignment == TextAlign::Center ? (width - l.width) * 0.5f
                                               : width - l.width;
    float baseline = std::round(top - asc - step * static_cast<float>(li));
    x = std::round(x);
    for (size_t j = l.start; j < l.end; ++j) {
      const Run& r = s.runs[j];
      GlyphInfo g;
      if (UiFonts::Glyph(r.cp, raster, g) && g.width > 0) {
        TextGlyph tg;
        tg.x0 = x + static_cast<float>(g.bearingX) * k;
        tg.y1 = baseline + static_cast<float>(g.bearingY) * k;
        tg.x1 = tg.x0 + static_cast<float>(g.width) * k;
        tg.y0 = tg.y1 - static_cast<float>(g.height) * k;
        // The bitmap's top row sits at v0; the quad's bottom samples v1.
        tg.u0 = g.u0;
        tg.u1 = g.u1;
        tg.v0 = g.v1;
        tg.v1 = g.v0;
        tg.page = g.page;
        tg.font = g.font;
        tg.codepoint = r.cp;
        // Tag colours are copied because the next parse overwrites the scratch. Negative
        // components mean the label's own colour, which Populate fills in, so changing that colour
        // needs no new layout.
        tg.color = r.colorIndex >= 0 ? s.colors[static_cast<size_t>(r.colorIndex)] : Color{-1, -1, -1, -1};
        glyphs_.push_back(tg);
      }
      x += r.advance;
    }
  }
  return fits;
}

const std::vector<TextGlyph>& Text::Layout(const UiFrame& frame) {
  float w = frame.rect.width, h = frame.rect.height;
  float scale = std::fabs(frame.scale.y);
  // Two bits for each alignment, then one per switch: Center, Lower and wrap give 1 | 8 | 16 = 25.
  // A fifth alignment value would spill into the next bits.
  int flags = static_cast<int>(alignment) | (static_cast<int>(verticalAlignment) << 2) | (wrap ? 16 : 0) |
              (bestFit ? 32 : 0) | (richText ? 64 : 0);
  // The rect's position is not in the key, so a label that only moves keeps its glyphs. A new
  // field that affects layout must join the key.
  if (cachedText_ == text_ && cachedW_ == w && cachedH_ == h && cachedScale_ == scale && cachedSize_ == fontSize &&
      cachedMin_ == minSize && cachedFlags_ == flags && cachedSpacing_ == lineSpacing &&
      cachedFonts_ == UiFonts::Generation()) {
    return glyphs_;
  }
  cachedText_ = text_;
  cachedW_ = w;
  cachedH_ = h;
  cachedScale_ = scale;
  cachedSize_ = fontSize;
  cachedMin_ = minSize;
  cachedFlags_ = flags;
  cachedSpacing_ = lineSpacing;
  cachedFonts_ = UiFonts::Generation();

  glyphs_.clear();
  spans_.clear();
  pixelSize_ = 0;
  if (text_.empty() || scale <= 0 || fontSize <= 0) return glyphs_;
  ParseRuns(text_, richText);
  auto px = [&](int size) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale))); };
  int size = fontSize;
  if (bestFit) {
    // The largest size from minSize up to fontSize that fits.
    int lo = std::max(1, std::min(minSize, fontSize)), hi = fontSize;
    // Full size first, then halving. With minSize 10, fontSize 28 and 20 the largest that fits, 19
    // fits, 24 and 21 do not, 20 does. If no tried size fits, minSize is used untested.
    if (!LayoutAt(px(hi), w, h, true)) {
      while (lo < hi) {
        // Rounding up lets the loop end: with lo 10 and hi 11, a fitting mid of 10 would leave lo
        // unchanged for ever.
        int mid = (lo + hi + 1) / 2;
        if (LayoutAt(px(mid), w, h, true)) {
          lo = mid;
        } else {
          hi = mid - 1;
        }
      }
      size = lo;
    }
  }
  pixelSize_ = px(size);
  // Needed even after the search, whose last trial may have failed without glyphs or been another
  // size.
  LayoutAt(pixelSize_, w, h, false);
  if (overflow_ && wrap) {
    // A word is wider than the line even at this size: shrink until the
    // longest word fits rather than cut it (below minSize if need be).
    int lo = 1, hi = size - 1;
    while (lo < hi) {
      int mid = (lo + hi + 1) / 2;
      // Only overflow_ steers this search; the height is ignored.
      LayoutAt(px(mid), w, h, false);
      if (overflow_) {
        hi = mid - 1;
      } else {
        lo = mid;
      }
    }
    if (lo < size) {
      pixelSize_ = px(lo);
      LayoutAt(pixelSize_, w, h, false);
    }
  }
  return glyphs_;
}

// Parses again because the scratch may hold another label's runs. The indices in Lines() match
// only while text and richText are unchanged since the last layout.
std::u32string Text::VisibleText() const {
  ParseRuns(text_, richText);
  std::u32string out;
  for (const Run& r : S().runs) out.push_back(static_cast<char32_t>(r.cp));
  return out;
}

void Text::Populate(UiMeshWriter& w, const UiFrame& frame, float alpha) {
  Color base = DrawColor(alpha);
  if (base.a <= 0) return;
  const auto& glyphs = Layout(frame);
  float ox = frame.rect.x, oy = frame.rect.y;
  // Shadow first, then the outline, then the text itself; the effects fade
  // with the label (its alpha, tint and every group above it).
  const float scale = std::fabs(frame.scale.y);
  // Draws all glyphs in one effect colour, ignoring colour tags. As a whole layer goes down before
  // the text, no glyph's shadow covers its neighbour.
  auto copies = [&](Color effect, float dx, float dy) {
    Color c{effect.r * tint.r, effect.g * tint.g, effect.b * tint.b, effect.a * base.a};
    for (const TextGlyph& g : glyphs)
      w.Quad(g.page, ox + dx + g.x0, oy + dy + g.y0, ox + dx + g.x1, oy + dy + g.y1, g.u0, g.v0, g.u1, g.v1, c);
  };
  if (shadowColor.a > 0) copies(shadowColor, shadowOffset.x * scale, shadowOffset.y * scale);
  if (outlineColor.a > 0 && outlineWidth > 0) {
    const float d = outlineWidth * scale;
    const float k = d * 0.7071f;  // the diagonals at the same distance
    const float offsets[8][2] = {{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-k, -k}, {k, -k}, {-k, k}, {k, k}};
    for (const auto& o : offsets) copies(outlineColor, o[0], o[1]);
  }
  for (const TextGlyph& g : glyphs) {
    Color c = base;
    // A tag's colour replaces the label's but is still tinted, and its alpha is multiplied by the
    // label's: 0.5 and 0.8 give 0.4.
    if (g.color.r >= 0) c = {g.color.r * tint.r, g.color.g * tint.g, g.color.b * tint.b, g.color.a * base.a};
    w.Quad(g.page, ox + g.x0, oy + g.y0, ox + g.x1, oy + g.y1, g.u0, g.v0, g.u1, g.v1, c);
  }
}

void Text::ReadFields(FieldReader& f) {
  ReadGraphicFields(f);
  f.Read("text", text_);
  f.Read("fontSize", fontSize);
  std::string a;
  // The vertical prefix is cut off first, so UpperLeft sets Upper and leaves Left to match.
  // Without a prefix verticalAlignment keeps its value.
  if (f.Read("alignment", a)) {
    // "UpperLeft" … "LowerRight", or just "Left" / "Center" / "Right".
    std::string v = a;
    if (v.rfind("Upper", 0) == 0) {
      verticalAlignment = TextVAlign::Upper;
      v = v.substr(5);
    } else if (v.rfind("Middle", 0) == 0) {
      verticalAlignment = TextVAlign::Middle;
      v = v.substr(6);
    } else if (v.rfind("Lower", 0) == 0) {
      verticalAlignment = TextVAlign::Lower;
      v = v.substr(5);
    }
    if (v == "Left") alignment = TextAlign::Left;
    else if (v == "Center") alignment = TextAlign::Center;
    else if (v == "Right") alignment = TextAlign::Right;
    else f.Fail("alignment", "expected UpperLeft … LowerRight (Upper/Middle/Lower + Left/Center/Right)");
  }
  f.Read("wrap", wrap);
  f.Read("bestFit", bestFit);
  f.Read("minSize", minSize);
  f.Read("lineSpacing", lineSpacing);
  f.Read("richText", richText);
  f.Read("shadowColor", shadowColor);
  f.Read("shadowOffset", shadowOffset);
  f.Read("outlineColor", outlineColor);
  f.Read("outlineWidth", outlineWidth);
}

}  // namespace platform::ui
