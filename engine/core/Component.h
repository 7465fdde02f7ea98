#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

// Base of every scene component. Hooks run in the engine's order:
// Awake (when the object is first active), OnEnable, Start (before the first Update),
// Update, LateUpdate, OnDisable, OnDestroy; plus the application hooks.
// Components of a lower ExecutionOrder run each hook before those of a higher one.
class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return go_; }
  GameObject* transform() const { return go_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const;
  int GetInstanceID() const { return id_; }
  bool isDestroyed() const { return destroyed_ || destroying_; }

  virtual int ExecutionOrder() const { return 0; }
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The empty defaults note that the type has no per-frame work, so the frame loop stops
  // calling them (an override must not call these).
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationPause(bool paused) {}

  // Routines run while the host's object is active; deactivating or destroying it stops them.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  template <typename T>
  T* GetComponent() const { return go_ ? go_->GetComponent<T>() : nullptr; }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return go_ ? go_->GetComponentInChildren<T>(includeInactive) : nullptr;
  }
  template <typename T>
  T* GetComponentInParent() const { return go_ ? go_->GetComponentInParent<T>() : nullptr; }

  const std::shared_ptr<int>& life() const { return life_; }

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* go_ = nullptr;
  int id_ = 0;
  uint64_t seq_ = 0;
  size_t updateIndex_[2] = {0, 0};  // where it stands in the runtime's update lists while listed
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledActive_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool noUpdate_ = false, noLateUpdate_ = false;
  bool startQueued_ = false;
  bool inUpdateList_[2] = {false, false};  // Update pass, LateUpdate pass
  bool destroying_ = false;
  bool destroyed_ = false;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Weak handle to a component or object: reads as null once its target is destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p) {
    if (p) life_ = p->life();
  }
  T* get() const { return life_.expired() ? nullptr : p_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() {
    p_ = nullptr;
    life_.reset();
  }

 private:
  T* p_ = nullptr;
  std::weak_ptr<int> life_;
};

}  // namespace engine
