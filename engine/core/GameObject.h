#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Component;
class Runtime;

// A scene object: name, active flag, parent and ordered children, a 2D transform and components.
// Objects are owned by the runtime; code keeps raw pointers only for the current frame and
// Ref<> handles across frames (they read as null once the object is destroyed).
class GameObject {
 public:
  // Creates an active root object in the current runtime.
  static GameObject* Create(const std::string& name = "GameObject", GameObject* parent = nullptr);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  int GetInstanceID() const { return id_; }
  int layer = 0;
  std::string tag;
  int hideFlags = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool isDestroying() const { return destroying_; }
  bool persistent() const;

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  GameObject* root();
  bool IsChildOf(const GameObject* other) const;
  // Child by name (direct children only), or nullptr.
  GameObject* FindChild(const std::string& name) const;

  // Transform (2D).
  Vec2 localPosition() const { return localPos_; }
  void setLocalPosition(Vec2 p) { localPos_ = p; }
  float localRotation() const { return localRot_; }
  void setLocalRotation(float degrees) { localRot_ = degrees; }
  Vec2 localScale() const { return localScale_; }
  void setLocalScale(Vec2 s) { localScale_ = s; }
  Vec2 position() const;
  void setPosition(Vec2 world);
  float rotation() const;
  Vec2 lossyScale() const;
  Vec2 TransformPoint(Vec2 local) const;
  Vec2 InverseTransformPoint(Vec2 world) const;

  // Components.
  template <typename T, typename... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Lookups are remembered per type until the object's components change: the casts behind a
  // miss are what hot paths (canvas groups up a hierarchy, per-frame lookups) would pay each time.
  template <typename T>
  T* GetComponent() const {
    const void* key = LookupKey<T>();
    for (const auto& l : lookups_)
      if (l.key == key) return static_cast<T*>(l.hit);
    T* found = nullptr;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(c.get())) {
        found = t;
        break;
      }
    RememberLookup(key, found);
    return found;
  }
  template <typename T>
  T* GetOrAddComponent() {
    if (auto* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(c.get())) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is added or destroyed: for callers that keep their own lists.
  uint32_t componentsVersion() const { return componentsVersion_; }

  // Weak-handle support.
  const std::shared_ptr<int>& life() const { return life_; }

 private:
  friend class Runtime;
  friend class Component;
  GameObject(Runtime* rt, std::string name);
  void Attach(std::unique_ptr<Component> c);
  static bool IsComponentDestroyed(const Component* c);
  template <typename T>
  static const void* LookupKey() {
    static const char key = 0;
    return &key;
  }
  struct Lookup {
    const void* key;
    void* hit;  // the T* found (or null), as void* so interfaces not derived from Component fit
  };
  void RememberLookup(const void* key, void* hit) const;
  void ComponentsChanged() {
    lookups_.clear();
    ++componentsVersion_;
  }
  void CollectSubtree(std::vector<GameObject*>& out);

  Runtime* rt_;
  std::string name_;
  int id_;
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool persistent_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<Lookup> lookups_;
  mutable uint8_t lookupTurn_ = 0;
  uint32_t componentsVersion_ = 0;
  Vec2 localPos_{}, localScale_{1, 1};
  float localRot_ = 0;
  std::shared_ptr<int> life_;
  size_t slot_ = 0;  // index in the runtime's object table
};

}  // namespace engine
