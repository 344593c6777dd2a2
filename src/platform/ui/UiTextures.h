#pragma once
// The interface's textures: sprites loaded from "Textures/UI/…" PNG
// resources, and the glyph atlas pages the text writes into. See
// UiDrawList.h for how the renderer reads them.
#include <string>

#include "platform/ui/UiDrawList.h"

namespace platform::ui {

// A sprite by resource key, kept for the run: its size is read at once, its
// pixels are decoded the first time FindUiTexture or AllUiTextures is asked
// (a run without a renderer never decodes them). kNoTexture (and one logged
// error per key) when it is missing or its header is not a readable image;
// pixels that cannot be decoded later leave it transparent, with the same
// error logged.
UiTextureId LoadSprite(const std::string& key);
// Size in pixels of a loaded texture; false for an unknown id.
bool TextureSize(UiTextureId id, int& width, int& height);
// A new texture owned by the interface (pixels zeroed, version 1).
UiTexture& CreateUiTexture(UiTextureKind kind, int width, int height);

}  // namespace platform::ui
