/*
 * Turns a scene into flat lists for drawing: lighting values, mesh instances with their batches,
 * and effect vertices with theirs. Build first takes the settings and the camera, then walks the
 * object tree to sort components into lists, and last turns those lists into batches. The camera
 * values must be in place before the walk, because depth, fog placement and the small-mesh choice
 * depend on them. The lists hold plain pointers into the scene, so they are good only while its
 * objects live.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

namespace platform {
namespace {

void ColumnMajor(const Matrix4x4& m, float out[16]) {
  // The matrix is stored as m[row][column], while the output puts each column in four consecutive
  // floats: the x translation m[0][3] lands in out[12].
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c * 4 + r] = m.m[r][c];
}

void Put(float out[4], Color c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

ShadingMode ParseShading(const std::string& shader) {
  if (shader == "unlit") return ShadingMode::Unlit;
  if (shader == "rim") return ShadingMode::Rim;
  if (shader == "fog") return ShadingMode::Fog;
  // Names without a mode of their own, such as "particle", are shaded as lit.
  return ShadingMode::Lit;
}

// Fog counts as transparent even at full alpha. For the rest only the base colour's alpha decides,
// so 0.999 and above is drawn as opaque.
bool IsTransparent(const Material& m) { return m.color.a < 0.999f || m.shader == "fog"; }

}  // namespace

PatternKind ParsePattern(const char* name) {
  struct Entry {
    const char* name;
    PatternKind kind;
  };
  static constexpr Entry kTable[] = {{"stripes", PatternKind::Stripes}, {"spots", PatternKind::Spots},
                                     {"checker", PatternKind::Checker}, {"rings", PatternKind::Rings},
                                     {"gradient", PatternKind::Gradient}, {"grid", PatternKind::Grid},
                                     {"dots", PatternKind::Dots}};
  for (const Entry& e : kTable)
    if (std::strcmp(e.name, name) == 0) return e.kind;
  // An unknown name gives no pattern and no error. "square" is one of these: AddParticles handles
  // it by itself.
  return PatternKind::None;
}

void BackdropColors(Color background, Color fog, Color& top, Color& bottom, Color& glow) {
  // With a background channel of 0.2 and a fog channel of 0.8, the top is 0.5, the bottom 0.26 and
  // the glow 0.2. Alpha is forced to 1 afterwards, whatever the inputs carried.
  top = Color::Lerp(background, fog, 0.5f);
  bottom = Color::Lerp(background, fog, 0.1f);
  glow = fog * 0.25f;
  top.a = bottom.a = glow.a = 1;
}

FaceKind ParseFace(const std::string& name) {
  // The position in this list plus one is cast to FaceKind, so the names must stay in the order of
  // the enumerators, with "panda" as 1.
  static constexpr const char* kNames[] = {"panda", "lion", "hedgehog", "bee", "elephant"};
  for (int i = 0; i < 5; ++i)
    if (name == kNames[i]) return static_cast<FaceKind>(i + 1);
  return FaceKind::None;
}

RenderQueue::RenderQueue() {
  // Clearing a vector keeps its capacity, so once the lists have grown to fit a scene, later
  // builds reuse the memory. These sizes are starting points, not limits.
  opaque_.reserve(256);
  transparent_.reserve(64);
  instances_.reserve(256);
  meshBatches_.reserve(32);
  fxVertices_.reserve(6 * 1024);
  fxAdditive_.reserve(6 * 512);
  particles_.reserve(32);
  trails_.reserve(16);
}

bool RenderQueue::Build(Scene* scene, float aspect, int viewportHeight) {
  viewportHeight_ = static_cast<float>(viewportHeight);
  opaque_.clear();
  transparent_.clear();
  particles_.clear();
  trails_.clear();
  instances_.clear();
  meshBatches_.clear();
  fxVertices_.clear();
  fxAdditive_.clear();
  fxBatches_.clear();
  particleCount_ = 0;

  const RenderSettings& rs = RenderSettings::Get();
  lighting_.ambientSky = rs.ambientSkyColor;
  lighting_.ambientEquator = rs.ambientEquatorColor;
  lighting_.ambientGround = rs.ambientGroundColor;
  lighting_.fog = rs.fog;
  lighting_.fogColor = rs.fogColor;
  lighting_.fogStart = rs.fogStart;
  // An end at or before its start is moved just past it, 10 and 10 becoming 10 and 10.001, so that
  // the fog range is not zero or negative. The depth fog below gets the same treatment.
  lighting_.fogEnd = rs.fogEnd > rs.fogStart ? rs.fogEnd : rs.fogStart + 0.001f;
  lighting_.depthFogStart = rs.depthFogStart;
  lighting_.depthFogEnd = rs.depthFogEnd > rs.depthFogStart ? rs.depthFogEnd : rs.depthFogStart + 0.001f;
  lighting_.background = rs.backgroundColor;
  BackdropColors(rs.backgroundColor, rs.fogColor, lighting_.backdropTop, lighting_.backdropBottom, lighting_.backdropGlow);
  lighting_.lightCount = 0;

  camera_ = nullptr;
  if (scene) {
    camera_ = scene->FindObjectOfType<Camera>();
    // If the camera found is disabled, no other is looked for. Build then returns false with the
    // item and batch lists empty and the lighting only partly refreshed.
    if (camera_ && !camera_->IsActiveAndEnabled()) camera_ = nullptr;
  }
  hasCamera_ = camera_ != nullptr;
  if (!hasCamera_) return false;

  const Transform* ct = camera_->transform();
  lighting_.cameraPosition = ct->Position();
  lighting_.cameraForward = ct->Forward();
  camRight_ = ct->Right();
  camUp_ = ct->Up();
  ColumnMajor(camera_->ViewProjection(aspect), lighting_.viewProjection);
  {
    const float* vp = lighting_.viewProjection;
    // Elements 1, 5 and 9 are the y row of the column-major matrix. The row's length tells how
    // much clip-space height one world unit can cover, and SmallOnScreen needs it for each
    // candidate, so it is worked out once.
    yRowLength_ = Vector3{vp[1], vp[5], vp[9]}.Magnitude();
  }

  for (int i = 0; i < scene->RootCount(); ++i) Walk(scene->GetRoot(i));

  BuildMeshBatches();
  for (const ParticleSystem* ps : particles_) AddParticles(*ps);
  for (const TrailRenderer* t : trails_) AddTrail(*t);
  if (!fxVertices_.empty()) fxBatches_.push_back({FxBlend::Alpha, 0, static_cast<int>(fxVertices_.size())});
  if (!fxAdditive_.empty()) {
    // Additive vertices go behind the alpha ones in the same array. With two alpha quads, 12
    // vertices, the additive batch starts at 12. The offset must be taken before the insert
    // changes the size.
    int first = static_cast<int>(fxVertices_.size());
    fxVertices_.insert(fxVertices_.end(), fxAdditive_.begin(), fxAdditive_.end());
    fxBatches_.push_back({FxBlend::Additive, first, static_cast<int>(fxAdditive_.size())});
  }
  return true;
}

void RenderQueue::Walk(GameObject* go) {
  // An inactive object ends the descent here, so its children are not visited either.
  if (!go || !go->ActiveInHierarchy()) return;
  const int n = go->ComponentCount();
  for (int i = 0; i < n; ++i) {
    Component* c = go->GetComponentAt(i);
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
      // The last value is the number of items collected so far. Each item enters exactly one of
      // the two lists, so the number is unique across both and follows the walk, which settles
      // ties in the sorts.
      Item item{mr, go->transform()->LocalToWorldMatrix(), 0, false, OpenTop(*mr), 0,
                static_cast<int>(opaque_.size() + transparent_.size())};
      if (mr->material.shader == "fog") {
        // A fog panel is a layer of mist under the arenas that never ends:
        // it stays under the camera as the camera travels along the path.
        item.model.m[0][3] = lighting_.cameraPosition.x;
        item.model.m[1][3] = lighting_.cameraPosition.y;
      }
      if (IsTransparent(mr->material)) {
        // Nothing to see (a faded-out fog panel): no pixels to blend.
        const float density = mr->material.shader == "fog" ? mr->material.GetFloat("_Density", 1.0f) : 1.0f;
        // Written as a negated comparison so that a NaN is skipped as well. The product is the
        // alpha that AddInstance will give a fog instance.
        if (!(mr->material.color.a * density > 0)) continue;
        // This is depth along the viewing direction, not straight-line distance: something far to
        // the side sorts with whatever lies at the same depth. It uses the matrix after a fog
        // panel has been moved.
        item.distance = Vector3::Dot(item.model.GetPosition() - lighting_.cameraPosition, lighting_.cameraForward);
        item.small = mr->mesh == MeshKind::Disc && SmallOnScreen(item.model);
        transparent_.push_back(item);
      } else {
        item.distance = Vector3::Dot(item.model.GetPosition() - lighting_.cameraPosition, lighting_.cameraForward);
        item.small = mr->mesh == MeshKind::Sphere && SmallOnScreen(item.model);
        item.layer = OpaqueLayer(mr->mesh, item.openTop);
        opaque_.push_back(item);
      }
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
      if (ps->ParticleCount() > 0) particles_.push_back(ps);
    } else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) {
      if (tr->PointCount() > 1) trails_.push_back(tr);
    } else if (auto* light = dynamic_cast<Light*>(c)) {
      // Lights beyond the limit are ignored in walk order, parents before children. Lights with no
      // intensity do not use up a slot.
      if (lighting_.lightCount < FrameLighting::kMaxLights && light->intensity > 0) {
        int k = lighting_.lightCount++;
        lighting_.lightDirection[k] = go->transform()->Forward().Normalized();
        lighting_.lightColor[k] = light->color * light->intensity;
      }
    }
  }
  Transform* t = go->transform();
  const int children = t->ChildCount();
  for (int i = 0; i < children; ++i) Walk(t->GetChild(i)->gameObject());
}

// Appends the instance and returns a key of its look, which the caller compares to decide whether
// the current batch can go on. The caller relies on the new instance being the last in the list.
uint32_t RenderQueue::AddInstance(const Item& item) {
  const Material& m = item.renderer->material;
  MeshInstance inst;
  ColumnMajor(item.model, inst.model);
  Put(inst.color, m.color);
  Put(inst.pattern, m.patternColor);
  // HasColor is asked first because GetColor would fall back to the base colour and the orange
  // default would never be used.
  Color rim = m.HasColor("_RimColor") ? m.GetColor("_RimColor") : Color{1.0f, 0.55f, 0.15f, 1};
  Put(inst.rim, rim);
  ShadingMode mode = ParseShading(m.shader);
  const PatternKind pattern = m.pattern.empty() ? PatternKind::None : ParsePattern(m.pattern.c_str());
  const FaceKind face = m.face.empty() ? FaceKind::None : ParseFace(m.face);
  const bool halo = m.GetFloat("_Halo", 0.0f) >= 0.5f;
  inst.params[0] = static_cast<float>(pattern);
  inst.params[1] = m.GetFloat("_RimPower", mode == ShadingMode::Rim ? 2.0f : 0.0f);
  inst.params[2] = m.GetFloat("_PatternScale", 1.0f);
  inst.params[3] = static_cast<float>(mode);
  inst.extra[0] = m.GetFloat("_Glossiness", 0.35f);
  inst.extra[1] = m.GetFloat("_Emission", 0.0f);
  inst.extra[2] = std::clamp(m.GetFloat("_Metallic", 0.0f), 0.0f, 1.0f);
  // The face kind, plus 8 for the player's halo ("_Halo" 1), plus 16 for
  // a column without its top ("_OpenTop" 1).
  inst.extra[3] = static_cast<float>(face) + (halo ? 8.0f : 0.0f) + (item.openTop ? 16.0f : 0.0f);
  if (mode == ShadingMode::Fog) inst.color[3] *= m.GetFloat("_Density", 1.0f);
  instances_.push_back(inst);
  return MeshLook::Make(static_cast<int>(pattern), static_cast<int>(mode), static_cast<int>(face), halo, inst.extra[2] > 0);
}

bool RenderQueue::SmallOnScreen(const Matrix4x4& model) const {
  if (viewportHeight_ <= 0) return false;
  // The projected radius: the world radius (half the largest scale) times
  // the length of the view-projection's y row, over the clip w.
  const float* vp = lighting_.viewProjection;
  const Vector3 c = model.GetPosition();
  const float w = vp[3] * c.x + vp[7] * c.y + vp[11] * c.z + vp[15];
  // At or behind the camera plane the division below has no useful meaning, so the full mesh is
  // kept.
  if (w <= 0.01f) return false;
  // The lengths of the matrix columns are the world scales of the axes, whatever the rotation. The
  // largest is taken so that a stretched mesh is judged by its widest side.
  float scale = 0;
  for (int col = 0; col < 3; ++col)
    scale = std::max(scale, Vector3{model.m[0][col], model.m[1][col], model.m[2][col]}.Magnitude());
  // The built-in round meshes have diameter 1, so the scale is the diameter. Clip space is 2 high,
  // hence the half: scale 1, row length 2, w 40 and a height of 1000 give 2 / 40 * 1000 * 0.5 = 25
  // pixels.
  const float acrossPixels = scale * yRowLength_ / w * viewportHeight_ * 0.5f;
  return acrossPixels < kSmallSpherePixels;
}

int RenderQueue::OpaqueLayer(MeshKind mesh, bool openTop) {
  switch (mesh) {
    // Columns with an open top come before the flat meshes, closed ones after them, and spheres
    // last.
    case MeshKind::Cylinder: return openTop ? 0 : 2;
    case MeshKind::Disc:
    case MeshKind::Ring:
    case MeshKind::Quad: return 1;
    case MeshKind::Sphere: return 3;
  }
  return 3;
}

bool RenderQueue::OpenTop(const MeshRenderer& r) {
  return r.mesh == MeshKind::Cylinder && r.material.GetFloat("_OpenTop", 0.0f) >= 0.5f;
}

void RenderQueue::BuildMeshBatches() {
  // Opaque: in layers, what things stand on before them (columns, then
  // floors, then what stands on the floors), each layer far to near, one
  // instanced batch per mesh kind in a layer. A silhouette's outermost
  // pixels may be blended over what is behind them (see GlRenderer), so
  // that has to be drawn first.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.renderer->mesh != b.renderer->mesh) return static_cast<int>(a.renderer->mesh) < static_cast<int>(b.renderer->mesh);
    if (a.small != b.small) return b.small;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
  // A batch does not record its layer, so it is tracked here. Without it, open and closed
  // cylinders with no flat mesh between them could merge across layers 0 and 2.
  int layer = -1;
  for (const Item& item : opaque_) {
    const uint32_t look = AddInstance(item);
    if (meshBatches_.empty() || meshBatches_.back().mesh != item.renderer->mesh || item.layer != layer ||
        meshBatches_.back().small != item.small || meshBatches_.back().look != look)
      meshBatches_.push_back({item.renderer->mesh, item.small, false, false, static_cast<int>(instances_.size()) - 1, 0, look});
    layer = item.layer;
    ++meshBatches_.back().instanceCount;
  }
  // Transparent: far to near (then by sorting order), neighbours of one kind merged.
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
    // The sorting order counts only between items at exactly the same depth.
    if (a.distance != b.distance) return a.distance > b.distance;
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
    return a.order < b.order;
  });
  // Keeps the first transparent item from joining the last opaque batch, which may have the same
  // mesh and look.
  bool first = true;
  for (const Item& item : transparent_) {
    const bool fog = item.renderer->material.shader == "fog";
    const uint32_t look = AddInstance(item);
    if (first || meshBatches_.back().mesh != item.renderer->mesh || meshBatches_.back().fog != fog ||
        meshBatches_.back().look != look || meshBatches_.back().small != item.small)
      meshBatches_.push_back({item.renderer->mesh, item.small, true, fog, static_cast<int>(instances_.size()) - 1, 0, look});
    first = false;
    ++meshBatches_.back().instanceCount;
  }
}

void RenderQueue::Quad(std::vector<FxVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color ca, Color cb, Color cc,
                       Color cd, float v0, float v1) {
  // a-b at v0 (left, right), d-c at v1.
  FxVertex va{a.x, a.y, a.z, 0, v0, ca.r, ca.g, ca.b, ca.a};
  FxVertex vb{b.x, b.y, b.z, 1, v0, cb.r, cb.g, cb.b, cb.a};
  FxVertex vc{c.x, c.y, c.z, 1, v1, cc.r, cc.g, cc.b, cc.a};
  FxVertex vd{d.x, d.y, d.z, 0, v1, cd.r, cd.g, cd.b, cd.a};
  // Two triangles, a-b-c and a-c-d, written out as six vertices without indices. AddParticles
  // depends on that number.
  out.push_back(va);
  out.push_back(vb);
  out.push_back(vc);
  out.push_back(va);
  out.push_back(vc);
  out.push_back(vd);
}

void RenderQueue::AddParticles(const ParticleSystem& ps) {
  const Material& m = ps.material;
  std::vector<FxVertex>& out = m.shader == "additive" ? fxAdditive_ : fxVertices_;
  // Without a "_TintColor" this is the material's base colour.
  Color tint = m.GetColor("_TintColor");
  Matrix4x4 local = ps.transform()->LocalToWorldMatrix();
  const bool square = m.pattern == "square";
  const int n = ps.ParticleCount();
  for (int i = 0; i < n; ++i) {
    const Particle& p = ps.GetParticle(i);
    Color c = Mul(ps.ParticleColor(p), tint);
    // Nearly invisible particles add no vertices and are left out of `particleCount_`.
    if (c.a <= 0.002f) continue;
    // Local-space particles follow their object as it moves. Only the centre is transformed, so
    // the object's scale spreads them out without enlarging the quads.
    Vector3 center = ps.worldSpace ? p.position : local.MultiplyPoint3x4(p.position);
    float half = ps.ParticleSize(p) * 0.5f;
    const float angle = p.rotation * Mathf::Deg2Rad;  // degrees
    float cs = std::cos(angle) * half, sn = std::sin(angle) * half;
    // Rotates the camera's right and up axes within the view plane and scales them to half the
    // size. At 90 degrees `r` points along camera up and `u` along camera left.
    Vector3 r = camRight_ * cs + camUp_ * sn;
    Vector3 u = camUp_ * cs - camRight_ * sn;
    Quad(out, center - r - u, center + r - u, center + r + u, center - r + u, c, c, c, c, 0, 1);
    if (square)  // a flat square (confetti): every corner samples the sprite's centre
      for (size_t k = out.size() - 6; k < out.size(); ++k) out[k].u = out[k].v = 0.5f;
    ++particleCount_;
  }
}

void RenderQueue::AddTrail(const TrailRenderer& trail) {
  const Material& m = trail.material;
  std::vector<FxVertex>& out = m.shader == "additive" ? fxAdditive_ : fxVertices_;
  Color tint = m.GetColor("_TintColor");
  const int n = trail.PointCount();
  auto widthAt = [&](float t) { return (trail.startWidth + (trail.endWidth - trail.startWidth) * t) * trail.widthMultiplier; };
  auto colorAt = [&](float t) { return Mul(Color::Lerp(trail.startColor, trail.endColor, t), tint); };
  // The trail's direction at a point is taken between its neighbours, or from the point itself at
  // either end. Crossing it with the direction to the camera gives a sideways unit vector that
  // turns the ribbon towards the viewer. If the points coincide or the trail runs straight at the
  // camera, the cross product vanishes and the camera's right axis is used.
  auto side = [&](int i) {
    const Vector3 a = trail.GetPoint(i > 0 ? i - 1 : 0).position;
    const Vector3 b = trail.GetPoint(i < n - 1 ? i + 1 : n - 1).position;
    Vector3 dir = b - a;
    Vector3 toCam = lighting_.cameraPosition - trail.GetPoint(i).position;
    Vector3 s = Vector3::Cross(dir, toCam);
    float len = s.Magnitude();
    return len > 1e-6f ? s * (1.0f / len) : camRight_;
  };
  // Point n-1 is the newest (the head, t = 0); point 0 the oldest (t = 1).
  for (int i = n - 1; i > 0; --i) {
    // Walk passes on only trails of two points or more, so the divisor is at least 1. With five
    // points, the first segment runs from 0 to 0.25 and the last from 0.75 to 1.
    float t0 = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
    float t1 = static_cast<float>(n - i) / static_cast<float>(n - 1);
    Vector3 p0 = trail.GetPoint(i).position, p1 = trail.GetPoint(i - 1).position;
    // Adjoining segments compute the same side and width at their shared point, so the ribbon has
    // no gaps at its joints.
    Vector3 s0 = side(i) * (widthAt(t0) * 0.5f), s1 = side(i - 1) * (widthAt(t1) * 0.5f);
    Color c0 = colorAt(t0), c1 = colorAt(t1);
    Quad(out, p0 - s0, p0 + s0, p1 + s1, p1 - s1, c0, c0, c1, c1, 0.5f, 0.5f);
  }
}

}  // namespace platform
