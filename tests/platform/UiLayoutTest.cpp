// Canvas scaling, rect layout, grid layout, fill geometry and the draw list.
#include <cmath>
#include <filesystem>
#include <tuple>

#include <stb_image_write.h>

#include "UiFixture.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/UiTextures.h"
#include "platform/ui/UiDrawList.h"

using namespace uitest;

namespace {
// The tolerance of 0.01 absorbs float rounding from anchors and canvas scale. These are EXPECT
// checks, so one call reports each side that is off instead of stopping at the first.
void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
}

// Half the cross product of the edges a-b and a-c. With y pointing up it is positive when a, b, c
// run counter-clockwise and negative when they run clockwise.
float TriangleArea(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// Signed area of every triangle in the list (positive = counter-clockwise).
float ListArea(const UiDrawList& list) {
  // The areas are summed with their signs, so a triangle wound the wrong way lowers the total, and
  // overlapping triangles raise it above the area really covered. A match with the expected area
  // therefore checks winding and coverage together.
  float area = 0;
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    area += TriangleArea(list.vertices[list.indices[i]], list.vertices[list.indices[i + 1]],
                         list.vertices[list.indices[i + 2]]);
  }
  return area;
}
}  // namespace

class UiLayout : public UiFixture {};

// Expected rects are in screen pixels with the origin at the bottom left. Matching width gives
// scale 1 at 540 wide and 2 at 1080 wide, where the 2400 pixel height becomes 1200 layout units.
// Corner on the large screen: its top right is (1080 - 10*2, 2400 - 20*2) = (1060, 2360), less the
// size 200x100 gives (860, 2260).
TEST_F(UiLayout, AnchorsAndPivotAtReferenceAndLargeScreens) {
  Canvas* canvas = MakeCanvas("CanvasUI", 0);  // match width
  RectTransform* corner = Rect("Corner", canvas, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50});
  // With the anchors at opposite corners, sizeDelta is added to the parent's size instead of being
  // the size: 540 - 20 = 520 wide and 960 - 40 = 920 high, centred, which leaves margins of 10 and
  // 20.
  RectTransform* stretch = Rect("Stretch", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40});
  RectTransform* bottom = Rect("Bottom", canvas, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {200, 60});
  RectTransform* panel = Box("Panel", canvas, {0, 0}, {200, 200});
  // The scale shrinks the panel about its pivot and also shrinks its child's size and offset.
  // Inner's offset of 50 becomes 25, so its centre is at 270 + 25 = 295, and its 20 pixel width
  // starts at 285.
  panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
  RectTransform* inner = Box("Inner", panel, {50, 0}, {40, 40});

  struct Case {
    int w, h;
    RectTransform* rt;
    float x, y, rw, rh;
  };
  const Case cases[] = {
      {540, 960, corner, 430, 890, 100, 50},   {1080, 2400, corner, 860, 2260, 200, 100},
      {540, 960, stretch, 10, 20, 520, 920},   {1080, 2400, stretch, 20, 40, 1040, 2320},
      {540, 960, bottom, 170, 30, 200, 60},    {1080, 2400, bottom, 340, 60, 400, 120},
      {540, 960, panel, 220, 430, 100, 100},   {540, 960, inner, 285, 470, 20, 20},
      {1080, 2400, inner, 570, 1180, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rt->Name() + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
    UiRect r;
    ASSERT_TRUE(c.rt->ScreenRect(c.w, c.h, r));
    ExpectRect(r, c.x, c.y, c.rw, c.rh);
  }
}

TEST_F(UiLayout, CanvasScaleBlendsWidthAndHeight) {
  Canvas* canvas = MakeCanvas();
  // On 1080x2400 the width ratio is 1080/540 = 2 and the height ratio 2400/960 = 2.5. Halfway
  // between them the factor is the geometric mean, sqrt(2 * 2.5) = 2.236, not the average 2.25;
  // the 1e-4 tolerance tells the two apart. At 720x1280 both ratios are 4/3, so the match value
  // makes no difference.
  const std::tuple<float, int, int, float> cases[] = {
      {0.f, 540, 960, 1.f},   {0.f, 1080, 2400, 2.f},          {1.f, 1080, 2400, 2.5f},
      {0.5f, 1080, 2400, std::sqrt(5.f)}, {0.5f, 720, 1280, 4.f / 3.f},
  };
  for (auto [match, w, h, want] : cases) {
    canvas->matchWidthOrHeight = match;
    EXPECT_NEAR(canvas->ScaleFactor(w, h), want, 1e-4f) << match << " " << w << "x" << h;
  }
  RectTransform* loose = nullptr;
  GameObject* orphan = GameObject::Create("Orphan");
  loose = orphan->AddComponent<RectTransform>();
  UiRect r;
  EXPECT_FALSE(loose->ScreenRect(r));  // no canvas above it
}

TEST_F(UiLayout, GridPlacesChildrenRowByRow) {
  Canvas* canvas = MakeCanvas();
  // The grid hangs from the top edge with its pivot there, so when its height is fitted to the
  // content it grows downwards and its top stays at 960. The row positions below rely on that.
  RectTransform* gridRect = Rect("Grid", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
  auto* grid = gridRect->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 80};
  grid->spacing = {10, 5};
  grid->paddingLeft = 20;
  grid->paddingTop = 30;
  grid->paddingBottom = 7;
  grid->columns = 3;
  grid->fitContentHeight = true;
  RectTransform* cells[6];
  // The cells start at the same place with size 1x1, so the rects expected below can come only
  // from Apply setting both position and size.
  for (int i = 0; i < 6; ++i) cells[i] = Box(("Cell" + std::to_string(i)).c_str(), gridRect, {0, 0}, {1, 1});
  cells[2]->gameObject()->SetActive(false);  // inactive children take no cell
  grid->Apply();

  UiRect r;
  // The first row's bottom edge is the screen top less the top padding and one cell height: 960 -
  // 30 - 80 = 850. The next column starts one cell and one gap further right: 20 + 100 + 10 = 130.
  ASSERT_TRUE(cells[0]->ScreenRect(540, 960, r));
  ExpectRect(r, 20, 960 - 30 - 80, 100, 80);
  ASSERT_TRUE(cells[1]->ScreenRect(540, 960, r));
  ExpectRect(r, 130, 960 - 30 - 80, 100, 80);
  ASSERT_TRUE(cells[4]->ScreenRect(540, 960, r));  // fourth active child: row 1, column 0
  // The second row starts 30 + 80 + 5 = 115 below the top: padding, one cell, one gap.
  ExpectRect(r, 20, 960 - 115 - 80, 100, 80);
  ASSERT_TRUE(cells[5]->ScreenRect(540, 960, r));
  ExpectRect(r, 130, 960 - 115 - 80, 100, 80);
  // Five active cells in three columns make two rows, so the height is top padding, two cells with
  // one gap between them, and bottom padding: 202. No gap follows the last row.
  EXPECT_FLOAT_EQ(gridRect->sizeDelta.y, 30 + 80 + 5 + 80 + 7);

  // One spacing is added to the free width because the last column needs no gap after it. The
  // result is rounded down, as a partly fitting column would stick out.
  grid->columns = 0;  // as many as fit: (540 − 20 + 10) / 110 = 4.8
  EXPECT_EQ(grid->ColumnCount(), 4);
}

TEST_F(UiLayout, HorizontalFillCutsTheQuadAndItsUvs) {
  UiDrawList list;
  UiMeshWriter w(list);
  WriteHorizontalFill(w, 7, {0, 0, 100, 50}, 0.3f, 0, {1, 1, 1, 1});
  ASSERT_EQ(list.vertices.size(), 4u);
  // Vertex 1 lies on the cut edge. Its u moves with its x, so the picture is cropped at 30 percent
  // instead of being squeezed into the narrower quad.
  EXPECT_FLOAT_EQ(list.vertices[1].x, 30);
  EXPECT_FLOAT_EQ(list.vertices[1].u, 0.3f);
  // The writer appends to the list, so without clearing, vertex 0 would still be that of the first
  // quad.
  list.Clear();
  WriteHorizontalFill(w, 7, {0, 0, 100, 50}, 0.3f, 1, {1, 1, 1, 1});
  // Origin 1 fills from the right, so the left edge is the one that moves: 100 - 30 = 70, with u
  // at 1 - 0.3 = 0.7.
  EXPECT_FLOAT_EQ(list.vertices[0].x, 70);
  EXPECT_FLOAT_EQ(list.vertices[0].u, 0.7f);
  list.Clear();
  // An amount of 0 must write no geometry at all, not a quad of zero width.
  WriteHorizontalFill(w, 7, {0, 0, 100, 50}, 0, 0, {1, 1, 1, 1});
  EXPECT_TRUE(list.Empty());
}

TEST_F(UiLayout, RadialFillCoversItsShareOfTheRect) {
  const UiRect rect{10, 20, 100, 50};
  // The amounts are multiples of an eighth, where the cut meets a corner or the middle of a side
  // and the area is exactly that share of the rect. One eighth is half of a 50x25 quarter: 625 of
  // 5000.
  for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.75f, 0.875f, 1.f}) {
    for (bool clockwise : {true, false}) {
      for (int origin = 0; origin < 4; ++origin) {
        UiDrawList list;
        UiMeshWriter w(list);
        WriteRadialFill(w, 0, rect, amount, origin, clockwise, {1, 1, 1, 1});
        // The expected area is positive for both directions, so an anticlockwise fill must not
        // flip the winding of its triangles.
        EXPECT_NEAR(ListArea(list), amount * 5000, 0.5f) << amount << " cw " << clockwise << " origin " << origin;
      }
    }
  }
  // A quarter from the bottom, clockwise, is the bottom-left quarter.
  UiDrawList list;
  UiMeshWriter w(list);
  WriteRadialFill(w, 0, rect, 0.25f, 0, true, {1, 1, 1, 1});
  for (const UiVertex& v : list.vertices) {
    EXPECT_LE(v.x, 60.01f);
    EXPECT_LE(v.y, 45.01f);
  }
  // In between the corners the edge point lies on the rect's border.
  list.Clear();
  // Between the eighths the area need not be proportional to the amount, so 0.3 is checked only to
  // lie between its neighbours, 1250 and 1875.
  WriteRadialFill(w, 0, rect, 0.3f, 2, false, {1, 1, 1, 1});
  float area = ListArea(list);
  EXPECT_GT(area, 0.25f * 5000);
  EXPECT_LT(area, 0.375f * 5000);
  for (const UiVertex& v : list.vertices) {
    // The fill is a fan about the rect's centre (60, 45); its other vertices must lie on a side.
    bool centre = std::fabs(v.x - 60) < 0.01f && std::fabs(v.y - 45) < 0.01f;
    bool border = std::fabs(v.x - 10) < 0.01f || std::fabs(v.x - 110) < 0.01f || std::fabs(v.y - 20) < 0.01f ||
                  std::fabs(v.y - 70) < 0.01f;
    EXPECT_TRUE(centre || border) << v.x << "," << v.y;
  }
}

TEST_F(UiLayout, DrawListFollowsTheTreeAndMergesRuns) {
  Canvas* canvas = MakeCanvas();
  RectTransform* back = Box("Back", canvas, {0, 0}, {540, 960});
  Solid(back, {0, 0, 1, 1});
  RectTransform* window = Box("Window", canvas, {0, 0}, {300, 300});
  Solid(window, {1, 0, 0, 1});
  window->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  RectTransform* hidden = Box("Hidden", window, {0, 0}, {10, 10});
  Solid(hidden);
  hidden->gameObject()->SetActive(false);
  RectTransform* view = Box("View", window, {0, 0}, {100, 100});
  view->gameObject()->AddComponent<RectMask2D>();
  RectTransform* item = Box("Item", view, {0, 0}, {50, 300});
  Solid(item, {0, 1, 0, 1});
  Frame();

  const UiDrawList& list = BuildUiDrawList(540, 960);
  // Each box is one quad of four vertices, so vertex 0 belongs to the back, 4 to the window and 8
  // to the item.
  ASSERT_EQ(list.vertices.size(), 12u);  // back, window, item; hidden not drawn
  EXPECT_FLOAT_EQ(list.vertices[0].b, 1);   // back first
  EXPECT_FLOAT_EQ(list.vertices[4].r, 1);   // then the window
  EXPECT_FLOAT_EQ(list.vertices[4].a, 0.5f);  // its group's alpha
  EXPECT_FLOAT_EQ(list.vertices[8].g, 1);   // the item last
  ASSERT_EQ(list.commands.size(), 2u);      // the clipped item breaks the run
  // Two quads of two triangles each give 12 indices, so back and window share one command.
  EXPECT_EQ(list.commands[0].indexCount, 12u);
  EXPECT_FALSE(list.commands[0].clip.enabled);
  EXPECT_TRUE(list.commands[1].clip.enabled);
  // The clip is the rect of the masking view, not of the 300 high item: 100 high, centred on 480,
  // so it starts at 430.
  EXPECT_FLOAT_EQ(list.commands[1].clip.height, 100);
  EXPECT_FLOAT_EQ(list.commands[1].clip.y, 430);

  // The same frame again reuses its buffers.
  const UiVertex* before = list.vertices.data();
  const UiDrawList& again = BuildUiDrawList(540, 960);
  // Equal addresses mean the second build wrote into the first one's storage, so vertices from an
  // earlier build cannot be kept across a new one.
  EXPECT_EQ(again.vertices.data(), before);
  EXPECT_EQ(again.vertices.size(), 12u);
}

TEST_F(UiLayout, SpritesLoadFromPngResourcesAndMissingOnesAreLogged) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(DataFolder::Path()) / "ui-sprite-resources";
  fs::create_directories(dir / "Textures" / "UI");
  const unsigned char pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  ASSERT_NE(stbi_write_png((dir / "Textures/UI/UiTestSprite.png").string().c_str(), 2, 2, 4, pixels, 8), 0);
  Resources::SetOverride(dir);

  Canvas* canvas = MakeCanvas();
  Image* img = Solid(Box("Icon", canvas, {0, 0}, {64, 64}));
  img->SetSprite("Textures/UI/UiTestSprite");
  const UiTexture* tex = FindUiTexture(img->Texture());
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->kind, UiTextureKind::Sprite);
  EXPECT_EQ(tex->width, 2);
  EXPECT_EQ(tex->rgba[4 * 3 + 3], 128);  // bottom-right pixel, rows top first
  const UiDrawList& list = BuildUiDrawList(540, 960);
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].texture, img->Texture());

  LogCapture log;
  Image* other = Solid(Box("Other", canvas, {100, 0}, {64, 64}));
  // Setting the same missing name twice must add one error, not two.
  other->SetSprite("Textures/UI/NoSuchSprite");
  other->SetSprite("Textures/UI/NoSuchSprite");
  EXPECT_EQ(other->Texture(), kNoTexture);  // drawn as its plain colour
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sprite not found: Textures/UI/NoSuchSprite"));

  // Not an image at all: no texture, at once. An image whose header reads
  // but whose pixels are cut off: its size is known, and it is transparent
  // (logged once) when its pixels are first looked at.
  ASSERT_TRUE(Files::WriteAtomic(dir / "Textures/UI/UiTestText.png", "not a picture", nullptr));
  std::string png;
  ASSERT_TRUE(Files::ReadAll(dir / "Textures/UI/UiTestSprite.png", &png, nullptr));
  // A PNG has an 8 byte signature and a 25 byte header chunk, so 45 bytes keep the size intact and
  // cut the file off early in the next chunk.
  ASSERT_TRUE(Files::WriteAtomic(dir / "Textures/UI/UiTestCut.png", png.substr(0, 45), nullptr));
  other->SetSprite("Textures/UI/UiTestText");
  EXPECT_EQ(other->Texture(), kNoTexture);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sprite is not a readable image: Textures/UI/UiTestText"));
  other->SetSprite("Textures/UI/UiTestCut");
  ASSERT_NE(other->Texture(), kNoTexture);
  int w = 0, h = 0;
  // The size must be asked for before FindUiTexture: it comes without decoding the pixels, so
  // nothing about this file is logged yet.
  EXPECT_TRUE(TextureSize(other->Texture(), w, h));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "UiTestCut"));
  const UiTexture* cut = FindUiTexture(other->Texture());
  ASSERT_NE(cut, nullptr);
  ASSERT_EQ(cut->rgba.size(), 16u);
  EXPECT_EQ(cut->rgba[3], 0);
  // A second lookup must not log again. The three errors are the missing sprite, the text file and
  // the cut image.
  FindUiTexture(other->Texture());
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sprite is not a readable image: Textures/UI/UiTestCut"));
  Resources::SetOverride({});
}
