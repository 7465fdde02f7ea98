/*
 * Draws a frame on request of the runtime: cameras by ascending depth, then overlay passes by
 * ascending order, all into Renderer2D's current target. World passes and overlays share one list
 * and one id counter; a set `world` function tells them apart. DrawCamera merges the sorted world
 * passes with the sorted sprites, while RenderFrame runs the rest after the last camera. Passes
 * can change the list while it is being drawn, so both methods walk copies of it.
 */
#include "engine/draw/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/draw/Camera.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/SortingLayers.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {

// One registered pass. `owned` is kept beside `owner` because an expired weak pointer alone cannot
// tell a destroyed owner from a pass that never had one.
struct Overlay {
  int id;
  int order;
  RenderSystem::OverlayPass pass;
  bool owned;
  std::weak_ptr<int> owner;
  RenderSystem::WorldPass world;  // set for world passes
  int layer = 0;
};

struct State {
  std::weak_ptr<int> installedIn;  // lives as long as the runtime's subscription
  std::vector<Overlay> overlays;
  int nextId = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void RenderSystem::Install() {
  auto& s = state();
  if (!s.installedIn.expired()) return;
  // The token dies with the subscription, so a fresh runtime reads as not installed.
  auto token = std::make_shared<int>(0);
  // The lambda holds the only lasting reference to the token, so dropping the subscription expires
  // `installedIn` and lets Install subscribe again.
  Runtime::Current().onRender.Subscribe([token] { RenderFrame(); });
  s.installedIn = token;
}

bool RenderSystem::installed() { return !state().installedIn.expired(); }

std::vector<SpriteRenderer*> RenderSystem::SortedRenderers(const Camera* camera) {
  const std::vector<SpriteRenderer*>& all = SpriteRenderer::Active();
  struct Entry {
    SpriteRenderer* r;
    int layer, order;
    float y;
    int id;
  };
  std::vector<Entry> list;
  list.reserve(all.size());
  for (SpriteRenderer* r : all) {
    if (!r->isActiveAndEnabled() || !r->currentSprite()) continue;
    if (camera) {
      int layer = r->gameObject()->layer;
      // Layers outside 0 to 31 have no bit in the mask and are drawn by every camera. A mask of 5
      // (binary 101) draws layers 0 and 2 and skips layer 1.
      if (layer >= 0 && layer < 32 && !(camera->cullingMask & (1 << layer))) continue;
    }
    list.push_back({r, r->sortingLayer(), r->sortingOrder, r->gameObject()->position().y, r->GetInstanceID()});
  }
  // std::sort is not stable, so the instance id settles full ties; without it, overlapping sprites
  // with equal keys could swap places between frames.
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.y != b.y) return a.y > b.y;  // higher y is further back
    return a.id < b.id;
  });
  std::vector<SpriteRenderer*> out;
  out.reserve(list.size());
  for (auto& e : list) out.push_back(e.r);
  return out;
}

namespace {

void DrawSpriteRenderer(Renderer2D& r, Camera& camera, const Rect& view, SpriteRenderer* sr) {
  const Sprite* s = sr->currentSprite();
  if (!s || sr->color.a <= 0) return;
  Vec2 w[4];
  sr->WorldCorners(*s, w);
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) p[i] = camera.WorldToScreenPoint(w[i]);
  float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  Rect box{minX, minY, maxX - minX, maxY - minY};
  // Off the view: nothing to draw.
  if (box.x > view.x + view.w || box.y > view.y + view.h || box.x + box.w < view.x || box.y + box.h < view.y) return;
  // Corners 0 to 1 are the bottom edge and 0 to 3 the left edge. An upright, mirrored or
  // half-turned sprite passes and can be drawn as a plain rectangle; other angles need the quad.
  bool axisAligned = std::fabs(p[0].y - p[1].y) < 1e-3f && std::fabs(p[0].x - p[3].x) < 1e-3f;
  if (axisAligned) {
    if (camera.pixelPerfect) {
      // Edges are rounded, not the size, so sprites sharing an edge still meet: x 10.4 with width
      // 5.3 runs from 10 to 16 and becomes 6 wide.
      float x0 = std::round(box.x), y0 = std::round(box.y);
      box = {x0, y0, std::round(box.x + box.w) - x0, std::round(box.y + box.h) - y0};
    }
    // The box has lost the corner order, so mirroring is read back from it: a left corner lying
    // right of the right one means flipped in x.
    bool fx = p[0].x > p[1].x, fy = p[0].y > p[3].y;
    r.DrawSprite(*s, box, sr->color, fx, fy);
  } else {
    r.DrawSpriteQuad(*s, p, sr->color);
  }
}

bool FillsTarget(const std::vector<Camera*>& cams, const Renderer2D& r) {
  if (cams.empty()) return false;
  const Camera& c = *cams.front();
  const Rect view = c.pixelRect();
  // The same rounding to 8 bits as the renderer's: an alpha of 0.999 gives 255.2 and counts as
  // opaque.
  return c.clearBackground && c.backgroundColor.a * 255.0f + 0.5f >= 255.0f && view.x == 0 && view.y == 0 &&
         view.w == static_cast<float>(r.width()) && view.h == static_cast<float>(r.height());
}

}  // namespace

void RenderSystem::DrawCamera(Camera& camera) {
  Renderer2D& r = Renderer2D::Instance();
  if (!r.hasTarget()) return;
  Rect view = camera.pixelRect();
  if (view.w <= 0 || view.h <= 0) return;
  r.PushClip(view);
  if (camera.clearBackground) r.FillBackground(view, camera.backgroundColor);
  // World passes in (layer, order) order, each drawn before the sprites of its key.
  auto& st = state();
  std::vector<Overlay> world;
  for (auto& o : st.overlays)
    if (o.world && !(o.owned && o.owner.expired())) world.push_back(o);
  std::stable_sort(world.begin(), world.end(), [](const Overlay& a, const Overlay& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
  size_t next = 0;
  // Runs the waiting world passes up to a key and remembers the place in `next`, so each runs once
  // per camera. With passes at orders 0 and 5 and a sprite at order 3 of one layer, the first runs
  // before the sprite and the second waits.
  auto passesUpTo = [&](int layer, int order, bool inclusive) {
    while (next < world.size() && (world[next].layer < layer ||
                                   (world[next].layer == layer && (world[next].order < order ||
                                                                   (inclusive && world[next].order == order))))) {
      world[next].world(camera, r);
      ++next;
    }
  };
  for (SpriteRenderer* sr : SortedRenderers(&camera)) {
    passesUpTo(sr->sortingLayer(), sr->sortingOrder, true);
    DrawSpriteRenderer(r, camera, view, sr);
  }
  // Passes sorted behind the last sprite, or all of them when the camera sees no sprite.
  for (; next < world.size(); ++next) world[next].world(camera, r);
  r.PopClip();
}

void RenderSystem::RenderFrame() {
  Renderer2D& r = Renderer2D::Instance();
  if (Window::isOpen()) r.UseWindow();
  if (!r.hasTarget()) return;
  r.BeginFrame();
  // A copy, so sorting leaves the enabling order in Camera::Active untouched; the stable sort
  // keeps that order for equal depths.
  std::vector<Camera*> cams = Camera::Active();
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  // Black where no camera draws; a first camera filling the whole target with an opaque
  // background leaves nothing of it to see.
  if (!FillsTarget(cams, r)) r.Clear(Color::Black());
  for (Camera* c : cams) DrawCamera(*c);

  auto& s = state();
  std::erase_if(s.overlays, [](const Overlay& o) { return o.owned && o.owner.expired(); });
  std::vector<Overlay> passes = s.overlays;  // a pass may add or remove passes
  std::stable_sort(passes.begin(), passes.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
  for (auto& o : passes) {
    if (o.world || (o.owned && o.owner.expired())) continue;
    // An earlier pass may have removed this one, which only the live list shows. Passes added
    // meanwhile are not in the copy and first run in the next frame.
    bool stillThere = std::any_of(s.overlays.begin(), s.overlays.end(), [&](const Overlay& x) { return x.id == o.id; });
    if (stillThere && o.pass) o.pass(r);
  }
  r.FinishFrame();
}

int RenderSystem::AddOverlay(OverlayPass pass, int order, const Component* owner) {
  auto& s = state();
  // The counter is raised before use, so the first id is 1.
  Overlay o{++s.nextId, order, std::move(pass), owner != nullptr, {}, {}, 0};
  if (owner) o.owner = owner->life();
  s.overlays.push_back(std::move(o));
  return s.nextId;
}

int RenderSystem::AddWorldPass(WorldPass pass, const std::string& sortingLayer, int order, const Component* owner) {
  auto& s = state();
  Overlay o{++s.nextId, order, nullptr, owner != nullptr, {}, std::move(pass), SortingLayers::Index(sortingLayer)};
  if (owner) o.owner = owner->life();
  s.overlays.push_back(std::move(o));
  return s.nextId;
}

void RenderSystem::RemoveOverlay(int id) {
  std::erase_if(state().overlays, [id](const Overlay& o) { return o.id == id; });
}

}  // namespace engine
