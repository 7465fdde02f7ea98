#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Layers.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class NavAgentTest : public testing_support::TestWorld {
 protected:
  // A 20 x 10 grid of unit nodes, node (x, y) centred on (x + 0.5, y + 0.5); the walker starts
  // on node (1, 1) and walks at 4 units a second without slowing down.
  void SetUp() override {
    TestWorld::SetUp();
    GameObject* pfObject = GameObject::Create("Pathfinding");
    pf_ = pfObject->AddComponent<Pathfinder>();
    GridGraph& g = pf_->AddGridGraph();
    g.SetDimensions(20, 10, 1.0f);
    g.center = {10, 5};
    walker_ = GameObject::Create("walker");
    walker_->setPosition({1.5f, 1.5f});
    agent_ = walker_->AddComponent<PathAgent>();
    agent_->maxSpeed = 4;
    agent_->slowdownDistance = 0;
  }
  GridGraph& graph() { return *pf_->gridGraph(); }
  void Wall(int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
      GameObject* go = GameObject::Create("wall");
      go->layer = Layers::Blocking;
      go->setPosition(graph().NodePosition(x, y));
      go->AddComponent<BoxCollider2D>(Vec2{0.5f, 0.5f});
    }
  }
  // Frames until the agent reports the end of its path (at most `limit`); the count, or -1.
  int WalkUntilEnd(int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (agent_->reachedEndOfPath()) return i;
    }
    return -1;
  }
  Pathfinder* pf_ = nullptr;
  GameObject* walker_ = nullptr;
  PathAgent* agent_ = nullptr;
};

TEST_F(NavAgentTest, WalksToTheDestinationAndFlagsTheEnd) {
  pf_->Scan();
  agent_->setDestination({10.5f, 1.5f});
  EXPECT_FALSE(agent_->reachedEndOfPath());
  EXPECT_FALSE(agent_->reachedDestination());
  Frames(1);
  EXPECT_TRUE(agent_->hasPath());
  EXPECT_NEAR(agent_->desiredVelocity().x, 4.0f, 1e-4f);
  EXPECT_NEAR(walker_->position().x, 1.5f + 4.0f / 60.0f, 1e-4f);
  int frames = WalkUntilEnd();
  // 9 units at 4 per second, stopping 0.2 short: 132 frames.
  EXPECT_NEAR(frames, 132, 2);
  EXPECT_TRUE(agent_->reachedDestination());
  EXPECT_EQ(agent_->desiredVelocity(), Vec2{});
  Vec2 stop = walker_->position();
  EXPECT_LE(Vec2::Distance(stop, {10.5f, 1.5f}), agent_->endReachedDistance);
  Frames(30);
  EXPECT_EQ(walker_->position(), stop);
}

TEST_F(NavAgentTest, CanMoveSwitchHoldsTheAgent) {
  pf_->Scan();
  agent_->setDestination({15.5f, 1.5f});
  agent_->canMove = false;
  Frames(30);
  EXPECT_EQ(walker_->position(), (Vec2{1.5f, 1.5f}));
  EXPECT_EQ(agent_->desiredVelocity(), Vec2{});
  agent_->canMove = true;
  Frames(30);
  EXPECT_NEAR(walker_->position().x, 3.5f, 1e-3f);
  agent_->setEnabled(false);
  Frames(30);
  EXPECT_NEAR(walker_->position().x, 3.5f, 1e-3f);
  EXPECT_EQ(agent_->desiredVelocity(), Vec2{});
}

TEST_F(NavAgentTest, WalksAroundAWallWithoutSteppingOnIt) {
  Wall(8, 0, 8);  // open only at the top row
  pf_->Scan();
  agent_->setDestination({15.5f, 1.5f});
  for (int i = 0; i < 600 && !agent_->reachedDestination(); ++i) {
    Frames(1);
    Vec2i n = graph().ClampedNodeAt(walker_->position());
    ASSERT_TRUE(graph().IsWalkable(n.x, n.y)) << "frame " << i << " on " << n.x << "," << n.y;
  }
  EXPECT_TRUE(agent_->reachedDestination());
  EXPECT_EQ(agent_->pathStatus(), PathStatus::Complete);
}

TEST_F(NavAgentTest, UnreachableDestinationStopsAtTheClosestSpot) {
  Wall(8, 0, 9);  // a full wall
  pf_->Scan();
  agent_->setDestination({15.5f, 1.5f});
  ASSERT_GT(WalkUntilEnd(), 0);
  EXPECT_EQ(agent_->pathStatus(), PathStatus::Partial);
  EXPECT_FALSE(agent_->reachedDestination());
  Vec2 stop = walker_->position();
  EXPECT_NEAR(stop.x, 7.99f, 0.25f);  // at the wall, on the node beside it
  EXPECT_NEAR(stop.y, 1.5f, 1e-3f);
  Frames(60);
  EXPECT_EQ(walker_->position(), stop);
}

TEST_F(NavAgentTest, TeleportDropsThePathAndPlansFromTheNewSpot) {
  pf_->Scan();
  agent_->setDestination({15.5f, 1.5f});
  Frames(20);
  agent_->Teleport({15.5f, 8.5f});
  EXPECT_EQ(walker_->position(), (Vec2{15.5f, 8.5f}));
  EXPECT_FALSE(agent_->reachedEndOfPath());
  EXPECT_NEAR(agent_->remainingDistance(), 7.0f, 1e-3f);  // planned at once from here
  ASSERT_GT(WalkUntilEnd(), 0);
  EXPECT_NEAR(walker_->position().x, 15.5f, 1e-3f);
  // Put next to the end, the new path is already finished.
  agent_->Teleport({15.4f, 1.5f});
  EXPECT_TRUE(agent_->reachedEndOfPath());
  // Keeping the path leaves the waypoints as they were.
  agent_->setDestination({3.5f, 1.5f});
  Frames(1);
  std::vector<Vec2> before = agent_->waypoints();
  agent_->Teleport({12.5f, 1.5f}, false);
  EXPECT_EQ(agent_->waypoints(), before);
}

TEST_F(NavAgentTest, MovedByOtherCodeThePathStartsAfresh) {
  Wall(8, 0, 8);  // the path climbs to the gap at the top first
  pf_->Scan();
  agent_->setDestination({15.5f, 1.5f});
  Frames(10);
  walker_->setPosition({14.5f, 3.5f});  // a warp past the wall that bypasses the agent
  Frames(1);
  // Heading on from the new spot, not back to the gap.
  EXPECT_GT(walker_->position().x, 14.5f);
  EXPECT_LT(walker_->position().y, 3.5f);
  ASSERT_GT(WalkUntilEnd(60), 0);
  EXPECT_TRUE(agent_->reachedDestination());
}

TEST_F(NavAgentTest, DestinationSetterFollowsItsTarget) {
  pf_->Scan();
  auto* setter = walker_->AddComponent<PathDestinationSetter>();
  GameObject* first = GameObject::Create("first");
  first->setPosition({6.5f, 1.5f});
  GameObject* second = GameObject::Create("second");
  second->setPosition({6.5f, 7.5f});
  setter->SetTarget(first);
  EXPECT_EQ(agent_->destination(), (Vec2{6.5f, 1.5f}));  // at once
  ASSERT_GT(WalkUntilEnd(), 0);
  // A new target with the path reset from here (how the hero takes his next task): nothing
  // counts as reached until he gets there.
  setter->SetTarget(second);
  agent_->Teleport(walker_->position(), true);
  EXPECT_FALSE(agent_->reachedEndOfPath());
  EXPECT_FALSE(agent_->reachedDestination());
  second->setPosition({12.5f, 7.5f});  // the target moves on; the agent follows
  ASSERT_GT(WalkUntilEnd(), 0);
  EXPECT_LE(Vec2::Distance(walker_->position(), {12.5f, 7.5f}), 0.21f);
  // No target: the agent stands where it is.
  second->setPosition({2.5f, 7.5f});
  setter->SetTarget(nullptr);
  EXPECT_FALSE(agent_->hasDestination());
  Vec2 stop = walker_->position();
  Frames(30);
  EXPECT_EQ(walker_->position(), stop);
}

TEST_F(NavAgentTest, DestroyedTargetStopsTheAgent) {
  pf_->Scan();
  auto* setter = walker_->AddComponent<PathDestinationSetter>();
  GameObject* target = GameObject::Create("target");
  target->setPosition({15.5f, 1.5f});
  setter->SetTarget(target);
  Frames(10);
  Destroy(target);
  Frames(2);
  EXPECT_FALSE(agent_->hasDestination());
  Vec2 stop = walker_->position();
  Frames(10);
  EXPECT_EQ(walker_->position(), stop);
}

TEST_F(NavAgentTest, PausedPathFindingDefersTheSearch) {
  pf_->Scan();
  {
    PathfindingPause pause = pf_->PausePathfinding();
    EXPECT_TRUE(pf_->pathfindingPaused());
    agent_->setDestination({10.5f, 1.5f});
    agent_->SearchPath();
    EXPECT_TRUE(agent_->pathPending());
    Frames(10);
    EXPECT_FALSE(agent_->hasPath());
    EXPECT_EQ(walker_->position(), (Vec2{1.5f, 1.5f}));
  }
  EXPECT_FALSE(pf_->pathfindingPaused());
  Frames(1);
  EXPECT_FALSE(agent_->pathPending());
  EXPECT_TRUE(agent_->hasPath());
  EXPECT_GT(walker_->position().x, 1.5f);
}

TEST_F(NavAgentTest, PauseIsReleasedWhenTheGuardedWorkThrows) {
  try {
    PathfindingPause pause = pf_->PausePathfinding();
    throw std::runtime_error("scan failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(pf_->pathfindingPaused());
}

TEST_F(NavAgentTest, RescanMakesWalkingAgentsPlanAgain) {
  pf_->Scan();
  agent_->setDestination({15.5f, 1.5f});
  Frames(5);
  Wall(10, 0, 6);
  {
    PathfindingPause pause = pf_->PausePathfinding();
    pf_->Scan();
  }
  for (int i = 0; i < 600 && !agent_->reachedDestination(); ++i) {
    Frames(1);
    Vec2i n = graph().ClampedNodeAt(walker_->position());
    ASSERT_TRUE(graph().IsWalkable(n.x, n.y)) << "frame " << i;
  }
  EXPECT_TRUE(agent_->reachedDestination());
}

TEST_F(NavAgentTest, WithoutAGraphTheAgentWalksStraight) {
  Wall(5, 0, 9);  // nothing plans around it
  pf_->RemoveGridGraph();
  agent_->setDestination({9.5f, 1.5f});
  ASSERT_GT(WalkUntilEnd(), 0);
  EXPECT_NEAR(walker_->position().x, 9.3f, 0.07f);
  EXPECT_NEAR(walker_->position().y, 1.5f, 1e-5f);
}

TEST_F(NavAgentTest, SlowingDownStillArrivesExactly) {
  pf_->Scan();
  agent_->slowdownDistance = 1.0f;
  agent_->endReachedDistance = 0;
  agent_->setDestination({4.5f, 1.5f});
  ASSERT_GT(WalkUntilEnd(), 0);
  EXPECT_EQ(walker_->position(), (Vec2{4.5f, 1.5f}));
}

TEST_F(NavAgentTest, BadDestinationClearsIt) {
  agent_->setDestination({std::numeric_limits<float>::quiet_NaN(), 0});
  EXPECT_FALSE(agent_->hasDestination());
  Frames(5);
  EXPECT_EQ(walker_->position(), (Vec2{1.5f, 1.5f}));
}

}  // namespace
