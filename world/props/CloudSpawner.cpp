#include "world/props/CloudSpawner.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/draw/Camera.h"
#include "engine/draw/SpriteRenderer.h"

using engine::GameObject;
using engine::Random;
using engine::Vec2;

CloudSpawner* CloudSpawner::Create(GameObject* parent) {
  GameObject* go = GameObject::Create("Clouds", parent);
  go->SetActive(false);
  auto* spawner = go->AddComponent<CloudSpawner>();
  spawner->frames = {"clouds:cloud_0", "clouds:cloud_1", "clouds:cloud_2", "clouds:cloud_3"};
  go->SetActive(true);
  return spawner;
}

const engine::VirtualCamera* CloudSpawner::LiveView() const {
  engine::Camera* c = cam.get();
  if (!c) return nullptr;
  auto* brain = c->GetComponent<engine::CameraBrain>();
  return brain ? brain->ActiveVirtualCamera() : nullptr;
}

void CloudSpawner::ComputeViewSize() {
  if (engine::Camera* main = engine::Camera::main()) cam = main;
  engine::Camera* c = cam.get();
  if (!c) return;
  // While the camera blends from one view to the next, the clouds belong to the one it is
  // heading for; placed over the old view they would all be recycled in a clump.
  const engine::VirtualCamera* live = LiveView();
  float half = live ? live->state().orthographicSize : c->orthographicSize;
  // A zero or broken size (or a minimised window) gives an empty view, never NaN.
  half = std::isfinite(half) ? std::max(0.0f, half) : 0.0f;
  float aspect = c->aspect();
  if (!std::isfinite(aspect) || aspect < 0) aspect = 0;
  screenHalfHeight = half;
  screenHalfWidth = half * aspect;
}

Vec2 CloudSpawner::CameraPosition() const {
  if (const engine::VirtualCamera* live = LiveView()) return live->state().FinalPosition();
  engine::Camera* c = cam.get();
  return c && c->gameObject() ? c->gameObject()->position() : Vec2{};
}

void CloudSpawner::PickFrame(GameObject* cloud) {
  // No pictures: the cloud stays blank instead of reading past the list.
  const std::string frame =
      frames.empty() ? std::string() : frames[static_cast<size_t>(Random::Range(0, static_cast<int>(frames.size())))];
  // The cloud and its shadow show the same picture.
  for (auto* sr : cloud->GetComponentsInChildren<engine::SpriteRenderer>(true)) sr->setSprite(frame);
}

void CloudSpawner::Recycle(Cloud& cloud, bool spawnInView) {
  GameObject* go = cloud.Tr.get();
  if (!go) return;
  ComputeViewSize();
  Vec2 c = CameraPosition();
  float x = spawnInView ? c.x + Random::Range(-screenHalfWidth, screenHalfWidth)
                        : c.x + screenHalfWidth + std::min(recycleSpawnDistance, aheadDistance - 1);
  float y = c.y + Random::Range(-screenHalfHeight, screenHalfHeight);
  go->setPosition({x, y});
  cloud.Speed = baseSpeed + Random::Range(-speedVariance, speedVariance);
  PickFrame(go);
  float s = Random::Range(0.8f, 1.4f);
  go->setLocalScale({s, s});
}

void CloudSpawner::Awake() {
  Singleton::Awake();
  if (Instance() != this) return;
  cam = engine::Camera::main();
  ComputeViewSize();
  int count = std::max({runCloudCount, TownCloudCount(), 0});
  clouds.clear();
  clouds.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Cloud", gameObject());
    // The shadow falls down and to the right, as from a sun high in the upper left, over
    // everything on the ground; every shadow lies under every cloud.
    GameObject* shadow = GameObject::Create("Shadow", go);
    shadow->setLocalPosition(shadowOffset);
    auto* shade = shadow->AddComponent<engine::SpriteRenderer>();
    shade->setSortingLayer("Foreground");
    shade->sortingOrder = -1;
    shade->color = shadowColor;
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->setSortingLayer("Foreground");
    clouds.push_back({go, 0});
    Recycle(clouds.back(), true);
  }
}

void CloudSpawner::OnEnable() {
  if (!clouds.empty()) ResetClouds(true);
}

void CloudSpawner::OnDestroy() { Singleton::OnDestroy(); }

void CloudSpawner::SetAllowClouds(bool allow) {
  allowClouds = allow;
  if (allow) return;
  for (Cloud& c : clouds)
    if (GameObject* go = c.Tr.get()) go->SetActive(false);
}

void CloudSpawner::ResetClouds(bool inTown) {
  StopRoutine(resetRoutine);
  if (!gameObject()->activeInHierarchy()) {
    // No routine can run on a hidden spawner; settle the clouds at once instead.
    ApplyReset(inTown);
    return;
  }
  resetRoutine = StartRoutine(ResetRoutine(inTown));
}

engine::Routine CloudSpawner::ResetRoutine(bool inTown) {
  co_await engine::WaitForEndOfFrame{};
  ApplyReset(inTown);
  resetRoutine.Reset();
}

void CloudSpawner::ApplyReset(bool inTown) {
  ComputeViewSize();
  if (clouds.empty()) return;
  const int shown = allowClouds ? (inTown ? TownCloudCount() : runCloudCount) : 0;
  for (size_t i = 0; i < clouds.size(); ++i) {
    GameObject* go = clouds[i].Tr.get();
    if (!go) continue;
    const bool show = static_cast<int>(i) < shown;
    go->SetActive(show);
    if (show) Recycle(clouds[i], true);
  }
}

void CloudSpawner::Update() {
  const float dt = engine::Time::deltaTime();
  for (Cloud& c : clouds) {
    GameObject* go = c.Tr.get();
    if (!go || !go->activeSelf()) continue;
    Vec2 p = go->position();
    p.x -= c.Speed * dt;
    go->setPosition(p);
    const float camX = CameraPosition().x;
    if (p.x < camX - (screenHalfWidth + behindDistance) || p.x > camX + screenHalfWidth + aheadDistance)
      Recycle(c, false);
  }
}
