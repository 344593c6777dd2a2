#pragma once
// The base of everything that lives in the scene (GameObject and Component),
// its destruction operations, and Handle<T>, the safe reference to a scene
// object that may be destroyed.
//
// Destroy(x) marks x (IsDestroyed() answers true at once) and removes it at
// the end of the frame; until then it is still found by lookups and still
// receives its callbacks. DestroyImmediate(x) removes it at once: children
// first, each component's OnDisable and OnDestroy run, and it can no longer
// be found. Either way, memory is released only when no host callback is
// running, so a raw pointer held across one callback never dangles; keep a
// Handle to know whether the object is still there later.
#include <memory>
#include <string>

namespace platform {

class GameObject;
class Transform;
class Scene;
struct Vector3;
struct Quaternion;

namespace detail {
struct Life {
  bool alive = true;
};
}  // namespace detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // True once Destroy or DestroyImmediate was called on this object or on an
  // object it belongs to (a parent, the owning object of a component).
  virtual bool IsDestroyed() const = 0;

  // Removes a GameObject (with its children) or a Component at the end of
  // the frame; with a delay, that many seconds of game time later.
  static void Destroy(Object* object, float delaySeconds = 0);
  // Removes it now (children first, OnDisable and OnDestroy called).
  static void DestroyImmediate(Object* object);
  // Keeps a root object (and its children) when another scene is loaded.
  static void DontDestroyOnLoad(GameObject* object);

  // A new object from the template at a resource key ("Prefabs/..."), under
  // parent (nullptr = a new root), keeping the template's local transform.
  // nullptr (with a logged error) when the template is missing or broken.
  static GameObject* Instantiate(const std::string& key, Transform* parent = nullptr);
  // The same, then placed at a world position and rotation.
  static GameObject* Instantiate(const std::string& key, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent = nullptr);

 protected:
  Object();
  bool DestroyRequested() const { return destroyRequested_; }

 private:
  friend class Scene;
  template <class T>
  friend class Handle;
  std::shared_ptr<detail::Life> life_;
  bool destroyRequested_ = false;
};

// A weak reference to a GameObject or Component: reads nullptr once the
// object has been removed (by DestroyImmediate, by the end of the frame after
// Destroy, or by a scene change). Copying it never allocates.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) { Reset(object); }
  Handle& operator=(T* object) {
    Reset(object);
    return *this;
  }
  Handle& operator=(std::nullptr_t) {
    Reset(nullptr);
    return *this;
  }

  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }

 private:
  void Reset(T* object) {
    ptr_ = object;
    if (object) {
      const Object* base = object;
      life_ = base->life_;
    } else {
      life_.reset();
    }
  }
  T* ptr_ = nullptr;
  std::shared_ptr<detail::Life> life_;
};

}  // namespace platform
