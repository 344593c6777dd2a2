#pragma once
// The GL half of the renderer: draws what RenderQueue built (and the
// interface's draw list on top) into the current framebuffer or into an
// off-screen target it reads back. Needs a current OpenGL ES 3.0 (or desktop
// GL 3.3 core) context; see GlContext.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Meshes.h"
#include "platform/render/RenderQueue.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

class Scene;

struct RenderStats {
  int drawCalls = 0;
  int meshes = 0;
  int particles = 0;
  int uiCommands = 0;
  int surfaceShaders = 0;  // built so far, one for each look met (each holds the driver's machine code)
};

class GlRenderer {
 public:
  using UiTextureLookup = const ui::UiTexture* (*)(ui::UiTextureId);

  // Compiles the shaders and builds the meshes in the current context;
  // nullptr (with the reason) when that fails.
  static std::unique_ptr<GlRenderer> Create(bool glesContext, std::string* error);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // The renderer of the running game, for captures from game code (the
  // newest one created; nullptr when none).
  static GlRenderer* Current();

  // Renders the scene's main camera (and the interface, when given) into the
  // default framebuffer of a window of w × h pixels.
  void Render(Scene* scene, int width, int height, const ui::UiDrawList* uiList = nullptr);
  // Renders into an off-screen target of w × h pixels (24-bit depth) and
  // reads it back: RGBA rows from the top, alpha kept when `alpha`, else 255.
  // Both draw the 3D scene with SetSamples' multisampling.
  bool Capture(Scene* scene, int width, int height, bool alpha, const ui::UiDrawList* uiList,
               std::vector<uint8_t>& rgbaTopDown, std::string* error);

  // Samples per pixel of the 3D scene (0 or 1: none), capped at what the
  // context offers. The scene is drawn into a multisampled target and
  // resolved into the picture; the interface goes on top at one sample
  // (its sprites and glyphs carry smooth edges of their own). Where no
  // multisampled target of the size can be made, the scene is drawn
  // plainly (logged).
  void SetSamples(int samples);
  int Samples() const { return samples_; }

  // How the frames and shots smooth the scene's edges. Multisampling where
  // the GPU does it in its own memory; on a software rasterizer (llvmpipe,
  // SwiftShader), which stores, tests and blends every sample, it triples
  // the frame, so there the surfaces fade their own outlines instead: the
  // outermost pixel of a sphere, a disc or a cylinder is blended over what
  // is behind it by how much of it the surface covers (Coverage). Where no
  // multisampled target can be made, frames and shots use Coverage too.
  // With SetSamples(0 or 1) nothing is smoothed.
  enum class Smoothing { Multisample, Coverage };
  void SetFrameSmoothing(Smoothing how) { frameSmoothing_ = how; }
  Smoothing FrameSmoothing() const { return frameSmoothing_; }
  // Whether the context renders in software (from GL_RENDERER).
  bool SoftwareRasterizer() const { return software_; }

  // Whether batches are drawn by shaders built for their look (see
  // MeshLook; on unless TORVELLE_LOOK_SHADERS=0). The picture is the same
  // either way; off, every surface runs the general shaders' every branch.
  void SetLookShaders(bool on) { lookShadersOn_ = on; }
  // Whether a theme's mist layer is drawn into a copy of the backdrop
  // instead of over every frame (see PrepareMistBackdrop; on unless
  // TORVELLE_MIST_BACKDROP=0). The picture is the same but for the
  // outermost pixels of what stands against the mist, which blend over the
  // misted backdrop instead of the bare one.
  void SetMistInBackdrop(bool on) { mistInBackdropOn_ = on; }
  // Whether frames without multisampling draw each ball as a square facing
  // the camera whose pixels meet the true sphere (on unless
  // TORVELLE_BALL_SQUARES=0), instead of a sphere of triangles: a software
  // renderer shades a block of pixels once for every triangle that touches
  // it, and a ball's triangles are a few pixels each. The outline is the
  // sphere's own rather than a polygon's; the shading is the same.
  void SetBallSquares(bool on) { ballSquaresOn_ = on; }

  void SetUiTextureLookup(UiTextureLookup lookup) { uiLookup_ = lookup; }
  const RenderStats& LastStats() const { return stats_; }
  const RenderQueue& Queue() const { return queue_; }

 private:
  GlRenderer() = default;
  bool Init(bool gles, std::string* error);
  // The backdrop and interface shaders; false (logged once) when they do
  // not compile.
  bool CompileBasePrograms();
  // The mesh and effect shaders; false (logged once) when they do not compile.
  bool CompileScenePrograms();
  // Composes this frame (backdrop and interface) on the CPU and copies it
  // into the window: by a blit, else by one trivial shader; false (logged)
  // when GL takes neither, and the frame is drawn as usual.
  bool PresentSoftFrame(const ui::UiDrawList* uiList);
  // Whether a blit into the window shows (not in a browser page, nor into
  // a multisampled window): else the frames draw what they would blit.
  bool WindowShowsBlits();
  int windowShowsBlits_ = -1;  // -1: not asked yet
  // The frame into `target` (0: the window): the scene, through the
  // multisampled target when there is one, then the interface.
  void Draw(unsigned target, Scene* scene, int width, int height, const ui::UiDrawList* uiList, bool transparentClear,
            bool shot);
  // The backdrop, then the meshes and effects, into `fbo` (bound).
  void DrawScene(unsigned fbo, bool multisampled, bool transparentClear);
  // Puts the multisampled scene into `target`.
  void Resolve(unsigned target);
  void DrawBackground();
  // Draws the backdrop into its texture when its colours or the size
  // changed; false when there is no texture for it (drawn in place then).
  bool PrepareBackdrop();
  void DrawBackdropShader();
  void DrawMeshes(bool transparentPass);
  // With `square`, a batch of balls as squares facing the camera.
  void DrawBatch(const MeshBatch& batch, bool square = false);
  void DrawFx();
  // Sets the fog uniforms (they fade things into the backdrop) of a program.
  void SetFogUniforms(int bgTop, int bgBottom, int fog, int fogOn, int viewH);
  void DrawUi(const ui::UiDrawList& list, int width, int height);
  unsigned UiTexture(ui::UiTextureId id);

  struct MeshGpu {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };
  struct Program {
    unsigned id = 0;
  };
  struct UiTex {
    unsigned tex = 0;
    uint64_t version = 0;
  };

  RenderQueue queue_;
  RenderStats stats_;
  MeshGpu meshes_[Meshes::kKindCount + 2];  // by kind, then the small sphere and the small disc
  unsigned instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  unsigned fxVao_ = 0, fxVbo_ = 0;
  size_t fxCapacity_ = 0;
  unsigned uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  size_t uiVCapacity_ = 0, uiICapacity_ = 0;
  unsigned bgVao_ = 0;
  unsigned whiteTex_ = 0;
  unsigned fxProgram_ = 0, uiProgram_ = 0, bgProgram_ = 0, copyProgram_ = 0;
  struct Backdrop {
    unsigned tex = 0, fbo = 0;
    int width = 0, height = 0;
    std::array<float, 9> key{};  // the colours it was drawn with
    std::array<float, 21> mistKey{};  // the mist's copy: where the layer lands, its colour, the backdrop's version
    int version = 0;  // counts the drawings at this size (0: none yet)
    bool failed = false;
  };
  Backdrop backdrop_;
  Backdrop mistBackdrop_;  // the backdrop with the mist layer over it
  // Makes (or remakes at the frame's size) a backdrop's texture target;
  // false (logged) when there can be none.
  bool EnsureBackdropTarget(Backdrop& b);
  // Draws into it from here on: its framebuffer, the whole of it, no depth.
  void BindBackdropTarget(const Backdrop& b);
  // This frame's mist layer drawn into a copy of the backdrop (see
  // PrepareMistBackdrop): then the frame copies that and skips the layer.
  struct Mist {
    const MeshBatch* batch = nullptr;  // none: the layer, if any, is blended as it is
    float plane = 0, side = 0;         // its height; the camera's side of it
    float color[4] = {};
  };
  Mist mist_;
  bool mistInBackdropOn_ = true;
  bool ballSquaresOn_ = true;
  bool sceneMultisampled_ = false;  // this frame's scene goes through the multisampled target
  void PrepareMistBackdrop();
  bool backdropCached_ = false;  // this frame copies the backdrop from its texture
  // The mesh shader in three builds: plain surfaces; balls (spheres), which
  // add the animal faces and polished metal; fog panels, a flat colour. A
  // software renderer pays for every branch of a shader, so the arena's
  // pixels never run the ball code and the mist runs almost none.
  struct MeshShader {
    unsigned id = 0;
    int viewProj = -1, camPos = -1, camFwd = -1, lightCount = -1, lightDir = -1, lightColor = -1, sky = -1,
        equator = -1, ground = -1, bgTop = -1, bgBottom = -1, fog = -1, fogOn = -1, viewH = -1, edgeAa = -1, edgeKind = -1,
        mistPlane = -1, mist = -1;
  };
  MeshShader meshShaders_[3];
  // The plain and ball shaders built for one look and outline (see
  // MeshLook), made when a batch first needs one; where one does not
  // compile, the general shader of its kind draws the batch.
  std::unordered_map<uint32_t, MeshShader> lookShaders_;
  bool lookShadersOn_ = true;
  // The shader of a batch: its look's (when those are on), else the
  // general one of its kind; with `mist`, one that puts the mist layer over
  // what lies beyond it.
  const MeshShader& ShaderFor(int variant, const MeshBatch& batch, bool mist = false);
  // Whether any of the batch's meshes reaches beyond this frame's mist layer.
  bool BeyondMist(const MeshBatch& batch) const;
  static void Locate(MeshShader& shader);
  void UseMeshShader(const MeshShader& shader);
  // uniform locations
  int uFxViewProj_ = -1, uFxCamPos_ = -1, uFxCamFwd_ = -1, uFxBgTop_ = -1, uFxBgBottom_ = -1, uFxFog_ = -1, uFxFogOn_ = -1,
      uFxViewH_ = -1;
  int uUiScreen_ = -1, uUiTex_ = -1;
  int uBgTop_ = -1, uBgBottom_ = -1, uBgGlow_ = -1, uBgSize_ = -1, uCopyTex_ = -1;
  int viewportW_ = 1, viewportH_ = 1;
  int frameW_ = 0, frameH_ = 0;  // the size of the window's last frame
  // A framebuffer with colour and depth renderbuffers (RGBA8, 24-bit depth).
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    // Makes (or remakes) it at this size; false, released, when it cannot be.
    bool Ensure(int w, int h, int samples);
    void Release();
  };
  bool gles_ = true;
  bool sceneProgramsTried_ = false, sceneProgramsReady_ = false;
  bool baseProgramsTried_ = false;
  // How the window's first frame goes in (TORVELLE_FIRST_FRAME=blit, draw
  // or gl: composed on the CPU and blitted, or drawn with a copy shader, or
  // drawn by GL as every later frame).
  enum class SoftFirstFrame { Blit, Draw, Off };
  SoftFirstFrame softFirstFrame_ = SoftFirstFrame::Blit;
  int64_t framesDrawn_ = 0;
  int samples_ = 1;
  bool smooth_ = false;  // edges are smoothed (more than one sample asked for)
  Target multisample_;  // the scene's, kept from frame to frame
  Target resolved_;     // where the scene is resolved when it cannot go straight to the window
  Smoothing frameSmoothing_ = Smoothing::Multisample;
  bool software_ = false;
  bool edgeCoverage_ = false;  // this frame's surfaces fade their own outlines
  bool resolveStraight_ = true;
  bool windowResolveTested_ = false;  // the first resolve into the window has shown whether a straight one works
  int refusedWidth_ = 0, refusedHeight_ = 0;  // the last size no multisampled target could be made for
  std::unordered_map<ui::UiTextureId, UiTex> uiTextures_;
  UiTextureLookup uiLookup_ = nullptr;
  GlRenderer* previous_ = nullptr;
};

}  // namespace platform
