/*
 * Turns characters into atlas glyphs: a codepoint is matched to a font of the chain, rasterised by
 * FreeType at a pixel size and copied into a shared page. The static calls work on one FontSystem,
 * which opens the font files on first need and caches results until the chain is replaced. Glyph
 * goes through Resolve, Size and Place in that order; Advance stops before Place, so measuring
 * text takes no atlas space. Nothing here locks, so calls must not overlap between threads.
 */
#include "platform/ui/UiFont.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ui/UiTextures.h"

namespace platform::ui {
namespace {

constexpr int kPageSize = 1024;
constexpr int kMaxPages = 8;
constexpr int kSolidBlock = 4;

// A page is filled in shelves: shelfY is the top of the current row, shelfX its next free column
// and shelfH its tallest glyph so far. The texture belongs to the UiTextures registry, so a Page
// can be copied freely.
struct Page {
  UiTexture* texture = nullptr;
  int shelfX = 0, shelfY = 0, shelfH = 0;
};

struct FontSystem {
  FT_Library library = nullptr;
  std::vector<std::string> files = UiFonts::DefaultFontFiles();
  std::vector<FT_Face> faces;  // loaded fonts, in chain order
  // Runs parallel to faces and gives each one's position in files. If files[0] fails to load and
  // files[1] loads, faces[0] is the second font and faceChainIndex[0] is 1.
  std::vector<int> faceChainIndex;
  bool loaded = false;
  uint64_t generation = 1;
  std::unordered_map<uint64_t, GlyphInfo> glyphs;  // (px << 32 | codepoint)
  std::unordered_map<uint64_t, float> advances;
  // The size is not part of this key, because a glyph index does not depend on it.
  std::unordered_map<uint32_t, std::pair<int, unsigned>> charMap;  // codepoint -> (face, glyph index)
  std::vector<Page> pages;
  bool atlasFullLogged = false;
  int currentPx = -1;
  FT_Face currentFace = nullptr;

  ~FontSystem() { Unload(); }

  void Unload() {
    // Faces go before the library: FT_Done_FreeType also frees faces still open, so closing them
    // afterwards would touch freed memory. The atlas pages are left alone, as quads may still
    // refer to them.
    for (FT_Face f : faces) FT_Done_Face(f);
    faces.clear();
    faceChainIndex.clear();
    glyphs.clear();
    advances.clear();
    charMap.clear();
    // Must be forgotten with the faces. A new face could get the address of a closed one, and Size
    // would then skip setting its pixel size.
    currentFace = nullptr;
    currentPx = -1;
    loaded = false;
    if (library) FT_Done_FreeType(library);
    library = nullptr;
  }

  void Load() {
    if (loaded) return;
    // Set before the attempt, so a failed load is not repeated, and its errors not logged again,
    // until Unload clears the flag.
    loaded = true;
    if (FT_Init_FreeType(&library) != 0) {
      Log::Error("[Torvelle] UI: FreeType could not start; text is not drawn");
      library = nullptr;
      return;
    }
    for (size_t i = 0; i < files.size(); ++i) {
      FT_Face face = nullptr;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(files[i], ec) ||
          FT_New_Face(library, files[i].c_str(), 0, &face) != 0) {
        Log::Error("[Torvelle] UI: font missing or unreadable: " + files[i] +
                   " (install fonts-noto-core and fonts-droid-fallback); its characters are not drawn");
        continue;
      }
      faces.push_back(face);
      faceChainIndex.push_back(static_cast<int>(i));
    }
    if (faces.empty()) Log::Error("[Torvelle] UI: no font loaded; text is not drawn");
  }

  // (face, glyph index) for a character; face -1 with no font.
  std::pair<int, unsigned> Resolve(uint32_t cp) {
    Load();
    if (faces.empty()) return {-1, 0};
    auto it = charMap.find(cp);
    if (it != charMap.end()) return it->second;
    std::pair<int, unsigned> r{0, 0};  // the first font's missing-glyph box
    for (size_t i = 0; i < faces.size(); ++i) {
      // FreeType returns 0 when a face lacks the character, so the first non-zero index wins and
      // the chain order is the order of preference.
      unsigned g = FT_Get_Char_Index(faces[i], cp);
      if (g != 0) {
        r = {static_cast<int>(i), g};
        break;
      }
    }
    charMap.emplace(cp, r);
    return r;
  }

  bool Size(FT_Face face, int px) {
    // FT_Load_Glyph uses whatever size the face has at that moment, so Size has to succeed before
    // a glyph or the size metrics are read.
    if (face == currentFace && px == currentPx) return true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
    currentFace = face;
    currentPx = px;
    return true;
  }

  void AddPage() {
    Page np;
    np.texture = &CreateUiTexture(UiTextureKind::GlyphAtlas, kPageSize, kPageSize);
    // rgb white, coverage in alpha.
    for (size_t i = 0; i < np.texture->rgba.size(); i += 4) {
      np.texture->rgba[i] = np.texture->rgba[i + 1] = np.texture->rgba[i + 2] = 255;
    }
    if (pages.empty()) {
      // The first page keeps a small opaque block that solid-colour quads
      // sample, so they share a draw with the text.
      for (int yy = 0; yy < kSolidBlock; ++yy) {
        for (int xx = 0; xx < kSolidBlock; ++xx) {
          np.texture->rgba[(static_cast<size_t>(yy) * kPageSize + static_cast<size_t>(xx)) * 4 + 3] = 255;
        }
      }
      // Glyphs start at x = 5 on this page: four columns of solid block and one empty. The shelf
      // height starts at 4, so the next row clears the block even if no glyph is taller.
      np.shelfX = kSolidBlock + 1;
      np.shelfH = kSolidBlock;
    }
    pages.push_back(np);
  }

  // Tries the newest page, then once more after adding one; space left on earlier pages is not
  // revisited. The pointer given back in page points into the pages vector, so it holds only until
  // the next AddPage.
  bool Place(int w, int h, Page*& page, int& x, int& y) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!pages.empty()) {
        Page& p = pages.back();
        // One empty pixel is kept to the right of and below a glyph, so filtered sampling does not
        // pick up its neighbour. On a fresh first page a 10x12 glyph lands at (5, 0); shelfX
        // becomes 16, and the next shelf starts at y = 13.
        if (p.shelfX + w + 1 > kPageSize) {
          p.shelfX = 0;
          p.shelfY += p.shelfH + 1;
          p.shelfH = 0;
        }
        if (p.shelfY + h + 1 <= kPageSize && w + 1 <= kPageSize) {
          page = &p;
          x = p.shelfX;
          y = p.shelfY;
          p.shelfX += w + 1;
          p.shelfH = std::max(p.shelfH, h);
          return true;
        }
      }
      if (static_cast<int>(pages.size()) >= kMaxPages) break;
      AddPage();
    }
    if (!atlasFullLogged) {
      Log::Warning("[Torvelle] UI: glyph atlas is full; some characters are not drawn");
      atlasFullLogged = true;
    }
    return false;
  }
};

FontSystem& F() {
  static FontSystem f;
  return f;
}

// The size fills the high 32 bits and the codepoint the low ones, so pairs cannot collide: 'A'
// (0x41) at 32 px gives 0x2000000041.
uint64_t Key(uint32_t cp, int px) { return (static_cast<uint64_t>(px) << 32) | cp; }

}  // namespace

// Runs while the FontSystem inside F() is being constructed, so it must not call F() itself. The
// order of the table is the fallback order; whether a system path exists is checked later, in
// Load.
std::vector<std::string> UiFonts::DefaultFontFiles() {
  struct Entry {
    const char* key;
    const char* system;
  };
  static const Entry kFonts[] = {
      {"Fonts/NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
      {"Fonts/DroidSansFallbackFull.ttf", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
  };
  std::vector<std::string> out;
  for (const Entry& e : kFonts) {
    auto shipped = Resources::Find(e.key);
    out.push_back(shipped ? shipped->string() : e.system);
  }
  return out;
}

void UiFonts::SetFontFiles(std::vector<std::string> files) {
  FontSystem& f = F();
  f.Unload();
  f.files = std::move(files);
  ++f.generation;
}

int UiFonts::LoadedCount() {
  F().Load();
  return static_cast<int>(F().faces.size());
}

uint64_t UiFonts::Generation() { return F().generation; }

int UiFonts::FontFor(uint32_t codepoint) {
  FontSystem& f = F();
  auto r = f.Resolve(codepoint);
  // Turns the index among loaded faces into the index in the chain. A character that no font has
  // still reports the first loaded font, which draws its missing-glyph box.
  return r.first < 0 ? -1 : f.faceChainIndex[static_cast<size_t>(r.first)];
}

bool UiFonts::Advance(uint32_t codepoint, int px, float& advance) {
  FontSystem& f = F();
  if (px <= 0) return false;
  auto it = f.advances.find(Key(codepoint, px));
  if (it != f.advances.end()) {
    advance = it->second;
    return true;
  }
  auto [fi, gi] = f.Resolve(codepoint);
  if (fi < 0) return false;
  FT_Face face = f.faces[static_cast<size_t>(fi)];
  if (!f.Size(face, px) || FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) != 0) return false;
  // FreeType gives advances in 1/64 pixel, so 640 means 10 pixels.
  advance = static_cast<float>(face->glyph->advance.x) / 64.f;
  f.advances.emplace(Key(codepoint, px), advance);
  return true;
}

bool UiFonts::Glyph(uint32_t codepoint, int px, GlyphInfo& out) {
  FontSystem& f = F();
  if (px <= 0) return false;
  auto it = f.glyphs.find(Key(codepoint, px));
  if (it != f.glyphs.end()) {
    // An entry with font -1 records an earlier failure to find atlas room. It spares rasterising
    // the character again on each draw, and stays until the chain is replaced.
    out = it->second;
    return out.font >= 0;
  }
  auto [fi, gi] = f.Resolve(codepoint);
  if (fi < 0) return false;
  FT_Face face = f.faces[static_cast<size_t>(fi)];
  if (!f.Size(face, px) || FT_Load_Glyph(face, gi, FT_LOAD_RENDER) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  GlyphInfo g;
  g.font = f.faceChainIndex[static_cast<size_t>(fi)];
  g.advance = static_cast<float>(slot->advance.x) / 64.f;
  g.bearingX = slot->bitmap_left;
  g.bearingY = slot->bitmap_top;
  const FT_Bitmap& bm = slot->bitmap;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  if (g.width > 0 && g.height > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
    Page* page = nullptr;
    int x = 0, y = 0;
    if (!f.Place(g.width, g.height, page, x, y)) {
      g.font = -1;
      f.glyphs.emplace(Key(codepoint, px), g);
      return false;
    }
    UiTexture& t = *page->texture;
    for (int row = 0; row < g.height; ++row) {
      // Rows are stepped by pitch, not width, since FreeType may pad them. Only alpha is written;
      // AddPage has already made the colour white.
      const unsigned char* src = bm.buffer + row * bm.pitch;
      for (int col = 0; col < g.width; ++col) {
        t.rgba[(static_cast<size_t>(y + row) * kPageSize + static_cast<size_t>(x + col)) * 4 + 3] = src[col];
      }
    }
    // The changed version number is how a holder of the texture can tell that its pixels are new.
    ++t.version;
    g.page = t.id;
    g.u0 = static_cast<float>(x) / kPageSize;
    g.v0 = static_cast<float>(y) / kPageSize;
    g.u1 = static_cast<float>(x + g.width) / kPageSize;
    g.v1 = static_cast<float>(y + g.height) / kPageSize;
  } else {
    // Still a success: page stays kNoTexture and nothing is drawn, but the advance moves the pen
    // on.
    g.width = g.height = 0;  // a space, or a bitmap kind we do not draw
  }
  f.glyphs.emplace(Key(codepoint, px), g);
  out = g;
  return true;
}

void UiFonts::SolidTexel(UiTextureId& page, float& u, float& v) {
  FontSystem& f = F();
  if (f.pages.empty()) f.AddPage();
  page = f.pages.front().texture->id;
  // The middle of the 4x4 block, 2/1024, has opaque texels on every side, so linear filtering
  // still reads pure white.
  u = v = (kSolidBlock * 0.5f) / kPageSize;
}

bool UiFonts::LineMetrics(int px, float& ascender, float& descender, float& lineHeight) {
  FontSystem& f = F();
  f.Load();
  if (f.faces.empty() || px <= 0) return false;
  // The first loaded font sets the metrics for the whole line, even where other fonts of the chain
  // supply characters.
  FT_Face face = f.faces.front();
  if (!f.Size(face, px)) return false;
  ascender = static_cast<float>(face->size->metrics.ascender) / 64.f;
  descender = static_cast<float>(face->size->metrics.descender) / 64.f;
  lineHeight = static_cast<float>(face->size->metrics.height) / 64.f;
  return true;
}

}  // namespace platform::ui
