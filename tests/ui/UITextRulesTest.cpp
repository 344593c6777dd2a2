// Two rules every label of the shipped interface keeps, checked on the real
// scene in English, Spanish and Japanese on a small and a tall phone:
// - a line breaks only between words (at spaces or explicit line ends); in
//   Japanese also between characters, but never before a small kana or a
//   closing mark and never after an opening bracket;
// - the text stands out from what is behind it by a contrast of at least
//   4.5 : 1 (relative luminance, as for web text). An outlined label is
//   measured against its outline; any other against the interface images
//   drawn under it, which must cover the 3D scene there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "arena/Utils.h"
#include "core/TranslationService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTextures.h"
#include "ui/UIController.h"

namespace {

using platform::GameObject;
using platform::Color;

constexpr std::pair<int, int> kSizes[] = {{540, 960}, {1080, 2400}};

bool IsCjk(char32_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
const std::u32string kNoLineStart = U"、。，．！？）」』】〕〉》］｝ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ～…)]}!?,.:;%";
const std::u32string kNoLineEnd = U"（「『【〔〈《［｛([{";

std::string Utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// What is wrong with a break between [.., end) and [start, ..) of v, or "".
std::string BadBreak(const std::u32string& v, int end, int start) {
  if (start > end) {
    for (int k = end; k < start; ++k)
      if (v[static_cast<size_t>(k)] != U' ' && v[static_cast<size_t>(k)] != U'\n') return "cut beside a letter";
    return "";
  }
  if (end <= 0 || start >= static_cast<int>(v.size())) return "an empty line";
  const char32_t before = v[static_cast<size_t>(end - 1)], after = v[static_cast<size_t>(start)];
  if (!IsCjk(before) && !IsCjk(after)) return "cut inside a word";
  if (kNoLineStart.find(after) != std::u32string::npos) return "a line starts with a closing mark or small kana";
  if (kNoLineEnd.find(before) != std::u32string::npos) return "a line ends with an opening bracket";
  return "";
}

// sRGB 0-1 to relative luminance.
double Luminance(const Color& c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(const Color& a, const Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Straight-alpha "over": src over dst; dst.a is how much of it is known.
Color Over(const Color& src, const Color& dst) {
  const float a = src.a + dst.a * (1 - src.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

// One image of the interface as drawn on a screen size.
struct Layer {
  const platform::ui::Image* image;
  platform::ui::UiRect rect;
  platform::Vector2 scale;
};

// The colour an image puts at screen point (x, y), sprite and sliced corners
// included (straight alpha; a = 0 outside it).
Color ColourAt(const Layer& l, float x, float y) {
  const platform::ui::UiRect& r = l.rect;
  if (x < r.x || x >= r.XMax() || y < r.y || y >= r.YMax()) return {0, 0, 0, 0};
  Color c = l.image->DrawColor(1);
  int tw = 0, th = 0;
  const platform::ui::UiTexture* t = platform::ui::FindUiTexture(l.image->Texture());
  if (!t || !platform::ui::TextureSize(t->id, tw, th)) return c;
  float u = (x - r.x) / r.width, v = 1 - (y - r.y) / r.height;  // v = 0 at the top row
  const auto& b = l.image->border;
  if (l.image->type == platform::ui::Image::Type::Sliced) {
    auto axis = [](float p, float lo, float size, float bLo, float bHi, float k, float texSize) {
      const float sLo = bLo * k, sHi = bHi * k;
      if (p - lo < sLo) return (p - lo) / k / texSize;
      if (lo + size - p < sHi) return 1 - (lo + size - p) / k / texSize;
      const float mid = (p - lo - sLo) / std::max(1e-3f, size - sLo - sHi);
      return (bLo + mid * (texSize - bLo - bHi)) / texSize;
    };
    const float kx = l.image->borderScale * std::fabs(l.scale.x), ky = l.image->borderScale * std::fabs(l.scale.y);
    u = axis(x, r.x, r.width, b.left, b.right, kx, static_cast<float>(tw));
    v = 1 - axis(y, r.y, r.height, b.bottom, b.top, ky, static_cast<float>(th));
  }
  const int px = std::clamp(static_cast<int>(u * static_cast<float>(tw)), 0, tw - 1);
  const int py = std::clamp(static_cast<int>(v * static_cast<float>(th)), 0, th - 1);
  const uint8_t* p = &t->rgba[(static_cast<size_t>(py) * static_cast<size_t>(tw) + static_cast<size_t>(px)) * 4];
  return {c.r * p[0] / 255.0f, c.g * p[1] / 255.0f, c.b * p[2] / 255.0f, c.a * p[3] / 255.0f};
}

class UITextRules : public GameTest::Fixture {
 protected:
  void SetUp() override {
    GameTest::Fixture::SetUp();
    ui = Torvelle::UIController::Find();
    ASSERT_NE(ui, nullptr);
    canvas = GameObject::Find("CanvasUI");
    ASSERT_NE(canvas, nullptr);
  }

  // Every label of the player's interface (the debug panel left out).
  std::vector<platform::ui::Text*> Labels() const {
    std::vector<platform::ui::Text*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
      if (o->Name() == "UIOptionsLayer" || o->Name() == "TextFPS") return;
      if (auto* t = o->GetComponent<platform::ui::Text>()) out.push_back(t);
      for (int i = 0; i < o->transform()->ChildCount(); ++i) walk(o->transform()->GetChild(i)->gameObject());
    };
    walk(canvas);
    return out;
  }

  // The texts the screens set besides the fixed ones, at their longest.
  void FillStateTexts() {
    ui->UpdateTranslationsText();
    ui->SetTextMeshTranslation(ui->UIHomeCurrentStageText, "", "HomeCurrentStage", 888);
    ui->SetTextMeshTranslation(ui->UICompleteClearText, "", "CompleteClear", 888);
    ui->ShowMessageWindow("MessageWindowTitleError", "MessageWindowErrorPlaying");
    const std::string widest = Torvelle::Utils::GetTextWithDecimal(999999.0f, 2);
    for (GameObject* price : {ui->UITextCoinsTotal, ui->UIPowerUpPowerNeedNumber, ui->UIPowerUpResistanceNeedNumber,
                              ui->UIPowerUpCoinNeedNumber})
      ui->SetTextMesh(price, "", widest);
  }

  Torvelle::UIController* ui = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(UITextRules, LinesBreakOnlyBetweenWordsInEveryLanguage) {
  const auto labels = Labels();
  int breaks = 0;
  for (const char* lang : {"en", "es", "ja"}) {
    RorOdoz::TranslationService::Instance().SetLocale(lang);
    FillStateTexts();
    for (const auto& [w, h] : kSizes) {
      for (platform::ui::Text* t : labels) {
        if (t->GetText().empty()) continue;
        auto* rt = t->gameObject()->GetComponent<platform::ui::RectTransform>();
        platform::ui::UiFrame f;
        if (!rt || !rt->ScreenRect(w, h, f.rect) || !rt->ScreenScale(w, h, f.scale, f.parentScale)) continue;
        t->Layout(f);
        const std::u32string v = t->VisibleText();
        const auto& lines = t->Lines();
        for (size_t i = 1; i < lines.size(); ++i) {
          ++breaks;
          const std::string bad = BadBreak(v, lines[i - 1].end, lines[i].start);
          EXPECT_EQ(bad, "") << lang << " " << w << "x" << h << " " << t->gameObject()->Name() << ": \""
                             << Utf8(v.substr(static_cast<size_t>(lines[i - 1].start),
                                              static_cast<size_t>(lines[i - 1].end - lines[i - 1].start)))
                             << "\" / \"" << Utf8(v.substr(static_cast<size_t>(lines[i].start))) << "\"";
        }
      }
    }
  }
  EXPECT_GT(breaks, 20) << "the long texts wrap";
  RorOdoz::TranslationService::Instance().SetLocale("en");
}

// The contrast of every label as its screen shows it: the images under and
// over it in drawing order, those of hidden objects left out (the label's own
// parents count as shown), sampled at the middle of each of its glyphs.
class ContrastCheck {
 public:
  ContrastCheck(GameObject* canvas, int w, int h) : w_(w), h_(h) { Collect(canvas); }

  // Checks one label; answers a failure text or "".
  std::string Check(platform::ui::Text* text) {
    GameObject* go = text->gameObject();
    auto* rt = go->GetComponent<platform::ui::RectTransform>();
    platform::ui::UiFrame f;
    if (!rt || !rt->ScreenRect(w_, h_, f.rect) || !rt->ScreenScale(w_, h_, f.scale, f.parentScale)) return "";
    const auto& glyphs = text->Layout(f);
    if (glyphs.empty()) return "";
    const size_t at = std::find(order_.begin(), order_.end(), go) - order_.begin();
    const Color own = text->DrawColor(1);
    const bool outlined = text->outlineColor.a >= 0.9f && text->outlineWidth >= 1.5f;
    double worst = 1e9;
    std::string where;
    const size_t step = std::max<size_t>(1, glyphs.size() / 12);
    for (size_t gi = 0; gi < glyphs.size(); gi += step) {
      const auto& g = glyphs[gi];
      const float x = f.rect.x + (g.x0 + g.x1) / 2, y = f.rect.y + (g.y0 + g.y1) / 2;
      Color back{0, 0, 0, 0}, cover{0, 0, 0, 0};
      for (size_t i = 0; i < layers_.size(); ++i) {
        if (!Shown(layerObjects_[i], go)) continue;
        const Color c = ColourAt(layers_[i], x, y);
        if (c.a <= 0) continue;
        if (layerOrder_[i] < at) back = Over(c, back);
        else cover = Over(c, cover);
      }
      if (cover.a >= 0.99f) continue;  // hidden under what is drawn over it
      Color behind = back;
      if (outlined) {
        behind = Over(text->outlineColor, back.a > 0 ? back : Color{0, 0, 0, 1});
      } else if (back.a < 0.97f) {
        return "stands on the 3D scene without an outline";
      }
      Color glyph = g.color.r >= 0 ? g.color : own;
      glyph = Over(glyph, behind);
      const Color seenGlyph = Over(cover, glyph), seenBehind = Over(cover, behind);
      const double c = Contrast(seenGlyph, seenBehind);
      if (c < worst) {
        worst = c;
        where = std::to_string(c);
      }
    }
    if (worst < 4.5) return "contrast " + where + " : 1";
    return "";
  }

 private:
  // Images in drawing order (a parent before its children, siblings in order).
  void Collect(GameObject* o) {
    order_.push_back(o);
    if (auto* img = o->GetComponent<platform::ui::Image>(); img && img->Enabled()) {
      auto* rt = o->GetComponent<platform::ui::RectTransform>();
      Layer l{img, {}, {}};
      platform::Vector2 parent;
      if (rt && rt->ScreenRect(w_, h_, l.rect) && rt->ScreenScale(w_, h_, l.scale, parent)) {
        layers_.push_back(l);
        layerObjects_.push_back(o);
        layerOrder_.push_back(order_.size() - 1);
      }
    }
    for (int i = 0; i < o->transform()->ChildCount(); ++i) Collect(o->transform()->GetChild(i)->gameObject());
  }
  // Shown with the label: active itself up to the interface root, or one of
  // the label's own parents; and on the label's own screen (a child of the
  // interface root) or one always over it.
  static bool Shown(GameObject* o, GameObject* label) {
    auto isParentOf = [](GameObject* p, GameObject* c) {
      for (GameObject* x = c; x; x = x->transform()->Parent() ? x->transform()->Parent()->gameObject() : nullptr)
        if (x == p) return true;
      return false;
    };
    for (GameObject* x = o; x; x = x->transform()->Parent() ? x->transform()->Parent()->gameObject() : nullptr) {
      if (!x->ActiveSelf() && !isParentOf(x, label)) return false;
    }
    return ScreenOf(o) == ScreenOf(label) || ScreenOf(o) == nullptr;
  }
  // The child of GameUI an object belongs to.
  static GameObject* ScreenOf(GameObject* o) {
    GameObject* prev = nullptr;
    for (GameObject* x = o; x; x = x->transform()->Parent() ? x->transform()->Parent()->gameObject() : nullptr) {
      if (x->Name() == "GameUI") return prev;
      prev = x;
    }
    return nullptr;
  }

  int w_, h_;
  std::vector<GameObject*> order_;
  std::vector<Layer> layers_;
  std::vector<GameObject*> layerObjects_;
  std::vector<size_t> layerOrder_;
};

TEST_F(UITextRules, EveryTextStandsOutFromWhatIsBehindIt) {
  const auto labels = Labels();
  auto* countDown = Torvelle::UIController::FindPath(ui->UIDeadScreen, "UICountDown");
  ASSERT_NE(countDown, nullptr);
  std::vector<Torvelle::UpgradeButton*> buyButtons;
  for (GameObject* b : {ui->UIPowerUpPowerButton, ui->UIPowerUpResistanceButton, ui->UIPowerUpCoinButton,
                        Torvelle::UIController::FindPath(ui->UISkinScreenRoot, "ButtonUnlock")}) {
    ASSERT_NE(b, nullptr);
    buyButtons.push_back(b->GetComponent<Torvelle::UpgradeButton>());
    ASSERT_NE(buyButtons.back(), nullptr);
  }
  // The looks a label can take: as the scene gives it, the buy buttons'
  // price the player cannot pay, the continue countdown run out.
  struct Look {
    const char* name;
    std::function<void()> apply;
  };
  const std::vector<Look> looks = {
      {"as built", [] {}},
      {"prices out of reach",
       [&] {
         for (auto* b : buyButtons) b->SetInsufficientCoins(true);
       }},
      {"continue run out",
       [&] {
         Torvelle::UIController::SetActive(Torvelle::UIController::FindPath(countDown, "UIButtonContinue"), false);
         Torvelle::UIController::SetActive(Torvelle::UIController::FindPath(countDown, "CountDownCircle"), false);
         Torvelle::UIController::SetActive(Torvelle::UIController::FindPath(countDown, "UIButtonNoThanks"), true);
       }},
  };
  int checked = 0;
  for (const char* lang : {"en", "es", "ja"}) {
    RorOdoz::TranslationService::Instance().SetLocale(lang);
    FillStateTexts();
    for (const Look& look : looks) {
      look.apply();
      for (const auto& [w, h] : kSizes) {
        ContrastCheck check(canvas, w, h);
        for (platform::ui::Text* t : labels) {
          if (t->GetText().empty()) continue;
          const std::string bad = check.Check(t);
          EXPECT_EQ(bad, "") << look.name << ", " << lang << " " << w << "x" << h << ": "
                             << t->gameObject()->Name() << " under " << t->gameObject()->transform()->Parent()->gameObject()->Name()
                             << " \"" << t->GetText() << "\"";
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 500);
  RorOdoz::TranslationService::Instance().SetLocale("en");
}

}  // namespace
