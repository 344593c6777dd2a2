#include "platform/render/SoftFrame.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace platform::soft {
namespace {

// ------------------------------------------------------------- the backdrop
// The backdrop shader's maths in the same order, in floats.

float Fract(float x) { return x - std::floor(x); }
float Clamp01(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }  // NaN: 0
float Smoothstep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}
float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

float Hash(float px, float py) {
  float x = Fract(px * 0.1031f), y = Fract(py * 0.1031f), z = Fract(px * 0.1031f);
  // The dot product with fused multiply-adds, as GL drivers build it. Their
  // rounding is not quite this (llvmpipe's differs in the last bits for a
  // fifth of the cells), so a star at the edge of the threshold may show in
  // one and not the other: a few in a thousand.
  const float d = std::fma(x, y + 33.33f, std::fma(y, z + 33.33f, z * (x + 33.33f)));
  x += d;
  y += d;
  z += d;
  return Fract((x + y) * z);
}

uint8_t ToUnorm8(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

struct Rgb {
  float r = 0, g = 0, b = 0;
};

// The stars of one cell row: the hash of every cell along it, and the
// offsets of the cells that hold a star.
struct CellRow {
  float cy = -1;
  std::vector<float> h, ox, oy;
};

void FillCellRow(CellRow& row, float cy, int cells, float salt, float a, float b) {
  row.cy = cy;
  row.h.resize(static_cast<size_t>(cells));
  row.ox.resize(static_cast<size_t>(cells));
  row.oy.resize(static_cast<size_t>(cells));
  for (int i = 0; i < cells; ++i) {
    const float cx = static_cast<float>(i);
    row.h[static_cast<size_t>(i)] = Hash(cx + salt, cy + salt);
    row.ox[static_cast<size_t>(i)] = Hash(cx + a, cy + a);
    row.oy[static_cast<size_t>(i)] = Hash(cx + b, cy + b);
  }
}

}  // namespace

void DrawBackdrop(SoftPicture& picture, Color top, Color bottom, Color glow, int rowFrom, int rowTo) {
  const int w = picture.width, h = picture.height;
  rowFrom = std::max(rowFrom, 0);
  rowTo = std::min(rowTo, h);
  if (w <= 0 || rowFrom >= rowTo) return;
  const size_t n = static_cast<size_t>(w);
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  const float scale = 960.0f / H;  // the same sky on every screen size
  const float aspect = W / H;
  // Along x: the glow's term, and the cell of either layer of stars and
  // where in it the column is.
  std::vector<float> gx2(n), fx5(n), fx29(n);
  std::vector<int> sc(n), bc(n);
  for (size_t x = 0; x < n; ++x) {
    const float v = (static_cast<float>(x) + 0.5f) / W;
    const float g = (v - 0.58f) * aspect;
    gx2[x] = g * g;
    const float p = v * W * scale;
    sc[x] = static_cast<int>(std::floor(p / 5.0f));
    fx5[x] = Fract(p / 5.0f);
    bc[x] = static_cast<int>(std::floor(p / 29.0f));
    fx29[x] = Fract(p / 29.0f);
  }
  CellRow small, big;
  std::vector<float> row(n * 3);
  for (int y = rowFrom; y < rowTo; ++y) {
    const float vy = (static_cast<float>(y) + 0.5f) / H;
    const float t = Smoothstep(0.0f, 1.0f, vy);
    const Rgb base{Mix(bottom.r, top.r, t), Mix(bottom.g, top.g, t), Mix(bottom.b, top.b, t)};
    const float gy = vy - 0.86f;
    const float gy2 = gy * gy;
    const float dim = 1.0f - 0.7f * Smoothstep(0.55f, 1.0f, vy);
    const float py = vy * H * scale;
    const float sy = std::floor(py / 5.0f), by = std::floor(py / 29.0f);
    if (sy != small.cy) FillCellRow(small, sy, sc.back() + 1, 0.0f, 1.7f, 4.3f);
    if (by != big.cy) FillCellRow(big, by, bc.back() + 1, 17.0f, 3.1f, 8.9f);
    const float fy5 = Fract(py / 5.0f), fy29 = Fract(py / 29.0f);
    // The gradient and the glow, then the stars where a cell holds one.
    for (size_t x = 0; x < n; ++x) {
      const float k = 0.55f / (1.0f + 30.0f * (gx2[x] + gy2));
      row[x * 3] = base.r + glow.r * k;
      row[x * 3 + 1] = base.g + glow.g * k;
      row[x * 3 + 2] = base.b + glow.b * k;
    }
    for (size_t x = 0; x < n; ++x) {
      float* c = &row[x * 3];
      const size_t s = static_cast<size_t>(sc[x]);
      if (const float hs = small.h[s]; hs > 0.975f) {
        const float fx = fx5[x] - small.ox[s] * 0.6f - 0.2f;
        const float fy = fy5 - small.oy[s] * 0.6f - 0.2f;
        const float a = (1.0f - Smoothstep(0.0f, 0.11f + 0.06f * Fract(hs * 91.0f), std::sqrt(fx * fx + fy * fy))) *
                        (0.25f + 0.5f * Fract(hs * 53.0f)) * dim;
        c[0] += 0.75f * a;
        c[1] += 0.8f * a;
        c[2] += 1.0f * a;
      }
      const size_t b = static_cast<size_t>(bc[x]);
      if (const float hb = big.h[b]; hb > 0.93f) {
        const float fx = (fx29[x] - 0.5f - (big.ox[b] - 0.5f) * 0.6f) * 29.0f;
        const float fy = (fy29 - 0.5f - (big.oy[b] - 0.5f) * 0.6f) * 29.0f;
        const float len = std::sqrt(fx * fx + fy * fy);
        const float core = 1.0f - Smoothstep(0.6f, 1.6f, len);
        const float cross =
            (1.0f - Smoothstep(0.3f, 0.9f, std::min(std::fabs(fx), std::fabs(fy)))) * (1.0f - Smoothstep(1.0f, 5.5f, len));
        const float tint = Fract(hb * 37.0f);
        const float a = (core + cross * 0.6f) * dim;
        c[0] += Mix(1.0f, 0.75f, tint) * a;
        c[1] += Mix(0.9f, 0.85f, tint) * a;
        c[2] += Mix(0.75f, 1.0f, tint) * a;
      }
    }
    uint8_t* out = picture.rgba.data() + static_cast<size_t>(y) * n * 4;
    for (size_t x = 0; x < n; ++x) {
      out[x * 4] = ToUnorm8(row[x * 3]);
      out[x * 4 + 1] = ToUnorm8(row[x * 3 + 1]);
      out[x * 4 + 2] = ToUnorm8(row[x * 3 + 2]);
      out[x * 4 + 3] = 255;
    }
  }
}

// ------------------------------------------------------------ the interface
namespace {

// a × b / 255, rounded: the blend of 8-bit colour channels.
inline unsigned Mul8(unsigned a, unsigned b) {
  const unsigned t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

struct Texture {
  const uint8_t* rgba = nullptr;  // nullptr: plain white
  int width = 1, height = 1;
};


// Rounds down a float known to lie well inside int's range.
inline int FloorInt(float f) {
  const int i = static_cast<int>(f);
  return i - (f < static_cast<float>(i) ? 1 : 0);
}

// GL_LINEAR with clamp-to-edge; rows from the image's top, as uploaded.
// The weights in 1/256 steps, as GL drivers filter 8-bit textures; the
// texel's channels 0–255.
inline void SampleTexels(const Texture& t, float u, float v, unsigned out[4]) {
  // Beyond the edges every texel is the edge's: clamped first (NaN too).
  const float tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
  const float s = u * tw - 0.5f, r = v * th - 0.5f;
  const float sc = s > -1.0f ? (s < tw ? s : tw) : -1.0f, rc = r > -1.0f ? (r < th ? r : th) : -1.0f;
  const int fs = FloorInt(sc * 256.0f + 0.5f), fr = FloorInt(rc * 256.0f + 0.5f);  // to the nearest 1/256
  const int x0 = fs >> 8, y0 = fr >> 8;
  const unsigned a = static_cast<unsigned>(fs & 255), b = static_cast<unsigned>(fr & 255);
  const int xa = std::clamp(x0, 0, t.width - 1), xb = std::clamp(x0 + 1, 0, t.width - 1);
  const int ya = std::clamp(y0, 0, t.height - 1), yb = std::clamp(y0 + 1, 0, t.height - 1);
  const size_t row = static_cast<size_t>(t.width) * 4;
  const uint8_t* p00 = t.rgba + static_cast<size_t>(ya) * row + static_cast<size_t>(xa) * 4;
  const uint8_t* p10 = t.rgba + static_cast<size_t>(ya) * row + static_cast<size_t>(xb) * 4;
  const uint8_t* p01 = t.rgba + static_cast<size_t>(yb) * row + static_cast<size_t>(xa) * 4;
  const uint8_t* p11 = t.rgba + static_cast<size_t>(yb) * row + static_cast<size_t>(xb) * 4;
  for (int c = 0; c < 4; ++c) {
    const unsigned top = p00[c] * (256 - a) + p10[c] * a, low = p01[c] * (256 - a) + p11[c] * a;
    out[c] = (top * (256 - b) + low * b + 32768) >> 16;
  }
}

// The same, 0–1 (white without a texture).
void Sample(const Texture& t, float u, float v, float out[4]) {
  if (!t.rgba) {
    out[0] = out[1] = out[2] = out[3] = 1.0f;
    return;
  }
  unsigned texel[4];
  SampleTexels(t, u, v, texel);
  for (int c = 0; c < 4; ++c) out[c] = static_cast<float>(texel[c]) * (1.0f / 255.0f);
}

// Straight-alpha blending (src alpha, one minus src alpha) of 8-bit
// channels, as a GL driver blends into an 8-bit target: the source turned
// to 8 bits first, each product rounded.
struct Source {
  unsigned premul[3] = {}, alpha = 0, keep = 255;
  explicit Source(const float c[4]) {
    alpha = ToUnorm8(c[3]);
    keep = 255 - alpha;
    for (int i = 0; i < 3; ++i) premul[i] = Mul8(ToUnorm8(c[i]), alpha);
  }
  void Over(uint8_t* d) const {
    for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>(std::min(255u, premul[i] + Mul8(d[i], keep)));
    d[3] = static_cast<uint8_t>(std::min(255u, alpha + Mul8(d[3], keep)));
  }
};

struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) × [y0, y1)
};

// The same colour at both vertices (the texture coordinates only count on
// a texture).
bool SameLook(const Texture& t, const ui::UiVertex& a, const ui::UiVertex& b) {
  return (!t.rgba || (a.u == b.u && a.v == b.v)) && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Fixed-point window positions: 1/256 of a pixel, as rasterizers snap.
constexpr int64_t kSub = 256;

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }  // b > 0

void DrawTriangle(SoftPicture& pic, const Rect& clip, const Texture& tex, const ui::UiVertex* const v[3], const float xs[3],
                  const float ys[3]) {
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    // Far outside any picture: left out (as a GL driver clips it).
    if (!(std::fabs(xs[i]) < 1e6f && std::fabs(ys[i]) < 1e6f)) return;
    X[i] = std::llround(static_cast<double>(xs[i]) * kSub);
    Y[i] = std::llround(static_cast<double>(ys[i]) * kSub);
  }
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  int order[3] = {0, 1, 2};
  if (area < 0) {  // either winding is drawn: make it counter-clockwise
    std::swap(order[1], order[2]);
    area = -area;
  }
  int64_t ax[3], ay[3];
  const ui::UiVertex* vv[3];
  for (int i = 0; i < 3; ++i) {
    ax[i] = X[order[i]];
    ay[i] = Y[order[i]];
    vv[i] = v[order[i]];
  }
  // Edge i runs from vertex i+1 to vertex i+2 (opposite vertex i): its
  // function is area × vertex i's barycentric weight.
  int64_t dx[3], dy[3], bias[3];
  for (int i = 0; i < 3; ++i) {
    const int a = (i + 1) % 3, b = (i + 2) % 3;
    dx[i] = ax[b] - ax[a];
    dy[i] = ay[b] - ay[a];
    // A pixel centre exactly on an edge belongs to the triangle on its top
    // or left side only, so two triangles sharing an edge never both draw it.
    const bool topLeft = dy[i] < 0 || (dy[i] == 0 && dx[i] < 0);
    bias[i] = topLeft ? 0 : -1;
  }
  const int64_t minX = std::min({ax[0], ax[1], ax[2]}), maxX = std::max({ax[0], ax[1], ax[2]});
  const int64_t minY = std::min({ay[0], ay[1], ay[2]}), maxY = std::max({ay[0], ay[1], ay[2]});
  // Pixels whose centre (x + 0.5) can be inside.
  const int x0 = static_cast<int>(std::max<int64_t>(clip.x0, FloorDiv(minX - kSub / 2, kSub)));
  const int x1 = static_cast<int>(std::min<int64_t>(clip.x1, FloorDiv(maxX - kSub / 2, kSub) + 1));
  const int y0 = static_cast<int>(std::max<int64_t>(clip.y0, FloorDiv(minY - kSub / 2, kSub)));
  const int y1 = static_cast<int>(std::min<int64_t>(clip.y1, FloorDiv(maxY - kSub / 2, kSub) + 1));
  if (x0 >= x1 || y0 >= y1) return;

  // The same colour everywhere (fills, most of a sliced sprite): sampled once.
  const bool flat = SameLook(tex, *vv[1], *vv[0]) && SameLook(tex, *vv[2], *vv[0]);
  float flatColor[4];
  Sample(tex, vv[0]->u, vv[0]->v, flatColor);
  flatColor[0] *= vv[0]->r;
  flatColor[1] *= vv[0]->g;
  flatColor[2] *= vv[0]->b;
  flatColor[3] *= vv[0]->a;
  const Source flatSource(flatColor);
  if (flat && flatSource.alpha == 0) return;
  uint8_t opaque[4] = {};
  flatSource.Over(opaque);  // what an opaque source leaves

  // The attributes (u, v, r, g, b, a) as planes over the pixels: their
  // value at a pixel and their step to the next one along x.
  float attr[3][6];
  for (int i = 0; i < 3; ++i) {
    const float vals[6] = {vv[i]->u, vv[i]->v, vv[i]->r, vv[i]->g, vv[i]->b, vv[i]->a};
    std::copy_n(vals, 6, attr[i]);
  }
  const double invArea = 1.0 / static_cast<double>(area);
  float stepX[6];
  for (int k = 0; k < 6; ++k) {
    double d = 0;
    for (int i = 0; i < 3; ++i) d += static_cast<double>(attr[i][k]) * static_cast<double>(-dy[i] * kSub) * invArea;
    stepX[k] = static_cast<float>(d);
  }

  for (int y = y0; y < y1; ++y) {
    const int64_t py = static_cast<int64_t>(y) * kSub + kSub / 2, px0 = static_cast<int64_t>(x0) * kSub + kSub / 2;
    // The run of pixels inside all three edges.
    int64_t lo = x0, hi = x1 - 1;
    int64_t e[3];
    for (int i = 0; i < 3 && lo <= hi; ++i) {
      const int a = (i + 1) % 3;
      e[i] = dx[i] * (py - ay[a]) - dy[i] * (px0 - ax[a]);
      const int64_t c = e[i] + bias[i];  // inside while c - dy·kSub·(x - x0) >= 0
      if (dy[i] > 0)
        hi = std::min(hi, x0 + FloorDiv(c, dy[i] * kSub));
      else if (dy[i] < 0)
        lo = std::max(lo, x0 - FloorDiv(c, -dy[i] * kSub));
      else if (c < 0)
        hi = lo - 1;
    }
    if (lo > hi) continue;
    uint8_t* out = pic.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(pic.width) + static_cast<size_t>(lo)) * 4;
    const uint8_t* end = out + static_cast<size_t>(hi - lo + 1) * 4;
    if (flat && flatSource.alpha == 255) {
      for (; out < end; out += 4) std::copy_n(opaque, 4, out);
      continue;
    }
    if (flat) {
      for (; out < end; out += 4) flatSource.Over(out);
      continue;
    }
    float at[6];
    for (int k = 0; k < 6; ++k) {
      double d = 0;
      for (int i = 0; i < 3; ++i)
        d += static_cast<double>(attr[i][k]) * static_cast<double>(e[i] - dy[i] * kSub * (lo - x0)) * invArea;
      at[k] = static_cast<float>(d);
    }
    for (; out < end; out += 4) {
      unsigned texel[4] = {255, 255, 255, 255};
      if (tex.rgba) SampleTexels(tex, at[0], at[1], texel);
      if (texel[3] != 0) {  // else nothing of it shows
        const float k = 1.0f / 255.0f;
        const float c[4] = {static_cast<float>(texel[0]) * k * at[2], static_cast<float>(texel[1]) * k * at[3],
                            static_cast<float>(texel[2]) * k * at[4], static_cast<float>(texel[3]) * k * at[5]};
        Source(c).Over(out);
      }
      for (int k = 0; k < 6; ++k) at[k] += stepX[k];
    }
  }
}


// One triangle of the list in window pixels, with what it is drawn with.
struct Triangle {
  size_t at = 0;  // its first index in the list
  Rect clip;
  bool clipped = false;
  Texture tex;
  const ui::UiVertex* v[3] = {};
  float xs[3] = {}, ys[3] = {};
};

// Each command's texture, looked up once on the calling thread (a lookup
// may decode a sprite the first time it is asked for).
std::vector<Texture> Textures(const ui::UiDrawList& list, SoftTextureLookup lookup) {
  std::vector<Texture> out(list.commands.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const ui::UiTextureId id = list.commands[i].texture;
    if (const ui::UiTexture* tex = id != ui::kNoTexture && lookup ? lookup(id) : nullptr;
        tex && tex->width > 0 && tex->height > 0 &&
        tex->rgba.size() >= static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
      out[i] = {tex->rgba.data(), tex->width, tex->height};
  }
  return out;
}

// Every triangle of the list in drawing order.
template <typename Visit>
void ForEachTriangle(const SoftPicture& pic, const ui::UiDrawList& list, const std::vector<Texture>& textures, int rowFrom,
                     int rowTo, Visit visit) {
  const float W = static_cast<float>(pic.width), H = static_cast<float>(pic.height);
  // The list is laid out for its own screen size; stretched to the picture.
  const float sw = list.screenWidth > 0 ? static_cast<float>(list.screenWidth) : W;
  const float sh = list.screenHeight > 0 ? static_cast<float>(list.screenHeight) : H;
  const float kx = W / sw, ky = H / sh;
  for (const ui::UiDrawCmd& cmd : list.commands) {
    if (cmd.indexCount == 0 || static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size()) continue;
    Triangle t;
    t.clip = {0, rowFrom, pic.width, rowTo};
    if (cmd.clip.enabled) {
      // The scissor box as the GL renderer sets it.
      const int cx = static_cast<int>(cmd.clip.x * kx), cy = static_cast<int>(cmd.clip.y * ky);
      const int cw = std::max(0, static_cast<int>(cmd.clip.width * kx + 0.5f));
      const int ch = std::max(0, static_cast<int>(cmd.clip.height * ky + 0.5f));
      t.clip = {std::max(0, cx), std::max(rowFrom, cy), std::min(pic.width, cx + cw), std::min(rowTo, cy + ch)};
      t.clipped = true;
    }
    if (t.clip.x0 >= t.clip.x1 || t.clip.y0 >= t.clip.y1) continue;
    t.tex = textures[static_cast<size_t>(&cmd - list.commands.data())];
    for (uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
      t.at = cmd.firstIndex + i;
      bool ok = true;
      for (int k = 0; k < 3 && ok; ++k) {
        const uint32_t index = list.indices[t.at + static_cast<size_t>(k)];
        ok = index < list.vertices.size();
        if (!ok) break;
        t.v[k] = &list.vertices[index];
        // The interface's vertex shader and the viewport, in floats.
        t.xs[k] = (t.v[k]->x / sw * 2.0f - 1.0f) * (W * 0.5f) + W * 0.5f;
        t.ys[k] = (t.v[k]->y / sh * 2.0f - 1.0f) * (H * 0.5f) + H * 0.5f;
      }
      if (ok) visit(t);
    }
  }
}


// Whether two triangles are one opaque rectangle of one colour over the
// whole picture (the two halves of a full-screen fill), hiding everything
// drawn before them.
bool CoversAll(const SoftPicture& pic, const Triangle& a, const Triangle& b) {
  if (a.clipped || b.clipped) return false;
  const Triangle* t[2] = {&a, &b};
  for (const Triangle* x : t)
    for (int k = 0; k < 3; ++k)
      if (!SameLook(a.tex, *x->v[k], *a.v[0]) || x->tex.rgba != a.tex.rgba) return false;
  float c[4];
  Sample(a.tex, a.v[0]->u, a.v[0]->v, c);
  if (ToUnorm8(c[3] * a.v[0]->a) != 255) return false;
  float x0 = a.xs[0], x1 = a.xs[0], y0 = a.ys[0], y1 = a.ys[0];
  for (const Triangle* x : t)
    for (int k = 0; k < 3; ++k) {
      x0 = std::min(x0, x->xs[k]);
      x1 = std::max(x1, x->xs[k]);
      y0 = std::min(y0, x->ys[k]);
      y1 = std::max(y1, x->ys[k]);
    }
  if (!(x0 <= 0 && y0 <= 0 && x1 >= static_cast<float>(pic.width) && y1 >= static_cast<float>(pic.height))) return false;
  // Every corner at a corner of the box (numbered x + 2y), each triangle
  // on three of them, and the ones they leave out opposite each other: the
  // two halves either side of one diagonal.
  int missing[2];
  for (int i = 0; i < 2; ++i) {
    int seen = 0;
    for (int k = 0; k < 3; ++k) {
      const float x = t[i]->xs[k], y = t[i]->ys[k];
      if ((x != x0 && x != x1) || (y != y0 && y != y1)) return false;
      seen |= 1 << ((x == x1 ? 1 : 0) + (y == y1 ? 2 : 0));
    }
    if (__builtin_popcount(static_cast<unsigned>(seen)) != 3) return false;
    missing[i] = __builtin_ctz(static_cast<unsigned>(~seen & 15));
  }
  return (missing[0] ^ missing[1]) == 3;
}


void DrawRows(SoftPicture& pic, const ui::UiDrawList& list, const std::vector<Texture>& textures, size_t from, int rowFrom,
              int rowTo) {
  ForEachTriangle(pic, list, textures, std::max(rowFrom, 0), std::min(rowTo, pic.height), [&](const Triangle& t) {
    if (t.at >= from) DrawTriangle(pic, t.clip, t.tex, t.v, t.xs, t.ys);
  });
}

}  // namespace

void DrawUi(SoftPicture& pic, const ui::UiDrawList& list, SoftTextureLookup lookup, size_t from, int rowFrom, int rowTo) {
  if (pic.width <= 0 || pic.height <= 0) return;
  DrawRows(pic, list, Textures(list, lookup), from, rowFrom, rowTo);
}

void ComposeFrame(SoftPicture& pic, Color top, Color bottom, Color glow, const ui::UiDrawList* list,
                  SoftTextureLookup lookup, const std::function<void(int, int)>& rowsDone) {
  if (pic.width <= 0 || pic.height <= 0) return;
  // What a full-screen fill hides is not drawn at all.
  size_t from = 0;
  bool covered = false;
  const std::vector<Texture> textures = list ? Textures(*list, lookup) : std::vector<Texture>{};
  if (list) {
    Triangle previous;
    bool havePrevious = false;
    ForEachTriangle(pic, *list, textures, 0, pic.height, [&](const Triangle& t) {
      if (havePrevious && previous.at + 3 == t.at && CoversAll(pic, previous, t)) {
        from = previous.at;
        covered = true;
      }
      previous = t;
      havePrevious = true;
    });
  }
  // Stripes of rows side by side on up to four cores (each pixel depends on
  // its own row only), dealt out in turn so that each core gets a share of
  // the busy middle of the screen.
  constexpr int kStripe = 32;
  const int stripes = (pic.height + kStripe - 1) / kStripe;
  auto work = [&](int first, int step) {
    for (int i = first; i < stripes; i += step) {
      const int y0 = i * kStripe, y1 = std::min(pic.height, y0 + kStripe);
      if (!covered) DrawBackdrop(pic, top, bottom, glow, y0, y1);
      if (list) DrawRows(pic, *list, textures, from, y0, y1);
      if (rowsDone) rowsDone(y0, y1);
    }
  };
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  int threads = std::clamp(std::min(cores, stripes / 2), 1, 4);
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work, t, threads);
    } catch (const std::system_error&) {  // no thread to be had: fewer share the stripes
      break;
    }
  }
  if (static_cast<int>(helpers.size()) + 1 < threads) {
    // The stripes of the threads that did not start.
    for (int t = static_cast<int>(helpers.size()) + 1; t < threads; ++t) work(t, threads);
  }
  work(0, threads);
  for (std::thread& t : helpers) t.join();
}

}  // namespace platform::soft
