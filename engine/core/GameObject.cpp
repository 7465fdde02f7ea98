/*
 * Maintains the scene tree and derives world state on demand by walking parent links, so a moved
 * parent needs no update of its descendants. An object is listed either in its parent's children
 * or, without a parent, in the runtime's root list, and the sibling methods work on whichever
 * applies. Changes of effective activity and newly attached components are passed on to the
 * runtime, after the object's own state is up to date.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0.0f) return v;
  float r = degrees * 3.14159265f / 180.0f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  return Runtime::Current().CreateObject(name, parent);
}

// Only the lifetime of life_ matters, not its int: weak pointers taken from it expire when the
// object's reference goes.
GameObject::GameObject(Runtime* rt, std::string name)
    : rt_(rt), name_(std::move(name)), id_(rt->NextInstanceId()), life_(std::make_shared<int>(0)) {}

// Defined here because destroying components_ needs the complete Component type, which the header
// only forward-declares.
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

bool GameObject::persistent() const {
  const GameObject* g = this;
  while (g->parent_) g = g->parent_;
  // The root's flag decides for the whole tree; one set on a descendant has no effect here.
  return g->persistent_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool before = activeInHierarchy();
  activeSelf_ = active;
  // Under an inactive ancestor the flag flips but the effective state does not, so the runtime
  // hears nothing.
  if (before != activeInHierarchy()) rt_->OnObjectActivationChanged(this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // Both values depend on the parent chain, so they must be read before relinking.
  Vec2 world = position();
  bool wasActive = activeInHierarchy();
  auto& rootsRef = rt_->roots_;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    rootsRef.erase(std::remove(rootsRef.begin(), rootsRef.end(), this), rootsRef.end());
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    rootsRef.push_back(this);
  }
  // Only the position is restored; local rotation and scale are kept, so their world values follow
  // the new parent.
  if (worldPositionStays) setPosition(world);
  if (wasActive != activeInHierarchy()) rt_->OnObjectActivationChanged(this);
}

int GameObject::GetSiblingIndex() const {
  const auto& sib = parent_ ? parent_->children_ : rt_->roots_;
  auto it = std::find(sib.begin(), sib.end(), this);
  return it == sib.end() ? 0 : static_cast<int>(it - sib.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& sib = parent_ ? parent_->children_ : rt_->roots_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after removal, so the index counts the other siblings: among three objects, 5 becomes
  // 2, the end. SetAsLastSibling relies on this with its huge index.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

GameObject* GameObject::root() {
  GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g;
}

bool GameObject::IsChildOf(const GameObject* other) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == other) return true;
  return false;
}

GameObject* GameObject::FindChild(const std::string& name) const {
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

Vec2 GameObject::position() const { return parent_ ? parent_->TransformPoint(localPos_) : localPos_; }

void GameObject::setPosition(Vec2 world) { localPos_ = parent_ ? parent_->InverseTransformPoint(world) : world; }

float GameObject::rotation() const { return parent_ ? parent_->rotation() + localRot_ : localRot_; }

Vec2 GameObject::lossyScale() const {
  if (!parent_) return localScale_;
  Vec2 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y};
}

Vec2 GameObject::TransformPoint(Vec2 local) const {
  Vec2 s{local.x * localScale_.x, local.y * localScale_.y};
  // Scale, then rotate, then translate: (1, 0) with scale 2, rotation 90 and position (5, 0) goes
  // to (2, 0), (0, 2), (5, 2).
  Vec2 p = Rotate(s, localRot_) + localPos_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
  // Undoes TransformPoint in reverse, outermost ancestor first. An axis scaled to zero cannot be
  // inverted and yields 0 instead of a division by zero.
  Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = Rotate(p - localPos_, -localRot_);
  return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0};
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->go_ = this;
  raw->id_ = rt_->NextInstanceId();
  components_.push_back(std::move(c));
  // Must follow the insertion and precede the callback: a remembered null for this type would
  // otherwise hide the new component from GetComponent.
  ComponentsChanged();
  rt_->OnComponentAttached(raw);
}

bool GameObject::IsComponentDestroyed(const Component* c) { return c->destroyed_; }

void GameObject::RememberLookup(const void* key, void* hit) const {
  constexpr size_t kMaxLookups = 8;  // an object is asked for a handful of types
  if (lookups_.size() < kMaxLookups) {
    lookups_.push_back({key, hit});
  } else {
    // When full, slots are overwritten in rotation. The 8-bit counter wraps at 256, a multiple of
    // 8, so the rotation continues evenly.
    lookups_[lookupTurn_++ % kMaxLookups] = {key, hit};
  }
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
  // Parents are listed before their descendants, siblings in child order.
  out.push_back(this);
  for (auto* c : children_) c->CollectSubtree(out);
}

}  // namespace engine
