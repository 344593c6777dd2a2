#include "platform/ui/UiTextures.h"

#include <map>
#include <memory>

#include <stb_image.h>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform::ui {
namespace {
struct Registry {
  std::vector<std::unique_ptr<UiTexture>> textures;
  std::vector<const UiTexture*> view;
  std::map<std::string, UiTextureId> sprites;  // key -> id (kNoTexture when it failed)
  UiTextureId next = 1;
};
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

UiTexture& CreateUiTexture(UiTextureKind kind, int width, int height) {
  auto& r = R();
  auto t = std::make_unique<UiTexture>();
  t->id = r.next++;
  t->kind = kind;
  t->width = width;
  t->height = height;
  t->rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  t->version = 1;
  r.textures.push_back(std::move(t));
  r.view.push_back(r.textures.back().get());
  return *r.textures.back();
}

const UiTexture* FindUiTexture(UiTextureId id) {
  if (id == kNoTexture) return nullptr;
  for (const auto& t : R().textures) {
    if (t->id == id) return t.get();
  }
  return nullptr;
}

const std::vector<const UiTexture*>& AllUiTextures() { return R().view; }

bool TextureSize(UiTextureId id, int& width, int& height) {
  const UiTexture* t = FindUiTexture(id);
  if (!t) return false;
  width = t->width;
  height = t->height;
  return true;
}

UiTextureId LoadSprite(const std::string& key) {
  if (key.empty()) return kNoTexture;
  auto& r = R();
  auto it = r.sprites.find(key);
  if (it != r.sprites.end()) return it->second;
  UiTextureId id = kNoTexture;
  auto path = Resources::Find(key);
  if (!path) {
    Log::Error("[Torvelle] UI: sprite not found: " + key);
  } else {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(path->string().c_str(), &w, &h, &n, 4);
    if (!pixels || w <= 0 || h <= 0) {
      Log::Error("[Torvelle] UI: sprite is not a readable image: " + key);
    } else {
      UiTexture& t = CreateUiTexture(UiTextureKind::Sprite, w, h);
      std::copy(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, t.rgba.begin());
      id = t.id;
    }
    if (pixels) stbi_image_free(pixels);
  }
  r.sprites[key] = id;
  return id;
}

}  // namespace platform::ui
