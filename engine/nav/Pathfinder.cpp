/*
 * Keeps a process-wide list of enabled instances, whose last entry is the active one, and forwards
 * scans to the grid graph each instance owns.
 */
#include "engine/nav/Pathfinder.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<Pathfinder*>& Enabled() {
  // Never freed: instances of a runtime torn down at exit still remove themselves.
  static auto* list = new std::vector<Pathfinder*>();
  return *list;
}

void Forget(Pathfinder* p) {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), p), list.end());
}
}  // namespace

Pathfinder::~Pathfinder() { Forget(this); }

Pathfinder* Pathfinder::active() {
  auto& list = Enabled();
  return list.empty() ? nullptr : list.back();
}

GridGraph* Pathfinder::ActiveGraph() {
  Pathfinder* p = active();
  return p ? p->gridGraph() : nullptr;
}

GridGraph& Pathfinder::AddGridGraph() {
  if (!grid_) grid_ = std::make_unique<GridGraph>();
  return *grid_;
}

void Pathfinder::Scan() {
  if (grid_) grid_->Scan();
}

void Pathfinder::OnEnable() {
  // Removing first keeps the list free of duplicates and moves the instance to the back: with A
  // and B listed, enabling A again gives B, A and makes A active.
  Forget(this);
  Enabled().push_back(this);
}

void Pathfinder::OnDisable() { Forget(this); }

void Pathfinder::Start() {
  if (scanOnStartup && grid_ && grid_->width() > 0) grid_->Scan();
}

}  // namespace engine
