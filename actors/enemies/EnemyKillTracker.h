#pragma once
#include <array>
#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Dunmarrow::Enemies {
class EnemyData;
}

namespace Dunmarrow::Stats {

// Kills per enemy type for the whole save. The count of a type sets its bestiary reveal
// level and the damage multiplier the hero's shots get against it; every kill is announced.
// Saved as GameData.EnemyKills (asset name -> count).
class EnemyKillTracker : public engine::Component {
 public:
  static constexpr std::array<int, 6> Thresholds{10, 100, 1000, 10000, 25000, 100000};

  static EnemyKillTracker* Instance() { return life_.expired() ? nullptr : instance_; }

  engine::Event<const Enemies::EnemyData*> OnKillRegistered;

  int ExecutionOrder() const override { return -1; }
  void Awake() override;
  void OnDestroy() override;

  // Ignores none; adds one kill and announces it.
  void RegisterKill(const Enemies::EnemyData* stats);
  double GetKills(const Enemies::EnemyData* stats) const;
  // How many thresholds the count has reached (0..6).
  int GetRevealLevel(const Enemies::EnemyData* stats) const;
  float GetDamageMultiplier(const Enemies::EnemyData* stats) const;

  static int RevealLevelFor(double kills);
  static float DamageMultiplierFor(int revealLevel);

  // The hub's load and save handlers (nothing without a save root).
  void LoadState();
  void SaveState();

  const std::map<const Enemies::EnemyData*, double>& Kills() const { return kills_; }

 private:
  std::map<const Enemies::EnemyData*, double> kills_;
  engine::EventToken saveToken_ = 0;
  engine::EventToken loadToken_ = 0;
  inline static EnemyKillTracker* instance_ = nullptr;
  inline static std::weak_ptr<int> life_;
};

}  // namespace Dunmarrow::Stats
