/*
 * Places circles and boxes in a test world and checks what point, circle and area queries return.
 * The fixture's helpers create one object per collider, and queries are filtered by layer mask and
 * by trigger mode. Several tests compare whole result lists, so creation order is part of what
 * they fix. Others cover when changes become visible: switching off acts at once, destruction
 * waits for the end of the frame, and later moves are read after a sync or a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class PhysicsQueryTest : public testing_support::TestWorld {
 protected:
  // The trigger switch is static and outlives a test, so it goes back to true here for the tests
  // that follow.
  void TearDown() override {
    Physics2D::queriesHitTriggers = true;
    TestWorld::TearDown();
  }
  CircleCollider2D* Circle(Vec2 at, float r, int layer = Layers::Default, bool trigger = false) {
    GameObject* go = GameObject::Create("circle");
    go->layer = layer;
    go->setPosition(at);
    auto* c = go->AddComponent<CircleCollider2D>(r);
    c->isTrigger = trigger;
    return c;
  }
  // The size is the full width and height, and the rotation is in degrees.
  BoxCollider2D* Box(Vec2 at, Vec2 size, int layer = Layers::Default, float rotation = 0) {
    GameObject* go = GameObject::Create("box");
    go->layer = layer;
    go->setPosition(at);
    go->setLocalRotation(rotation);
    return go->AddComponent<BoxCollider2D>(size);
  }
  std::vector<Collider2D*> Circ(Vec2 c, float r, LayerMask mask = LayerMask::Everything(),
                                QueryTriggers t = QueryTriggers::UseGlobal) {
    // Sixteen slots are the limit of what this helper can report; a test that expects more hits
    // needs a buffer of its own.
    std::vector<Collider2D*> buf(16);
    // The query fills the front of the buffer and returns how many it wrote. Cutting the rest off
    // lets tests compare the list directly.
    buf.resize(static_cast<size_t>(Physics2D::OverlapCircle(c, r, buf, mask, t)));
    return buf;
  }
};

TEST_F(PhysicsQueryTest, LayerNamesAndMasks) {
  EXPECT_EQ(Layers::NameToLayer("Blocking"), 6);
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("No Such Layer"), -1);
  EXPECT_EQ(Layers::LayerToName(6), "Blocking");
  EXPECT_EQ(LayerMask::GetMask({"Blocking"}).value, 1u << 6);
  // Unknown names add no bit, so the mask equals that of the two known layers.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Blocking", "No Such Layer"}).value, (1u << 0) | (1u << 6));
  EXPECT_TRUE(LayerMask::GetMask({}).empty());
  EXPECT_FALSE(Layers::SetLayerName(3, "Blocking"));  // taken by layer 6
  // Layer numbers stop at 31, one for each bit of the mask.
  EXPECT_FALSE(Layers::SetLayerName(32, "Thirty-two"));
  ASSERT_TRUE(Layers::SetLayerName(12, "Props"));
  EXPECT_EQ(LayerMask::GetMask({"Props"}).value, 1u << 12);
  // Names are shared by the whole process, so the added one has to be removed before other tests
  // run.
  Layers::ResetNames();
  EXPECT_EQ(Layers::NameToLayer("Props"), -1);
}

TEST_F(PhysicsQueryTest, PointQueriesFollowShapes) {
  Box({0, 0}, {2, 1});
  Circle({5, 0}, 1);
  // Half a side times the square root of 2 gives 1.414. The point at 11.3 is therefore inside,
  // while (10.95, 0.95) is 0.95 + 0.95 = 1.9 from the centre along the axes, beyond the slanted
  // edge.
  Box({10, 0}, {2, 2}, Layers::Default, 45);  // a diamond reaching 1.414 along the axes
  struct Case {
    Vec2 p;
    bool hit;
  } cases[] = {
      {{0, 0}, true},    {{1, 0.5f}, true},   // box edge counts
      {{1.01f, 0}, false}, {{5, 1}, true},    // circle rim counts
      {{5.8f, 0.8f}, false}, {{11.3f, 0}, true},  // rotated box reaches further along x
      {{10.95f, 0.95f}, false},                // but not into the corner of its upright box
  };
  for (const auto& c : cases)
    EXPECT_EQ(Physics2D::OverlapPoint(c.p) != nullptr, c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(PhysicsQueryTest, CircleMeetsBoxesAndCircles) {
  Box({0, 0}, {2, 2});
  Circle({10, 0}, 1);
  struct Case {
    Vec2 c;
    float r;
    bool hit;
  } cases[] = {
      {{2.0f, 0}, 1.0f, true},   {{2.01f, 0}, 1.0f, false},     // touching the side counts
      {{1.7f, 1.7f}, 1.0f, true}, {{1.8f, 1.8f}, 1.0f, false},  // the corner is round
      {{12, 0}, 1.0f, true},      {{12.01f, 0}, 1.0f, false},
      {{0, 0}, 0.0f, true},       {{0, 0}, -1.0f, false},  // a negative radius finds nothing
  };
  for (const auto& c : cases)
    EXPECT_EQ(Physics2D::OverlapCircle(c.c, c.r) != nullptr, c.hit) << c.c.x << "," << c.c.y << " r " << c.r;
  // Queries with NaN or infinite input return null instead of matching something by accident of
  // comparison.
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, std::numeric_limits<float>::quiet_NaN()), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({std::numeric_limits<float>::infinity(), 0}), nullptr);
}

TEST_F(PhysicsQueryTest, LayerMaskAndTriggerFilters) {
  // All three circles cover the origin, so position plays no part and differences below come from
  // the filters alone.
  auto* wall = Circle({0, 0}, 1, Layers::Blocking);
  auto* plain = Circle({0, 0.5f}, 1, Layers::Default);
  auto* zone = Circle({0.5f, 0}, 1, Layers::Blocking, true);
  LayerMask blocking = LayerMask::GetMask({"Blocking"});
  EXPECT_EQ(Circ({0, 0}, 0.1f).size(), 3u);
  EXPECT_EQ(Circ({0, 0}, 0.1f, blocking), (std::vector<Collider2D*>{wall, zone}));
  EXPECT_EQ(Circ({0, 0}, 0.1f, blocking, QueryTriggers::Ignore), (std::vector<Collider2D*>{wall}));
  EXPECT_TRUE(Circ({0, 0}, 0.1f, LayerMask::Nothing()).empty());
  // From here queries that use the global setting drop the trigger. An explicit Collide still
  // finds it, as the last check shows.
  Physics2D::queriesHitTriggers = false;
  EXPECT_EQ(Circ({0, 0}, 0.1f), (std::vector<Collider2D*>{wall, plain}));
  EXPECT_EQ(Circ({0, 0}, 0.1f, blocking, QueryTriggers::Collide), (std::vector<Collider2D*>{wall, zone}));
}

TEST_F(PhysicsQueryTest, ResultsStopAtBufferCapacityInCreationOrder) {
  std::vector<Collider2D*> made;
  // The first circle lies furthest from the query centre and the last exactly on it. Sorting by
  // distance or by x would return different entries than creation order does.
  for (int i = 0; i < 6; ++i) made.push_back(Circle({0.01f * static_cast<float>(5 - i), 0}, 1));
  std::vector<Collider2D*> buf(3, nullptr);
  ASSERT_EQ(Physics2D::OverlapCircle({0, 0}, 0.5f, buf), 3);
  EXPECT_EQ(buf, (std::vector<Collider2D*>{made[0], made[1], made[2]}));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), made[0]);
  std::vector<Collider2D*> none;
  // An empty buffer has no room, so the count is 0; the query does not grow the vector.
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.5f, none), 0);
}

TEST_F(PhysicsQueryTest, SwitchedOffCollidersDropOutAtOnce) {
  auto* a = Circle({0, 0}, 1);
  auto* b = Circle({0, 0}, 1);
  auto* c = Circle({0, 0}, 1);
  Frames(1);
  ASSERT_EQ(Circ({0, 0}, 0.1f).size(), 3u);
  a->setEnabled(false);
  b->gameObject()->SetActive(false);
  Destroy(c->gameObject());  // leaves at the end of the frame
  // Two colliders are gone without a frame passing, whereas the destroyed one is still found until
  // its frame ends.
  EXPECT_EQ(Circ({0, 0}, 0.1f), (std::vector<Collider2D*>{c}));
  Frames(1);
  EXPECT_TRUE(Circ({0, 0}, 0.1f).empty());
  a->setEnabled(true);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(Circ({0, 0}, 0.1f), (std::vector<Collider2D*>{a, b}));
}

TEST_F(PhysicsQueryTest, MovesArePickedUpAtSyncOrNextFrame) {
  auto* c = Circle({0, 0}, 0.5f);
  c->gameObject()->setPosition({3, 0});  // placed before any query: read as it is
  EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), c);
  Frames(1);
  c->gameObject()->setPosition({6, 0});
  // Once a frame has run, a move needs this call or another frame before queries are sure to see
  // it.
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), c);
  // The old place must be empty too, or the collider would be found in two spots.
  EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
  c->gameObject()->setPosition({9, 0});
  Frames(1);
  EXPECT_EQ(Physics2D::OverlapPoint({9, 0}), c);
}

TEST_F(PhysicsQueryTest, ChildCollidersFollowParentTransform) {
  GameObject* root = GameObject::Create("root");
  root->setPosition({10, 0});
  root->setLocalScale({2, 2});
  GameObject* child = GameObject::Create("child", root);
  child->setLocalPosition({1, 0});
  auto* c = child->AddComponent<CircleCollider2D>(0.5f);
  c->offset = {0, 1};
  Bounds2D b = c->bounds();
  // The child's position and the collider's offset are both doubled by the parent: 10 + 2 * 1 = 12
  // across and 2 * 1 = 2 up.
  EXPECT_FLOAT_EQ(b.center().x, 12.0f);
  EXPECT_FLOAT_EQ(b.center().y, 2.0f);
  EXPECT_FLOAT_EQ(b.size().x, 2.0f);  // radius 0.5 doubled
  // The scaled radius is 1, so a point 0.9 to the right is inside; with the unscaled 0.5 it would
  // be missed.
  EXPECT_EQ(Physics2D::OverlapPoint({12.9f, 2}), c);
}

TEST_F(PhysicsQueryTest, BoxBoundsWithOffsetAndRotation) {
  auto* box = Box({4, 2}, {2, 1});
  box->offset = {0, 0.5f};
  EXPECT_EQ(box->bounds(), (Bounds2D{{3, 2}, {5, 3}}));
  box->gameObject()->setLocalRotation(90);
  // A quarter turn carries the offset (0, 0.5) to (-0.5, 0), so the centre is (3.5, 2), and width
  // and height swap.
  Bounds2D turned = box->bounds();
  EXPECT_NEAR(turned.min.x, 3.0f, 1e-5f);  // the offset turns with the box
  EXPECT_NEAR(turned.max.x, 4.0f, 1e-5f);
  EXPECT_NEAR(turned.min.y, 1.0f, 1e-5f);
  EXPECT_NEAR(turned.max.y, 3.0f, 1e-5f);
}

// The task placer's "blocked ahead" rule: a blocking collider within 0.4 of a spot blocks it when
// the lower edge of its bounds lies above spot.y - 0.1.
TEST_F(PhysicsQueryTest, LowerEdgeOfBoundsAroundASpot) {
  // With a depth of 0.05 the edge lies above the line at 0.1 and blocks; at 0.2 it lies below and
  // does not. A negative depth means the box hangs above the spot.
  struct Case {
    float lowerEdgeBelowSpot;
    bool blocked;
  } cases[] = {{0.05f, true}, {0.2f, false}, {-0.2f, true}};
  LayerMask blocking = LayerMask::GetMask({"Blocking"});
  float x = 0;
  for (const auto& c : cases) {
    Vec2 spot{x, 5};
    // A 1 x 1 box standing to the side, its lower edge at the given depth below the spot.
    Box({x + 0.8f, spot.y - c.lowerEdgeBelowSpot + 0.5f}, {1, 1}, Layers::Blocking);
    Collider2D* hits[8];
    int n = Physics2D::OverlapCircle(spot, 0.4f, hits, blocking);
    bool blocked = false;
    for (int i = 0; i < n; ++i) blocked |= hits[i]->bounds().min.y > spot.y - 0.1f;
    EXPECT_EQ(blocked, c.blocked) << c.lowerEdgeBelowSpot;
    // Moves the next spot far enough that boxes from earlier cases stay out of its query.
    x += 20;
  }
}

TEST_F(PhysicsQueryTest, WideCollidersAndAreaQueries) {
  // Spans x -500 to 500, so the points at 480 either way are hit far from its centre.
  auto* floor = Box({0, -1}, {1000, 1}, Layers::Blocking);
  std::vector<Collider2D*> small;
  for (int i = 0; i < 20; ++i) small.push_back(Circle({static_cast<float>(i * 3), 2}, 0.5f));
  EXPECT_EQ(Physics2D::OverlapPoint({-480, -1}), floor);
  EXPECT_EQ(Physics2D::OverlapPoint({480, -1}), floor);
  std::vector<Collider2D*> area;
  // The vector comes in empty and still receives three entries, so unlike OverlapCircle this query
  // is not bounded by the size it is given.
  EXPECT_EQ(Physics2D::OverlapArea({-1, 0}, {7, 3}, area), 3);  // circles at 0, 3 and 6
  // The 20 circles and the floor.
  EXPECT_EQ(Physics2D::OverlapArea({100, 100}, {-100, -100}, area), 21);  // corners in any order
  // The floor's top is at y -0.5, below the area's lower edge at 0.
  EXPECT_EQ(Physics2D::OverlapArea({-1, 0}, {7, 3}, area, LayerMask::GetMask({"Blocking"})), 0);
}

TEST_F(PhysicsQueryTest, FarApartCollidersAreAllFound) {
  auto* home = Circle({0, 0}, 1);
  // At this distance neighbouring floats are 0.0625 apart, so the half unit added in the check
  // below is still exact.
  auto* far = Circle({1e6f, 0}, 1);
  auto* below = Circle({-3e5f, -4e5f}, 2);
  std::vector<Collider2D*> near;
  for (int i = 0; i < 10; ++i) near.push_back(Circle({static_cast<float>(i), 5}, 0.4f));
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0}), home);
  EXPECT_EQ(Physics2D::OverlapPoint({1e6f + 0.5f, 0}), far);
  // The centres are 2.5 apart and the radii add up to 3.
  EXPECT_EQ(Physics2D::OverlapCircle({-3e5f + 2.5f, -4e5f}, 1.0f), below);
  // Circles 4 and 5 are each 0.5 away, within 0.4 + 0.2; the next ones are 1.5 away.
  EXPECT_EQ(Circ({4.5f, 5}, 0.2f), (std::vector<Collider2D*>{near[4], near[5]}));
  EXPECT_EQ(Physics2D::OverlapPoint({5e5f, 0}), nullptr);
}

TEST_F(PhysicsQueryTest, ManyCollidersMatchABruteForceCheck) {
  std::vector<CircleCollider2D*> all;
  for (int i = 0; i < 400; ++i) {
    Vec2 p{Random::Range(0.0f, 200.0f), Random::Range(0.0f, 18.0f)};
    all.push_back(Circle(p, Random::Range(0.1f, 1.5f), i % 3 == 0 ? Layers::Blocking : Layers::Default));
  }
  Frames(1);
  // Larger than the 400 colliders, so capacity never shortens a result.
  std::vector<Collider2D*> buf(512);
  for (int q = 0; q < 200; ++q) {
    Vec2 c{Random::Range(-5.0f, 205.0f), Random::Range(-2.0f, 20.0f)};
    float r = Random::Range(0.0f, 3.0f);
    int n = Physics2D::OverlapCircle(c, r, buf, LayerMask::GetMask({"Blocking"}));
    std::vector<Collider2D*> expect;
    // Tests each collider's own shape in creation order, which gives the exact list the query must
    // return, order included.
    for (auto* a : all)
      if (a->layer() == Layers::Blocking && a->WorldShape().OverlapsCircle(c, r)) expect.push_back(a);
    ASSERT_EQ(std::vector<Collider2D*>(buf.begin(), buf.begin() + n), expect) << "query " << q;
  }
}

TEST_F(PhysicsQueryTest, RuntimeResetLeavesAnEmptyWorld) {
  for (int i = 0; i < 5; ++i) Circle({0, 0}, 1);
  Frames(1);
  EXPECT_EQ(Physics2D::colliderCount(), 5u);
  // Ends the objects made above; the check after it creates a new collider to show that queries
  // work again.
  engine::Runtime::Reset();
  EXPECT_EQ(Physics2D::colliderCount(), 0u);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  auto* again = Circle({0, 0}, 1);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), again);
}

}  // namespace
