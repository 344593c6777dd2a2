/*
 * Draws a scene's meshes, effects and interface with OpenGL, into the window or an off-screen
 * target. Create loads GL and uploads the fixed meshes; each Draw then builds the queue from the
 * scene, prepares the cached backdrop, and draws backdrop, opaque meshes, transparent meshes,
 * effects and interface in that order. Shaders are compiled late, so that a first frame without
 * meshes can appear before they are ready. The drawing methods share state that Draw sets before
 * calling them: the queue, the viewport size, edgeCoverage_ and mist_. The GL context must be
 * current throughout.
 */
#include "platform/render/GlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdio>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/render/GlApi.h"
#include "platform/render/Meshes.h"
#include "platform/render/SoftFrame.h"

namespace platform {

namespace gl {
#define TORVELLE_GL_DEFINE(type, name) type name = nullptr;
TORVELLE_GL_FUNCTIONS(TORVELLE_GL_DEFINE)
#undef TORVELLE_GL_DEFINE

bool Load(std::string* error) {
// The name turned into text is what SDL is asked for, and it also completes the error message. The
// return sits inside the expansion, so Load stops at the first function it cannot find and leaves
// the later pointers as they were.
#define TORVELLE_GL_LOAD(type, name)                                           \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                 \
  if (!name) {                                                                 \
    if (error) *error = "the GL context has no " #name;                        \
    return false;                                                              \
  }
  TORVELLE_GL_FUNCTIONS(TORVELLE_GL_LOAD)
#undef TORVELLE_GL_LOAD
  return true;
}
}  // namespace gl

using namespace gl;

namespace {

// The renderer that Current() hands out: Create sets it and the destructor puts the earlier one
// back. It is not owned here; whoever called Create holds the object.
GlRenderer* g_current = nullptr;

// ------------------------------------------------------------------ shaders
// Written to GLSL ES 3.00; the desktop fallback compiles them as GLSL 3.30.

const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iPattern;
layout(location = 9) in vec4 iRim;
layout(location = 10) in vec4 iParams;
layout(location = 11) in vec4 iExtra;
uniform mat4 uViewProj;
// Few varyings: llvmpipe's triangle set-up cost grows with each one.
out vec4 vWorld;          // world position; local z
out vec3 vNormal;
out vec4 vLocalUv;        // local x, y; uv
flat out vec4 vColor;
flat out vec4 vPattern;
flat out vec4 vRim;       // rim colour × strength; emission
flat out vec4 vParams;    // pattern kind + 16 × shading mode + 64 × (face + 8 × player halo), rim power, pattern scale, specular
flat out float vMetal;    // metal, + 2 where a cylinder's top rim is an outline, + 4 where its bottom rim is
#ifdef IMPOSTOR
// A ball drawn as a square facing the camera that covers its outline: the
// pixel's ray meets the true sphere in the fragment shader.
uniform vec3 uCamPos;
flat out vec3 vCentre;
flat out vec3 vInv0, vInv1, vInv2;  // the columns of the world-to-ball matrix
#endif
#ifndef BALLS
// Plain surfaces (arena floors, columns, coins) are lit per vertex: their
// normals hardly change across a face, and a software renderer shades every
// pixel of the big floor.
uniform vec3 uCamPos;
uniform int uLightCount;
uniform vec3 uLightDir[2];
uniform vec3 uLightColor[2];
uniform vec3 uSky;
uniform vec3 uEquator;
uniform vec3 uGround;
out vec3 vLight;      // ambient + diffuse
out vec3 vHighlight;  // specular × strength, + the rim glow
uniform int uEdgeKind;
#ifdef LOOK
#define EDGE_KIND LOOK_EDGE
#else
#define EDGE_KIND uEdgeKind
#endif
#endif
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
#ifdef IMPOSTOR
  mat3 m3 = mat3(m);
  mat3 inv = inverse(m3);
  vCentre = m[3].xyz;
  vInv0 = inv[0];
  vInv1 = inv[1];
  vInv2 = inv[2];
  // The square lies through the centre, across the line of sight, and
  // reaches the cone of rays that touch the ball.
  float r = 0.5 * max(length(m3[0]), max(length(m3[1]), length(m3[2])));
  vec3 toCam = uCamPos - vCentre;
  float d = max(length(toCam), r * 1.001);
  vec3 f = toCam / d;
  vec3 side = normalize(cross(abs(f.z) < 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0), f));
  vec3 up = cross(f, side);
  float half_ = 1.08 * r * d / sqrt(d * d - r * r);  // and a little more: the outline's fading half pixel
  vec4 world = vec4(vCentre + (side * aPos.x + up * aPos.y) * (2.0 * half_), 1.0);
#else
  vec4 world = m * vec4(aPos, 1.0);
#endif
  float flags = iExtra.w;  // face + 8 × halo + 16 × open top
  bool openTop = flags > 15.5;
  if (openTop) flags -= 16.0;
  // The local z, and 4 more on flat faces (caps, discs).
  vWorld = vec4(world.xyz, aPos.z + (abs(aNormal.z) > 0.5 ? 4.0 : 0.0));
  vNormal = mat3(m) * aNormal;
#ifndef BALLS
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCamPos - world.xyz);
  if (abs(aNormal.z) > 0.99 && dot(n, v) < 0.0) n = -n;  // flat meshes show both sides
  vec3 light = n.y > 0.0 ? mix(uEquator, uSky, n.y) : mix(uEquator, uGround, -n.y);
  vec3 highlight = vec3(0.0);
  for (int i = 0; i < 2; ++i) {
    if (i >= uLightCount) break;
    vec3 l = -uLightDir[i];
    light += uLightColor[i] * max(dot(n, l), 0.0);
    highlight += uLightColor[i] * pow(max(dot(n, normalize(l + v)), 0.0), 48.0);
  }
  vLight = light;
  vHighlight = highlight * iExtra.x;
  if (int(iParams.w + 0.5) == 2)
    vHighlight += iRim.rgb * iRim.a * pow(1.0 - max(dot(n, v), 0.0), max(iParams.y, 0.01)) * 1.5;
#endif
  vLocalUv = vec4(aPos.xy, aUv);
  vColor = iColor;
  vPattern = iPattern;
  vRim = vec4(iRim.rgb * iRim.a, iExtra.y);
  vParams = vec4(iParams.x + 16.0 * iParams.w + 64.0 * flags, iParams.y, iParams.z, iExtra.x);
  vMetal = iExtra.z;
#ifndef BALLS
  if (EDGE_KIND == 2) {
    // A cylinder's rim is part of its outline where the cap beside it
    // faces away (or is not there).
    vec3 axis = normalize(mat3(m) * vec3(0.0, 0.0, 1.0));
    float facing = dot(axis, normalize(uCamPos - world.xyz));
    if (openTop || facing > 0.0) vMetal += 2.0;
    if (facing < 0.0) vMetal += 4.0;
  }
#endif
  gl_Position = uViewProj * world;
  // A column's top is covered by what stands on it: its cap is left out.
  if (openTop && aNormal.z < -0.5) gl_Position = vec4(0.0, 0.0, -2.0, 1.0);
}
)";

// Depth fog, shared by the surface and the effect fragment shaders: far away
// or deep below the arenas, a surface melts into the backdrop behind it.
const char* kDepthFogGlsl = R"(
uniform vec3 uCamPos;
uniform vec3 uCamFwd;
uniform vec3 uBgTop;
uniform vec3 uBgBottom;
uniform vec4 uFog;        // start, end, height-fog start, height-fog end (world depth below the arenas)
uniform float uFogOn;
uniform float uViewH;
vec3 depthFog(vec3 col, vec3 world) {
  float d = dot(world - uCamPos, uCamFwd);
  float f = clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  f = max(f, smoothstep(uFog.z, uFog.w, world.z));
  vec3 behind = mix(uBgBottom, uBgTop, smoothstep(0.0, 1.0, gl_FragCoord.y / uViewH));
  return mix(col, behind, f);
}
)";

// Works out one pixel of a mesh, with the edge coverage multiplied into alpha, which takes effect
// only where DrawMeshes has turned blending on. The general shaders unpack halo, face, mode and
// pattern from vParams.x, biggest unit first: 545 holds one 512, so the halo is 1; the remaining
// 33 gives face 0, mode 2 (33 / 16) and pattern 1. A shader built with LOOK replaces these by
// constants, so the packing in kMeshVs and the defines written by ShaderFor must mean the same
// thing.
const char* kMeshFs = R"(
in vec4 vWorld;
in vec3 vNormal;
in vec4 vLocalUv;
flat in vec4 vColor;
flat in vec4 vPattern;
flat in vec4 vRim;
flat in vec4 vParams;
flat in float vMetal;
#ifndef BALLS
in vec3 vLight;
in vec3 vHighlight;
#endif
#ifdef IMPOSTOR
flat in vec3 vCentre;
flat in vec3 vInv0, vInv1, vInv2;
uniform mat4 uViewProj;
#endif
// The surface at this pixel: its local x, y and uv (see vLocalUv).
vec4 surfaceUv;
uniform int uLightCount;
uniform vec3 uLightDir[2];
uniform vec3 uLightColor[2];
uniform vec3 uSky;
uniform vec3 uEquator;
uniform vec3 uGround;
// Without multisampling, the outermost pixels of a silhouette are blended
// over what is behind them by how much of them the surface covers (its
// distance from the edge over its change per pixel): smooth edges for one
// sample per pixel. The edge's kind: 1 a disc's rim, 2 a cylinder (caps,
// sides and rims), 3 a sphere's outline.
uniform float uEdgeAa;
uniform int uEdgeKind;
uniform vec2 uMistPlane;  // the mist layer's height; the camera's side of it (0: no layer)
uniform vec4 uMist;       // its colour and opacity
out vec4 fragColor;
// A shader built for one look (see MeshLook) knows its pattern, mode, face,
// halo, metal and edge, and leaves out the code of every other.
#ifdef LOOK
#define EDGE_KIND LOOK_EDGE
#else
#define EDGE_KIND uEdgeKind
#define LOOK_METAL true
#endif

// The change of x from one pixel to the next.
float perPixel(float x) { return length(vec2(dFdx(x), dFdy(x))); }
// The share of a pixel whose centre is `inside` (in units of x) within an
// edge that is drawn up to itself: a quarter beyond the centre's distance.
float cover(float inside, float step) { return clamp(inside / max(step, 1e-6) + 0.25, 0.0, 1.0); }
// A round mesh's rim (radius 0.5), at the middle of its 48 chords.
float rimCover(float r, float step) { return cover(0.4989 - r, step); }
// A curved surface's outline, where it turns away (n·v = 0): n·v grows as
// the square root of the distance from it, so the distance is n·v over
// twice its change per pixel. The outermost pixel keeps at least half:
// the enemies' ink outline is about a pixel wide.
float outlineCover(float ndv, float step) { return clamp(0.5 * ndv / max(step, 1e-6) + 0.5, 0.0, 1.0); }

// Whole powers by squaring: a software renderer's pow() is a log and an exp.
float pow36(float x) {
  float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
  return x16 * x16 * x4;
}
float pow48(float x) {
  float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
  return x16 * x16 * x16;
}

float band(float x, float w) { return smoothstep(0.5 - w, 0.5 - w + 0.04, abs(fract(x) - 0.5)); }

float pattern(int kind, vec2 p, vec2 uv, float s) {
  if (kind == 1) return 1.0 - band(uv.y * 6.0 * s, 0.25);                        // stripes
  if (kind == 2) {                                                                // spots
    vec2 c = vec2(uv.x * 8.0, uv.y * 4.0) * s;
    vec2 f = fract(c) - 0.5;
    vec2 cell = floor(c);
    vec3 h3 = fract(vec3(cell.xyx) * vec3(0.1031, 0.1030, 0.0973));  // no sine: cheap on a software renderer
    h3 += dot(h3, h3.yzx + 33.33);
    vec2 o = fract((h3.xx + h3.yz) * h3.zy) - 0.5;
    return 1.0 - smoothstep(0.16, 0.2, length(f - o * 0.35));
  }
  if (kind == 3) {                                                                // checker
    vec2 c = floor(uv * 8.0 * s);
    return mod(c.x + c.y, 2.0);
  }
  if (kind == 4) {                                                                // thin rings, and one at the rim
    float r = length(p) * 2.0;
    return min(1.0 - band(r * 5.0 * s, 0.1), 1.0 - smoothstep(0.935, 0.95, r));
  }
  if (kind == 5) return clamp(length(p) * 2.0, 0.0, 1.0);                     // gradient (centre to rim)
  if (kind == 6) {                                                                // grid
    vec2 g = abs(fract(p * 8.0 * s) - 0.5);
    return 1.0 - smoothstep(0.42, 0.46, max(g.x, g.y));
  }
  if (kind == 7) {                                                                // dots
    vec2 f = fract(p * 10.0 * s) - 0.5;
    return 1.0 - smoothstep(0.12, 0.16, length(f));
  }
  return 0.0;
}

#ifdef BALLS
// Animal faces on a ball, drawn in the arena's frame: the face always looks
// at the game camera (towards -z, a little -y), so every enemy shows its
// face while it rolls; the body's own patterns roll with the ball.
const vec3 FR = vec3(1.0, 0.0, 0.0);
const vec3 FU = vec3(0.0, 0.912, -0.41);
const vec3 FF = vec3(0.0, -0.41, -0.912);
vec3 spot(float x, float y) { return x * FR + y * FU + sqrt(max(1.0 - x * x - y * y, 0.0)) * FF; }
float cap(vec3 n, vec3 d, float r) { return 1.0 - smoothstep(r - 0.03, r + 0.03, length(n - d)); }
float oval(vec3 n, vec3 d, vec2 r) {
  vec3 e = n - d;
  return 1.0 - smoothstep(0.85, 1.15, length(vec2(dot(e, FR), dot(e, FU)) / r));
}
// Eyes are drawn big and ringed in ink, so that they still read on a ball
// 19 pixels across.
vec3 eye(vec3 col, vec3 nm, vec2 at, float r) {
  r *= 1.4;
  col = mix(col, vec3(0.06, 0.07, 0.12), cap(nm, spot(at.x, at.y), r * 1.2));
  col = mix(col, vec3(0.98), cap(nm, spot(at.x, at.y), r));
  col = mix(col, vec3(0.04), cap(nm, spot(at.x - 0.01, at.y - 0.015), r * 0.66));
  return mix(col, vec3(1.0), cap(nm, spot(at.x + r * 0.2, at.y + r * 0.25), r * 0.24));
}
vec3 animal(int face, vec3 n, vec3 base, vec3 pat) {
  float fx = dot(n, FR), fy = dot(n, FU), front = dot(n, FF);
  vec3 nm = abs(fx) * FR + fy * FU + front * FF;  // mirrored onto the right half: one test per pair
  vec3 col = base;
  vec3 blush = vec3(1.0, 0.45, 0.55);
  if (face == 1) {                       // panda: black ears and eye patches
    col = mix(col, pat, cap(nm, spot(0.6, 0.6), 0.3));
    vec3 e = nm - spot(0.3, 0.1);
    vec2 q = vec2(dot(e, FR), dot(e, FU));
    q = vec2(q.x * 0.87 + q.y * 0.5, q.y * 0.87 - q.x * 0.5);
    col = mix(col, pat, 1.0 - smoothstep(0.85, 1.15, length(q / vec2(0.17, 0.23))));
    col = eye(col, nm, vec2(0.3, 0.13), 0.095);
    col = mix(col, pat, oval(nm, spot(0.0, -0.12), vec2(0.1, 0.07)));
  } else if (face == 2) {                // lion: a mane round the face, a light muzzle
    float a = atan(fy, fx);
    float edge = 0.6 + 0.05 * sin(a * 9.0);
    col = mix(col, pat, (1.0 - smoothstep(edge - 0.03, edge + 0.03, front)) * smoothstep(-0.45, -0.3, front));
    col = mix(col, base * 0.85, cap(nm, spot(0.45, 0.55), 0.14));
    col = mix(col, mix(base, vec3(1.0, 0.95, 0.85), 0.65), oval(nm, spot(0.0, -0.2), vec2(0.28, 0.17)));
    col = mix(col, pat * 0.45, oval(nm, spot(0.0, -0.09), vec2(0.08, 0.055)));
    col = eye(col, nm, vec2(0.24, 0.14), 0.095);
    col = mix(col, blush, 0.5 * cap(nm, spot(0.4, -0.1), 0.08));
  } else if (face == 3) {                // hedgehog: dark spines all over but a small face
    float edge = 0.5 + 0.1 * abs(fract(atan(fy, fx) * 1.6) - 0.5);
    float spines = smoothstep(edge - 0.03, edge + 0.03, length(vec2(fx * 0.85, fy + 0.04)) + (1.0 - step(0.0, front)));
    float grain = step(0.5, fract(surfaceUv.z * 36.0 + surfaceUv.w * 9.0));
    col = mix(col, mix(pat, pat * 1.7 + 0.06, grain * 0.6), spines);
    col = mix(col, vec3(0.08), oval(nm, spot(0.0, -0.1), vec2(0.1, 0.08)));
    col = eye(col, nm, vec2(0.2, 0.1), 0.085);
    col = mix(col, blush, 0.45 * cap(nm, spot(0.3, -0.14), 0.07));
  } else if (face == 4) {                // bee: black bands, a black cap with feelers, white wings
    float b = abs(fy);
    float stripes = (smoothstep(0.4, 0.43, b) - smoothstep(0.6, 0.63, b)) + smoothstep(0.8, 0.83, b);
    col = mix(col, pat, clamp(stripes, 0.0, 1.0));
    col = mix(col, vec3(0.97, 0.98, 1.0), 0.9 * cap(nm, normalize(0.75 * FR + 0.45 * FU - 0.5 * FF), 0.45));
    col = mix(col, pat, cap(nm, spot(0.3, 0.84), 0.07));
    col = eye(col, nm, vec2(0.26, 0.1), 0.12);
    col = mix(col, blush, 0.5 * cap(nm, spot(0.45, -0.17), 0.08));
  } else if (face == 5) {                // elephant: big ears, a trunk
    vec3 earAt = normalize(0.8 * FR + 0.2 * FU + 0.45 * FF);
    col = mix(col, base * 0.78, cap(nm, earAt, 0.5));
    col = mix(col, pat, cap(nm, earAt, 0.36));
    float trunk = (1.0 - smoothstep(0.11, 0.14, abs(fx))) * (1.0 - smoothstep(0.0, 0.06, fy)) * step(0.0, front);
    col = mix(col, base * mix(0.86, 0.72, step(0.5, fract(fy * 12.0))), trunk);
    col = eye(col, nm, vec2(0.26, 0.17), 0.08);
    col = mix(col, vec3(0.97, 0.95, 0.88), cap(nm, spot(0.2, -0.2), 0.06));
  }
  return col;
}
#endif

void main() {
#ifdef FOG_PANEL
  fragColor = vColor;
  return;
#endif
  vec3 surface = vWorld.xyz;  // the world position
  vec3 normalIn = vNormal;
  surfaceUv = vLocalUv;
#ifdef IMPOSTOR
  // The pixel's ray in the ball's own frame, where the ball is a sphere of
  // radius 0.5: the nearer meeting point, or nothing.
  mat3 inv = mat3(vInv0, vInv1, vInv2);
  vec3 dir = vWorld.xyz - uCamPos;
  vec3 o = inv * (uCamPos - vCentre), dl = inv * dir;
  float qa = dot(dl, dl), qb = dot(o, dl), qc = dot(o, o) - 0.25;
  float disc = qb * qb - qa * qc;
  // How far the ray passes from the centre: the outline is where that is
  // the radius, and a pixel's coverage of the ball is how far inside the
  // outline its centre lies, in pixels (half a pixel either side fades).
  float across = sqrt(max(0.25 - disc / qa, 0.0));
  float inside = (0.5 - across) / max(perPixel(across), 1e-6);
  float t = (-qb - sqrt(max(disc, 0.0))) / qa;
  vec3 pl = o + t * dl;
  if (disc < 0.0) pl *= 0.5 / length(pl);  // just beyond the outline: the outline's own point
  surface = uCamPos + t * dir;
  normalIn = transpose(inv) * pl;
  float u = atan(pl.z, pl.x) * 0.15915494;
  surfaceUv = vec4(pl.xy, u < 0.0 ? u + 1.0 : u, acos(clamp(pl.y * 2.0, -1.0, 1.0)) * 0.31830989);
  // The sphere's own depth: balls that touch, and the floor under them,
  // cut each other where the spheres do.
  vec4 clip = uViewProj * vec4(surface, 1.0);
  gl_FragDepth = clamp(0.5 + 0.5 * clip.z / clip.w, 0.0, 1.0);
#endif
  vec4 base = vColor;
  int kindMode = int(vParams.x + 0.5);
  int halo = kindMode / 512;
  kindMode -= halo * 512;
  int face = kindMode / 64;
  int mode = (kindMode - face * 64) / 16;
  int kind = kindMode - face * 64 - mode * 16;
#ifdef LOOK
  kind = LOOK_PATTERN;
  face = LOOK_FACE;
  mode = LOOK_MODE;
  halo = LOOK_HALO;
#endif
  float p = pattern(kind, surfaceUv.xy, surfaceUv.zw, vParams.z);
  base.rgb = mix(base.rgb, vPattern.rgb, p * vPattern.a);
#ifdef BALLS
  if (face > 0) base.rgb = animal(face, normalize(normalIn), base.rgb, vPattern.rgb);
#endif
  float coverage = 1.0;
#ifdef BALLS
#ifdef IMPOSTOR
  coverage = uEdgeAa > 0.5 ? clamp(inside + 0.5, 0.0, 1.0) : step(0.0, inside);
  if (coverage <= 0.0) discard;
#else
  if (uEdgeAa > 0.5) {
    float ndv = dot(normalize(normalIn), normalize(uCamPos - surface));
    coverage = outlineCover(ndv, perPixel(ndv));
  }
#endif
#else
  if (uEdgeAa > 0.5 && EDGE_KIND == 1) {
    float r = length(vLocalUv.xy);
    coverage = rimCover(r, perPixel(r));
  } else if (uEdgeAa > 0.5 && EDGE_KIND == 2) {
    // Derivatives first: they are not defined inside branches that differ
    // between neighbouring pixels (caps and sides).
    float r = length(vLocalUv.xy), dr = perPixel(r);
    float z = vWorld.w, dz = perPixel(z);
    vec3 toCam = normalize(uCamPos - vWorld.xyz);
    float ndv = dot(normalize(vNormal), toCam), dn = perPixel(ndv);
    if (z > 2.0) {
      coverage = rimCover(r, dr);
    } else {
      float rims = floor(vMetal * 0.5 + 0.01);
      coverage = outlineCover(abs(ndv), dn);
      if (mod(rims, 2.0) > 0.5) coverage = min(coverage, cover(z + 0.5, dz));
      if (rims > 1.5) coverage = min(coverage, cover(0.5 - z, dz));
    }
  }
#endif
  vec3 col = base.rgb;
#ifdef BALLS
  vec3 n = normalize(normalIn);
#ifndef IMPOSTOR
  if (!gl_FrontFacing) n = -n;
#endif
  vec3 v = normalize(uCamPos - surface);
  float ndv = max(dot(n, v), 0.0);
  if (mode == 0 || mode == 2) {
    // Balls are lit brighter than the ground: wrapped diffuse, a floor under
    // the light so that no side goes near-black, a key highlight from the
    // upper left that every ball shows, and a rim light off the sky.
    float up = n.y;
    vec3 light = up > 0.0 ? mix(uEquator, uSky, up) : mix(uEquator, uGround, -up);
    vec3 highlight = vec3(0.0);
    for (int i = 0; i < 2; ++i) {
      if (i >= uLightCount) break;
      vec3 l = -uLightDir[i];
      light += uLightColor[i] * max(dot(n, l) * 0.75 + 0.25, 0.0);
      vec3 h = normalize(l + v);
      highlight += uLightColor[i] * pow48(max(dot(n, h), 0.0));
    }
    light = max(light, vec3(0.62));
    // The key light comes from the upper left of the game camera's view (a
    // fixed world direction: the camera never turns).
    float spec = pow36(max(dot(n, normalize(vec3(-0.47, 0.08, -0.88) + v)), 0.0));
    col = base.rgb * light + highlight * vParams.w + vec3(spec) * (0.2 + 0.5 * vParams.w);
    float edge = 1.0 - ndv;
    col += mix(uSky, vec3(1.0), 0.5) * (edge * edge * edge * 0.22);
    if (LOOK_METAL && vMetal > 0.0) {
      // Polished metal: the surroundings mirrored (bright above the arenas,
      // the dark void below), a hard highlight and a bright edge.
      vec3 r = reflect(-v, n);
      float h = -r.z;
      // Below the horizon it mirrors the arena under it, not the void, so
      // a chrome or gold ball never turns dark.
      vec3 env = h > 0.0 ? mix(uEquator, uSky * 1.25, smoothstep(0.0, 0.8, h))
                         : mix(uEquator * 0.8, uGround * 0.7 + vec3(0.22), smoothstep(0.0, 0.5, -h));
      env += vec3(1.4) * smoothstep(0.9, 0.97, dot(r, normalize(vec3(-0.45, 0.45, -0.77))));
      vec3 metal = base.rgb * (env + highlight * 2.5) + highlight * 0.6 + vec3(spec) * 1.2;
      col = mix(col, metal, vMetal);
      col += mix(base.rgb, vec3(1.0), 0.6) * (edge * edge * edge) * 0.7 * vMetal;
    }
    if (mode == 2) {
      float rim = pow(1.0 - ndv, max(vParams.y, 0.01));
      col += vRim.rgb * rim * 1.5;
    }
    if (face > 0) col *= mix(1.0, 0.3, (1.0 - smoothstep(0.28, 0.5, ndv)));  // an ink outline round the enemies
    if (halo > 0) {
      // The player's ball: a bright warm ring round its edge with a thin
      // dark line outside it, so it stands out among the enemies at a glance.
      col = mix(col, vec3(1.15, 1.0, 0.55), 0.92 * (1.0 - smoothstep(0.52, 0.66, ndv)));
      col = mix(col, vec3(0.16, 0.12, 0.06), (1.0 - smoothstep(0.3, 0.4, ndv)));
    }
  }
#else
  if (mode == 0 || mode == 2) col = base.rgb * vLight + vHighlight;
#endif
  col += base.rgb * vRim.a;
  if (uFogOn > 0.5 && mode != 3) col = depthFog(col, surface);
  // Beyond the mist layer under the arenas, when that is drawn into the
  // backdrop (see GlRenderer::PrepareMistBackdrop): the mist over it.
#if !defined(LOOK) || defined(MIST)
  if ((surface.z - uMistPlane.x) * uMistPlane.y < 0.0) col = mix(col, uMist.rgb, uMist.a);
#endif
  fragColor = vec4(col, base.a * coverage);
}
)";

const char* kFxVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A soft round dot, at full strength in the square's middle and gone half a side away. Halfway out
// d and a are both 0.5, and the smoothing 0.25 × (3 - 1) leaves 0.5. depthFog comes from
// kDepthFogGlsl, which CompileScenePrograms puts in front of this text.
const char* kFxFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
void main() {
  float d = length(vUv - 0.5) * 2.0;
  float a = clamp(1.0 - d, 0.0, 1.0);
  a = a * a * (3.0 - 2.0 * a);
  vec3 col = vColor.rgb + vec3(0.35) * a * a;  // a hot core
  if (uFogOn > 0.5) col = depthFog(col, vWorld);
  fragColor = vec4(col, vColor.a * a);
}
)";

// Places interface pixels with y growing upwards: 0, 0 is the bottom left corner and uScreen the
// top right. With uScreen 1000 wide, x 250 gives 250 / 1000 × 2 - 1 = -0.5.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// The space backdrop, one full-screen triangle: a gradient from the haze
// near the horizon (top) to the dark void (bottom) in the theme's colours, a
// soft glow behind the path ahead, and two layers of stars.
const char* kBgVs = R"(
out vec2 vPos;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vPos = p * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only where nothing was drawn
}
)";

// Stars sit on two grids, at most one per cell, chosen by a hash of the cell, so the sky stays the
// same from frame to frame. On the fine grid a cell gets a star when its hash passes 0.975, about
// one in forty, and the star's centre keeps between 0.2 and 0.8 of the cell, away from the border
// that would cut it. Units follow the height: on a target 1920 pixels high, 960 / 1920 makes a
// unit two pixels, so a cell of 5 units covers ten.
const char* kBgFs = R"(
in vec2 vPos;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uGlow;
uniform vec2 uSize;
out vec4 fragColor;
float hash(vec2 p) {  // no sine: cheap on a software renderer
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}
void main() {
  vec3 col = mix(uBottom, uTop, smoothstep(0.0, 1.0, vPos.y));
  vec2 g = (vPos - vec2(0.58, 0.86)) * vec2(uSize.x / uSize.y, 1.0);
  col += uGlow * (0.55 / (1.0 + 30.0 * dot(g, g)));
  float dim = 1.0 - 0.7 * smoothstep(0.55, 1.0, vPos.y);  // the haze hides the stars
  vec2 px = vPos * uSize * (960.0 / uSize.y);  // the same sky on every screen size
  vec2 cell = floor(px / 5.0);
  float h = hash(cell);
  if (h > 0.975) {
    vec2 f = fract(px / 5.0) - vec2(hash(cell + 1.7), hash(cell + 4.3)) * 0.6 - 0.2;
    float s = 1.0 - smoothstep(0.0, 0.11 + 0.06 * fract(h * 91.0), length(f));
    col += vec3(0.75, 0.8, 1.0) * s * (0.25 + 0.5 * fract(h * 53.0)) * dim;
  }
  vec2 big = floor(px / 29.0);
  float hb = hash(big + 17.0);
  if (hb > 0.93) {
    vec2 f = (fract(px / 29.0) - 0.5 - (vec2(hash(big + 3.1), hash(big + 8.9)) - 0.5) * 0.6) * 29.0;
    float core = 1.0 - smoothstep(0.6, 1.6, length(f));
    float cross = (1.0 - smoothstep(0.3, 0.9, min(abs(f.x), abs(f.y)))) * (1.0 - smoothstep(1.0, 5.5, length(f)));
    vec3 tint = mix(vec3(1.0, 0.9, 0.75), vec3(0.75, 0.85, 1.0), fract(hb * 37.0));
    col += tint * (core + cross * 0.6) * dim;
  }
  fragColor = vec4(col, 1.0);
}
)";

// Copies a screen-sized texture onto the far plane, pixel for pixel: the
// backdrop, drawn once into it (see DrawBackground).
const char* kCopyVs = R"(
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// texelFetch takes whole pixel numbers and does no filtering, so the copy is exact, provided that
// the texture has the viewport's size and the viewport starts at 0, 0, as EnsureBackdropTarget and
// DrawScene see to.
const char* kCopyFs = R"(
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texelFetch(uTex, ivec2(gl_FragCoord.xy), 0); }
)";

// Copies the window's first frame, composed on the CPU, from a texture
// whose rows run from the top (see PresentSoftFrame).
const char* kFlipCopyFs = R"(
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  fragColor = texelFetch(uTex, ivec2(p.x, textureSize(uTex, 0).y - 1 - p.y), 0);
}
)";

// GL_BGRA_EXT (GL ES's EXT_texture_format_BGRA8888): the byte order of most
// drivers' window buffers.
constexpr unsigned kGlBgra = 0x80E1;

// Builds one shader from four pieces of text and returns its name, or 0 with the driver's log in
// *error when it does not compile. The caller owns the shader it gets; a failed one is deleted
// here.
unsigned Compile(unsigned type, const char* body, bool gles, std::string* error, const char* defines = "",
                 const char* shared = "") {
  // A #version line has to come before any other code, so the header is the first piece, then the
  // defines that choose a variant, then the shared functions, then the body that calls them. ES
  // also needs a default float precision in fragment shaders, which desktop GLSL does not.
  const char* header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  const char* parts[4] = {header, defines, shared, body};
  unsigned s = glCreateShader(type);
  glShaderSource(s, 4, parts, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile error: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// `fsShared` goes before the fragment shader's body (functions it calls).
unsigned Link(const char* vs, const char* fs, bool gles, std::string* error, const char* defines = "",
              const char* fsShared = "") {
  // The same defines go to both stages, so that what one hands over the other expects: BALLS, for
  // one, removes vLight and vHighlight from both. A stage that fails ends the function with 0
  // before the next step, its log already in *error.
  unsigned v = Compile(GL_VERTEX_SHADER, vs, gles, error, defines);
  if (!v) return 0;
  unsigned f = Compile(GL_FRAGMENT_SHADER, fs, gles, error, defines, fsShared);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  unsigned p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The linked program keeps what it needs: detached, the shaders' own
  // sources and compiled forms are freed now rather than with the program.
  glDetachShader(p, v);
  glDetachShader(p, f);
  glDeleteShader(v);
  glDeleteShader(f);
  int ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link error: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// With a buffer object bound, GL reads its pointer arguments as byte offsets into that buffer, so
// the number is passed in the form of a pointer.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Grows a buffer object to hold `bytes` (doubling), then uploads.
void Upload(unsigned target, unsigned buffer, size_t& capacity, const void* data, size_t bytes) {
  // The binding stays in place after the call. For GL_ELEMENT_ARRAY_BUFFER it becomes part of the
  // vertex array bound at that moment, which is why DrawUi binds uiVao_ before it uploads its
  // indices.
  glBindBuffer(target, buffer);
  if (bytes > capacity) {
    // Doubling keeps a slowly growing stream from reallocating every frame: with a capacity of
    // 1000 bytes, 1500 takes 2000 and 5000 takes 5000. The new storage starts without contents, so
    // callers pass the whole data and not just what was added.
    capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void SetColor3(int loc, Color c) {
  float v[3] = {c.r, c.g, c.b};
  glUniform3fv(loc, 1, v);
}

}  // namespace

// Needs the context to be current, since Init loads functions and creates objects in it. On
// failure the half-made renderer is destroyed and nullptr returned, with g_current untouched. On
// success the renderer that was current is remembered, so that destroying this one makes it
// current again.
std::unique_ptr<GlRenderer> GlRenderer::Create(bool glesContext, std::string* error) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->Init(glesContext, error)) return nullptr;
  r->previous_ = g_current;
  g_current = r.get();
  return r;
}

GlRenderer* GlRenderer::Current() { return g_current; }

// Gives back the GL objects, so the context that made them must still be current. GL's delete
// calls for buffers, textures and programs skip the name 0, so a program that failed to compile
// needs no test of its own.
GlRenderer::~GlRenderer() {
  if (g_current == this) g_current = previous_;
  if (!glDeleteBuffers) return;
  for (MeshGpu& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }
  unsigned buffers[] = {instanceVbo_, fxVbo_, uiVbo_, uiIbo_};
  glDeleteBuffers(4, buffers);
  unsigned vaos[] = {fxVao_, uiVao_, bgVao_};
  glDeleteVertexArrays(3, vaos);
  glDeleteTextures(1, &whiteTex_);
  multisample_.Release();
  resolved_.Release();
  for (auto& [id, t] : uiTextures_) glDeleteTextures(1, &t.tex);
  for (const MeshShader& m : meshShaders_) glDeleteProgram(m.id);
  for (const auto& [key, m] : lookShaders_) glDeleteProgram(m.id);
  glDeleteProgram(fxProgram_);
  glDeleteProgram(uiProgram_);
  glDeleteProgram(bgProgram_);
  glDeleteProgram(copyProgram_);
  for (Backdrop* b : {&backdrop_, &mistBackdrop_}) {
    if (b->fbo) glDeleteFramebuffers(1, &b->fbo);
    if (b->tex) glDeleteTextures(1, &b->tex);
  }
}

// Compiles the two programs that a frame drawn by GL needs, once: later calls answer from what the
// first try left, so a driver that refuses a shader is logged once rather than every frame. Draw
// ignores the result and tests the program names where it uses them.
bool GlRenderer::CompileBasePrograms() {
  if (baseProgramsTried_) return uiProgram_ && bgProgram_;
  baseProgramsTried_ = true;
  std::string error;
  uiProgram_ = Link(kUiVs, kUiFs, gles_, &error);
  bgProgram_ = uiProgram_ ? Link(kBgVs, kBgFs, gles_, &error) : 0;
  if (!bgProgram_) {
    Log::Error("[Render] The backdrop's and the interface's shaders do not compile here (" + error + ")");
    return false;
  }
  auto loc = [](unsigned p, const char* name) { return glGetUniformLocation(p, name); };
  uUiScreen_ = loc(uiProgram_, "uScreen");
  uUiTex_ = loc(uiProgram_, "uTex");
  uBgTop_ = loc(bgProgram_, "uTop");
  uBgBottom_ = loc(bgProgram_, "uBottom");
  uBgGlow_ = loc(bgProgram_, "uGlow");
  uBgSize_ = loc(bgProgram_, "uSize");
  return true;
}

bool GlRenderer::WindowShowsBlits() {
  // A negative value means that GL has not been asked yet; the answer is then kept. The query is
  // about the framebuffer that is bound, so the window's is bound first and stays bound
  // afterwards. Both callers ask while they are drawing to the window, so that binding is the one
  // they want.
  if (windowShowsBlits_ < 0) {
#ifdef __EMSCRIPTEN__
    // A browser page shows what is drawn into it, not what a blit put in
    // (its GL reads the blit back, but the page never shows it).
    windowShowsBlits_ = 0;
#else
    // A multisampled window takes no blit from a plain target.
    int sampleBuffers = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    windowShowsBlits_ = sampleBuffers == 0 ? 1 : 0;
#endif
  }
  return windowShowsBlits_ == 1;
}

// Composes the first frame on the CPU, uploads it as a texture and brings it to the window by a
// blit or, failing that, by a small copying shader. Returns false, after a warning, when neither
// worked; Draw then goes on and draws the same frame with GL. The temporary texture, framebuffer
// and program are deleted before it returns.
bool GlRenderer::PresentSoftFrame(const ui::UiDrawList* uiList) {
  const int w = viewportW_, h = viewportH_;
  const FrameLighting& L = queue_.Lighting();
  // Asked first, so that a browser's console shows no refused call.
  const char* extensions = gles_ ? reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)) : nullptr;
  const bool bgraTextures = extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const bool blitShows = WindowShowsBlits();
  while (glGetError() != GL_NO_ERROR) {
  }
  // The texture takes the rows from the top, upside down in GL's terms,
  // and the blit turns them over. A driver that keeps the window's rows
  // from the top (Mesa) turns every blit into the window over itself: the
  // two cancel, and with the window's own byte order (BGRA) the blit is a
  // plain copy of memory, with no blit shader to build.
  SoftPicture picture;
  picture.Resize(w, h);
  std::vector<uint8_t> rows(picture.rgba.size());
  const size_t stride = static_cast<size_t>(w) * 4;
  // Copies rows y0 up to but not including y1 into `rows` in the opposite order: with h = 720, row
  // 0 goes to row 719. For BGRA the red and blue bytes of each pixel change places, while green
  // and alpha stay. A call touches just the rows of its own range, so separate ranges do not
  // disturb each other.
  auto fill = [&](bool bgra, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* from = picture.rgba.data() + static_cast<size_t>(y) * stride;
      uint8_t* to = rows.data() + static_cast<size_t>(h - 1 - y) * stride;
      if (!bgra) {
        std::copy_n(from, stride, to);
        continue;
      }
      for (size_t i = 0; i < stride; i += 4) {
        to[i] = from[i + 2];
        to[i + 1] = from[i + 1];
        to[i + 2] = from[i];
        to[i + 3] = from[i + 3];
      }
    }
  };
  soft::ComposeFrame(picture, L.backdropTop, L.backdropBottom, L.backdropGlow, uiList, uiLookup_,
                     [&](int y0, int y1) { fill(bgraTextures, y0, y1); });
  unsigned tex = 0, fbo = 0;
  glGenTextures(1, &tex);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  // GL's default minifying filter expects mipmaps, and a texture without them counts as
  // incomplete; nearest filtering needs none.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  bool ok = false;
  if (bgraTextures) {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<int>(kGlBgra), w, h, 0, kGlBgra, GL_UNSIGNED_BYTE, rows.data());
    ok = glGetError() == GL_NO_ERROR;
  }
  if (!ok) {  // no BGRA textures here
    // `rows` holds BGRA bytes at this point; it is filled again from the picture, or red and blue
    // would be swapped in the RGBA upload.
    if (bgraTextures) fill(false, 0, h);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    ok = glGetError() == GL_NO_ERROR;
  }
  const char* failure = ok ? nullptr : "no texture of the window's size";
  bool shown = false;
  if (ok && softFirstFrame_ == SoftFirstFrame::Blit && blitShows) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glDisable(GL_SCISSOR_TEST);
      // The target's y runs from h down to 0, so the texture's first row lands at the window's
      // top, which undoes the turn made by fill.
      glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      shown = glGetError() == GL_NO_ERROR;  // else drawn in
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  if (ok && !shown) {
    // One trivial shader: the cheapest draw there is.
    std::string error;
    unsigned program = Link(kCopyVs, kFlipCopyFs, gles_, &error);
    if (program) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, w, h);
      glDisable(GL_SCISSOR_TEST);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glUseProgram(program);
      glUniform1i(glGetUniformLocation(program, "uTex"), 0);
      glBindTexture(GL_TEXTURE_2D, tex);
      // bgVao_ has no attributes: kCopyVs makes its three corners from gl_VertexID. A core desktop
      // context still refuses to draw without a vertex array bound.
      glBindVertexArray(bgVao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindVertexArray(0);
      glUseProgram(0);
      glDeleteProgram(program);
      shown = glGetError() == GL_NO_ERROR;
      if (!shown) failure = "the copy's draw failed";
    } else {
      failure = "the copy's shader does not compile";
    }
  }
  if (fbo) glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &tex);
  if (!shown) Log::Warning(std::string("[Render] The first frame is not copied in (") + failure + "); GL draws it");
  return shown;
}

// Compiles the programs for meshes and effects, once, like CompileBasePrograms. The result says
// whether the scene can be drawn at all; the backdrop's copy program has no part in it, since the
// backdrop can be drawn in full without a copy.
bool GlRenderer::CompileScenePrograms() {
  if (sceneProgramsTried_) return sceneProgramsReady_;
  sceneProgramsTried_ = true;
  std::string error;
  copyProgram_ = Link(kCopyVs, kCopyFs, gles_, &error);
  if (copyProgram_)
    uCopyTex_ = glGetUniformLocation(copyProgram_, "uTex");
  else
    Log::Warning("[Render] The backdrop's copy does not compile here (" + error + "); it is drawn in full every frame");
  // The index is the variant that DrawMeshes picks: 0 plain surfaces, 1 balls, 2 fog panels. Each
  // links only if the one before did, so a failure falls through to fxProgram_ = 0 and `error`
  // keeps the text of the first of these that failed.
  meshShaders_[0].id = Link(kMeshVs, kMeshFs, gles_, &error, "", kDepthFogGlsl);
  meshShaders_[1].id = meshShaders_[0].id ? Link(kMeshVs, kMeshFs, gles_, &error, "#define BALLS 1\n", kDepthFogGlsl) : 0;
  meshShaders_[2].id =
      meshShaders_[1].id ? Link(kMeshVs, kMeshFs, gles_, &error, "#define FOG_PANEL 1\n", kDepthFogGlsl) : 0;
  fxProgram_ = meshShaders_[2].id ? Link(kFxVs, kFxFs, gles_, &error, "", kDepthFogGlsl) : 0;
  if (!fxProgram_) {
    Log::Error("[Render] The scene's shaders do not compile here (" + error + "); only the backdrop and the interface are drawn");
    return false;
  }
  auto loc = [](unsigned p, const char* name) { return glGetUniformLocation(p, name); };
  for (MeshShader& m : meshShaders_) Locate(m);
  uFxViewProj_ = loc(fxProgram_, "uViewProj");
  uFxCamPos_ = loc(fxProgram_, "uCamPos");
  uFxCamFwd_ = loc(fxProgram_, "uCamFwd");
  uFxBgTop_ = loc(fxProgram_, "uBgTop");
  uFxBgBottom_ = loc(fxProgram_, "uBgBottom");
  uFxFog_ = loc(fxProgram_, "uFog");
  uFxFogOn_ = loc(fxProgram_, "uFogOn");
  uFxViewH_ = loc(fxProgram_, "uViewH");
  sceneProgramsReady_ = true;
  return true;
}

// Notes where a program keeps its uniforms. A name the program does not use gives -1, and GL
// ignores values set at -1. That lets UseMeshShader set the same list for each program, even for
// the fog panels' one, whose fragment shader returns before it reads a uniform.
void GlRenderer::Locate(MeshShader& m) {
  auto loc = [&m](const char* name) { return glGetUniformLocation(m.id, name); };
  m.viewProj = loc("uViewProj");
  m.camPos = loc("uCamPos");
  m.camFwd = loc("uCamFwd");
  m.lightCount = loc("uLightCount");
  m.lightDir = loc("uLightDir");
  m.lightColor = loc("uLightColor");
  m.sky = loc("uSky");
  m.equator = loc("uEquator");
  m.ground = loc("uGround");
  m.bgTop = loc("uBgTop");
  m.bgBottom = loc("uBgBottom");
  m.fog = loc("uFog");
  m.fogOn = loc("uFogOn");
  m.viewH = loc("uViewH");
  m.edgeAa = loc("uEdgeAa");
  m.edgeKind = loc("uEdgeKind");
  m.mistPlane = loc("uMistPlane");
  m.mist = loc("uMist");
}

namespace {
// The outline a mesh's surfaces fade (see the mesh shader's uEdgeKind).
int EdgeKind(MeshKind mesh) {
  // These are the numbers the shaders compare EDGE_KIND with: 1 and 2 have branches there, while
  // balls take their own path under BALLS and do not test for 3. Surfaces with 0 keep full
  // coverage up to their edge.
  switch (mesh) {
    case MeshKind::Disc: return 1;
    case MeshKind::Cylinder: return 2;
    case MeshKind::Sphere: return 3;
    default: return 0;
  }
}
}  // namespace

// Finds the program for a batch, compiling it on first use. With look shaders on, each combination
// of variant, edge, look and mist gets a program with the code for others left out; the general
// program is returned where looks are off or the special one failed. Balls as squares need a
// program of their own even with looks off, because no general one is built with IMPOSTOR.
const GlRenderer::MeshShader& GlRenderer::ShaderFor(int variant, const MeshBatch& b, bool mist) {
  // Balls drawn as squares (variant 3) fall back on the balls' general
  // shader, which draws them as spheres of triangles (see DrawBatch).
  const MeshShader& general = meshShaders_[variant == 3 ? 1 : variant];
  if (variant == 2 || (!lookShadersOn_ && variant != 3)) return general;  // fog panels have no look
  const bool look = lookShadersOn_;
  const int edge = EdgeKind(b.mesh);
  // Packs the choices into one number, each in its own bits: a ball as a square (variant 3, edge
  // 3) with look and mist gives 0x333000, and the look goes into the twelve bits below. A look
  // that needed more would run into the edge kind. Without a look the mist bit is left out, since
  // such a shader contains the mist code anyway.
  const uint32_t key = (look ? 1u << 21 : 0u) | (mist && look ? 1u << 20 : 0u) | static_cast<uint32_t>(variant) << 16 |
                       static_cast<uint32_t>(edge) << 12 | (look ? b.look : 0u);
  // The entry is made before the compile, so a program that fails stays in the map with id 0: it
  // is warned about once, and later batches get the general one without another try.
  auto [it, made] = lookShaders_.try_emplace(key);
  if (made) {
    char defines[320];
    const char* kind = variant == 3 ? "#define BALLS 1\n#define IMPOSTOR 1\n" : variant == 1 ? "#define BALLS 1\n" : "";
    if (look)
      std::snprintf(defines, sizeof defines,
                    "%s#define LOOK 1\n#define LOOK_EDGE %d\n#define LOOK_PATTERN %d\n#define LOOK_MODE %d\n"
                    "#define LOOK_FACE %d\n#define LOOK_HALO %d\n#define LOOK_METAL %s\n%s",
                    kind, edge, MeshLook::Pattern(b.look), MeshLook::Mode(b.look), MeshLook::Face(b.look),
                    (b.look & MeshLook::kHalo) ? 1 : 0, (b.look & MeshLook::kMetal) ? "true" : "false",
                    mist ? "#define MIST 1\n" : "");
    else
      std::snprintf(defines, sizeof defines, "%s", kind);
    std::string error;
    it->second.id = Link(kMeshVs, kMeshFs, gles_, &error, defines, kDepthFogGlsl);
    if (it->second.id)
      Locate(it->second);
    else
      Log::Warning("[Render] A surface shader (" + std::string(look ? "one look" : "balls as squares") +
                   ") does not compile here (" + error + "); the general one draws it");
  }
  return it->second.id ? it->second : general;
}

// Sets up what lasts as long as the renderer: switches from the environment, the meshes with their
// vertex arrays, the streams for effects and interface, and the white texture. GL errors are
// checked once near the end, because GL keeps an error until it is read.
bool GlRenderer::Init(bool gles, std::string* error) {
  if (!gl::Load(error)) return false;
  gles_ = gles;
  if (const char* looks = std::getenv("TORVELLE_LOOK_SHADERS")) lookShadersOn_ = std::string(looks) != "0";
  if (const char* mist = std::getenv("TORVELLE_MIST_BACKDROP")) mistInBackdropOn_ = std::string(mist) != "0";
  if (const char* squares = std::getenv("TORVELLE_BALL_SQUARES")) ballSquaresOn_ = std::string(squares) != "0";
  // No shader is compiled here: the window's first frame (a loading
  // screen's) is composed on the CPU and copied in (PresentSoftFrame); the
  // backdrop and interface shaders are compiled with the first frame drawn
  // by GL (CompileBasePrograms), the scene's with the frame after the first
  // (CompileScenePrograms).
  if (const char* how = SDL_getenv("TORVELLE_FIRST_FRAME")) {
    const std::string h = how;
    // `draw` still composes on the CPU but skips the blit for the copying shader; `gl` has GL draw
    // the first frame like later ones; an unknown word counts as `blit`, with the warning below.
    softFirstFrame_ = h == "draw" ? SoftFirstFrame::Draw : h == "gl" ? SoftFirstFrame::Off : SoftFirstFrame::Blit;
    if (h != "draw" && h != "gl" && h != "blit")
      Log::Warning("[Render] TORVELLE_FIRST_FRAME=" + h + " is none of blit, draw, gl; the first frame is blitted");
  }

  // The instance stream, shared by every mesh's vertex array.
  glGenBuffers(1, &instanceVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Room for 256 instances to start with; Upload enlarges it when a frame has more. The size given
  // to GL and the one noted here must agree, or Upload would miss an enlargement that it needs.
  instanceCapacity_ = 256 * sizeof(MeshInstance);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_DYNAMIC_DRAW);

  // Every kind, then the sphere and the disc of fewer triangles.
  for (int k = 0; k <= Meshes::kKindCount + 1; ++k) {
    // DrawBatch relies on this order: a kind's own number is its place in meshes_, kKindCount is
    // the small sphere and kKindCount + 1 the small disc.
    MeshData data = k < Meshes::kKindCount    ? Meshes::Build(static_cast<MeshKind>(k))
                    : k == Meshes::kKindCount ? Meshes::BuildSmallSphere()
                                              : Meshes::BuildSmallDisc();
    MeshGpu& m = meshes_[k];
    glGenVertexArrays(1, &m.vao);
    // From here until another vertex array is bound, the attribute and index buffer settings are
    // recorded in m.vao. DrawBatch gets them back with one bind, apart from the instance pointers,
    // which it moves for each batch.
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                 GL_STATIC_DRAW);
    const int stride = MeshData::kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(6 * sizeof(float)));
    // An attribute pointer remembers the buffer that was bound when it was set, so binding the
    // instance stream here sends locations 3 and up to it, while 0 to 2 stay on the mesh's own
    // vertices.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Nine vec4 per instance at locations 3 to 11: four matrix columns, then colour, pattern, rim,
    // params and extra. The divisor of 1 moves them on once per instance instead of once per
    // vertex. MeshInstance must begin with these 36 floats in this order, the order in which
    // kMeshVs declares them.
    for (int a = 0; a < 9; ++a) {
      glEnableVertexAttribArray(3 + a);
      glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), Offset(a * 4 * sizeof(float)));
      glVertexAttribDivisor(3 + a, 1);
    }
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<int>(data.indices.size());
  }

  glGenVertexArrays(1, &fxVao_);
  glBindVertexArray(fxVao_);
  glGenBuffers(1, &fxVbo_);
  fxCapacity_ = 6 * 1024 * sizeof(FxVertex);
  glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fxCapacity_), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FxVertex), Offset(offsetof(FxVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FxVertex), Offset(offsetof(FxVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FxVertex), Offset(offsetof(FxVertex, r)));

  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  // Enough for 1024 rectangles of four vertices and six indices each before Upload has to enlarge
  // either buffer.
  uiVCapacity_ = 4096 * sizeof(ui::UiVertex);
  uiICapacity_ = 6144 * sizeof(uint32_t);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVCapacity_), nullptr, GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiICapacity_), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ui::UiVertex), Offset(offsetof(ui::UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ui::UiVertex), Offset(offsetof(ui::UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ui::UiVertex), Offset(offsetof(ui::UiVertex, r)));

  glGenVertexArrays(1, &bgVao_);
  glBindVertexArray(0);
  glCullFace(GL_BACK);
  // Counter-clockwise triangles are fronts; the closed meshes must be wound that way, or the
  // culling in DrawMeshes would remove their visible side.
  glFrontFace(GL_CCW);

  // Untextured interface commands sample this one white texel, so kUiFs leaves their colour as it
  // is (1 × colour) and they need no second shader.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  if (glGetError() != GL_NO_ERROR) {
    if (error) *error = "GL error while setting up the renderer";
    return false;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::Info(std::string("[Render] GL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?"));
  const std::string name = renderer ? renderer : "";
  for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (name.find(soft) != std::string::npos) software_ = true;
  frameSmoothing_ = software_ ? Smoothing::Coverage : Smoothing::Multisample;
  return true;
}

void GlRenderer::Render(Scene* scene, int width, int height, const ui::UiDrawList* uiList) {
  Draw(0, scene, width, height, uiList, false, false);
}

// Keeps what was asked (smooth_) apart from what the context offers (samples_). Asked for 8 where
// GL offers 4, samples_ is 4. Asked for 4 where it offers 1, samples_ is 1 but smooth_ is still
// true, so Draw has the surfaces smooth their own edges. Asked for 1 or less, nothing is smoothed.
void GlRenderer::SetSamples(int samples) {
  int most = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  samples_ = std::clamp(samples, 1, std::max(1, most));
  smooth_ = samples > 1;
  const bool multisample = smooth_ && frameSmoothing_ == Smoothing::Multisample;
  if (multisample && samples_ < samples)
    Log::Warning("[Render] " + std::to_string(samples) + "x multisampling asked for; the context offers " +
                 (samples_ > 1 ? std::to_string(samples_) + "x" : std::string("none; the surfaces smooth their own edges")));
  if (multisample && samples_ > 1)
    Log::Info("[Render] Edges smoothed by " + std::to_string(samples_) + "x multisampling");
  else if (smooth_ && !multisample)
    Log::Info(std::string("[Render] Edges smoothed by the surfaces' own coverage") +
              (software_ ? " (a software renderer, on which multisampling would triple the frame)" : ""));
  if (samples_ <= 1) multisample_.Release();
  // A size refused at the old sample count may work with the new one, so Draw is allowed to try it
  // again.
  refusedWidth_ = refusedHeight_ = 0;
}

// Makes the target fit a size and sample count, and keeps it as it is when it already does, so
// that it can be called every frame. When it had to rebuild, framebuffer 0 is bound afterwards,
// whether that worked or not, so callers bind what they need after the call. On false the target
// is empty again.
bool GlRenderer::Target::Ensure(int w, int h, int s) {
  if (fbo && width == w && height == h && samples == s) return true;
  Release();
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  unsigned* buffers[2] = {&color, &depth};
  const unsigned formats[2] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
  const unsigned points[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  for (int i = 0; i < 2; ++i) {
    glGenRenderbuffers(1, buffers[i]);
    glBindRenderbuffer(GL_RENDERBUFFER, *buffers[i]);
    if (s > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, formats[i], w, h);
    else glRenderbufferStorage(GL_RENDERBUFFER, formats[i], w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, points[i], GL_RENDERBUFFER, *buffers[i]);
  }
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    Release();
    return false;
  }
  width = w;
  height = h;
  samples = s;
  return true;
}

void GlRenderer::Target::Release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteRenderbuffers(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  *this = {};
}

// Draws one frame into `target`, 0 being the window. `shot` marks a capture, which skips the frame
// composed on the CPU and does not replace the noted size of the window's frames. The order
// matters: the queue is built first because the later steps read it, the instances are uploaded
// before PrepareMistBackdrop draws one of them, and the scene is resolved before the interface
// goes on top.
void GlRenderer::Draw(unsigned target, Scene* scene, int width, int height, const ui::UiDrawList* uiList,
                      bool transparentClear, bool shot) {
  // At least one pixel each way, so that a window of no height gives no division by zero in the
  // aspect ratio below.
  viewportW_ = std::max(1, width);
  viewportH_ = std::max(1, height);
  stats_ = {};
  queue_.Build(scene, static_cast<float>(viewportW_) / static_cast<float>(viewportH_), viewportH_);
  const bool hasGeometry = queue_.HasCamera() && (!queue_.MeshBatches().empty() || !queue_.FxBatches().empty());
  // The window's first frame, when it has no meshes (a loading screen's),
  // is composed on the CPU and copied in: no shader waits for its machine
  // code before it is shown.
  if (!shot && target == 0 && framesDrawn_ == 0 && !hasGeometry && !transparentClear &&
      softFirstFrame_ != SoftFirstFrame::Off && PresentSoftFrame(uiList)) {
    ++framesDrawn_;
    frameW_ = viewportW_;
    frameH_ = viewportH_;
    stats_.drawCalls = 1;
    stats_.uiCommands = uiList ? static_cast<int>(uiList->commands.size()) : 0;
    return;
  }
  CompileBasePrograms();
  // The first frame (a loading screen's) goes out before the scene's
  // shaders are compiled, unless it has meshes to draw.
  if (!sceneProgramsTried_ && (hasGeometry || framesDrawn_ > 0)) CompileScenePrograms();
  ++framesDrawn_;
  bool multisampled = false;
  // Only geometry has edges to smooth: the backdrop and the interface are
  // the same either way.
  const bool smooth = smooth_ && hasGeometry && sceneProgramsReady_;
  // Multisampling is tried where it was asked for, is offered and was not already refused at this
  // exact size; in the other smoothed frames edgeCoverage_ below has the shaders fade the
  // outlines. A frame uses one way or the other, not both.
  if (smooth && samples_ > 1 && frameSmoothing_ == Smoothing::Multisample &&
      !(viewportW_ == refusedWidth_ && viewportH_ == refusedHeight_)) {
    multisampled = multisample_.Ensure(viewportW_, viewportH_, samples_);
    if (!multisampled) {
      // Too big for the driver, or no multisampled target at all: this size is drawn plainly.
      Log::Warning("[Render] No " + std::to_string(samples_) + "x multisampled target of " + std::to_string(viewportW_) + "x" +
                   std::to_string(viewportH_) + "; the surfaces smooth their own edges");
      // Remembered so that the same size is not tried and warned about every frame; another size
      // is tried afresh.
      refusedWidth_ = viewportW_;
      refusedHeight_ = viewportH_;
    }
  }
  // Without samples, the surfaces smooth their own outlines.
  edgeCoverage_ = smooth && !multisampled;
  if (!shot) {
    frameW_ = viewportW_;
    frameH_ = viewportH_;
  }
  // A see-through shot has no backdrop, so none is prepared. Without the copy program the texture
  // would have no way onto a multisampled target, so the backdrop is then drawn in full.
  backdropCached_ = !transparentClear && copyProgram_ && bgProgram_ && PrepareBackdrop();
  if (sceneProgramsReady_ && !queue_.Instances().empty()) {
    const auto& inst = queue_.Instances();
    Upload(GL_ARRAY_BUFFER, instanceVbo_, instanceCapacity_, inst.data(), inst.size() * sizeof(MeshInstance));
  }
  // The batch pointer of the last frame refers to a queue that has since been built again, so it
  // is cleared before the drawing steps look at it.
  mist_ = {};
  if (backdropCached_ && mistInBackdropOn_ && sceneProgramsReady_ && queue_.HasCamera()) PrepareMistBackdrop();
  const unsigned sceneTarget = multisampled ? multisample_.fbo : target;
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
  DrawScene(sceneTarget, multisampled, transparentClear);
  // Resolved before the interface is drawn, which then goes onto the plain target and pays for no
  // samples. Resolve leaves `target` bound for it.
  if (multisampled) Resolve(target);
  if (uiList && !uiList->Empty() && uiProgram_) DrawUi(*uiList, viewportW_, viewportH_);
  stats_.meshes = queue_.MeshCount();
  stats_.particles = queue_.ParticleCount();
  stats_.surfaceShaders = static_cast<int>(lookShaders_.size());
  glBindVertexArray(0);
}

// Turns the samples into the single pixels of `target`. An off-screen target is resolved straight.
// The window is tried straight once, and if it refuses, that frame and the ones after it take two
// steps: the samples into resolved_, then resolved_ into the window.
void GlRenderer::Resolve(unsigned target) {
  const int w = viewportW_, h = viewportH_;
  auto blit = [&](unsigned from, unsigned to) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  };
  // A window whose format differs from the target's cannot take the samples
  // straight (GL ES asks for the same format): the first resolve into the
  // window finds out, and from then on the samples are resolved into a plain
  // target first and copied from there. The window's format never changes,
  // so later frames ask GL for no errors (a wait for the GPU on some drivers).
  const bool testWindow = target == 0 && resolveStraight_ && !windowResolveTested_;
  if (testWindow) {
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  if (resolveStraight_ || target != 0) {
    blit(multisample_.fbo, target);
    if (testWindow) {
      windowResolveTested_ = true;
      if (glGetError() != GL_NO_ERROR) {
        resolveStraight_ = false;
        Log::Info("[Render] The window's format differs from the scene's: resolving through a plain target");
      }
    }
  }
  if (!resolveStraight_ && target == 0) {
    if (resolved_.Ensure(w, h, 1)) {
      blit(multisample_.fbo, resolved_.fbo);
      blit(resolved_.fbo, 0);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

// Fills the target with backdrop, meshes and effects. Opaque meshes come first and write depth,
// then transparent ones are tested against it and blended, then the effects. With transparentClear
// the backdrop is left out and the clear's alpha is 0, so that the shot keeps a see-through
// background.
void GlRenderer::DrawScene(unsigned fbo, bool multisampled, bool transparentClear) {
  const FrameLighting& L = queue_.Lighting();
  glViewport(0, 0, viewportW_, viewportH_);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the depth mask, so depth writes have to be on, or the depth clear below would do
  // nothing.
  glDepthMask(GL_TRUE);
  // The backdrop first, behind everything: silhouettes blend their edges
  // over it. Its texture is copied in by a blit where the target takes one
  // (the cheapest copy on a software renderer), else drawn. The first frame
  // draws it in place: llvmpipe builds its blit code at the first blit, and
  // every shader at its first draw (tens of milliseconds each), which the
  // loading screen's first frame must not wait for; the next frame, which
  // compiles the scene's shaders, builds them.
  bool backdropDone = false;
  // A plain texture cannot be blitted into a multisampled target, so there, and in a window that
  // does not show blits, DrawBackground draws the picture instead.
  if (!transparentClear && backdropCached_ && !multisampled && (fbo != 0 || WindowShowsBlits())) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mist_.batch ? mistBackdrop_.fbo : backdrop_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, viewportW_, viewportH_, 0, 0, viewportW_, viewportH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    backdropDone = true;
  }
  glClearColor(L.background.r, L.background.g, L.background.b, transparentClear ? 0.0f : 1.0f);
  // A blitted backdrop already fills the colours, and clearing them would wipe it out.
  glClear(backdropDone ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!transparentClear && !backdropDone && bgProgram_) DrawBackground();
  if (queue_.HasCamera() && sceneProgramsReady_) {
    sceneMultisampled_ = multisampled;
    DrawMeshes(false);
    DrawMeshes(true);
    DrawFx();
  }
}

bool GlRenderer::PrepareBackdrop() {
  // The backdrop is fixed to the screen: it changes only with its colours
  // (a new theme, or the blend between two) and the screen's size. Its
  // stars and glow cost a shader's worth of work per pixel, so it is drawn
  // into a texture when one of those changes and copied from there.
  const FrameLighting& L = queue_.Lighting();
  // The nine numbers the backdrop shader takes besides the size. They are compared exactly, so
  // even a small step of a blend between two themes redraws the texture.
  const std::array<float, 9> key = {L.backdropTop.r,    L.backdropTop.g,    L.backdropTop.b,
                                    L.backdropBottom.r, L.backdropBottom.g, L.backdropBottom.b,
                                    L.backdropGlow.r,   L.backdropGlow.g,   L.backdropGlow.b};
  Backdrop& b = backdrop_;
  if (b.fbo && b.width == viewportW_ && b.height == viewportH_ && b.key == key) return true;
  if (!EnsureBackdropTarget(b)) return false;
  BindBackdropTarget(b);
  glDisable(GL_BLEND);
  DrawBackdropShader();
  b.key = key;
  // The version is part of the mist backdrop's key, so a redrawn backdrop makes
  // PrepareMistBackdrop copy and blend again.
  ++b.version;
  return true;
}

// Leaves blending to the caller: PrepareBackdrop turns it off, PrepareMistBackdrop on. These
// targets have no depth buffer, and with the depth test off none is read or written.
void GlRenderer::BindBackdropTarget(const Backdrop& b) {
  glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
  glViewport(0, 0, viewportW_, viewportH_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

// Gives the texture the viewport's size, reusing the GL names on a resize. The contents are
// undefined after that, and version 0 says so: both users draw into it before it is copied. A
// failure is kept in `failed`, so later frames do not try again; the backdrop is then drawn in
// place, or the mist blended as a mesh.
bool GlRenderer::EnsureBackdropTarget(Backdrop& b) {
  if (b.failed) return false;
  if (b.tex && b.width == viewportW_ && b.height == viewportH_) return true;
  if (!b.tex) glGenTextures(1, &b.tex);
  if (!b.fbo) glGenFramebuffers(1, &b.fbo);
  glBindTexture(GL_TEXTURE_2D, b.tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, viewportW_, viewportH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.tex, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Drawn in place every frame instead.
    Log::Warning("[Render] No texture target for the backdrop; drawing it every frame");
    b.failed = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  b.width = viewportW_;
  b.height = viewportH_;
  b.version = 0;
  return true;
}

void GlRenderer::PrepareMistBackdrop() {
  // A theme's mist is a flat translucent layer far under the arenas that
  // travels with the camera; the camera only moves, never turns, so the
  // layer covers the same pixels of the backdrop frame after frame. It is
  // drawn over a copy of the backdrop's texture when it or the view
  // changes, and every frame copies that instead of blending the layer over
  // most of the screen. What lies beyond the layer (the deep end of a
  // column, a ball falling away) gets the mist in its own shader.
  const auto& batches = queue_.MeshBatches();
  const MeshBatch* layer = nullptr;
  int layers = 0;
  for (const MeshBatch& b : batches)
    if (b.fog) {
      layer = &b;
      layers += b.instanceCount;
    }
  if (layers != 1) return;  // none, or two crossing over between themes: blended as they are
  const MeshInstance& inst = queue_.Instances()[static_cast<size_t>(layer->firstInstance)];
  const float* m = inst.model;
  // The matrix is stored column by column, so m[2] and m[6] are how far the panel's own x and y
  // axes climb in world z. Both near 0 means that the whole panel lies at one world z, which the
  // single plane number given to the mesh shaders depends on.
  if (std::fabs(m[2]) > 1e-6f || std::fabs(m[6]) > 1e-6f) return;  // only a level layer
  // Where the layer lands on the screen, and in what colour.
  const FrameLighting& L = queue_.Lighting();
  std::array<float, 21> key{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(L.viewProjection[k * 4 + r]) * m[c * 4 + k];
      key[c * 4 + r] = static_cast<float>(sum);
    }
  for (int i = 0; i < 4; ++i) key[16 + i] = inst.color[i];
  key[20] = static_cast<float>(backdrop_.version);
  Backdrop& b = mistBackdrop_;
  if (!EnsureBackdropTarget(b)) return;
  // The camera's moves round the figures a little differently every frame:
  // what matters is a shift of the layer's far edge, far below a pixel.
  bool same = b.version != 0;
  // The sixteen matrix numbers may differ by 1e-5 of their size, or by 1e-5 where they are below
  // 1: for 20 that is 0.0002. Colour and backdrop version must be equal. The comparison is with
  // the key last drawn and not with the last frame's, so a slow drift adds up until it causes a
  // redraw.
  for (size_t i = 0; same && i < key.size(); ++i)
    same = std::fabs(key[i] - b.mistKey[i]) <= 1e-5f * std::max(std::fabs(key[i]), 1.0f) && (i < 16 || key[i] == b.mistKey[i]);
  if (!same) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backdrop_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, b.fbo);
    glBlitFramebuffer(0, 0, viewportW_, viewportH_, 0, 0, viewportW_, viewportH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindBackdropTarget(b);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    UseMeshShader(meshShaders_[2]);
    DrawBatch(*layer);
    glDepthMask(GL_TRUE);
    b.mistKey = key;
    b.version = 1;
  }
  // Setting the batch switches the frame over: DrawScene and DrawBackground take this texture
  // instead of the bare backdrop, and DrawMeshes leaves the fog batches out. It points into the
  // queue's own list and holds until the next Build.
  mist_.batch = layer;
  mist_.plane = m[14];
  // The shader takes a point as beyond the layer when (z - plane) × side is negative. With the
  // plane at z 10 and the camera at z -5, side is -1: a point at 12 gives -2 and gets the mist,
  // one at 3 gives 7 and does not.
  mist_.side = L.cameraPosition.z < m[14] ? -1.0f : 1.0f;
  std::copy_n(inst.color, 4, mist_.color);
}

void GlRenderer::DrawBackdropShader() {
  const FrameLighting& L = queue_.Lighting();
  glUseProgram(bgProgram_);
  SetColor3(uBgTop_, L.backdropTop);
  SetColor3(uBgBottom_, L.backdropBottom);
  SetColor3(uBgGlow_, L.backdropGlow);
  glUniform2f(uBgSize_, static_cast<float>(viewportW_), static_cast<float>(viewportH_));
  glBindVertexArray(bgVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void GlRenderer::DrawBackground() {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  if (backdropCached_) {
    glUseProgram(copyProgram_);
    glUniform1i(uCopyTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mist_.batch ? mistBackdrop_.tex : backdrop_.tex);
    glBindVertexArray(bgVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
  } else {
    DrawBackdropShader();
  }
  glDepthMask(GL_TRUE);
}

// The mesh and effect shaders share depthFog but keep its uniforms at their own locations, so the
// caller passes those in and both get the same values. The GLSL tests uFogOn against 0.5, hence a
// switch sent as a float.
void GlRenderer::SetFogUniforms(int bgTop, int bgBottom, int fog, int fogOn, int viewH) {
  const FrameLighting& L = queue_.Lighting();
  SetColor3(bgTop, L.backdropTop);
  SetColor3(bgBottom, L.backdropBottom);
  const float range[4] = {L.fogStart, L.fogEnd, L.depthFogStart, L.depthFogEnd};
  glUniform4fv(fog, 1, range);
  glUniform1f(fogOn, L.fog ? 1.0f : 0.0f);
  glUniform1f(viewH, static_cast<float>(viewportH_));
}

// Makes a program current and gives it the frame's camera, lights, fog and mist. Uniform values
// belong to the program, so this is needed at each change of shader; what a program still holds
// may come from an earlier frame.
void GlRenderer::UseMeshShader(const MeshShader& m) {
  const FrameLighting& L = queue_.Lighting();
  glUseProgram(m.id);
  glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, L.viewProjection);
  float cam[3] = {L.cameraPosition.x, L.cameraPosition.y, L.cameraPosition.z};
  float fwd[3] = {L.cameraForward.x, L.cameraForward.y, L.cameraForward.z};
  glUniform3fv(m.camPos, 1, cam);
  glUniform3fv(m.camFwd, 1, fwd);
  glUniform1i(m.lightCount, L.lightCount);
  // Zero for lights the scene does not have: the array slots are sent each time, while the
  // shaders' loops stop at uLightCount. The arrays hold two lights of three numbers, so neither
  // lightCount nor kMaxLights may pass 2.
  float dirs[6] = {}, cols[6] = {};
  for (int i = 0; i < L.lightCount; ++i) {
    dirs[i * 3] = L.lightDirection[i].x;
    dirs[i * 3 + 1] = L.lightDirection[i].y;
    dirs[i * 3 + 2] = L.lightDirection[i].z;
    cols[i * 3] = L.lightColor[i].r;
    cols[i * 3 + 1] = L.lightColor[i].g;
    cols[i * 3 + 2] = L.lightColor[i].b;
  }
  glUniform3fv(m.lightDir, FrameLighting::kMaxLights, dirs);
  glUniform3fv(m.lightColor, FrameLighting::kMaxLights, cols);
  SetColor3(m.sky, L.ambientSky);
  SetColor3(m.equator, L.ambientEquator);
  SetColor3(m.ground, L.ambientGround);
  SetFogUniforms(m.bgTop, m.bgBottom, m.fog, m.fogOn, m.viewH);
  glUniform1f(m.edgeAa, edgeCoverage_ ? 1.0f : 0.0f);
  // Without a mist layer side is 0, so the shader's product is 0, which is not below 0, and no
  // surface gets the mist.
  glUniform2f(m.mistPlane, mist_.plane, mist_.side);
  glUniform4fv(m.mist, 1, mist_.color);
}

// Draws a batch's instances in one call, with the shader and the state already set. A square
// stands in for a ball; otherwise `small` picks the mesh of fewer triangles, at kKindCount + 1 for
// a disc and at kKindCount, the sphere, for the rest.
void GlRenderer::DrawBatch(const MeshBatch& b, bool square) {
  const int kind = square                                  ? static_cast<int>(MeshKind::Quad)
                   : !b.small                              ? static_cast<int>(b.mesh)
                   : b.mesh == MeshKind::Disc               ? Meshes::kKindCount + 1
                                                            : Meshes::kKindCount;
  const MeshGpu& m = meshes_[kind];
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // ES 3.0 has no draw call that starts at a given instance, so the nine instance attributes are
  // pointed at the batch's first one instead: location 5 of a batch starting at instance 10 reads
  // from 10 × sizeof(MeshInstance) + 32 bytes.
  for (int a = 0; a < 9; ++a)
    glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          Offset(static_cast<size_t>(b.firstInstance) * sizeof(MeshInstance) + a * 4 * sizeof(float)));
  glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, b.instanceCount);
  ++stats_.drawCalls;
}

bool GlRenderer::BeyondMist(const MeshBatch& b) const {
  // A mesh fits in a unit cube round its origin.
  const auto& instances = queue_.Instances();
  for (int i = 0; i < b.instanceCount; ++i) {
    const float* m = instances[static_cast<size_t>(b.firstInstance + i)].model;
    // The three entries are how far the mesh's own axes go in world z, so half their sum is the
    // furthest it can reach from its centre m[14]. A column with m[10] = 4 and the others 0
    // reaches 2: centred at 9, with the plane at 10 and side -1, 11 is above 10 and it crosses.
    // One such instance is enough, since a batch is drawn with a single shader.
    const float reach = 0.5f * (std::fabs(m[2]) + std::fabs(m[6]) + std::fabs(m[10]));
    if (mist_.side < 0 ? m[14] + reach > mist_.plane : m[14] - reach < mist_.plane) return true;
  }
  return false;
}

// Draws either the opaque or the transparent batches, in the queue's order, changing the shader
// just where the next batch needs another. It relies on the instances being uploaded and on
// sceneMultisampled_ and edgeCoverage_ being set for this frame.
void GlRenderer::DrawMeshes(bool transparentPass) {
  const auto& batches = queue_.MeshBatches();
  if (batches.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  const MeshShader* current = nullptr;
  for (const MeshBatch& b : batches) {
    if (b.transparent != transparentPass || (b.fog && mist_.batch)) continue;
    // Without multisampling (whose samples would see a square's pixels
    // wholly in or out), a ball is a square whose pixels find the sphere.
    const int variant = b.fog ? 2 : b.mesh != MeshKind::Sphere ? 0 : ballSquaresOn_ && !sceneMultisampled_ ? 3 : 1;
    // Balls always carry the few instructions of the mist beyond the layer:
    // any ball may fall through it, and a second shader per look would cost
    // its memory and a compile in the middle of play at the first fall.
    const bool ball = variant == 1 || variant == 3;
    const MeshShader& shader = ShaderFor(variant, b, ball || (mist_.batch && BeyondMist(b)));
    // The general ball shader comes back when the one for squares did not link; it has no code to
    // find a sphere inside a square, so the ball's triangles are drawn with it.
    const bool square = variant == 3 && &shader != &meshShaders_[1];
    if (&shader != current) {
      UseMeshShader(shader);
      current = &shader;
    }
    glUniform1i(shader.edgeKind, EdgeKind(b.mesh));  // the general shaders' (-1: built in)
    // Opaque meshes blend too when they fade their own outlines, and still
    // hide what is behind them.
    if (b.transparent || edgeCoverage_) {
      glEnable(GL_BLEND);
      // Alpha has factors of its own: in a shot with a see-through background, a surface of alpha
      // 0.5 over an empty pixel stores 0.5, where GL_SRC_ALPHA in the third place would store
      // 0.25.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    // A transparent mesh leaves no depth behind, or it would hide transparent meshes and effects
    // that lie behind it and are drawn later.
    glDepthMask(b.transparent ? GL_FALSE : GL_TRUE);
    // Closed meshes hide their back faces; flat ones show both sides.
    if ((b.mesh == MeshKind::Sphere && !square) || b.mesh == MeshKind::Cylinder)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    DrawBatch(b, square);
  }
  // DrawFx sets no culling itself, so it depends on this being off.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

// Draws the effects after the meshes: the depth test lets meshes hide them, while writing no depth
// keeps them from cutting each other. The batches keep the queue's order, since blending depends
// on what is already there.
void GlRenderer::DrawFx() {
  const auto& batches = queue_.FxBatches();
  if (batches.empty()) return;
  const auto& verts = queue_.FxVertices();
  const FrameLighting& L = queue_.Lighting();
  glBindVertexArray(fxVao_);
  Upload(GL_ARRAY_BUFFER, fxVbo_, fxCapacity_, verts.data(), verts.size() * sizeof(FxVertex));
  glUseProgram(fxProgram_);
  glUniformMatrix4fv(uFxViewProj_, 1, GL_FALSE, L.viewProjection);
  float cam[3] = {L.cameraPosition.x, L.cameraPosition.y, L.cameraPosition.z};
  float fwd[3] = {L.cameraForward.x, L.cameraForward.y, L.cameraForward.z};
  glUniform3fv(uFxCamPos_, 1, cam);
  glUniform3fv(uFxCamFwd_, 1, fwd);
  SetFogUniforms(uFxBgTop_, uFxBgBottom_, uFxFog_, uFxFogOn_, uFxViewH_);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  for (const FxBatch& b : batches) {
    // Additive effects add light and leave the target's alpha alone (GL_ZERO, GL_ONE), so on a
    // see-through shot they do not make the background opaque.
    if (b.blend == FxBlend::Additive)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, b.firstVertex, b.vertexCount);
    ++stats_.drawCalls;
  }
  glDepthMask(GL_TRUE);
}

// Gives the GL texture for an interface image, creating it on first use and uploading it again
// when its version has changed. The white texel stands in when there is no texture, when the
// lookup finds none, or when the pixels are too few for the stated size, which would make GL read
// past the end of the data. DrawUi binds the result itself, as the white one comes back unbound.
unsigned GlRenderer::UiTexture(ui::UiTextureId id) {
  if (id == ui::kNoTexture || !uiLookup_) return whiteTex_;
  const ui::UiTexture* t = uiLookup_(id);
  if (!t || t->width <= 0 || t->height <= 0 ||
      t->rgba.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
    return whiteTex_;
  UiTex& gpu = uiTextures_[id];
  if (!gpu.tex) glGenTextures(1, &gpu.tex);
  glBindTexture(GL_TEXTURE_2D, gpu.tex);
  if (gpu.version != t->version || gpu.version == 0) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu.version = t->version ? t->version : 1;
  }
  return gpu.tex;
}

// Draws the interface over the finished picture, in list order and without depth. Vertices and
// indices are uploaded once, and each command then draws its slice of the indices with its own
// texture and clip.
void GlRenderer::DrawUi(const ui::UiDrawList& list, int width, int height) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  // The list is laid out for its own screen size; stretch it to the target.
  float sw = list.screenWidth > 0 ? static_cast<float>(list.screenWidth) : static_cast<float>(width);
  float sh = list.screenHeight > 0 ? static_cast<float>(list.screenHeight) : static_cast<float>(height);
  glUniform2f(uUiScreen_, sw, sh);
  glUniform1i(uUiTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  Upload(GL_ARRAY_BUFFER, uiVbo_, uiVCapacity_, list.vertices.data(), list.vertices.size() * sizeof(ui::UiVertex));
  Upload(GL_ELEMENT_ARRAY_BUFFER, uiIbo_, uiICapacity_, list.indices.data(), list.indices.size() * sizeof(uint32_t));
  // The scissor box is in the target's pixels and not in the list's, so clips are scaled by hand.
  // From a list 1080 wide to a target 540 wide kx is 0.5, and a clip at 200 of width 101 becomes
  // one at 100 of width 51 (50.5 + 0.5).
  const float kx = static_cast<float>(width) / sw, ky = static_cast<float>(height) / sh;
  for (const ui::UiDrawCmd& cmd : list.commands) {
    // Skips empty commands and those whose range runs past the index list. The sum is made in
    // size_t, so that large 32-bit values do not wrap round on a 64-bit build.
    if (cmd.indexCount == 0 || static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size()) continue;
    if (cmd.clip.enabled) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<int>(cmd.clip.x * kx), static_cast<int>(cmd.clip.y * ky),
                std::max(0, static_cast<int>(cmd.clip.width * kx + 0.5f)), std::max(0, static_cast<int>(cmd.clip.height * ky + 0.5f)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, UiTexture(cmd.texture));
    glDrawElements(GL_TRIANGLES, static_cast<int>(cmd.indexCount), GL_UNSIGNED_INT,
                   Offset(static_cast<size_t>(cmd.firstIndex) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    ++stats_.uiCommands;
  }
  // A clip left on would cut the next blit as well: PrepareMistBackdrop copies the backdrop before
  // it turns the scissor test off.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
}

// Draws the scene into a target of its own and reads it back as RGBA rows from the top. Draw is
// told that this is a shot, so the noted size of the window's frames stays; `alpha` asks for a
// see-through background. On false rgbaTopDown is unchanged.
bool GlRenderer::Capture(Scene* scene, int width, int height, bool alpha, const ui::UiDrawList* uiList,
                         std::vector<uint8_t>& rgbaTopDown, std::string* error) {
  // The limit bounds the memory: 16384 × 16384 pixels of four bytes are 1 GiB, needed once for
  // `raw` and once for the result.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error) *error = "bad capture size " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  Target picture;
  if (!picture.Ensure(width, height, 1)) {
    if (error) *error = "cannot create an off-screen target of " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  Draw(picture.fbo, scene, width, height, uiList, alpha, true);
  // The samples only this shot needed give their memory back: unless the
  // window's frames multisample at this size.
  const bool frameSized = width == frameW_ && height == frameH_;
  if (!frameSized || frameSmoothing_ != Smoothing::Multisample) multisample_.Release();
  std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, picture.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  picture.Release();
  rgbaTopDown.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // The first row GL reads is the bottom one: with a height of 4, output row 0 is row 3 of `raw`.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, rgbaTopDown.data() + static_cast<size_t>(y) * row);
  // A shot without `alpha` is made opaque, whatever alpha the drawing left in the target.
  if (!alpha)
    for (size_t i = 3; i < rgbaTopDown.size(); i += 4) rgbaTopDown[i] = 255;
  return true;
}

}  // namespace platform
