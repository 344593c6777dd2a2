#pragma once
// Position, rotation and scale of a GameObject relative to its parent, the
// world transform through the parents, and the object's place in the tree
// (parent, ordered children, "/"-paths below it).
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace platform {

class GameObject;

class Transform {
 public:
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // --- local (relative to the parent)
  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.Normalized(); }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 deg) { localRotation_ = Quaternion::Euler(deg); }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  // --- world
  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Quaternion Rotation() const;
  void SetRotation(Quaternion world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
  // World scale, approximated as the product of the local scales.
  Vector3 LossyScale() const;
  Matrix4x4 LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint3x4(world); }
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  // Turns by Euler angles in degrees about the local axes (world axes when
  // inWorldSpace).
  void Rotate(Vector3 eulerDeg, bool inWorldSpace = false);
  // Turns by a rotation about the local axes: Rotate(e) is Rotate(Quaternion::Euler(e)),
  // for a caller that turns by the same angles again and again.
  void Rotate(Quaternion turn) { localRotation_ = (localRotation_ * turn).Normalized(); }
  void Translate(Vector3 delta) { localPosition_ += delta; }

  // --- tree
  Transform* Parent() const { return parent_; }
  // Moves the object under parent (nullptr = scene root). With
  // worldPositionStays the world position, rotation and scale are kept;
  // otherwise the local values are. A parent inside the object's own
  // subtree is refused (logged).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root();
  int ChildCount() const;
  // nullptr when out of range.
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;
  // A child by "/"-path of names below this object ("Root/TextGoldNumber"),
  // inactive objects included; nullptr when none matches. "" is this object.
  Transform* Find(std::string_view path) const;
  // Names from the root down, "/"-separated (for messages).
  std::string Path() const;

 private:
  friend class GameObject;
  friend class TreeBuilder;
  explicit Transform(GameObject* owner) : owner_(owner) {}
  GameObject* owner_;
  Transform* parent_ = nullptr;  // the parent object's transform
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
};

}  // namespace platform
