#pragma once
// The interface's textures: sprites loaded from "Textures/UI/…" PNG
// resources, and the glyph atlas pages the text writes into. See
// UiDrawList.h for how the renderer reads them.
#include <string>

#include "platform/ui/UiDrawList.h"

namespace platform::ui {

// A sprite by resource key, decoded once and kept; kNoTexture (and one
// logged error per key) when it is missing or not a readable image.
UiTextureId LoadSprite(const std::string& key);
// Size in pixels of a loaded texture; false for an unknown id.
bool TextureSize(UiTextureId id, int& width, int& height);
// A new texture owned by the interface (pixels zeroed, version 1).
UiTexture& CreateUiTexture(UiTextureKind kind, int width, int height);

}  // namespace platform::ui
