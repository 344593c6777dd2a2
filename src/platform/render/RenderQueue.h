#pragma once
// The CPU half of the renderer: each frame it walks the active scene and
// turns cameras, lights, mesh renderers, particle systems and trails into
// GPU-ready batches. It needs no GPU, so the headless null renderer and the
// tests run it as it is; the GL renderer uploads and draws what it built.
//
// Batching: opaque meshes go in layers (columns, floors, what stands on
// them), far to near, and neighbours in that order of one kind and one look
// (MeshLook) into one instanced batch (colours and rim parameters are per
// instance), transparent meshes are sorted back to front and consecutive
// ones of the same kind and look merged, and
// all particles and trails go into one vertex stream per blend mode.
// Buffers keep their capacity from frame to frame, so a steady scene makes
// no heap allocation.
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

class Scene;
class Camera;
class GameObject;
class ParticleSystem;
class TrailRenderer;

// How a surface is shaded (the material's "shader").
enum class ShadingMode : int { Lit = 0, Unlit = 1, Rim = 2, Fog = 3 };

// The backdrop's colours for a theme: from the deep-space colour and the fog colour.
void BackdropColors(Color background, Color fog, Color& top, Color& bottom, Color& glow);

// The procedural patterns a material may name.
enum class PatternKind : int { None = 0, Stripes, Spots, Checker, Rings, Gradient, Grid, Dots };
PatternKind ParsePattern(const char* name);

// The animal faces a ball's material may name ("face").
enum class FaceKind : int { None = 0, Panda, Lion, Hedgehog, Bee, Elephant };
FaceKind ParseFace(const std::string& name);

struct MeshInstance {
  float model[16];    // column-major
  float color[4];     // base colour (straight alpha)
  float pattern[4];   // pattern colour
  float rim[4];       // rim colour (rgb) and strength (a)
  float params[4];    // pattern kind, rim power, pattern scale, shading mode
  float extra[4];     // specular strength ("_Glossiness"), emission ("_Emission"), metal ("_Metallic"), face kind + 8 × halo + 16 × open top
};

// What a surface's shading depends on besides its colours: its pattern,
// its shading mode, the face on a ball, the player's halo, metal. Every
// instance of a batch shares one look, so the renderer may draw it with a
// shader built for that look alone: a software renderer runs every branch
// of a shader for every pixel, taken or not.
struct MeshLook {
  static constexpr uint32_t kPatternMask = 0xF, kModeShift = 4, kFaceShift = 6, kHalo = 1u << 9, kMetal = 1u << 10;
  static constexpr uint32_t Make(int pattern, int mode, int face, bool halo, bool metal) {
    return (static_cast<uint32_t>(pattern) & kPatternMask) | (static_cast<uint32_t>(mode) & 3) << kModeShift |
           (static_cast<uint32_t>(face) & 7) << kFaceShift | (halo ? kHalo : 0) | (metal ? kMetal : 0);
  }
  static int Pattern(uint32_t look) { return static_cast<int>(look & kPatternMask); }
  static int Mode(uint32_t look) { return static_cast<int>((look >> kModeShift) & 3); }
  static int Face(uint32_t look) { return static_cast<int>((look >> kFaceShift) & 7); }
};

struct MeshBatch {
  MeshKind mesh = MeshKind::Sphere;
  bool small = false;  // opaque spheres or see-through discs few pixels across, drawn with fewer triangles (Meshes::BuildSmallSphere, BuildSmallDisc)
  bool transparent = false;
  bool fog = false;  // fog panels ("fog" shader): a flat colour, drawn by a shader of their own
  int firstInstance = 0;
  int instanceCount = 0;
  uint32_t look = 0;  // MeshLook of every instance
};

// A vertex of a particle or trail: world position, uv, colour.
struct FxVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

enum class FxBlend : int { Alpha = 0, Additive = 1 };

struct FxBatch {
  FxBlend blend = FxBlend::Alpha;
  int firstVertex = 0;
  int vertexCount = 0;  // triangles, three vertices each
};

struct FrameLighting {
  static constexpr int kMaxLights = 2;
  float viewProjection[16];  // column-major
  Vector3 cameraPosition;
  Vector3 cameraForward;
  int lightCount = 0;
  Vector3 lightDirection[kMaxLights];  // the direction light travels
  Color lightColor[kMaxLights];        // colour × intensity
  Color ambientSky, ambientEquator, ambientGround;
  bool fog = false;
  Color fogColor;
  float fogStart = 0, fogEnd = 1;
  float depthFogStart = 0, depthFogEnd = 1;  // world depth below the arena plane
  Color background;
  // The space backdrop: the haze at the top of the screen, the void at the
  // bottom, the glow behind the path ahead (added). Fogged surfaces fade
  // into the backdrop colour behind them.
  Color backdropTop, backdropBottom, backdropGlow;
};

class RenderQueue {
 public:
  RenderQueue();

  // Builds the frame for a viewport of the given aspect (width ÷ height).
  // False when the scene has no camera: the frame is then only cleared.
  // With the viewport's height in pixels, opaque spheres and see-through
  // discs (shadows) less than kSmallSpherePixels across go into batches of
  // their own, `small`.
  bool Build(Scene* scene, float aspect, int viewportHeight = 0);
  static constexpr float kSmallSpherePixels = 40;

  const FrameLighting& Lighting() const { return lighting_; }
  const std::vector<MeshInstance>& Instances() const { return instances_; }
  const std::vector<MeshBatch>& MeshBatches() const { return meshBatches_; }
  const std::vector<FxVertex>& FxVertices() const { return fxVertices_; }
  const std::vector<FxBatch>& FxBatches() const { return fxBatches_; }
  bool HasCamera() const { return hasCamera_; }
  // Draw calls this frame would take (mesh batches + particle/trail batches).
  int DrawCalls() const { return static_cast<int>(meshBatches_.size() + fxBatches_.size()); }
  int MeshCount() const { return static_cast<int>(instances_.size()); }
  int ParticleCount() const { return particleCount_; }

 private:
  struct Item {
    const MeshRenderer* renderer;
    Matrix4x4 model;
    float distance;
    bool small;     // an opaque sphere or a see-through disc few pixels across
    bool openTop;   // a cylinder without its top cap (OpenTop)
    int layer;      // of an opaque mesh (OpaqueLayer)
    int order;  // scene order, the last tie-break (std::sort never allocates; stable_sort does)
  };
  void Walk(GameObject* go);
  // Adds the item's instance; its look.
  uint32_t AddInstance(const Item& item);
  void BuildMeshBatches();
  // The order of opaque meshes: columns (0), flat floors (1), other
  // cylinders (2), spheres (3).
  static int OpaqueLayer(MeshKind mesh, bool openTop);
  // A column whose top is covered by what stands on it: its top cap is not drawn.
  static bool OpenTop(const MeshRenderer& r);
  void AddParticles(const ParticleSystem& ps);
  void AddTrail(const TrailRenderer& trail);
  void Quad(std::vector<FxVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color ca, Color cb, Color cc, Color cd,
            float v0, float v1);

  // Whether an opaque sphere covers fewer than kSmallSpherePixels across.
  bool SmallOnScreen(const Matrix4x4& model) const;

  FrameLighting lighting_{};
  float viewportHeight_ = 0;
  float yRowLength_ = 0;  // of the frame's view-projection: a world length's height on screen, times w
  bool hasCamera_ = false;
  Camera* camera_ = nullptr;
  Vector3 camRight_, camUp_;
  std::vector<Item> opaque_, transparent_;
  std::vector<const ParticleSystem*> particles_;
  std::vector<const TrailRenderer*> trails_;
  std::vector<MeshInstance> instances_;
  std::vector<MeshBatch> meshBatches_;
  std::vector<FxVertex> fxVertices_;
  std::vector<FxVertex> fxAdditive_;
  std::vector<FxBatch> fxBatches_;
  int particleCount_ = 0;
};

}  // namespace platform
