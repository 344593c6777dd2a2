// Text layout with the FreeType atlas: alignment, wrapping, the Japanese
// fallback font, best fit, colour tags and a missing font.
#include <algorithm>

#include "UiFixture.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFont.h"

using namespace uitest;

namespace {
UiFrame FrameOf(float w, float h, float scale = 1) {
  UiFrame f;
  f.rect = {0, 0, w, h};
  f.scale = {scale, scale};
  return f;
}
float MinX(const std::vector<TextGlyph>& g) {
  float v = 1e9f;
  for (auto& x : g) v = std::min(v, x.x0);
  return v;
}
float MaxX(const std::vector<TextGlyph>& g) {
  float v = -1e9f;
  for (auto& x : g) v = std::max(v, x.x1);
  return v;
}
float MinY(const std::vector<TextGlyph>& g) {
  float v = 1e9f;
  for (auto& x : g) v = std::min(v, x.y0);
  return v;
}
float MaxY(const std::vector<TextGlyph>& g) {
  float v = -1e9f;
  for (auto& x : g) v = std::max(v, x.y1);
  return v;
}
}  // namespace

class UiText : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    UiFonts::SetFontFiles(UiFonts::DefaultFontFiles());
    ASSERT_EQ(UiFonts::LoadedCount(), 2) << "fonts-noto-core and fonts-droid-fallback are needed";
    GameObject* go = GameObject::Create("Label");
    text = go->AddComponent<Text>();
  }
  void TearDown() override {
    UiFonts::SetFontFiles(UiFonts::DefaultFontFiles());
    UiFixture::TearDown();
  }
  Text* text = nullptr;
};

TEST_F(UiText, AlignsHorizontallyAndVertically) {
  text->SetText("Coins");
  text->fontSize = 32;
  const UiFrame f = FrameOf(400, 200);
  text->alignment = TextAlign::Left;
  auto g = text->Layout(f);
  ASSERT_EQ(g.size(), 5u);
  EXPECT_NEAR(MinX(g), 0, 4);
  EXPECT_GT(MaxY(g), 200 - 40);  // upper

  text->alignment = TextAlign::Right;
  text->verticalAlignment = TextVAlign::Lower;
  g = text->Layout(f);
  EXPECT_NEAR(MaxX(g), 400, 4);
  EXPECT_LT(MinY(g), 20);
  EXPECT_GE(MinY(g), 0);

  text->alignment = TextAlign::Center;
  text->verticalAlignment = TextVAlign::Middle;
  g = text->Layout(f);
  EXPECT_NEAR((MinX(g) + MaxX(g)) / 2, 200, 4);
  EXPECT_NEAR((MinY(g) + MaxY(g)) / 2, 100, 8);

  // Scaled canvas: the glyphs grow with the scale.
  auto small = text->Layout(FrameOf(800, 400, 1));
  float w1 = MaxX(small) - MinX(small);
  auto big = text->Layout(FrameOf(800, 400, 2));
  float w2 = MaxX(big) - MinX(big);
  EXPECT_NEAR(w2 / w1, 2, 0.1);
}

TEST_F(UiText, WrapsAtSpacesAndBetweenJapaneseCharacters) {
  text->fontSize = 24;
  text->SetText("tap to play again");
  auto g = text->Layout(FrameOf(110, 400));
  EXPECT_GE(text->LineCount(), 3);
  EXPECT_LE(MaxX(g), 111);
  // Words stay whole: each line's glyphs are consecutive letters of one word or more.
  text->wrap = false;
  text->Layout(FrameOf(110, 400));
  EXPECT_EQ(text->LineCount(), 1);
  text->wrap = true;
  text->SetText("line one\nline two");
  text->Layout(FrameOf(400, 400));
  EXPECT_EQ(text->LineCount(), 2);

  text->SetText("ステージクリアおめでとう");  // no spaces
  g = text->Layout(FrameOf(100, 400));
  EXPECT_GE(text->LineCount(), 3);
  EXPECT_LE(MaxX(g), 101);

  // Marks such as "ー" and "！" never begin a line: at every width that holds
  // the mark run with the character before it, the glyph after a line break
  // is none of them.
  text->SetText("ステージクリア！ーーおめでとう");
  for (float width = 100; width <= 220; width += 4) {
    g = text->Layout(FrameOf(width, 800));
    for (size_t i = 1; i < g.size(); ++i) {
      bool newLine = g[i].y1 < g[i - 1].y0;
      if (newLine) {
        EXPECT_NE(g[i].codepoint, U'ー') << width;
        EXPECT_NE(g[i].codepoint, U'！') << width;
      }
    }
  }
}

// A line breaks only between words: a word wider than its line shrinks the
// text (below minSize if need be) instead of being cut; Japanese breaks
// between characters, never before a small kana or closing mark nor after
// an opening bracket.
TEST_F(UiText, NeverBreaksInsideAWord) {
  struct Case {
    const char* text;
    float width;
    bool bestFit;
  };
  const Case cases[] = {
      {"Salvavidas", 80, true},
      {"Salvavidas", 80, false},
      {"Doble de monedas", 70, true},
      {"Supercalifragilistic words", 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    text->fontSize = 32;
    text->minSize = 20;
    text->bestFit = c.bestFit;
    text->SetText(c.text);
    const auto g = text->Layout(FrameOf(c.width, 200));
    EXPECT_LE(MaxX(g), c.width + 1) << "the longest word fits the line";
    const std::u32string v = text->VisibleText();
    for (size_t i = 1; i < text->Lines().size(); ++i) {
      const int gapStart = text->Lines()[i - 1].end, gapEnd = text->Lines()[i].start;
      ASSERT_LT(gapStart, gapEnd) << "a break without a space";
      for (int k = gapStart; k < gapEnd; ++k) EXPECT_EQ(v[static_cast<size_t>(k)], U' ');
    }
  }
  text->bestFit = false;
  text->fontSize = 24;
  text->SetText("Salvavidas");
  text->Layout(FrameOf(80, 200));
  EXPECT_EQ(text->LineCount(), 1);
  EXPECT_LT(text->PixelSize(), 20) << "below minSize rather than cut";

  // Japanese: at every width, no line starts with a small kana or closing
  // mark and none ends with an opening bracket.
  text->SetText("「ちょっと待って」ボーナスステージ（今日）です。");
  const std::u32string noStart = U"」）。ょっ", noEnd = U"「（";
  int breaks = 0;
  for (float width = 60; width <= 300; width += 6) {
    text->Layout(FrameOf(width, 2000));
    const std::u32string v = text->VisibleText();
    for (size_t i = 1; i < text->Lines().size(); ++i) {
      ++breaks;
      EXPECT_EQ(noStart.find(v[static_cast<size_t>(text->Lines()[i].start)]), std::u32string::npos) << width;
      EXPECT_EQ(noEnd.find(v[static_cast<size_t>(text->Lines()[i - 1].end - 1)]), std::u32string::npos) << width;
    }
  }
  EXPECT_GT(breaks, 40);
}

TEST_F(UiText, JapaneseUsesTheFallbackFont) {
  text->fontSize = 30;
  text->SetText("Stage 5 ステージ");
  auto g = text->Layout(FrameOf(500, 100));
  int latin = 0, japanese = 0;
  for (const TextGlyph& x : g) {
    if (x.codepoint < 0x80) {
      EXPECT_EQ(x.font, 0) << x.codepoint;
      ++latin;
    } else {
      EXPECT_EQ(x.font, 1) << x.codepoint;
      ++japanese;
    }
    EXPECT_NE(x.page, kNoTexture);
    const UiTexture* page = FindUiTexture(x.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->kind, UiTextureKind::GlyphAtlas);
  }
  EXPECT_EQ(latin, 6);     // "Stage5" (spaces have no bitmap)
  EXPECT_EQ(japanese, 4);
}

TEST_F(UiText, BestFitShrinksUntilItFits) {
  text->fontSize = 60;
  text->minSize = 10;
  text->bestFit = true;
  text->SetText("A rather long line of text that cannot fit at its full size");
  auto g = text->Layout(FrameOf(200, 100));
  EXPECT_LT(text->PixelSize(), 60);
  EXPECT_GE(text->PixelSize(), 10);
  EXPECT_GE(MinY(g), -1);
  EXPECT_LE(MaxX(g), 201);
  text->bestFit = false;
  text->Layout(FrameOf(200, 100));
  EXPECT_EQ(text->PixelSize(), 60);
}

TEST_F(UiText, ColourTagsColourTheirGlyphs) {
  text->SetText("a<color=#FF0000>b</color>c");
  text->color = {1, 1, 1, 1};
  GameObject* canvasGo = GameObject::Create("C");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->AddComponent<Canvas>();
  text->gameObject()->transform()->SetParent(canvasGo->transform(), false);
  auto* rt = text->gameObject()->AddComponent<RectTransform>();
  rt->sizeDelta = {300, 100};
  const UiDrawList& list = BuildUiDrawList(540, 960);
  ASSERT_EQ(list.vertices.size(), 12u);  // three glyphs, the tags not drawn
  EXPECT_FLOAT_EQ(list.vertices[0].g, 1);
  EXPECT_FLOAT_EQ(list.vertices[4].r, 1);
  EXPECT_FLOAT_EQ(list.vertices[4].g, 0);
  EXPECT_FLOAT_EQ(list.vertices[8].g, 1);
  text->richText = false;
  EXPECT_EQ(BuildUiDrawList(540, 960).vertices.size(), 4u * 26);  // the tags drawn as letters
}

TEST_F(UiText, MissingFontLogsAndDrawsNothing) {
  LogCapture log;
  UiFonts::SetFontFiles({"/nonexistent/NoSuchFont.ttf"});
  text->SetText("Play");
  auto g = text->Layout(FrameOf(300, 100));
  EXPECT_TRUE(g.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "font missing or unreadable: /nonexistent/NoSuchFont.ttf"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no font loaded"));
  UiDrawList list;
  UiMeshWriter w(list);
  text->Populate(w, FrameOf(300, 100), 1);
  EXPECT_TRUE(list.Empty());

  // Only the Japanese font missing: Latin still draws, Japanese does not crash.
  UiFonts::SetFontFiles({UiFonts::DefaultFontFiles()[0], "/nonexistent/Japanese.ttf"});
  text->SetText("OK ステージ");
  g = text->Layout(FrameOf(300, 100));
  EXPECT_GE(g.size(), 2u);
  for (const TextGlyph& x : g) EXPECT_EQ(x.font, 0);
}

// Shadow and outline: copies of the glyphs drawn under the text, moved by the
// offset (or by the outline width all around), in the effect's colour faded
// with the label; the text itself comes last, on top.
TEST_F(UiText, ShadowAndOutlineDrawUnderTheTextAndFadeWithIt) {
  GameObject* canvasGo = GameObject::Create("C");
  canvasGo->AddComponent<RectTransform>();
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->matchWidthOrHeight = 0;
  auto* group = canvasGo->AddComponent<CanvasGroup>();
  text->gameObject()->transform()->SetParent(canvasGo->transform(), false);
  auto* rt = text->gameObject()->AddComponent<RectTransform>();
  rt->sizeDelta = {300, 100};
  text->SetText("ab");
  text->color = {1, 1, 0, 1};
  const int width = 1080;  // canvas scale 2: offsets in layout units double on screen
  const size_t glyphs = BuildUiDrawList(width, 2400).vertices.size() / 4;
  ASSERT_EQ(glyphs, 2u);
  auto firstX = [&](const UiDrawList& l, size_t quad) { return l.vertices[quad * 4].x; };
  const float plainX = firstX(BuildUiDrawList(width, 2400), 0);

  struct Case {
    const char* what;
    Color shadow;
    Vector2 offset;
    Color outline;
    float outlineWidth;
    size_t copies;     // glyph copies before the text
    float firstDx;     // the first copy's horizontal move, screen pixels
  };
  const Case cases[] = {
      {"plain", {0, 0, 0, 0}, {2, -2}, {0, 0, 0, 0}, 0, 0, 0},
      {"shadow", {0, 0, 0, 0.5f}, {3, -2}, {0, 0, 0, 0}, 0, 1, 6},
      {"outline", {0, 0, 0, 0}, {2, -2}, {0.1f, 0.1f, 0.2f, 1}, 1.5f, 8, -3},
      {"outline of width 0 is off", {0, 0, 0, 0}, {2, -2}, {0, 0, 0, 1}, 0, 0, 0},
      {"both", {0, 0, 0, 0.5f}, {3, -2}, {0.1f, 0.1f, 0.2f, 1}, 1.5f, 9, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    text->shadowColor = c.shadow;
    text->shadowOffset = c.offset;
    text->outlineColor = c.outline;
    text->outlineWidth = c.outlineWidth;
    group->alpha = 1;
    const UiDrawList& list = BuildUiDrawList(width, 2400);
    ASSERT_EQ(list.vertices.size(), 4 * glyphs * (c.copies + 1));
    const size_t textQuad = glyphs * c.copies;
    EXPECT_FLOAT_EQ(firstX(list, textQuad), plainX) << "the text itself does not move";
    EXPECT_FLOAT_EQ(list.vertices[textQuad * 4].g, 1);
    EXPECT_FLOAT_EQ(list.vertices[textQuad * 4].b, 0);
    if (c.copies == 0) continue;
    EXPECT_NEAR(firstX(list, 0) - plainX, c.firstDx, 0.01f);
    const Color first = c.shadow.a > 0 ? c.shadow : c.outline;
    EXPECT_FLOAT_EQ(list.vertices[0].b, first.b);
    EXPECT_FLOAT_EQ(list.vertices[0].a, first.a);
    group->alpha = 0.5f;
    EXPECT_FLOAT_EQ(BuildUiDrawList(width, 2400).vertices[0].a, first.a * 0.5f) << "fades with the group";
  }
}

TEST_F(UiText, ShadowAndOutlineAreSceneFields) {
  const nlohmann::json fields = {{"text", "OK"},
                                 {"shadowColor", {0, 0, 0, 0.6}},
                                 {"shadowOffset", {0, -3}},
                                 {"outlineColor", {0.1, 0.2, 0.3}},
                                 {"outlineWidth", 2}};
  FieldReader reader(&fields, "Template T: component Text", nullptr, nullptr);
  text->ReadFields(reader);
  EXPECT_FLOAT_EQ(text->shadowColor.a, 0.6f);
  EXPECT_FLOAT_EQ(text->shadowOffset.y, -3);
  EXPECT_FLOAT_EQ(text->outlineColor.b, 0.3f);
  EXPECT_FLOAT_EQ(text->outlineColor.a, 1);
  EXPECT_FLOAT_EQ(text->outlineWidth, 2);
}
