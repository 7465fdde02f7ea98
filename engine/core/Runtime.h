#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

// An object template: a named factory that builds a scene object. Pools key templates by id.
struct Prefab {
  int id = 0;
  std::string name;
  std::function<GameObject*()> build;
  int GetInstanceID() const { return id; }
};

// The scene, its objects and the frame loop. One runtime is current at a time;
// tests create their own (Runtime::Reset) so every test starts with an empty world.
class Runtime {
 public:
  Runtime();
  ~Runtime();
  static Runtime& Current();
  // Replaces the current runtime with a fresh one (destroys every object, resets the clock).
  static void Reset();

  // One frame: starts, updates, routines, late updates, after-update hooks, drawing,
  // end-of-frame routines, deferred destroys, a queued scene load.
  void Tick(double realSeconds);
  // Called between late updates and end of frame (the app draws here).
  Event<> onRender;
  // Called after every LateUpdate of the frame (sorting passes that must see the whole frame).
  Event<> onAfterUpdates;

  // Objects.
  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* go);
  void DontDestroyOnLoad(GameObject* go);
  GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  GameObject* Find(const std::string& name) const;  // active objects only

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto* r : roots_)
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto* r : roots_) r->GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }

  // Activation batches: components created inside a batch get Awake/OnEnable at its end,
  // in execution order, so a template's components all exist before any of them wakes.
  void BeginBatch();
  void EndBatch();

  // Scenes: registered builders; a load destroys every object not kept across loads.
  void RegisterScene(const std::string& name, std::function<void()> build);
  bool HasScene(const std::string& name) const;
  void LoadScene(const std::string& name);     // at the end of this frame
  void LoadSceneNow(const std::string& name);  // immediately
  const std::string& activeScene() const { return activeScene_; }
  Event<const std::string&> sceneLoaded;

  // Application lifetime.
  bool isQuitting() const { return quitting_; }
  bool isPlaying() const { return !quitting_; }
  void BroadcastFocus(bool focused);
  void BroadcastPause(bool paused);
  // Quit hooks, then disables and destroys everything (the disable hooks run, as on a real quit).
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  Event<> quittingEvent;

  // Routines (used by Component).
  RoutineHandle StartRoutine(Component* host, Routine routine);
  std::shared_ptr<RoutineState> StartChildRoutine(Component* host, Routine::Handle h);
  void StopRoutinesOf(Component* host);
  size_t routineCount() const { return routines_.size(); }

  // Component bookkeeping (used by GameObject and Component).
  void OnComponentAttached(Component* c);
  void RefreshComponent(Component* c);
  void OnObjectActivationChanged(GameObject* go);
  int NextInstanceId() { return ++nextId_; }
  Prefab& RegisterPrefab(const std::string& name, std::function<GameObject*()> build);
  const Prefab* GetPrefab(const std::string& name) const;

 private:
  friend class GameObject;
  void Activate(Component* c);
  void Deactivate(Component* c);
  void RunStarts();
  void RunUpdates(bool late);
  void ResumeRoutines(bool endOfFrame);
  bool Resume(const std::shared_ptr<RoutineState>& s);
  void ProcessDestroys();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void RemoveFromTable(GameObject* go);
  // One list per pass (Update, LateUpdate), in update order. A component leaves a pass's list
  // once its hook there turns out to be the empty default, so the frame walks only real work.
  struct UpdateList {
    std::vector<Component*> items;
    size_t sortedCount = 0;  // leading entries already in update order
    bool dirty = false;
  };
  void SortBehaviours(UpdateList& list, int pass);
  void ListComponent(Component* c);
  void UnlistComponent(Component* c, int pass);
  void ForgetPendingStart(Component* c);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  UpdateList updateLists_[2];
  std::vector<Component*> pendingStart_;
  std::vector<Component*>* startsInProgress_ = nullptr;
  std::vector<Component*> batchQueue_;
  int batchDepth_ = 0;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> destroyComponentQueue_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  uint64_t nextRoutineId_ = 0;
  std::map<std::string, std::function<void()>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::map<std::string, std::unique_ptr<Prefab>> prefabs_;
  int nextId_ = 0;
  uint64_t nextSeq_ = 0;
  bool quitting_ = false;
  bool quitRequested_ = false;
  bool inUpdate_ = false;
};

// Shorthands for the current runtime.
inline void Destroy(GameObject* go) { Runtime::Current().Destroy(go); }
inline void Destroy(Component* c) { Runtime::Current().Destroy(c); }
inline GameObject* Instantiate(const Prefab& p, GameObject* parent = nullptr) {
  return Runtime::Current().Instantiate(p, parent);
}

// RAII activation batch.
class ActivationBatch {
 public:
  ActivationBatch() { Runtime::Current().BeginBatch(); }
  ~ActivationBatch() { Runtime::Current().EndBatch(); }
  ActivationBatch(const ActivationBatch&) = delete;
  ActivationBatch& operator=(const ActivationBatch&) = delete;
};

}  // namespace engine
