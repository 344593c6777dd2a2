/*
 * Forwards a component's requests to its object, the scene, the registry and the sequence system.
 * Enabling also changes state here: the flag is stored first, then the scene is asked to sync.
 */
#include "platform/Component.h"

#include <typeinfo>

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/Sequences.h"

namespace platform {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before registration only the flag is kept, and no sync is run.
  if (gameObject_ && gameObject_->scene_ && registered_) {
    Scene::CallbackScope scope(*gameObject_->scene_);
    gameObject_->scene_->SyncComponent(this);
  }
}

bool Component::IsDestroyed() const {
  // Alive comes first so that the flags are read only while the scene still knows this component.
  if (!Scene::Alive(this) || dying_ || DestroyRequested()) return true;
  return gameObject_ ? gameObject_->IsDestroyed() : false;
}

// The class is polymorphic, so typeid(*this) names the derived type, not Component.
std::string Component::TypeName() const { return ComponentRegistry::NameOf(typeid(*this)); }

const std::string& Component::Name() const { return gameObject_->Name(); }

bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

SequenceHandle Component::StartSequence(Sequence sequence) { return Sequences::Start(std::move(sequence), this); }

SequenceHandle Component::After(float seconds, std::function<void()> fn) {
  return Sequences::Start(Sequence().Wait(seconds).Then(std::move(fn)), this);
}

void Component::StopAllSequences() { Sequences::StopAll(this); }

}  // namespace platform
