/*
 * Owns the interface's textures and hands out their ids. LoadSprite reads only an image's header
 * and queues the file; FindUiTexture and AllUiTextures decode queued pixels before they answer,
 * while TextureSize leaves the queue alone. One static Registry holds it all, without locking, and
 * its textures are not removed while the program runs.
 */
#include "platform/ui/UiTextures.h"

#include <map>
#include <memory>

#include <stb_image.h>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform::ui {
namespace {
struct Registry {
  // Held by pointer so that a texture keeps its address as the vector grows; view, the pending
  // entries and callers of CreateUiTexture rely on that.
  std::vector<std::unique_ptr<UiTexture>> textures;
  std::vector<const UiTexture*> view;
  std::map<std::string, UiTextureId> sprites;  // key -> id (kNoTexture when it failed)
  // Sprites whose size is known and whose pixels are decoded when first
  // looked at (a run without a renderer never needs them): texture, file, key.
  struct Pending {
    UiTexture* texture;
    std::string file;
    std::string key;
  };
  std::vector<Pending> pending;
  UiTextureId next = 1;
};
Registry& R() {
  static Registry r;
  return r;
}

void Decode(const Registry::Pending& p) {
  UiTexture& t = *p.texture;
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(p.file.c_str(), &w, &h, &n, 4);
  // Sized from the header's width and height before the result is checked, so the buffer fits the
  // texture even when decoding fails.
  t.rgba.assign(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4, 0);
  if (!pixels || w != t.width || h != t.height) {
    // The header read, the pixels do not: the sprite stays transparent.
    Log::Error("[Torvelle] UI: sprite is not a readable image: " + p.key);
  } else {
    std::copy(pixels, pixels + t.rgba.size(), t.rgba.begin());
  }
  if (pixels) stbi_image_free(pixels);
}

void DecodePending(UiTextureId id) {
  auto& pending = R().pending;
  for (size_t i = 0; i < pending.size(); ++i) {
    // kNoTexture as the id means decode the whole queue; another id decodes just its own entry.
    if (id != kNoTexture && pending[i].texture->id != id) continue;
    const Registry::Pending p = std::move(pending[i]);
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    Decode(p);
    if (id != kNoTexture) return;
    // The erase moved the next entry into this slot, so the index steps back. At 0 it wraps round,
    // and the loop's ++i brings it to 0 again.
    --i;
  }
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
  if (!R().pending.empty()) DecodePending(id);
  for (const auto& t : R().textures) {
    if (t->id == id) return t.get();
  }
  return nullptr;
}

const std::vector<const UiTexture*>& AllUiTextures() {
  if (!R().pending.empty()) DecodePending(kNoTexture);
  return R().view;
}

bool TextureSize(UiTextureId id, int& width, int& height) {
  const UiTexture* t = nullptr;
  // Searches the registry directly, because FindUiTexture would decode the pixels just to give a
  // size.
  for (const auto& k : R().textures) {
    if (k->id == id) t = k.get();
  }
  if (!t || id == kNoTexture) return false;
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
    if (!stbi_info(path->string().c_str(), &w, &h, &n) || w <= 0 || h <= 0) {
      Log::Error("[Torvelle] UI: sprite is not a readable image: " + key);
    } else {
      // Created at 0 by 0 so that no pixel memory is taken yet; the real size is filled in next
      // and Decode allocates the buffer.
      UiTexture& t = CreateUiTexture(UiTextureKind::Sprite, 0, 0);
      t.width = w;
      t.height = h;
      r.pending.push_back({&t, path->string(), key});
      id = t.id;
    }
  }
  r.sprites[key] = id;
  return id;
}

}  // namespace platform::ui
