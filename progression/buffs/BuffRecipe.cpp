/*
 * Reads a buff recipe from JSON and works out what it is worth at the moment of asking. Load fills
 * the base values and upgrades; the getters then add the upgrades whose quests are completed and
 * apply the cauldron's bonuses. None of these results are stored, so they can change between two
 * calls, and a caller that needs a fixed value must keep its own copy. The description lines are
 * built from the same getters, so the text shows the numbers a cast would use.
 */
#include "progression/buffs/BuffRecipe.h"

#include <algorithm>
#include <cmath>

#include "engine/content/JsonFields.h"
#include "engine/core/NumberFormat.h"
#include "engine/draw/Sprites.h"
#include "foundation/text/CalcUtils.h"
#include "world/services/ICauldronManager.h"
#include "world/services/IQuestService.h"

namespace Dunmarrow::Buffs {

namespace {

// The position of a name is its enum value: ReadEffect casts the index to BuffEffectType. A new
// effect must take the same place here and in the enum, and the count below must grow with it.
constexpr const char* kEffectNames[] = {
    "MoveSpeedPercent",   "DamagePercent",       "DefensePercent",      "AttackSpeedPercent",
    "TaskSpeedPercent",   "HealthRegenPercent",  "MaxDistancePercent",  "MaxDistanceIncrease",
    "InstantTasks",       "ResourceMultiplier",  "CritChancePercent"};
constexpr int kEffectCount = 11;

bool IsReapDistance(BuffEffectType t) {
  return t == BuffEffectType::MaxDistancePercent || t == BuffEffectType::MaxDistanceIncrease;
}

std::string Time(float seconds) {
  std::string t = Harrowick::Utilities::CalcUtils::FormatTime(seconds, false, true, 0.6f, true, true, "");
  // The formatter leaves a blank after the last unit; the line goes on with a comma.
  const std::string tail = " </mspace>";
  // The length is checked first because the unsigned subtraction would wrap around on a text
  // shorter than the tail.
  if (t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0)
    t.replace(t.size() - tail.size(), tail.size(), "</mspace>");
  return t;
}

}  // namespace

// Rounds up for display without being fooled by float noise. 0.07f * 100 is slightly above 7 and
// would become 8 with a plain ceil; here it stays 7, while 7.3 becomes 8. The tolerance grows with
// the value, from 0.0001 near 1 to 0.01 at 100. Infinity and NaN give 0.
long long BuffRecipe::CeilIntended(double x) {
  if (!std::isfinite(x)) return 0;
  const double nearest = std::round(x);
  // Within a float's reach of a whole number it is that number.
  if (std::fabs(x - nearest) <= 1e-4 * std::max(1.0, std::fabs(x))) return static_cast<long long>(nearest);
  return static_cast<long long>(std::ceil(x));
}

const engine::Sprite* BuffRecipe::IconSprite() const { return buffIcon.empty() ? nullptr : engine::Sprites::Get(buffIcon); }

std::string BuffRecipe::GetDisplayName() const { return title.empty() ? name : title; }

// An upgrade without a quest that can be found counts as not completed, so it adds nothing.
bool BuffRecipe::UpgradeCompleted(const BuffUpgrade& upgrade) {
  const Quests::QuestData* quest = upgrade.quest.get();
  if (!quest) return false;
  return Services::IQuestService::Get().IsQuestCompleted(quest);
}

bool BuffRecipe::Unlocked() const {
  if (requiredQuest.empty()) return true;
  // A named quest that no asset has can never be completed.
  return requiredQuest.get() && Services::IQuestService::Get().IsQuestCompleted(requiredQuest.get());
}

// A power of 20 percent multiplies effect values by 1.2 in both kinds of recipe. A timed recipe
// also lasts 1.2 times as long, while a distance recipe gets 0.2 added to its fraction.
BuffRecipe::BuffPower BuffRecipe::ComputePowerPolicy() const {
  const float p = Services::ICauldronManager::Get().GetBuffPowerPercent(name);
  // The negated test sends NaN, zero and negative power to the default as well.
  if (!(p > 0)) return {};
  const float m = 1 + p / 100;
  if (IsDistance()) return {1, p / 100, m};
  return {m, 0, m};
}

// Gives one entry per effect type, in order of first appearance, which is also the order of the
// description text. A base of 10 and a completed upgrade of 5 make 15, and 20 percent power raises
// that to 18.
std::vector<BuffEffect> BuffRecipe::GetAggregatedEffects() const {
  std::vector<BuffEffect> sums;
  auto add = [&](const BuffEffect& e) {
    for (auto& s : sums)
      if (s.type == e.type) {
        s.value += e.value;
        return;
      }
    sums.push_back(e);
  };
  for (const auto& e : baseEffects) add(e);
  for (const auto& u : upgrades)
    if (UpgradeCompleted(u))
      for (const auto& e : u.additionalEffects) add(e);
  const float m = ComputePowerPolicy().effectValueMultiplier;
  // Power is applied after the summing, so it covers upgrade values too. Effects on the reap
  // distance are left out and keep their plain sum.
  for (auto& s : sums)
    if (!IsReapDistance(s.type)) s.value *= m;
  return sums;
}

// The unit depends on the recipe: seconds for a timed one, a fraction of the longest run for a
// distance one. Timed: 30 plus an upgrade of 10, at 20 percent power, gives 48.
float BuffRecipe::GetDuration() const {
  float d = baseDuration;
  for (const auto& u : upgrades) {
    if (!UpgradeCompleted(u)) continue;
    d += u.durationDelta;
    // On a distance recipe an instant-tasks step also lengthens the stretch it covers.
    if (IsDistance())
      for (const auto& e : u.additionalEffects)
        if (e.type == BuffEffectType::InstantTasks && e.value > 0) d += e.value;
  }
  const BuffPower power = ComputePowerPolicy();
  if (!IsDistance()) return d * power.durationMultiplier;
  // Distance: 0.3 plus an upgrade of 0.1 and a power share of 0.2 gives 0.6. The clamp keeps the
  // end from lying beyond the longest run.
  return std::clamp(d + power.distanceFractionAdd, 0.0f, 1.0f);
}

float BuffRecipe::GetCooldown() const {
  float c = baseCooldown;
  for (const auto& u : upgrades)
    if (UpgradeCompleted(u)) c += u.cooldownDelta;
  // The reduction applies after the upgrades: 120 - 20 = 100 seconds, and 25 percent off leaves
  // 75. A reduction above 100 percent gives a factor of 0 instead of a negative one.
  const float r = Services::ICauldronManager::Get().GetBuffCooldownReductionPercent(name);
  return c * std::max(0.0f, 1 - r / 100);
}

int BuffRecipe::GetWispCount() const {
  int n = baseWispCount;
  for (const auto& u : upgrades)
    if (UpgradeCompleted(u)) n += u.wispCountDelta;
  // Upgrades may take Wisps away, but the count does not fall below zero.
  return std::max(0, n);
}

std::string BuffRecipe::DescribeEffect(const BuffEffect& eff) {
  using engine::NumberFormat;
  const float v = eff.value;
  switch (eff.type) {
    case BuffEffectType::MoveSpeedPercent: return NumberFormat::Format("Move Speed +{0}%", v);
    case BuffEffectType::DamagePercent: return NumberFormat::Format("Damage +{0}%", v);
    case BuffEffectType::DefensePercent: return NumberFormat::Format("Defense +{0}%", v);
    case BuffEffectType::AttackSpeedPercent: return NumberFormat::Format("Attack Speed +{0}%", v);
    case BuffEffectType::TaskSpeedPercent: return NumberFormat::Format("Task Speed +{0}%", v);
    case BuffEffectType::HealthRegenPercent: return NumberFormat::Format("Health Regen +{0}%", v);
    case BuffEffectType::MaxDistancePercent: return NumberFormat::Format("Max Reap Distance +{0}%", v);
    case BuffEffectType::MaxDistanceIncrease:
      return NumberFormat::Format("Max Reap Distance +{0}", CeilIntended(static_cast<double>(v)));
    case BuffEffectType::InstantTasks: return "Tasks complete instantly";
    case BuffEffectType::ResourceMultiplier: return NumberFormat::Format("Resource Gains +{0}%", v);
    case BuffEffectType::CritChancePercent: return NumberFormat::Format("Crit Chance +{0}%", v);
  }
  // A value outside the enum yields an empty text, which GetDescriptionLines leaves out along with
  // its comma.
  return {};
}

std::vector<std::string> BuffRecipe::GetDescriptionLines() const {
  std::vector<std::string> lines;
  if (!description.empty()) lines.push_back(description);
  std::string line;
  int onLine = 0;
  for (const auto& e : GetAggregatedEffects()) {
    std::string text = DescribeEffect(e);
    if (text.empty()) continue;
    if (onLine > 0) line += ", ";
    line += text;
    // Effects are grouped three to a line, so five effects make one line of three and one of two.
    // The shorter rest is added after the loop.
    if (++onLine == 3) {
      lines.push_back(line);
      line.clear();
      onLine = 0;
    }
  }
  if (onLine > 0) lines.push_back(line);
  if (const int wisps = GetWispCount(); wisps > 0) lines.push_back(engine::NumberFormat::Format("Wisps: {0}", wisps));
  // Distance recipes show their fraction as a whole percentage and no cooldown; timed ones show
  // both times.
  if (IsDistance())
    lines.push_back(engine::NumberFormat::Format("Distance: {0}%", CeilIntended(static_cast<double>(GetDuration()) * 100)));
  else
    lines.push_back("Duration: " + Time(GetDuration()) + ", Cooldown: " + Time(GetCooldown()));
  return lines;
}

bool BuffRecipe::ReadEffect(const nlohmann::json& j, BuffEffect& out, std::string& error) {
  if (!j.is_object()) {
    error = "an effect must be an object with \"type\" and \"value\"";
    return false;
  }
  // Resets the result first, so nothing of an earlier effect shows through when a field is absent.
  out = BuffEffect{};
  auto t = engine::JsonFields::Lookup(j, "type");
  bool ok = false;
  // The type may be a name, matched with exact case, or a whole number from 0 to 10. Anything
  // else, including a number such as 2.0, ends in the error below.
  if (t != j.end() && t->is_string()) {
    const std::string n = t->get<std::string>();
    for (int i = 0; i < kEffectCount; ++i)
      if (n == kEffectNames[i]) {
        out.type = static_cast<BuffEffectType>(i);
        ok = true;
      }
  } else if (t != j.end() && t->is_number_integer()) {
    const int64_t v = t->get<int64_t>();
    ok = v >= 0 && v < kEffectCount;
    if (ok) out.type = static_cast<BuffEffectType>(v);
  }
  if (!ok) {
    error = "an effect's \"type\" must be one of MoveSpeedPercent, DamagePercent, DefensePercent, AttackSpeedPercent, "
            "TaskSpeedPercent, HealthRegenPercent, MaxDistancePercent, MaxDistanceIncrease, InstantTasks, "
            "ResourceMultiplier, CritChancePercent";
    return false;
  }
  if (!engine::JsonFields::ReadNumber(j, "value", out.value, error)) return false;
  // A single infinite or NaN value would spread into each sum and multiplier built from it, so it
  // is stopped at loading.
  if (!std::isfinite(out.value)) {
    error = "an effect's \"value\" must be a finite number";
    return false;
  }
  return true;
}

// A missing or null field is valid and means no effects. The list is emptied first, so loading
// again does not add to the old entries.
bool BuffRecipe::ReadEffects(const nlohmann::json& j, const char* key, std::vector<BuffEffect>& out, std::string& error) {
  out.clear();
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = std::string("the field \"") + key + "\" must be a list of effects";
    return false;
  }
  for (const auto& e : *it) {
    BuffEffect eff;
    if (!ReadEffect(e, eff, error)) return false;
    out.push_back(eff);
  }
  return true;
}

// Stops at the first bad field, with the reason in error. Fields read before it already hold their
// new values, so a recipe that failed to load is only partly filled.
bool BuffRecipe::Load(const nlohmann::json& j, std::string& error) {
  using engine::JsonFields::ReadInt;
  using engine::JsonFields::ReadNumber;
  using engine::JsonFields::ReadText;
  if (!ReadText(j, "title", title, error) || !ReadText(j, "description", description, error) ||
      !ReadText(j, "buffIcon", buffIcon, error))
    return false;
  // Takes the name or its number. When the field is missing or null, the present duration type
  // stays.
  if (auto t = engine::JsonFields::Lookup(j, "durationType"); t != j.end() && !t->is_null()) {
    if (*t == "Time" || *t == 0)
      durationType = BuffDurationType::Time;
    else if (*t == "DistancePercent" || *t == 1)
      durationType = BuffDurationType::DistancePercent;
    else {
      error = "the field \"durationType\" must be Time or DistancePercent";
      return false;
    }
  }
  if (!ReadNumber(j, "baseDuration", baseDuration, error) || !ReadNumber(j, "baseCooldown", baseCooldown, error) ||
      !ReadInt(j, "baseWispCount", baseWispCount, error))
    return false;
  if (!std::isfinite(baseDuration) || !std::isfinite(baseCooldown)) {
    error = "baseDuration and baseCooldown must be finite numbers";
    return false;
  }
  // Cleared before reading, so a recipe loaded again without this field loses its old Wisps. The
  // config is built aside and stored only once it has loaded in full.
  wispConfig.reset();
  if (auto w = engine::JsonFields::Lookup(j, "wispConfig"); w != j.end() && !w->is_null()) {
    WispSpawnConfig config;
    if (!config.Load(*w, error)) return false;
    wispConfig = std::move(config);
  }
  if (!engine::ReadAssetRef(j, "requiredQuest", requiredQuest, error)) return false;
  if (!ReadEffects(j, "baseEffects", baseEffects, error)) return false;
  upgrades.clear();
  if (auto u = engine::JsonFields::Lookup(j, "upgrades"); u != j.end() && !u->is_null()) {
    if (!u->is_array()) {
      error = "the field \"upgrades\" must be a list";
      return false;
    }
    for (const auto& e : *u) {
      BuffUpgrade up;
      // One faulty upgrade fails the whole recipe instead of being skipped.
      if (!up.Load(e, error)) return false;
      upgrades.push_back(std::move(up));
    }
  }
  return true;
}

}  // namespace Dunmarrow::Buffs
