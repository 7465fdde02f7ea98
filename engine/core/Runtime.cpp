/*
 * Takes components from attachment to destruction and advances their world one frame at a time.
 * Activate calls Awake and OnEnable, lists a component for the update passes and queues its Start;
 * while a batch is open, that work waits in batchQueue_ for the outermost EndBatch. Tick then runs
 * starts, updates, routines and late updates in a fixed order, and carries out queued destroys and
 * a pending scene load last. objects_ owns the objects, while the other lists hold raw pointers,
 * so the destroy path must clear those before it frees anything. Hooks may change these lists
 * while they are walked, so entries are nulled or the list is first moved to a local.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
std::unique_ptr<Runtime>& currentSlot() {
  // A function-local static is built on first use, so the slot is ready even for calls made during
  // static initialisation.
  static std::unique_ptr<Runtime> rt;
  return rt;
}
}  // namespace

Runtime::Runtime() = default;

Runtime::~Runtime() {
  // Tear down without running game hooks: objects are simply freed.
  for (auto& s : routines_) {
    // Dropping a coroutine handle does not free its frame, so it is destroyed here; the state is
    // shared, and the emptied handle tells other holders that the frame is gone.
    if (s->handle) {
      s->handle.destroy();
      s->handle = {};
    }
  }
  routines_.clear();
  // This walk ends before objects_.clear() frees the first object, so destroyed_ is set on every
  // component before an object's destructor runs.
  for (auto& o : objects_) {
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      c->life_.reset();
    }
    o->life_.reset();
  }
  objects_.clear();
}

Runtime& Runtime::Current() {
  auto& slot = currentSlot();
  if (!slot) slot = std::make_unique<Runtime>();
  return *slot;
}

void Runtime::Reset() {
  auto& slot = currentSlot();
  // The old world is freed before the new one is built; a plain assignment would construct the new
  // runtime while the old objects still exist.
  slot.reset();
  slot = std::make_unique<Runtime>();
  Time::Reset();
}

GameObject* Runtime::CreateObject(const std::string& name, GameObject* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(this, name));
  GameObject* raw = go.get();
  // The object's index in objects_, which lets RemoveFromTable find it without a search.
  raw->slot_ = objects_.size();
  objects_.push_back(std::move(go));
  // An object is listed either in its parent's children_ or in roots_, and DestroyNow relies on
  // that to unlink it.
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
  } else {
    roots_.push_back(raw);
  }
  return raw;
}

void Runtime::OnComponentAttached(Component* c) {
  // Numbered at attachment, even inside a batch, so that components with equal ExecutionOrder run
  // in the order they were attached.
  c->seq_ = ++nextSeq_;
  if (batchDepth_ > 0) {
    batchQueue_.push_back(c);
    return;
  }
  Activate(c);
}

void Runtime::BeginBatch() { ++batchDepth_; }

void Runtime::EndBatch() {
  // Only the outermost call flushes: at depth 2 this drops to 1 and returns, at depth 1 it goes
  // on. A call without an open batch is ignored.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // The depth is already 0, so components attached by the hooks below activate at once instead of
  // growing the list being walked.
  auto queue = std::move(batchQueue_);
  batchQueue_.clear();
  std::stable_sort(queue.begin(), queue.end(), [](Component* a, Component* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
    return a->seq_ < b->seq_;
  });
  for (auto* c : queue)
    if (!c->destroyed_) Activate(c);
}

void Runtime::Activate(Component* c) {
  if (c->destroyed_ || c->destroying_ || !c->go_ || c->go_->destroying_) return;
  // A component on an inactive object does not even get Awake; OnObjectActivationChanged comes
  // back here when the object is switched on.
  if (!c->go_->activeInHierarchy()) return;
  if (batchDepth_ > 0) {
    // The component may be queued already from its attachment, and a second entry would be
    // redundant.
    if (std::find(batchQueue_.begin(), batchQueue_.end(), c) == batchQueue_.end()) batchQueue_.push_back(c);
    return;
  }
  // Awake does not depend on enabled_, so a disabled component on an active object still wakes.
  // The flag is set before the call so that a nested Activate cannot repeat it.
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have destroyed the component or switched its object off, in which case OnEnable
    // must not follow.
    if (c->destroyed_ || c->destroying_ || !c->go_->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enabledActive_) {
    // True from OnEnable until the matching OnDisable, which keeps the two hooks paired.
    c->enabledActive_ = true;
    c->OnEnable();
    if (!c->enabledActive_) return;  // disabled itself inside OnEnable
    ListComponent(c);
    // Start runs once in a lifetime, and startQueued_ prevents a second entry when the component
    // is toggled before RunStarts.
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      pendingStart_.push_back(c);
    }
  }
}

void Runtime::Deactivate(Component* c) {
  if (!c->enabledActive_) return;
  // Cleared before the hook, so a nested call returns early. A queued Start stays in
  // pendingStart_, where RunStarts passes over it if the component is still off.
  c->enabledActive_ = false;
  UnlistComponent(c, 0);
  UnlistComponent(c, 1);
  c->OnDisable();
}

void Runtime::ListComponent(Component* c) {
  const bool skip[2] = {c->noUpdate_, c->noLateUpdate_};
  for (int pass = 0; pass < 2; ++pass) {
    // The skip flags mark hooks that RunUpdates found to be empty, so re-enabling does not list
    // them again.
    if (c->inUpdateList_[pass] || skip[pass]) continue;
    UpdateList& list = updateLists_[pass];
    c->inUpdateList_[pass] = true;
    c->updateIndex_[pass] = list.items.size();
    list.items.push_back(c);
    list.dirty = true;
  }
}

// Nulls the entry instead of erasing it, so the other stored indices and a running RunUpdates loop
// stay valid; SortBehaviours closes the gap before the next pass.
void Runtime::UnlistComponent(Component* c, int pass) {
  if (!c->inUpdateList_[pass]) return;
  c->inUpdateList_[pass] = false;
  UpdateList& list = updateLists_[pass];
  // Entries only move when the list is compacted, which renumbers them: no search needed.
  const size_t i = c->updateIndex_[pass];
  if (i < list.items.size() && list.items[i] == c) {
    list.items[i] = nullptr;
  } else {
    auto it = std::find(list.items.begin(), list.items.end(), c);
    if (it != list.items.end()) *it = nullptr;
  }
  list.dirty = true;
}

void Runtime::RefreshComponent(Component* c) {
  if (c->destroyed_) return;
  // The wanted state is worked out afresh from the flags, and both branches do nothing if it
  // already holds, so repeated calls are harmless.
  bool shouldBeOn = c->enabled_ && c->go_->activeInHierarchy() && !c->destroying_;
  if (shouldBeOn) Activate(c);
  else Deactivate(c);
}

void Runtime::OnObjectActivationChanged(GameObject* go) {
  std::vector<GameObject*> subtree;
  go->CollectSubtree(subtree);
  bool nowActive = go->activeInHierarchy();
  if (nowActive) {
    // The batch makes the whole subtree wake in execution order rather than in tree order.
    BeginBatch();
    for (auto* g : subtree) {
      // A child that is switched off itself stays inactive although its ancestor is now on.
      if (!g->activeInHierarchy()) continue;
      for (auto& c : g->components_) Activate(c.get());
    }
    EndBatch();
  } else {
    for (auto* g : subtree) {
      for (auto& c : g->components_) {
        if (c->destroyed_) continue;
        Deactivate(c.get());
        // Deactivate alone leaves routines running; switching off the object also ends them.
        StopRoutinesOf(c.get());
      }
    }
  }
}

// Also patches the list RunStarts is walking, since a Start hook may destroy a component whose
// turn is still to come. Nulling keeps that loop's index valid.
void Runtime::ForgetPendingStart(Component* c) {
  for (auto& p : pendingStart_)
    if (p == c) p = nullptr;
  if (startsInProgress_)
    for (auto& p : *startsInProgress_)
      if (p == c) p = nullptr;
}

void Runtime::Destroy(GameObject* go) {
  // The whole subtree gets marked below, so a repeated request, or one for a child of a doomed
  // object, stops here.
  if (!go || go->destroying_) return;
  std::vector<GameObject*> subtree;
  go->CollectSubtree(subtree);
  // A doomed object acts no more: its routines stop now, the object goes at the end of the frame.
  for (auto* g : subtree) {
    g->destroying_ = true;
    for (auto& c : g->components_) StopRoutinesOf(c.get());
  }
  destroyQueue_.push_back(go);
}

void Runtime::Destroy(Component* c) {
  if (!c || c->destroying_ || c->destroyed_) return;
  // Blocks new activation and repeated requests, but an update already listed still runs until
  // ProcessDestroys.
  c->destroying_ = true;
  destroyComponentQueue_.push_back(c);
}

void Runtime::DestroyImmediate(GameObject* go) {
  if (!go) return;
  // An object already queued by Destroy is accepted too; RemoveFromTable clears its entry in
  // destroyQueue_.
  go->destroying_ = true;
  DestroyNow(go);
}

void Runtime::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // LoadSceneNow tests persistent_ on roots only, so the object has to become one to survive.
  if (go->parent_) go->SetParent(nullptr, true);
  go->persistent_ = true;
}

GameObject* Runtime::Instantiate(const Prefab& prefab, GameObject* parent) {
  if (!prefab.build) return nullptr;
  // Holds back Awake until the parent is set, so hooks see the object in its final place.
  BeginBatch();
  GameObject* go = prefab.build();
  if (go && parent) go->SetParent(parent, false);
  EndBatch();
  return go;
}

GameObject* Runtime::Find(const std::string& name) const {
  // Depth-first search in sibling order, hence the reversed pushes: with roots A and B and C under
  // A, it visits A, C, B. Skipping an inactive object skips everything below it.
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->activeSelf_ || g->destroying_) continue;
    if (g->name_ == name) return g;
    for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

void Runtime::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  c->destroying_ = true;
  if (c->enabledActive_) Deactivate(c);
  StopRoutinesOf(c);
  // A component that never woke gets no OnDestroy.
  if (c->awoken_) c->OnDestroy();
  // OnDestroy may itself have started a routine, which must not outlive its host.
  StopRoutinesOf(c);
  c->destroyed_ = true;
  c->go_->ComponentsChanged();
  c->life_.reset();
  ForgetPendingStart(c);
  auto bq = std::find(batchQueue_.begin(), batchQueue_.end(), c);
  if (bq != batchQueue_.end()) batchQueue_.erase(bq);
  auto& comps = c->go_->components_;
  for (auto ci = comps.begin(); ci != comps.end(); ++ci) {
    if (ci->get() == c) {
      // The owning entry goes last, because the steps above still read c.
      comps.erase(ci);
      break;
    }
  }
}

void Runtime::DestroyNow(GameObject* go) {
  std::vector<GameObject*> subtree;
  go->CollectSubtree(subtree);
  // Marked before the first hook runs, so no hook can activate a component in the doomed subtree.
  for (auto* g : subtree) g->destroying_ = true;
  // Disable hooks first (whole subtree), then destroy hooks, as a real engine does.
  for (auto* g : subtree)
    for (auto& c : g->components_)
      if (!c->destroyed_) {
        Deactivate(c.get());
        StopRoutinesOf(c.get());
      }
  for (auto* g : subtree)
    for (auto& c : g->components_)
      if (!c->destroyed_ && c->awoken_) {
        c->destroying_ = true;
        c->OnDestroy();
        StopRoutinesOf(c.get());
      }
  // Only the top object is unlinked, since everything below it is removed as well.
  if (go->parent_) {
    auto& sib = go->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
    go->parent_ = nullptr;
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end());
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_) {
      c->destroyed_ = true;
      c->life_.reset();
      // The raw pointers have to go before RemoveFromTable frees the object together with its
      // components.
      ForgetPendingStart(c.get());
      auto bq = std::find(batchQueue_.begin(), batchQueue_.end(), c.get());
      if (bq != batchQueue_.end()) batchQueue_.erase(bq);
    }
    g->ComponentsChanged();
    g->life_.reset();
    RemoveFromTable(g);
  }
}

void Runtime::RemoveFromTable(GameObject* go) {
  size_t i = go->slot_;
  if (i >= objects_.size() || objects_[i].get() != go) return;
  // Keeps the object alive until the function returns, because the scan of destroyComponentQueue_
  // below reads go_ from its components.
  std::unique_ptr<GameObject> doomed = std::move(objects_[i]);
  // The last object fills the gap: removing slot 1 of 4 moves slot 3 to 1. If the doomed object is
  // itself last, back() is the emptied pointer and must not be used.
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->slot_ = i;
  }
  objects_.pop_back();
  // Drop destroy-queue entries of this object so nothing touches it later.
  for (auto& q : destroyQueue_)
    if (q == go) q = nullptr;
  for (auto& q : destroyComponentQueue_)
    if (q && q->go_ == go) q = nullptr;
}

void Runtime::ProcessDestroys() {
  // Destroy hooks may request more destroys; those land in the emptied member queues and are
  // handled in another round, still within this frame.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto* c : comps)
      if (c) DestroyComponentNow(c);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (size_t i = 0; i < objs.size(); ++i) {
      GameObject* g = objs[i];
      if (!g) continue;
      DestroyNow(g);
      for (size_t j = i + 1; j < objs.size(); ++j)
        if (objs[j] == g) objs[j] = nullptr;
    }
  }
}

void Runtime::SortBehaviours(UpdateList& list, int pass) {
  if (!list.dirty) return;
  auto before = [](Component* a, Component* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
    return a->seq_ < b->seq_;
  };
  // The list was sorted up to sortedCount at the last pass; only what came since needs sorting,
  // then one merge. Keys are unique (seq), so the order is the same as a full sort's.
  auto& items = list.items;
  // Closes the gaps and counts how much of the sorted prefix survives. With A, null, C, D and
  // sortedCount 3, kept becomes 3 and keptSorted 2, so only D is sorted and then merged into A, C.
  size_t kept = 0, keptSorted = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    if (i < list.sortedCount) ++keptSorted;
    items[kept++] = items[i];
  }
  items.resize(kept);
  auto mid = items.begin() + static_cast<std::ptrdiff_t>(keptSorted);
  std::sort(mid, items.end(), before);
  std::inplace_merge(items.begin(), mid, items.end(), before);
  // UnlistComponent finds entries by this index, so it must follow every move.
  for (size_t i = 0; i < items.size(); ++i) items[i]->updateIndex_[pass] = i;
  list.sortedCount = items.size();
  list.dirty = false;
}

void Runtime::RunStarts() {
  if (pendingStart_.empty()) return;
  // Components enabled by a Start hook go to the emptied member list and wait for the next
  // RunStarts.
  std::vector<Component*> starts = std::move(pendingStart_);
  pendingStart_.clear();
  starts.erase(std::remove(starts.begin(), starts.end(), nullptr), starts.end());
  std::stable_sort(starts.begin(), starts.end(), [](Component* a, Component* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
    return a->seq_ < b->seq_;
  });
  startsInProgress_ = &starts;
  for (size_t i = 0; i < starts.size(); ++i) {
    Component* c = starts[i];
    if (!c) continue;
    // Cleared before the checks, so a component that is off right now can be queued again by
    // Activate.
    c->startQueued_ = false;
    if (c->destroyed_ || c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;  // Start waits until it is enabled again
    c->started_ = true;
    c->Start();
  }
  startsInProgress_ = nullptr;
}

void Runtime::RunUpdates(bool late) {
  const int pass = late ? 1 : 0;
  UpdateList& list = updateLists_[pass];
  SortBehaviours(list, pass);
  inUpdate_ = true;
  const size_t n = list.items.size();  // components enabled during this pass wait for the next frame
  for (size_t i = 0; i < n && i < list.items.size(); ++i) {
    Component* c = list.items[i];
    // The started_ test holds back a component enabled after the last RunStarts, so Start precedes
    // its first update.
    if (!c || !c->started_ || !c->enabledActive_ || c->destroyed_) continue;
    if (late) c->LateUpdate();
    else c->Update();
    // A hook may switch off or destroy its own component: then its entry is already cleared and
    // `c` must not be touched. Otherwise, the empty default ran: nothing to do in this pass, ever.
    if (list.items[i] == c && (late ? c->noLateUpdate_ : c->noUpdate_)) UnlistComponent(c, pass);
  }
  inUpdate_ = false;
}

RoutineHandle Runtime::StartRoutine(Component* host, Routine routine) {
  if (!host || !routine) return {};
  if (!host->go_ || !host->go_->activeInHierarchy() || host->destroyed_) {
    Log::Warning("Routine could not be started because the object '{}' is inactive.",
                 host->go_ ? host->go_->name() : std::string("?"));
    return {};
  }
  // Release passes the coroutine frame to the new state, and Resume frees it when the routine
  // ends.
  auto s = StartChildRoutine(host, routine.Release());
  return RoutineHandle(s);
}

std::shared_ptr<RoutineState> Runtime::StartChildRoutine(Component* host, Routine::Handle h) {
  if (!h) return nullptr;
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  s->host = host;
  s->id = ++nextRoutineId_;
  h.promise().host = host;
  // Listed before its first run, so StopRoutinesOf can find it if its own body stops the host's
  // routines. That run goes up to the first wait, so a routine without one is finished on return.
  routines_.push_back(s);
  Resume(s);
  return s;
}

bool Runtime::Resume(const std::shared_ptr<RoutineState>& s) {
  if (!s->handle || s->done || s->stopped) return false;
  s->running = true;
  auto& p = s->handle.promise();
  // The old wait is cleared so that the body can record the next one before it suspends.
  p.wait = WaitKind::None;
  p.condition = nullptr;
  p.waitingOn.reset();
  s->handle.resume();
  s->running = false;
  // The failure is logged and ends this routine only; the others in the pass carry on.
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      Log::Error("A routine failed: {}", e.what());
    } catch (...) {
      Log::Error("A routine failed with an unknown error.");
    }
    p.error = nullptr;
    s->done = true;
  }
  if (s->handle.done()) s->done = true;
  // A stop requested by the body itself is completed here, once the coroutine is suspended,
  // because destroying a running frame is undefined behaviour.
  if (s->done || s->stopped) {
    if (s->handle) {
      if (auto& child = s->handle.promise().child) child->Stop();
      s->handle.destroy();
      s->handle = {};
    }
    return false;
  }
  return true;
}

void Runtime::ResumeRoutines(bool endOfFrame) {
  if (routines_.empty()) return;
  // Routines started during the pass wait for the next one; the list only grows meanwhile.
  const size_t count = routines_.size();
  int64_t frame = Time::frameCount();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineState* s = routines_[i].get();
    if (s->done || s->stopped || !s->handle || s->running) continue;
    auto& p = s->handle.promise();
    bool due = false;
    switch (p.wait) {
      case WaitKind::EndOfFrame: due = endOfFrame; break;
      // A wait issued during Update in frame 10 is not due in that frame's routine pass, only in
      // frame 11. EndOfFrame has no such test and can finish in the same frame.
      case WaitKind::NextFrame: due = !endOfFrame && p.issuedFrame < frame; break;
      case WaitKind::ScaledSeconds: due = !endOfFrame && p.issuedFrame < frame && Time::timeAsDouble() >= p.until; break;
      case WaitKind::RealSeconds:
        due = !endOfFrame && p.issuedFrame < frame && Time::unscaledTimeAsDouble() >= p.until;
        break;
      case WaitKind::Until:
        due = !endOfFrame && p.issuedFrame < frame && (!p.condition || p.condition());
        break;
      case WaitKind::Other:
        // Without a frame test, the waiting routine can go on in the frame its child ends, if the
        // pass reaches it afterwards.
        due = !endOfFrame && (!p.waitingOn || p.waitingOn->done || p.waitingOn->stopped);
        break;
      case WaitKind::None: break;
    }
    if (due) {
      if (p.wait == WaitKind::Other) p.child.reset();
      std::shared_ptr<RoutineState> keep = routines_[i];  // the list may grow while it runs
      Resume(keep);
    }
  }
  // Finished entries are swept after the loop, since erasing inside it would shift those still to
  // be visited.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](auto& s) { return s->done || s->stopped; }),
                  routines_.end());
}

void Runtime::StopRoutinesOf(Component* host) {
  // Stopped entries stay listed until ResumeRoutines sweeps them, so this can be called from
  // inside a routine.
  for (auto& s : routines_)
    if (s->host == host) s->Stop();
}

void Runtime::Tick(double realSeconds) {
  Time::BeginFrame(realSeconds);
  MainThreadQueue::Drain();
  RunStarts();
  RunUpdates(false);
  ResumeRoutines(false);
  RunStarts();  // components enabled by routines start before their late update
  RunUpdates(true);
  onAfterUpdates.Raise();
  onRender.Raise();
  ResumeRoutines(true);
  ProcessDestroys();
  if (!pendingScene_.empty()) {
    // Emptied before the load, so a LoadScene call made by the builder is kept for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
  }
}

void Runtime::RegisterScene(const std::string& name, std::function<void()> build) { scenes_[name] = std::move(build); }

bool Runtime::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

// The last call in a frame wins, and an empty name cancels a pending load.
void Runtime::LoadScene(const std::string& name) { pendingScene_ = name; }

void Runtime::LoadSceneNow(const std::string& name) {
  auto it = scenes_.find(name);
  // An unknown name leaves the current scene untouched.
  if (it == scenes_.end()) {
    Log::Error("Scene '{}' is not registered.", name);
    return;
  }
  std::vector<GameObject*> doomed;
  for (auto* r : roots_)
    if (!r->persistent_) doomed.push_back(r);
  for (auto* r : doomed) Destroy(r);
  // The old scene's destroy hooks finish before activeScene_ changes and the builder runs.
  ProcessDestroys();
  activeScene_ = name;
  BeginBatch();
  it->second();
  EndBatch();
  sceneLoaded.Raise(name);
}

void Runtime::BroadcastFocus(bool focused) {
  auto all = FindObjectsOfType<Component>(true);
  for (auto* c : all)
    if (!c->destroyed_ && c->awoken_) c->OnApplicationFocus(focused);
}

void Runtime::BroadcastPause(bool paused) {
  auto all = FindObjectsOfType<Component>(true);
  for (auto* c : all)
    if (!c->destroyed_ && c->awoken_) c->OnApplicationPause(paused);
}

void Runtime::Quit() {
  if (quitting_) return;
  auto all = FindObjectsOfType<Component>(true);
  for (auto* c : all)
    if (!c->destroyed_ && c->awoken_) c->OnApplicationQuit();
  // Set after the hooks above, so isQuitting() is still false in OnApplicationQuit but true in
  // quittingEvent and the destroy hooks.
  quitting_ = true;
  quittingEvent.Raise();
  // Roots kept across scene loads are destroyed here too.
  auto roots = roots_;
  for (auto* r : roots) Destroy(r);
  ProcessDestroys();
}

Prefab& Runtime::RegisterPrefab(const std::string& name, std::function<GameObject*()> build) {
  auto& slot = prefabs_[name];
  // Registering a name again replaces only the builder; the id and address stay, so pointers from
  // GetPrefab remain valid.
  if (!slot) {
    slot = std::make_unique<Prefab>();
    slot->id = NextInstanceId();
    slot->name = name;
  }
  slot->build = std::move(build);
  return *slot;
}

const Prefab* Runtime::GetPrefab(const std::string& name) const {
  auto it = prefabs_.find(name);
  return it == prefabs_.end() ? nullptr : it->second.get();
}

}  // namespace engine
