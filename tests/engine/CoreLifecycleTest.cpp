/*
 * Runs components through the engine's frame loop and checks when their hooks fire, then covers
 * scene loads, parenting, transforms, prefabs, quitting and component lookups. Probe and its
 * relatives append entries such as "a.Update" to a shared journal, and tests compare that journal,
 * or a filtered part of it, with an expected list. The fixture empties the journal before a test
 * starts. Tests that care about later frames clear it again after their warm-up frames, so that
 * Awake and Start entries don't get in the way.
 */
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {
// One list for all the probes, so entries of different objects interleave in real call order. It
// outlives a single test, which is why SetUp has to empty it.
std::vector<std::string> journal;

class Probe : public Component {
 public:
  // Components with a lower order run earlier; ties go by creation, as the update tests below
  // expect.
  explicit Probe(std::string tag, int order = 0) : tag_(std::move(tag)), order_(order) {}
  int ExecutionOrder() const override { return order_; }
  void Awake() override { journal.push_back(tag_ + ".Awake"); }
  void OnEnable() override { journal.push_back(tag_ + ".OnEnable"); }
  void Start() override { journal.push_back(tag_ + ".Start"); }
  void Update() override {
    journal.push_back(tag_ + ".Update");
    // The entry is written before the callback runs, so an Update that destroys something is still
    // recorded. The check is needed because calling an empty std::function throws.
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { journal.push_back(tag_ + ".LateUpdate"); }
  void OnDisable() override { journal.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(tag_ + ".OnDestroy"); }
  std::function<void()> onUpdate;

 private:
  std::string tag_;
  int order_;
};

class Lifecycle : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // Cleared after the base set-up, so anything recorded while the world was being prepared is
    // dropped too.
    journal.clear();
  }
};
}  // namespace

TEST_F(Lifecycle, HooksRunInEngineOrder) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Probe>("a");
  Frames(1);
  // Switching off first makes OnDisable appear here; destroying the inactive object must then add
  // OnDestroy without a second OnDisable.
  go->SetActive(false);
  Destroy(go);
  // Destroy takes effect at the end of a frame, so this frame is what produces OnDestroy. The
  // object is inactive by now and adds no further Update.
  Frames(1);
  std::vector<std::string> want{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable",
                                "a.OnDestroy"};
  EXPECT_EQ(journal, want);
}

TEST_F(Lifecycle, ExecutionOrderSortsAwakeInBatchesAndUpdates) {
  {
    // Holds back waking until the scope closes. The objects are made in the order late, normal,
    // first, second, so Awake can follow the orders -2, -1, 0, 1 only if it waits for all four.
    ActivationBatch batch;
    GameObject::Create("late")->AddComponent<Probe>("late", 1);
    GameObject::Create("normal")->AddComponent<Probe>("normal", 0);
    GameObject::Create("first")->AddComponent<Probe>("first", -2);
    GameObject::Create("second")->AddComponent<Probe>("second", -1);
  }
  Frames(1);
  std::vector<std::string> awakes, updates;
  for (auto& j : journal) {
    // The dot in the suffix matters: "x.LateUpdate" ends with "Update" but not with ".Update", so
    // late updates stay out of the second list.
    if (j.ends_with(".Awake")) awakes.push_back(j);
    if (j.ends_with(".Update")) updates.push_back(j);
  }
  std::vector<std::string> want{"first.Awake", "second.Awake", "normal.Awake", "late.Awake"};
  EXPECT_EQ(awakes, want);
  std::vector<std::string> wantU{"first.Update", "second.Update", "normal.Update", "late.Update"};
  EXPECT_EQ(updates, wantU);
}

// Components switched off and on again, and new ones, take their place by order, then by
// creation, however the list was shuffled by earlier frames.
TEST_F(Lifecycle, UpdatesKeepTheirOrderThroughSwitchingOffAndOn) {
  std::vector<Probe*> probes;
  // Repeated values test the tie rule: p0, p3 and p6 share order 0, while p2 and p5 share -1.
  const int orders[] = {0, 1, -1, 0, 2, -1, 0};
  for (int i = 0; i < 7; ++i)
    probes.push_back(GameObject::Create("p")->AddComponent<Probe>("p" + std::to_string(i), orders[i]));
  Frames(1);
  // Two ways of leaving the update list: p0 by its own enabled flag, p2 through its whole object.
  // A frame runs while they are off, so they really have to be put back in place.
  probes[0]->setEnabled(false);
  probes[2]->gameObject()->SetActive(false);
  Frames(1);
  probes[2]->gameObject()->SetActive(true);
  probes[0]->setEnabled(true);
  probes[4]->setEnabled(false);
  auto* late = GameObject::Create("q")->AddComponent<Probe>("p7", -1);
  (void)late;
  Frames(1);  // the newcomer wakes and starts; it updates from the next frame
  journal.clear();
  Frames(1);
  std::vector<std::string> updates;
  for (auto& j : journal)
    if (j.ends_with(".Update")) updates.push_back(j);
  // Order -1 gives p2, p5, p7, with the newcomer last because it was created last; order 0 gives
  // p0, p3, p6; then p1 with order 1. p4 is still switched off.
  const std::vector<std::string> want{"p2.Update", "p5.Update", "p7.Update", "p0.Update",
                                      "p3.Update", "p6.Update", "p1.Update"};
  EXPECT_EQ(updates, want);
}

TEST_F(Lifecycle, DestroyDuringUpdateIsDeferredToEndOfFrame) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto* pa = a->AddComponent<Probe>("a");
  b->AddComponent<Probe>("b");
  // A Ref reads as null once its object is gone. The callback runs again in the second frame,
  // where a captured raw pointer would dangle.
  Ref<GameObject> refB(b);
  pa->onUpdate = [refB] {
    if (GameObject* target = refB.get()) Destroy(target);
  };
  Frames(1);
  // b still updated in the frame it was destroyed, then vanished.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "b.Update"), journal.end());
  EXPECT_FALSE(refB);
  journal.clear();
  Frames(1);
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "b.Update"), journal.end());
}

TEST_F(Lifecycle, InactiveObjectsWakeWhenActivatedAndChildrenFollowParents) {
  auto* parent = GameObject::Create("p");
  parent->SetActive(false);
  auto* child = GameObject::Create("c", parent);
  child->AddComponent<Probe>("c");
  // The child is active itself, but its parent is not, so adding the component wakes nothing.
  EXPECT_TRUE(journal.empty());
  parent->SetActive(true);
  // Awake and OnEnable come within the SetActive call. Start is absent because no frame has run
  // yet.
  EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  journal.clear();
  parent->SetActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
  // Switching the parent off changes the child's effective state and leaves the child's own flag
  // alone, which is how it can come back with the parent.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(Lifecycle, PersistentObjectsSurviveSceneLoads) {
  rt().RegisterScene("One", [] { GameObject::Create("sceneObject")->AddComponent<Probe>("s"); });
  rt().RegisterScene("Two", [] {});
  // Loads within the call, so sceneObject can be looked up below without running a frame.
  // LoadScene further down is given a frame to take effect.
  rt().LoadSceneNow("One");
  auto* keep = GameObject::Create("keeper");
  rt().DontDestroyOnLoad(keep);
  Ref<GameObject> sceneObj(rt().Find("sceneObject"));
  ASSERT_TRUE(sceneObj);
  rt().LoadScene("Two");
  Frames(1);
  EXPECT_FALSE(sceneObj);
  EXPECT_EQ(rt().Find("keeper"), keep);
  EXPECT_EQ(rt().activeScene(), "Two");
}

TEST_F(Lifecycle, FindsComponentsInChildrenParentsAndScene) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root);
  auto* leaf = GameObject::Create("leaf", mid);
  auto* p = leaf->AddComponent<Probe>("leaf");
  mid->SetActive(false);
  // mid is inactive, which hides leaf's probe from the default search; passing true includes
  // inactive objects. The scene-wide searches follow the same rule.
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), p);
  EXPECT_EQ(rt().FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(rt().FindObjectsOfType<Probe>(true).size(), 1u);
  root->AddComponent<Probe>("root");
  // The upward search starts at the object itself, so leaf finds its own probe before root's. mid
  // has none and climbs to root.
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), p);
  EXPECT_EQ(mid->GetComponentInParent<Probe>()->gameObject(), root);
}

TEST_F(Lifecycle, TransformsComposeThroughParents) {
  auto* parent = GameObject::Create("p");
  parent->setPosition({10, 5});
  parent->setLocalScale({2, 2});
  auto* child = GameObject::Create("c", parent);
  child->setLocalPosition({1, 1});
  // Parent position plus scaled local position: 10 + 1 * 2 = 12 and 5 + 1 * 2 = 7.
  EXPECT_EQ(child->position(), (Vec2{12, 7}));
  // With true the world position is kept, so without a parent the local position becomes (12, 7).
  child->SetParent(nullptr, true);
  EXPECT_EQ(child->position(), (Vec2{12, 7}));
  // With false the local (12, 7) is kept and read against the parent again: 10 + 12 * 2 = 34 and 5
  // + 7 * 2 = 19.
  child->SetParent(parent, false);
  EXPECT_EQ(child->position(), (Vec2{34, 19}));
}

TEST_F(Lifecycle, SiblingOrderCanBeChanged) {
  auto* parent = GameObject::Create("p");
  auto* a = GameObject::Create("a", parent);
  auto* b = GameObject::Create("b", parent);
  auto* c = GameObject::Create("c", parent);
  // The order goes from a, b, c to c, a, b, which puts a at index 1; moving a to the end then
  // gives c, b, a.
  c->SetAsFirstSibling();
  EXPECT_EQ(parent->GetChild(0), c);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  a->SetAsLastSibling();
  EXPECT_EQ(parent->children(), (std::vector<GameObject*>{c, b, a}));
}

TEST_F(Lifecycle, InstantiateWakesTheWholeTemplateTogether) {
  // Added before Probe in the prefab below, so its Awake can see the probe only if waking waits
  // until the whole object is built.
  struct Needs : Component {
    bool sawProbe = false;
    void Awake() override { sawProbe = GetComponent<Probe>() != nullptr; }
  };
  auto& prefab = rt().RegisterPrefab("thing", [] {
    auto* go = GameObject::Create("thing");
    go->AddComponent<Needs>();
    go->AddComponent<Probe>("p");
    return go;
  });
  auto* inst = Instantiate(prefab);
  EXPECT_TRUE(inst->GetComponent<Needs>()->sawProbe);
  EXPECT_EQ(rt().GetPrefab("thing"), &prefab);
}

TEST_F(Lifecycle, QuitRunsQuitHooksThenDisablesEverything) {
  struct Quitter : Probe {
    Quitter() : Probe("q") {}
    void OnApplicationQuit() override { journal.push_back("q.Quit"); }
  };
  auto* go = GameObject::Create("q");
  // Persistence spares an object from scene loads, not from Quit. The journal is read with no
  // frame in between, so the hooks must run inside the Quit call.
  rt().DontDestroyOnLoad(go);
  go->AddComponent<Quitter>();
  Frames(1);
  journal.clear();
  rt().Quit();
  EXPECT_EQ(journal, (std::vector<std::string>{"q.Quit", "q.OnDisable", "q.OnDestroy"}));
  EXPECT_TRUE(rt().isQuitting());
}

namespace {
// Components that override only one of the two per-frame hooks, or neither.
class UpdateOnly : public Component {
 public:
  explicit UpdateOnly(std::string tag, int order = 0) : tag_(std::move(tag)), order_(order) {}
  int ExecutionOrder() const override { return order_; }
  void Update() override { journal.push_back(tag_ + ".Update"); }

 private:
  std::string tag_;
  int order_;
};
class LateOnly : public Component {
 public:
  explicit LateOnly(std::string tag, int order = 0) : tag_(std::move(tag)), order_(order) {}
  int ExecutionOrder() const override { return order_; }
  void LateUpdate() override { journal.push_back(tag_ + ".LateUpdate"); }

 private:
  std::string tag_;
  int order_;
};
class Idle : public Component {};
}  // namespace

// A component drops out of a pass once its hook there is the empty default; its other hook
// keeps running, in order, through switching off and on.
TEST_F(Lifecycle, EachPassKeepsOnlyComponentsWithWorkInOrder) {
  auto* u = GameObject::Create("u")->AddComponent<UpdateOnly>("u", 1);
  auto* l = GameObject::Create("l")->AddComponent<LateOnly>("l", 1);
  GameObject::Create("i")->AddComponent<Idle>();
  auto* both = GameObject::Create("b")->AddComponent<Probe>("b", 0);
  GameObject::Create("u0")->AddComponent<UpdateOnly>("u0", -1);
  Frames(2);
  u->setEnabled(false);
  l->gameObject()->SetActive(false);
  Frames(1);
  u->setEnabled(true);
  l->gameObject()->SetActive(true);
  // Off and on again with no frame in between must leave one entry in each pass, not two.
  both->setEnabled(false);
  both->setEnabled(true);
  journal.clear();
  Frames(2);
  // In each frame the update pass runs fully, by orders -1, 0, 1, before the late pass with 0, 1.
  // Idle adds nothing.
  const std::vector<std::string> want{"u0.Update", "b.Update", "u.Update", "b.LateUpdate", "l.LateUpdate",
                                      "u0.Update", "b.Update", "u.Update", "b.LateUpdate", "l.LateUpdate"};
  EXPECT_EQ(journal, want);
}

namespace {
// Not a Component, so GetComponent has to reach it through the object's real type.
struct Marker {
  virtual ~Marker() = default;
};
class MarkedProbe : public Probe, public Marker {
 public:
  using Probe::Probe;
};
}  // namespace

// Remembered lookups follow the object's components: a type asked for before it was added, a
// second component taking over when the first is destroyed, and interfaces beside Component.
TEST_F(Lifecycle, ComponentLookupsFollowAddsAndDestroys) {
  auto* go = GameObject::Create("a");
  // Asking early makes a miss that could be remembered; adding a matching component must undo it.
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
  auto* first = go->AddComponent<Probe>("first");
  auto* second = go->AddComponent<MarkedProbe>("second");
  // MarkedProbe is a Probe too, so both match and the one added first wins.
  EXPECT_EQ(go->GetComponent<Probe>(), first);
  EXPECT_EQ(go->GetComponent<Marker>(), static_cast<Marker*>(second));
  Frames(1);
  Destroy(first);
  EXPECT_EQ(go->GetComponent<Probe>(), first);  // still there until the end of the frame
  Frames(1);
  EXPECT_EQ(go->GetComponent<Probe>(), second);
  EXPECT_EQ(go->GetComponent<Idle>(), nullptr);
  Destroy(second);
  Frames(1);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
}
