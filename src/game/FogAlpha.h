#pragma once
// The fog panel of a stage or theme fades by the alpha of its material colour.
#include "platform/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace Torvelle {

inline void SetFogAlpha(platform::GameObject* fog, float alpha) {
  if (!fog) return;
  if (auto* r = fog->GetComponentInChildren<platform::MeshRenderer>(true)) {
    platform::Color c = r->material.color;
    c.a = alpha;
    r->material.color = c;
  }
}

}  // namespace Torvelle
