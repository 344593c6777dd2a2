/*
 * Works out world values on demand by walking up the parents; nothing is cached, so a change to an
 * ancestor shows at the next read and a read costs more the deeper the object sits. The world
 * setters go the other way and turn a world value into a local one through the parent. Tree
 * changes act on the owner's GameObject, which sits in its parent's children list or in the
 * scene's root list; the order of that list is the sibling order.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace platform {

Matrix4x4 Transform::LocalToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  const Transform* p = Parent();
  return p ? p->LocalToWorldMatrix() * local : local;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
  Matrix4x4 inv;
  LocalToWorldMatrix().InverseAffine(inv);
  return inv;
}

Vector3 Transform::Position() const {
  const Transform* p = Parent();
  return p ? p->LocalToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = Parent();
  if (!p) {
    localPosition_ = world;
    return;
  }
  Matrix4x4 inv;
  if (p->LocalToWorldMatrix().InverseAffine(inv)) {
    localPosition_ = inv.MultiplyPoint3x4(world);
  } else {
    // A parent scaled to zero: keep the offset from its position.
    localPosition_ = world - p->Position();
  }
}

Quaternion Transform::Rotation() const {
  const Transform* p = Parent();
  return p ? (p->Rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
  const Transform* p = Parent();
  // World rotation is parent times local, so the local one is the parent's inverse times world, in
  // that order.
  localRotation_ = p ? (Quaternion::Inverse(p->Rotation()) * world).Normalized() : world.Normalized();
}

// Multiplies axis by axis and ignores rotations between the levels: local scale (3, 1, 1) under a
// parent of (2, 1, 1) gives (6, 1, 1).
Vector3 Transform::LossyScale() const {
  const Transform* p = Parent();
  return p ? Vector3::Scale(p->LossyScale(), localScale_) : localScale_;
}

void Transform::Rotate(Vector3 eulerDeg, bool inWorldSpace) {
  Quaternion r = Quaternion::Euler(eulerDeg);
  if (inWorldSpace) {
    // Multiplying from the left turns about the world axes; the local case multiplies from the
    // right.
    SetRotation(r * Rotation());
  } else {
    Rotate(r);
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject* self = owner_;
  GameObject* newParent = parent ? parent->owner_ : nullptr;
  if (newParent == self->parent_) return;
  // IsChildOf walks up from the new parent. A loop in the tree would make that walk, and each
  // other walk to the root, endless.
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    Log::Error("SetParent: " + Path() + " cannot go under its own child " + parent->Path());
    return;
  }
  Scene* scene = self->scene_;
  if (!scene || !Scene::Alive(self) || (newParent && (newParent->scene_ != scene || !Scene::Alive(newParent)))) {
    Log::Error("SetParent: " + Path() + " and its new parent are not both in the scene");
    return;
  }
  // The world values have to be read before the move, while the old parents still determine them.
  Vector3 worldPos = Position();
  Quaternion worldRot = Rotation();
  Vector3 worldScale = LossyScale();
  std::unique_ptr<GameObject> owned = scene->TakeOut(self);
  if (!owned) return;
  scene->Insert(std::move(owned), newParent);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    // Undoes the product in LossyScale: world scale 6 under a parent of 2 gives local 3. On an
    // axis where the parent's scale is 0 the world value is taken as it is, to avoid dividing by
    // zero.
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  if (!self->dying_) scene->HierarchyChanged(self);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (Transform* p = t->Parent()) t = p;
  return t;
}

int Transform::ChildCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return &owner_->children_[static_cast<size_t>(index)]->transform_;
}

int Transform::GetSiblingIndex() const {
  const GameObject* self = owner_;
  if (!self->parent_ && !self->scene_) return 0;
  const auto& list = self->parent_ ? self->parent_->children_ : self->scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == self) return static_cast<int>(i);
  }
  return 0;
}

// The index counts in the list without this object: in A, B, C, moving A to 1 gives B, A, C.
// Negative values mean first, and values past the end mean last.
void Transform::SetSiblingIndex(int index) {
  GameObject* self = owner_;
  if (!self->parent_ && !self->scene_) return;
  auto& list = self->parent_ ? self->parent_->children_ : self->scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [self](const auto& p) { return p.get() == self; });
  if (it == list.end()) return;
  // Ownership is taken out before the erase, which would otherwise destroy the object.
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
}

// Relies on SetSiblingIndex cutting the index down to the list's size.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->Parent()) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* hit = Scene::FindPath(owner_, path, false);
  return hit ? &hit->transform_ : nullptr;
}

std::string Transform::Path() const {
  std::string path = owner_->name_;
  for (const GameObject* p = owner_->parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

}  // namespace platform
