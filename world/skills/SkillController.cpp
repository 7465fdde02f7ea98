/*
 * Keeps each skill's level, experience and unlocked milestone ids in memory and moves them to and
 * from the save. Create fills in the skills before waking the component; Awake then loads the
 * progress and subscribes to the hub's save, load and reset events. AddExperience drives the
 * levels and CheckMilestones the unlocks, while the effect queries read the resulting ids back
 * through UnlockedMilestones. Events are raised in the middle of these updates and a listener may
 * reload or reset the progress, so entries are looked up again after a raise before they are used
 * further.
 */
#include "world/skills/SkillController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "world/skills/MilestoneBonus.h"
#include "world/skills/MilestoneWispSpawner.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillControllerSettings.h"
#include "world/services/StatUpgrade.h"

namespace Dunmarrow::Skills {

using Harrowick::SaveData::GameData;

namespace {

// Used only in the warning text. SkillControllerSettings::FromContent holds its own copy of the
// name, so change both together.
constexpr const char* kSettingsName = "SkillController";
constexpr const char* kSkillsFolder = "Skills";
constexpr const char* kCombatSkillName = "Combat";

// A stored record made whole: a level below 1 or experience that is not a finite, non-negative
// number would stall the curve, so they read as level 1 and 0 experience.
SkillController::SkillProgress FromRecord(const std::string& name, const GameData::SkillProgress& rec) {
  SkillController::SkillProgress p;
  p.Level = rec.Level;
  p.CurrentXP = rec.CurrentXP;
  if (p.Level < 1) {
    engine::Log::Warning("Skill \"{}\": the saved level {} reads as 1", name, rec.Level);
    p.Level = 1;
  }
  if (!std::isfinite(p.CurrentXP) || p.CurrentXP < 0) {
    engine::Log::Warning("Skill \"{}\": the saved experience is not a usable number; it reads as 0", name);
    p.CurrentXP = 0;
  }
  // Empty entries are skipped, and AddMilestone drops an id that is stored twice.
  if (rec.Milestones)
    for (const auto& id : *rec.Milestones)
      if (id) p.AddMilestone(*id);
  return p;
}

GameData::SkillProgress ToRecord(const SkillController::SkillProgress& p) {
  GameData::SkillProgress rec;
  rec.Level = p.Level;
  rec.CurrentXP = p.CurrentXP;
  rec.Milestones.emplace();
  for (const auto& id : p.Milestones) rec.Milestones->emplace_back(id);
  return rec;
}

// Null without a hub, without SkillData, or when the entry is absent or empty. The pointer reaches
// into the save's map, which SaveProgress replaces, so copy the record before raising events.
const GameData::SkillProgress* StoredRecord(const std::string& name) {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root || !root->saveData.SkillData) return nullptr;
  auto it = root->saveData.SkillData->find(name);
  if (it == root->saveData.SkillData->end() || !it->second) return nullptr;
  return &*it->second;
}

// The upgrade must not be null; both callers check it first. The name comparison also matches when
// the reference does not resolve to an object.
bool SameStat(const MilestoneBonus& m, const Upgrades::StatUpgrade* upgrade) {
  if (m.statUpgrade.empty()) return false;
  const Upgrades::StatUpgrade* stat = m.statUpgrade.get();
  // Stats are known by asset name, as the save knows them.
  return stat == upgrade || m.statUpgrade.name() == upgrade->name;
}

}  // namespace

bool SkillController::SkillProgress::HasMilestone(const std::string& bonusID) const {
  return std::find(Milestones.begin(), Milestones.end(), bonusID) != Milestones.end();
}

bool SkillController::SkillProgress::AddMilestone(const std::string& bonusID) {
  if (HasMilestone(bonusID)) return false;
  Milestones.push_back(bonusID);
  return true;
}

SkillController* SkillController::Create(engine::GameObject* parent, const SkillControllerSettings* settings) {
  if (!settings) settings = SkillControllerSettings::FromContent();
  engine::GameObject* go = engine::GameObject::Create("SkillController", parent);
  // Held inactive until the skills are set, because LoadProgress, run from Awake, walks that list.
  // Woken earlier, it would find no skills to load.
  go->SetActive(false);
  auto* controller = go->AddComponent<SkillController>();
  if (settings) {
    for (const std::string& missing : settings->Unresolved())
      engine::Log::Warning("SkillController: \"{}\" names no skill", missing);
    controller->skills = settings->Skills();
    controller->combatSkill = settings->combatSkill.get();
  } else {
    engine::Log::Warning("SkillController: no settings asset \"{}\"; using every skill in \"{}\"", kSettingsName,
                         kSkillsFolder);
    for (const Skill* s : engine::ContentDatabase::LoadAll<Skill>(kSkillsFolder)) controller->skills.push_back(s);
    controller->combatSkill = engine::ContentDatabase::FindByName<Skill>(kCombatSkillName);
  }
  go->SetActive(true);
  return controller;
}

SkillController::~SkillController() { Unsubscribe(); }

void SkillController::Awake() {
  // A newer controller replaces an older one.
  instance_ = this;
  // Instance() tests this weak pointer, so it turns null even if the component is freed without
  // OnDestroy.
  life_ = life();
  LoadProgress();
  // The hub outlives every scene; a world freed without its destroy hooks must never be called.
  std::weak_ptr<int> alive = life();
  saveToken_ = Harrowick::EventHandler::OnSaveData.Subscribe(
      [this, alive] {
        if (!alive.expired()) SaveProgress();
      },
      this);
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe(
      [this, alive] {
        if (!alive.expired()) LoadProgress();
      },
      this);
  resetToken_ = Harrowick::EventHandler::OnResetData.Subscribe(
      [this, alive] {
        if (!alive.expired()) ResetProgress();
      },
      this);
}

void SkillController::OnDestroy() {
  Unsubscribe();
  // An older controller that was already replaced must not clear the newer one's registration.
  if (Instance() == this) {
    instance_ = nullptr;
    life_.reset();
  }
}

// Runs from both OnDestroy and the destructor; zeroing the tokens keeps the second run from
// presenting the old ones again.
void SkillController::Unsubscribe() {
  Harrowick::EventHandler::OnSaveData.Unsubscribe(saveToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnResetData.Unsubscribe(resetToken_);
  saveToken_ = loadToken_ = resetToken_ = 0;
}

// The skill must not be null. A listed skill normally has its entry from LoadProgress, so the
// stored record serves mainly unlisted skills and the time after a reset.
SkillController::SkillProgress& SkillController::ProgressFor(const Skill* skill) {
  auto it = progress_.find(skill);
  if (it != progress_.end()) return it->second;
  if (const GameData::SkillProgress* rec = StoredRecord(skill->name)) {
    SkillProgress& p = progress_[skill] = FromRecord(skill->name, *rec);
    CheckMilestones(skill, p);
    // Looked up anew instead of returning p, since a milestone listener may have cleared the map
    // and left p dangling.
    return progress_[skill];
  }
  return progress_[skill];
}

// Adds the grant, then pays for levels out of it. With the default curve, 45 experience at level 1
// pays 10, then about 28.28, and ends at level 3 with about 6.72 of the 51.96 needed next. Event
// order is OnLevelUp for each level, then OnMilestoneUnlocked, then OnExperienceGained once; the
// last is skipped if a listener removed the entry.
void SkillController::AddExperience(const Skill* skill, float xpAmount) {
  if (!skill || !(xpAmount > 0)) return;
  // Zero, negative and NaN amounts have already returned silently above, so only positive infinity
  // gets here.
  if (!std::isfinite(xpAmount)) {
    engine::Log::Warning("Skill \"{}\": refused an experience grant that is not a finite number", skill->name);
    return;
  }
  SkillProgress* p = &ProgressFor(skill);
  p->CurrentXP += xpAmount;
  // Two finite amounts can still overflow when added; the cap keeps infinity out of the progress
  // and the save.
  if (!std::isfinite(p->CurrentXP)) p->CurrentXP = std::numeric_limits<float>::max();

  int gained = 0;
  // Past the level cap the unspent experience stays in CurrentXP, and the next grant goes on from
  // there.
  while (gained < kMaxLevelsPerGrant && p->Level < INT_MAX) {
    const float need = skill->XpToLeaveLevel(p->Level);
    // A curve that asks for nothing (or for no number) would level without end.
    if (!(need > 0) || p->CurrentXP < need) break;
    p->CurrentXP = std::max(0.0f, p->CurrentXP - need);
    ++p->Level;
    ++gained;
    OnLevelUp.Raise(skill, p->Level);
    // A listener may have reloaded the progress.
    auto it = progress_.find(skill);
    if (it == progress_.end()) return;
    p = &it->second;
  }
  if (gained > 0) {
    // Checked once after the loop, so OnLevelUp listeners run before this grant's milestones are
    // unlocked.
    CheckMilestones(skill, *p);
    auto it = progress_.find(skill);
    if (it == progress_.end()) return;
    p = &it->second;
  }
  OnExperienceGained.Raise(skill, p->CurrentXP, skill->XpToLeaveLevel(p->Level));
}

// Never creates an entry, so a skill without progress stays neutral in every query until
// experience is granted. The pointer holds only until the next load or reset.
const SkillController::SkillProgress* SkillController::GetProgress(const Skill* skill) const {
  if (!skill) return nullptr;
  auto it = progress_.find(skill);
  return it == progress_.end() ? nullptr : &it->second;
}

bool SkillController::IsMilestoneUnlocked(const Skill* skill, const MilestoneBonus* milestone) const {
  if (!milestone) return false;
  const SkillProgress* p = GetProgress(skill);
  return p && p->HasMilestone(milestone->bonusID);
}

std::vector<const MilestoneBonus*> SkillController::UnlockedMilestones(const Skill* skill,
                                                                       std::optional<MilestoneType> type) const {
  std::vector<const MilestoneBonus*> out;
  const SkillProgress* p = GetProgress(skill);
  if (!p) return out;
  for (const std::string& id : p->Milestones) {
    // An id the skill no longer defines has no effect, but it stays in the progress and is saved
    // again.
    const MilestoneBonus* m = skill->FindMilestone(id);
    if (m && (!type || m->type == *type)) out.push_back(m);
  }
  return out;
}

int SkillController::GetEffectMultiplier(const Skill* skill, MilestoneType type) {
  if (!GetProgress(skill)) return 1;
  float s = 0;
  for (const MilestoneBonus* m : UnlockedMilestones(skill, type))
    if (std::isfinite(m->chance) && m->chance > 0) s += m->chance;
  if (!std::isfinite(s)) s = std::numeric_limits<float>::max();
  const float whole = std::floor(s);
  const float f = s - whole;
  // The cap keeps the conversion to int in range, as a float too large for int would be undefined
  // behavior.
  int result = 1 + static_cast<int>(std::min(whole, 1.0e6f));
  // A remainder of 0 never adds one, also when the draw is exactly 0.
  if (f > 0 && engine::Random::value() <= f) ++result;
  return result;
}

// Stacking types share the single draw of GetEffectMultiplier. Other types draw per milestone
// until one succeeds, so two chances of 0.5 succeed together in 75% of calls.
bool SkillController::RollForEffect(const Skill* skill, MilestoneType type) {
  if (type == MilestoneType::DoubleResources || type == MilestoneType::DoubleXP)
    return GetEffectMultiplier(skill, type) > 1;
  for (const MilestoneBonus* m : UnlockedMilestones(skill, type)) {
    // A chance of 0 never succeeds, also when the draw is exactly 0.
    if (!(m->chance > 0)) continue;
    if (engine::Random::value() <= m->chance) return true;
  }
  return false;
}

float SkillController::GetFlatStatBonus(const Upgrades::StatUpgrade* upgrade) const {
  if (!upgrade) return 0;
  float sum = 0;
  // Walks the progress rather than the skills list, so unlisted skills that have earned progress
  // count too.
  for (const auto& [skill, p] : progress_)
    for (const MilestoneBonus* m : UnlockedMilestones(skill, MilestoneType::StatIncrease))
      if (!m->percentBonus && SameStat(*m, upgrade)) sum += m->statAmount;
  return sum;
}

float SkillController::GetPercentStatBonus(const Upgrades::StatUpgrade* upgrade) const {
  if (!upgrade) return 0;
  float sum = 0;
  for (const auto& [skill, p] : progress_)
    for (const MilestoneBonus* m : UnlockedMilestones(skill, MilestoneType::StatIncrease))
      if (m->percentBonus && SameStat(*m, upgrade)) sum += m->statAmount;
  return sum;
}

// Level 1 already counts: with 0.01 per level it gives 1.01, and level 10 gives 1.10.
float SkillController::GetTaskSpeedMultiplier(const Skill* skill) const {
  const SkillProgress* p = GetProgress(skill);
  if (!p) return 1.0f;
  return 1.0f + skill->taskSpeedPerLevel * static_cast<float>(p->Level);
}

float SkillController::GetResourceGainMultiplier() const { return GetTaskSpeedMultiplier(combatSkill); }

// Safe to repeat, since ids already held are skipped. The id is added before the event is raised,
// so a listener sees the milestone as unlocked.
void SkillController::CheckMilestones(const Skill* skill, SkillProgress& prog) {
  if (!skill) return;
  auto held = progress_.find(skill);
  // Tells whether prog is the map's own entry. Only then can a reload replace it during the loop,
  // which the lookup after each raise watches for.
  const bool owned = held != progress_.end() && &held->second == &prog;
  for (const MilestoneBonus& m : skill->milestones) {
    if (prog.Level < m.levelRequirement || prog.HasMilestone(m.bonusID)) continue;
    prog.AddMilestone(m.bonusID);
    OnMilestoneUnlocked.Raise(skill, m);
    // A listener that reloaded the progress has already unlocked what the new state allows.
    if (owned) {
      auto it = progress_.find(skill);
      if (it == progress_.end() || &it->second != &prog) return;
    }
  }
}

// Each milestone draws for itself, so one call can summon several times. The skill that rolled
// goes along as the only fallback skill.
void SkillController::SummonMilestoneWisps(const Skill* skill) {
  for (const MilestoneBonus* m : UnlockedMilestones(skill, MilestoneType::SpawnWisp)) {
    if (!(m->chance > 0)) continue;
    if (engine::Random::value() > m->chance) continue;
    MilestoneWispSpawner::Spawn(m->wispSpawnConfig ? &*m->wispSpawnConfig : nullptr, m->wispDuration, {skill}, true,
                                1);
  }
}

void SkillController::LoadProgress() {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return;
  GameData& data = root->saveData;
  if (!data.SkillData) data.SkillData.emplace();
  // Memory is rebuilt from the save, so progress not yet written by SaveProgress is lost here.
  // Without a hub the function returns earlier and keeps it.
  progress_.clear();
  for (const Skill* skill : skills) {
    if (!skill || progress_.count(skill)) continue;
    auto it = data.SkillData->find(skill->name);
    SkillProgress p = it != data.SkillData->end() && it->second ? FromRecord(skill->name, *it->second) : SkillProgress{};
    progress_[skill] = std::move(p);
  }
  // Announced only once every listed skill has its progress, so listeners may ask about any.
  for (const Skill* skill : skills) {
    // Milestones are checked on load too, so one added to the content below a saved level unlocks
    // now. The fresh lookup skips skills whose entry a listener removed.
    auto it = progress_.find(skill);
    if (it != progress_.end()) CheckMilestones(skill, it->second);
  }
}

void SkillController::SaveProgress() const {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return;
  GameData& data = root->saveData;
  std::map<std::string, GameData::Opt<GameData::SkillProgress>> fresh;
  // Progress of skills this controller does not hold (no longer listed) stays in the save.
  if (data.SkillData) fresh = *data.SkillData;
  // Overwrites the copied records by asset name; renaming a skill asset therefore detaches it from
  // its saved progress.
  for (const auto& [skill, p] : progress_)
    if (skill) fresh[skill->name] = ToRecord(p);
  data.SkillData = std::move(fresh);
}

// Clears memory only and leaves SkillData alone. Queries are neutral until a load, or until
// AddExperience makes an entry again from whatever record the save then holds.
void SkillController::ResetProgress() { progress_.clear(); }

}  // namespace Dunmarrow::Skills
