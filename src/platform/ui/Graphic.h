#pragma once
// Things the interface draws: the Graphic base (colour, press target), Image
// (sprite or solid colour, horizontal / radial fill, sliced corners) and
// GraphicCast (an invisible hit area). Geometry goes into the frame's
// UiDrawList through a UiMeshWriter.
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace platform::ui {

// Appends triangles to a draw list, merging runs that share texture and clip.
class UiMeshWriter {
 public:
  explicit UiMeshWriter(UiDrawList& list) : list_(list) {}
  void SetClip(const UiClipRect& clip) { clip_ = clip; }
  const UiClipRect& Clip() const { return clip_; }
  // A quad: corners in screen pixels, uv of the bottom-left and top-right
  // corners (v = 0 at the image's top row).
  void Quad(UiTextureId tex, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c);
  // A triangle fan's pieces: one triangle.
  void Triangle(UiTextureId tex, const UiVertex& a, const UiVertex& b, const UiVertex& c);

 private:
  void Begin(UiTextureId tex, uint32_t indices);
  UiDrawList& list_;
  UiClipRect clip_;
};

struct UiBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
};

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  // Takes part in hit testing (presses stop at the topmost target).
  bool raycastTarget = true;
  // Set by a Button's press states; multiplies color.
  Color tint{1, 1, 1, 1};

  // Writes this graphic's geometry for its screen rect; alpha multiplies
  // every CanvasGroup above it.
  virtual void Populate(UiMeshWriter& writer, const UiFrame& frame, float alpha) = 0;
  Color DrawColor(float alpha) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
  }
  void ReadGraphicFields(FieldReader& f);
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  // Sliced corners: border of the sprite in pixels (left, bottom, right, top)
  // and how many layout units one sprite pixel of the border takes.
  UiBorder border;
  float borderScale = 1;

  // A sprite by resource key ("Textures/UI/ButtonGreen"); "" = solid colour.
  void SetSprite(const std::string& key);
  const std::string& Sprite() const { return spriteKey_; }
  UiTextureId Texture() const { return texture_; }

  void Populate(UiMeshWriter& writer, const UiFrame& frame, float alpha) override;
  void ReadFields(FieldReader& f) override;

 private:
  std::string spriteKey_;
  UiTextureId texture_ = kNoTexture;
};

// A press target that draws nothing.
class GraphicCast : public Graphic {
 public:
  void Populate(UiMeshWriter&, const UiFrame&, float) override {}
  void ReadFields(FieldReader& f) override { ReadGraphicFields(f); }
};

// Geometry helpers (also used by tests): the fill of a rect as triangles.
void WriteHorizontalFill(UiMeshWriter& w, UiTextureId tex, const UiRect& r, float amount, int origin, Color c);
void WriteVerticalFill(UiMeshWriter& w, UiTextureId tex, const UiRect& r, float amount, int origin, Color c);
void WriteRadialFill(UiMeshWriter& w, UiTextureId tex, const UiRect& r, float amount, int origin, bool clockwise,
                     Color c);

}  // namespace platform::ui
