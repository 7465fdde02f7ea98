/*
 * Keeps the lists of canvases, layout watchers and dirty layout roots, and works through them in
 * one pass per frame. The first entry added hooks the pass to the runtime through a hidden
 * UiUpdater object, which also ties the canvas overlay to its lifetime. PerformUpdate syncs
 * canvases, lets watchers mark changes, rebuilds the queued roots and then has the watchers record
 * the result. The lists hold Refs, so entries whose object is gone read as empty and are pruned
 * between passes.
 */
#include "engine/ui/CanvasUpdateRegistry.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/draw/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ILayoutWatch.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiUpdater.h"

namespace engine::ui {

namespace {
// A watcher with its interface found once, not at each of the two calls every frame.
struct Watch {
  Ref<Component> owner;
  ILayoutWatch* watch = nullptr;
  explicit operator bool() const { return static_cast<bool>(owner); }
};

struct State {
  std::vector<Ref<RectTransform>> layoutQueue;
  std::vector<Watch> watchers;
  // While the frame's pass walks the lists, a removal only clears its entry (pruned next frame),
  // so the walk needs no copy.
  int walking = 0;
  std::vector<Ref<Canvas>> canvases;
  Ref<UiUpdater> updater;
  EventToken token = 0;
};
State& S() {
  static State s;
  return s;
}

// Number of parents above the object: 0 for a scene root.
int Depth(const GameObject* g) {
  int d = 0;
  for (; g && g->parent(); g = g->parent()) ++d;
  return d;
}

template <typename T>
void Prune(std::vector<T>& v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](const T& r) { return !r; }), v.end());
}
}  // namespace

void CanvasUpdateRegistry::QueueLayoutRebuild(RectTransform* root) {
  // Requests made during a rebuild are dropped; otherwise the sizes a rebuild sets could queue the
  // same roots again for the next frame.
  if (!root || rebuilding_) return;
  auto& q = S().layoutQueue;
  // A root already waiting is not added twice, so many changes in one frame cost one rebuild.
  for (auto& r : q)
    if (r.get() == root) return;
  q.emplace_back(root);
  EnsureHooked();
}

void CanvasUpdateRegistry::AddWatch(Component* watcher) {
  auto* watch = watcher ? dynamic_cast<ILayoutWatch*>(watcher) : nullptr;
  if (!watch) return;
  auto& w = S().watchers;
  for (auto& r : w)
    if (r.owner.get() == watcher) return;
  w.push_back(Watch{Ref<Component>(watcher), watch});
  EnsureHooked();
}

void CanvasUpdateRegistry::RemoveWatch(Component* watcher) {
  auto& w = S().watchers;
  // Erasing here would shift the entries under PerformUpdate's index and make it skip one.
  if (S().walking > 0) {
    for (auto& r : w)
      if (r.owner.get() == watcher) r = Watch{};
    return;
  }
  w.erase(std::remove_if(w.begin(), w.end(), [&](const Watch& r) { return !r || r.owner.get() == watcher; }),
          w.end());
}

void CanvasUpdateRegistry::AddCanvas(Canvas* canvas) {
  if (!canvas) return;
  auto& c = S().canvases;
  for (auto& r : c)
    if (r.get() == canvas) return;
  c.emplace_back(canvas);
  EnsureHooked();
}

void CanvasUpdateRegistry::RemoveCanvas(Canvas* canvas) {
  auto& c = S().canvases;
  if (S().walking > 0) {
    for (auto& r : c)
      if (r.get() == canvas) r.reset();
    return;
  }
  c.erase(std::remove_if(c.begin(), c.end(), [&](const Ref<Canvas>& r) { return !r || r.get() == canvas; }),
          c.end());
}

std::vector<Canvas*> CanvasUpdateRegistry::Canvases() {
  // Pruning is left out during a pass because it would move entries too; the loop below skips the
  // empty ones.
  if (S().walking == 0) Prune(S().canvases);
  std::vector<Canvas*> out;
  for (auto& r : S().canvases)
    if (Canvas* c = r.get()) out.push_back(c);
  return out;
}

size_t CanvasUpdateRegistry::pendingLayoutRoots() {
  Prune(S().layoutQueue);
  return S().layoutQueue.size();
}

void CanvasUpdateRegistry::PerformUpdate() {
  // A rebuild that asks for an update would otherwise start a second rebuild inside the first.
  if (rebuilding_) return;
  State& s = S();
  if (s.walking == 0) {
    Prune(s.canvases);
    Prune(s.watchers);
  }
  ++s.walking;
  // By index and up to the count at the start: what is added during the pass waits a frame.
  for (size_t i = 0, n = s.canvases.size(); i < n; ++i)
    if (Canvas* c = s.canvases[i].get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) c->SyncToScreen();

  const size_t watched = s.watchers.size();
  for (size_t i = 0; i < watched; ++i)
    if (Component* owner = s.watchers[i].owner.get(); owner && owner->isActiveAndEnabled())
      s.watchers[i].watch->CheckLayoutChanges();

  // Taken only after the watchers have run, so what they marked is rebuilt in this same pass.
  auto queue = std::move(s.layoutQueue);
  s.layoutQueue.clear();
  std::vector<RectTransform*> roots;
  // Roots that are inactive now leave the queue without a rebuild.
  for (auto& r : queue)
    if (r && r->gameObject() && r->gameObject()->activeInHierarchy()) roots.push_back(r.get());
  // Parents come first because their layout may set the size that a nested root then works from.
  std::stable_sort(roots.begin(), roots.end(),
                   [](RectTransform* a, RectTransform* b) { return Depth(a->gameObject()) < Depth(b->gameObject()); });
  if (!roots.empty()) {
    rebuilding_ = true;
    // Held as Refs, since rebuilding one root may destroy a later one.
    std::vector<Ref<RectTransform>> keep(roots.begin(), roots.end());
    for (auto& r : keep) {
      if (!r) continue;
      LayoutRebuilder::Rebuild(r.get());
      ++rebuilds_;
    }
    rebuilding_ = false;
  }
  // Without a rebuild the watchers' state is what they have just checked.
  if (!roots.empty())
    for (size_t i = 0; i < watched && i < s.watchers.size(); ++i)
      if (Component* owner = s.watchers[i].owner.get(); owner && owner->isActiveAndEnabled())
        s.watchers[i].watch->SnapshotLayoutState();
  --s.walking;
}

void CanvasUpdateRegistry::EnsureHooked() {
  State& s = S();
  if (s.updater) return;
  Runtime& rt = Runtime::Current();
  // No object is made while the runtime shuts down, so the lists can fill without a pass being
  // hooked.
  if (rt.isQuitting()) return;
  GameObject* go = rt.CreateObject("UI Update");
  go->hideFlags = 1;
  rt.DontDestroyOnLoad(go);
  s.updater = go->AddComponent<UiUpdater>();
  // The token is kept so that OnUpdaterDestroyed can end the subscription.
  s.token = rt.onAfterUpdates.Subscribe([] { PerformUpdate(); });
  // The canvases draw over the world for as long as this runtime's updater lives.
  RenderSystem::AddOverlay([](Renderer2D& r) { UiRenderer::DrawCanvases(r); }, UiRenderer::kOverlayOrder,
                           s.updater.get());
}

void CanvasUpdateRegistry::OnUpdaterDestroyed() {
  State& s = S();
  if (s.token) Runtime::Current().onAfterUpdates.Unsubscribe(s.token);
  s.token = 0;
  // With the updater cleared, the next EnsureHooked makes a new object and subscribes again.
  s.updater.reset();
}

}  // namespace engine::ui
