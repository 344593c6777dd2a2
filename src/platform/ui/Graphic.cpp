/*
 * Turns interface images into textured triangles appended to a shared draw list. An Image takes a
 * path by its type: a filled one goes through the horizontal, vertical or radial helper, a sliced
 * one becomes a grid of quads, and otherwise a single quad covers the rect. These paths end in the
 * writer's Quad or Triangle, which add vertices and indices and use Begin to extend the last draw
 * command or open a new one. Screen y grows upward while texture v grows downward, so bottom edges
 * are paired with the larger v.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldReader.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiTextures.h"

namespace platform::ui {

// --- writer

void UiMeshWriter::Begin(UiTextureId tex, uint32_t indices) {
  // Must run before the caller pushes its indices, because a new command takes the current index
  // count as its firstIndex. Only the last command is a candidate for merging, which keeps the
  // drawing order: textures A, B, A give three commands.
  auto& cmds = list_.commands;
  // Clip rectangles are compared only while clipping is on; two disabled clips match whatever
  // numbers they hold.
  bool same = !cmds.empty() && cmds.back().texture == tex && cmds.back().clip.enabled == clip_.enabled &&
              (!clip_.enabled || (cmds.back().clip.x == clip_.x && cmds.back().clip.y == clip_.y &&
                                  cmds.back().clip.width == clip_.width && cmds.back().clip.height == clip_.height));
  if (!same) {
    UiDrawCmd cmd;
    cmd.texture = tex;
    cmd.clip = clip_;
    cmd.firstIndex = static_cast<uint32_t>(list_.indices.size());
    cmds.push_back(cmd);
  }
  cmds.back().indexCount += indices;
}

void UiMeshWriter::Quad(UiTextureId tex, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                        Color c) {
  // Zero-width or reversed quads add nothing, so callers can pass empty slices without checking
  // them first.
  if (c.a <= 0 || x1 <= x0 || y1 <= y0) return;
  // With one uv point for all four corners the quad takes a single texel's colour. The lookup
  // comes before Begin so that the command is opened with whatever texture it leaves in tex.
  if (tex == kNoTexture) {
    UiFonts::SolidTexel(tex, u0, v0);
    u1 = u0;
    v1 = v0;
  }
  Begin(tex, 6);
  auto base = static_cast<uint32_t>(list_.vertices.size());
  list_.vertices.push_back({x0, y0, u0, v0, c.r, c.g, c.b, c.a});
  list_.vertices.push_back({x1, y0, u1, v0, c.r, c.g, c.b, c.a});
  list_.vertices.push_back({x1, y1, u1, v1, c.r, c.g, c.b, c.a});
  list_.vertices.push_back({x0, y1, u0, v1, c.r, c.g, c.b, c.a});
  // Two triangles sharing the bottom-left to top-right diagonal, both counter-clockwise with y
  // pointing up.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
}

void UiMeshWriter::Triangle(UiTextureId tex, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  // Only the first corner's alpha is tested; the radial fill gives all three corners the same
  // colour.
  if (a.a <= 0) return;
  auto base = static_cast<uint32_t>(list_.vertices.size());
  list_.vertices.push_back(a);
  list_.vertices.push_back(b);
  list_.vertices.push_back(c);
  if (tex == kNoTexture) {
    float u = 0, v = 0;
    UiFonts::SolidTexel(tex, u, v);
    // Starts at base, so vertices written by earlier shapes keep their uv.
    for (size_t i = base; i < list_.vertices.size(); ++i) {
      list_.vertices[i].u = u;
      list_.vertices[i].v = v;
    }
  }
  Begin(tex, 3);
  for (uint32_t i : {0u, 1u, 2u}) list_.indices.push_back(base + i);
}

// --- fills

void WriteHorizontalFill(UiMeshWriter& w, UiTextureId tex, const UiRect& r, float amount, int origin, Color c) {
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount <= 0) return;
  // Origin 1 keeps the right edge fixed. An amount of 0.25 on a rect 200 wide covers its last 50
  // pixels and samples u from 0.75 to 1, so the sprite is cut off rather than squeezed.
  if (origin == 1) {
    w.Quad(tex, r.XMax() - r.width * amount, r.y, r.XMax(), r.YMax(), 1 - amount, 1, 1, 0, c);
  } else {
    w.Quad(tex, r.x, r.y, r.x + r.width * amount, r.YMax(), 0, 1, amount, 0, c);
  }
}

void WriteVerticalFill(UiMeshWriter& w, UiTextureId tex, const UiRect& r, float amount, int origin, Color c) {
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount <= 0) return;
  // Origin 1 hangs the fill from the top edge: an amount of 0.25 samples v from 0.25 at its lower
  // edge to 0 at the top. From the bottom the same amount samples v from 1 to 0.75.
  if (origin == 1) {
    w.Quad(tex, r.x, r.YMax() - r.height * amount, r.XMax(), r.YMax(), 0, amount, 1, 0, c);
  } else {
    w.Quad(tex, r.x, r.y, r.XMax(), r.y + r.height * amount, 0, 1, 1, 1 - amount, c);
  }
}

namespace {
constexpr float kDeg = 3.14159265358979f / 180.f;

UiVertex RadialPoint(const UiRect& r, float deg, Color c) {
  float cs = std::cos(deg * kDeg), sn = std::sin(deg * kDeg);
  // Dividing by the larger component pushes the point from the unit circle out to the square: 45°
  // lands on the corner (1, 1), 0° on (1, 0). The larger one is at least about 0.7, so this never
  // divides by zero. The square is then stretched to the rect, so on an oblong rect the angles are
  // not true screen angles.
  float m = std::max(std::fabs(cs), std::fabs(sn));
  float px = cs / m, py = sn / m;  // on the square [-1, 1]²
  return {r.x + (px + 1) * 0.5f * r.width, r.y + (py + 1) * 0.5f * r.height, (px + 1) * 0.5f, (1 - py) * 0.5f,
          c.r, c.g, c.b, c.a};
}
}  // namespace

void WriteRadialFill(UiMeshWriter& w, UiTextureId tex, const UiRect& r, float amount, int origin, bool clockwise,
                     Color c) {
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount <= 0 || c.a <= 0) return;
  if (amount >= 1) {
    w.Quad(tex, r.x, r.y, r.XMax(), r.YMax(), 0, 1, 1, 0, c);
    return;
  }
  static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
  // The clamp keeps an out-of-range origin from indexing past the table.
  float start = kStart[std::clamp(origin, 0, 3)];
  float sweep = amount * 360.f;
  float dir = clockwise ? -1.f : 1.f;
  UiVertex centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.5f, 0.5f, c.r, c.g, c.b, c.a};
  // Walk from the start to the end, stopping at every corner (45° + k·90°
  // on the square) so each triangle's outer edge lies on one side.
  float done = 0;
  float a0 = start;
  // For origin 0, clockwise, amount 0.25: start is -90 and sweep 90. The first step of 45 reaches
  // the bottom-left corner at -135, the second is cut to the remaining 45 and ends mid-left at
  // -180, giving two triangles.
  while (done < sweep) {
    // Distance (in the walking direction) to the next corner.
    float rel = dir > 0 ? a0 - 45.f : -(a0 - 45.f);
    // fmod keeps the sign of its input, so 90 is added and the remainder taken again to land in 0
    // to 90. Counter-clockwise from -90, rel is -135, which becomes -45, then 45, leaving 45 to
    // the corner.
    float toCorner = 90.f - std::fmod(std::fmod(rel, 90.f) + 90.f, 90.f);
    // An angle that rounding left just short of a corner counts as being on it; otherwise the walk
    // would emit slivers or take steps too small to advance done.
    if (toCorner < 1e-4f) toCorner = 90.f;
    float step = std::min(toCorner, sweep - done);
    float a1 = a0 + dir * step;
    UiVertex p0 = RadialPoint(r, a0, c), p1 = RadialPoint(r, a1, c);
    if (clockwise) {
      w.Triangle(tex, centre, p1, p0);  // keep counter-clockwise winding
    } else {
      w.Triangle(tex, centre, p0, p1);
    }
    done += step;
    a0 = a1;
  }
}

// --- Graphic / Image

void Graphic::ReadGraphicFields(FieldReader& f) {
  f.Read("color", color);
  f.Read("raycastTarget", raycastTarget);
}

void Image::SetSprite(const std::string& key) {
  spriteKey_ = key;
  texture_ = LoadSprite(key);
}

void Image::Populate(UiMeshWriter& w, const UiFrame& frame, float alpha) {
  Color c = DrawColor(alpha);
  if (c.a <= 0) return;
  const UiRect& r = frame.rect;
  if (type == Type::Filled) {
    switch (fillMethod) {
      case FillMethod::Horizontal: WriteHorizontalFill(w, texture_, r, fillAmount, fillOrigin, c); break;
      case FillMethod::Vertical: WriteVerticalFill(w, texture_, r, fillAmount, fillOrigin, c); break;
      case FillMethod::Radial360: WriteRadialFill(w, texture_, r, fillAmount, fillOrigin, fillClockwise, c); break;
    }
    return;
  }
  int tw = 0, th = 0;
  // TextureSize must succeed before the sliced path runs, because tw and th are divisors below.
  // Without a size or a positive border sum the image is drawn as one stretched quad.
  bool sliced = type == Type::Sliced && TextureSize(texture_, tw, th) &&
                (border.left + border.right + border.top + border.bottom) > 0;
  if (!sliced) {
    w.Quad(texture_, r.x, r.y, r.XMax(), r.YMax(), 0, 1, 1, 0, c);
    return;
  }
  // Border widths on screen; shrunk together when they would overlap.
  float l = border.left * borderScale * std::fabs(frame.scale.x);
  // The absolute scale is used because the frame's rect stays positive even when the object is
  // mirrored.
  float rr = border.right * borderScale * std::fabs(frame.scale.x);
  float b = border.bottom * borderScale * std::fabs(frame.scale.y);
  float t = border.top * borderScale * std::fabs(frame.scale.y);
  // Borders of 30 and 50 in a width of 40 give k = 0.5, so they become 15 and 25. The middle
  // column is then empty and Quad drops it.
  if (l + rr > r.width && l + rr > 0) {
    float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0) {
    float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.x, r.x + l, r.XMax() - rr, r.XMax()};
  const float ys[4] = {r.y, r.y + b, r.YMax() - t, r.YMax()};
  // Texture cuts use the unscaled border, so shrunken corners are squeezed, not cropped: a left
  // border of 20 on a 100 pixel sprite cuts at u = 0.2.
  const float us[4] = {0, border.left / static_cast<float>(tw), 1 - border.right / static_cast<float>(tw), 1};
  // v = 0 at the top row: the bottom of the rect samples v = 1.
  const float vs[4] = {1, 1 - border.bottom / static_cast<float>(th), border.top / static_cast<float>(th), 0};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      w.Quad(texture_, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
    }
  }
}

void Image::ReadFields(FieldReader& f) {
  ReadGraphicFields(f);
  std::string key;
  if (f.Read("sprite", key)) SetSprite(key);
  std::string s;
  // An unknown name is reported and the current type stays; fillMethod below works the same way.
  if (f.Read("type", s)) {
    if (s == "Simple") type = Type::Simple;
    else if (s == "Sliced") type = Type::Sliced;
    else if (s == "Filled") type = Type::Filled;
    else f.Fail("type", "expected Simple, Sliced or Filled");
  }
  if (f.Read("fillMethod", s)) {
    if (s == "Horizontal") fillMethod = FillMethod::Horizontal;
    else if (s == "Vertical") fillMethod = FillMethod::Vertical;
    else if (s == "Radial360") fillMethod = FillMethod::Radial360;
    else f.Fail("fillMethod", "expected Horizontal, Vertical or Radial360");
  }
  f.Read("fillOrigin", fillOrigin);
  f.Read("fillAmount", fillAmount);
  f.Read("fillClockwise", fillClockwise);
  std::vector<float> bd;
  if (f.Read("border", bd)) {
    // All four numbers are needed; with any other count the previous border is kept.
    if (bd.size() != 4) {
      f.Fail("border", "expected [left, bottom, right, top]");
    } else {
      border = {bd[0], bd[1], bd[2], bd[3]};
    }
  }
  f.Read("borderScale", borderScale);
}

}  // namespace platform::ui
