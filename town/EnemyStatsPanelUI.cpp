/*
 * Turns the enemy content into bestiary rows and keeps their texts, icons and progress bars in
 * step with the kill counts and a preview distance. Bind builds the rows once; afterwards
 * UpdateEntries rewrites their contents and SortEntries moves them among their siblings, both on
 * enable and from a ticker while the rows are visible. Kills give a reveal level, which decides
 * which stats a row shows and which rows a stat sort ranks. entries and lastDisplayed are keyed by
 * the pointers in defaultOrder, and lastDisplayed lets an unchanged row be skipped.
 */
#include "town/EnemyStatsPanelUI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/ContentDatabase.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/utilities/UITicker.h"
#include "actors/hero/Combat.h"
#include "actors/enemies/EnemyData.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "town/EnemyStatEntryUIReferences.h"
#include "town/StatNumber.h"
#include "town/StatPanelReferences.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow::UI {

using Enemies::EnemyData;
using Stats::EnemyKillTracker;

namespace {

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (auto* label = t.get(); label && label->text() != s) label->setText(s);
}

bool DefaultLess(const EnemyData* a, const EnemyData* b) {
  if (a->displayOrder != b->displayOrder) return a->displayOrder < b->displayOrder;
  return a->enemyName < b->enemyName;
}

// Takes the numbers of SortMode, so 3 gives the defense. These are the enemy's plain fields, not
// the values at the previewed level.
double BaseStat(const EnemyData* e, int mode) {
  switch (mode) {
    case 1: return e->damage;
    case 2: return e->maxHealth;
    case 3: return e->defense;
    case 4: return e->attackSpeed;
    case 5: return e->moveSpeed;
    case 6: return e->visionRange;
    default: return 0;
  }
}

std::string Percent(double v) { return engine::NumberFormat::F(StatNumber::Clean(v), 0) + "%"; }

}  // namespace

void EnemyStatsPanelUI::Awake() { Bind(); }

// The references must be in place by the first call: bound_ is set at once and BuildRows is called
// from nowhere else.
void EnemyStatsPanelUI::Bind() {
  if (bound_) return;
  bound_ = true;
  if (!references) references = gameObject()->GetComponent<StatPanelReferences>();
  if (!killTracker) killTracker = EnemyKillTracker::Instance();
  BuildRows();
}

// Looks the instance up again while none is held, so a tracker that appears after Bind is still
// picked up.
EnemyKillTracker* EnemyStatsPanelUI::Tracker() {
  if (!killTracker) killTracker = EnemyKillTracker::Instance();
  return killTracker.get();
}

double EnemyStatsPanelUI::KillsOf(const EnemyData* e) {
  EnemyKillTracker* t = Tracker();
  return t ? StatNumber::Clean(t->GetKills(e)) : 0;
}

int EnemyStatsPanelUI::RevealOf(const EnemyData* e) { return EnemyKillTracker::RevealLevelFor(KillsOf(e)); }

void EnemyStatsPanelUI::BuildRows() {
  StatPanelReferences* refs = references.get();
  engine::GameObject* parent = refs ? refs->enemyEntryParent.get() : nullptr;
  if (!parent || !refs->enemyEntryTemplate) return;
  // Loops over a copy of the child list, which stays valid if destroying a child changes the
  // parent's own list.
  for (engine::GameObject* child : std::vector<engine::GameObject*>(parent->children())) engine::Destroy(child);
  entries.clear();
  lastDisplayed.clear();
  defaultOrder.clear();
  for (const EnemyData* e : engine::ContentDatabase::LoadAll<EnemyData>("")) defaultOrder.push_back(e);
  std::stable_sort(defaultOrder.begin(), defaultOrder.end(), DefaultLess);
  for (const EnemyData* e : defaultOrder) {
    engine::GameObject* go = refs->enemyEntryTemplate(parent);
    auto* row = go ? go->GetComponent<EnemyStatEntryUIReferences>() : nullptr;
    if (row) entries[e] = row;
  }
  SortEntries();
}

float EnemyStatsPanelUI::PreviewDistance() const {
  const Stats::GameplayStatTracker* tracker = Stats::GameplayStatTracker::Instance();
  const float max = tracker ? static_cast<float>(StatNumber::Clean(tracker->MaxRunDistance())) : 0.0f;
  if (const engine::ui::Slider* s = distanceSlider.get()) {
    const float v = s->value();
    // std::clamp would hand a NaN back, so it becomes 0 first. With a maximum of 500, a slider at
    // 650 gives 500.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, max);
  }
  return max;
}

void EnemyStatsPanelUI::WriteDistanceLabel() {
  SetText(distanceText, "Distance | " + StatNumber::N0(PreviewDistance()));
}

void EnemyStatsPanelUI::UpdateEntries() {
  const float d = PreviewDistance();
  for (auto& [enemy, ref] : entries)
    if (EnemyStatEntryUIReferences* row = ref.get()) UpdateEntry(enemy, row, d);
}

void EnemyStatsPanelUI::UpdateEntry(const EnemyData* e, EnemyStatEntryUIReferences* row, float d) {
  EnemyKillTracker* tracker = Tracker();
  const double kills = tracker ? StatNumber::Clean(tracker->GetKills(e)) : 0;
  const int reveal = EnemyKillTracker::RevealLevelFor(kills);
  const float bonus = tracker ? EnemyKillTracker::DamageMultiplierFor(reveal) - 1.0f : 0.0f;
  // The level depends on the distance past minX: with minX 100, a preview at 250 asks for the
  // level at 150, and one at 60 for the level at 0.
  const int level = e->GetLevel(std::max(0.0f, d - e->minX));
  const bool spawnable = d >= e->minX && (d <= e->maxX || std::isinf(e->maxX));
  if (auto it = lastDisplayed.find(e); it != lastDisplayed.end()) {
    const auto& [k, r, b, l, s] = it->second;
    // These five values settle everything in the row that can change while the enemy's data stays
    // the same. A new changing input has to join the tuple, or the row would keep its old text.
    if (k == kills && r == reveal && l == level && s == spawnable && StatNumber::Approximately(b, bonus)) return;
  }
  lastDisplayed[e] = {kills, reveal, bonus, level, spawnable};

  const bool known = kills > 0;
  if (engine::ui::Image* icon = row->enemyIconImage.get()) {
    const engine::Sprite* sprite = known ? engine::Sprites::Get(e->icon) : nullptr;
    icon->setSprite(sprite);
    icon->setEnabled(known && sprite);
  }
  if (engine::GameObject* locked = row->lockedObject.get()) locked->SetActive(!known);
  SetText(row->enemyNameText,
          known ? StatNumber::Name(e->enemyName) + " | " + (spawnable ? std::to_string(level) : std::string("-")) : "???");
  SetText(row->enemyIDText, "#" + std::to_string(e->displayOrder));

  auto shown = [&](double v) { return spawnable ? StatNumber::Format(v) : std::string("-"); };
  // Stats the level does not change keep their decimals: an attack rate of 0.7 must not read 1.
  auto base = [&](double v) { return spawnable ? StatNumber::Format(v, true) : std::string("-"); };
  const std::string damage = reveal >= 1 ? shown(e->GetDamageForLevel(level)) : "???";
  const std::string health = reveal >= 2 ? shown(e->GetMaxHealthForLevel(level)) : "???";
  sb_.clear();
  sb_ += "Health: " + health + "\nDamage: " + damage;
  SetText(row->hitpointsAndDamageText, sb_);

  // Defense is shown as the share of a hit it takes away, found by sending a hit of 1 through the
  // combat formula: if 0.8 gets through, the row reads 20%.
  const double reduction = (1.0 - Combat::ApplyDefense(1.0f, e->GetDefenseForLevel(level))) * 100.0;
  const std::string defence = reveal >= 3 ? (spawnable ? Percent(reduction) : "-") : "???";
  const std::string rate = reveal >= 4 ? base(e->attackSpeed) : "???";
  SetText(row->movementAndAttackRateText, "Defense: " + defence + "\nAttack Rate: " + rate);

  const std::string move = reveal >= 5 ? base(e->moveSpeed) : "???";
  const std::string vision = reveal >= 6 ? base(e->visionRange) : "???";
  SetText(row->movementAndVisionText, "Movement: " + move + "\nVision: " + vision);

  constexpr int levels = static_cast<int>(EnemyKillTracker::Thresholds.size());
  std::string k = StatNumber::Format(kills);
  const bool more = reveal < levels;
  if (more) {
    // The reveal level is also the index of the next threshold. At the last level it would point
    // past the end, hence the check on more.
    const int next = EnemyKillTracker::Thresholds[static_cast<size_t>(reveal)];
    k += " / " + StatNumber::Format(next);
    // The fill counts from zero kills, not from the previous threshold: 30 kills towards 120 fill
    // a quarter.
    if (auto* fill = row->nextRevealProgressBar.get())
      fill->setFillAmount(static_cast<float>(std::clamp(kills / next, 0.0, 1.0)));
  }
  if (engine::GameObject* bar = row->progressBar.get()) bar->SetActive(more);
  SetText(row->killsAndNextAndBonusText, "Kills: " + k + "\nBonus Damage: " + Percent(bonus * 100.0));
}

void EnemyStatsPanelUI::SetSortMode(SortMode mode) {
  sortMode = mode;
  SortEntries();
}

// Default mode puts enemies with kills before those without; a stat mode ranks the revealed ones
// from the highest value down and leaves the rest behind them. Without a tracker no enemy is set
// apart.
void EnemyStatsPanelUI::SortEntries() {
  if (entries.empty()) return;
  const bool tracked = Tracker() != nullptr;
  std::vector<const EnemyData*> order;
  const int mode = static_cast<int>(sortMode);
  if (mode == 0) {
    for (const EnemyData* e : defaultOrder)
      if (!tracked || KillsOf(e) > 0) order.push_back(e);
    for (const EnemyData* e : defaultOrder)
      if (tracked && !(KillsOf(e) > 0)) order.push_back(e);
  } else {
    // Any mode beyond the six stats sorts as if every value were 0.
    const bool stat = mode >= 1 && mode <= 6;
    std::vector<const EnemyData*> revealed, rest;
    // A stat's mode number is also the reveal level that uncovers it in UpdateEntry. Sorting by
    // Defense, mode 3, ranks only enemies at reveal 3 or more, so a row's place does not give away
    // a hidden value. The two numberings must change together.
    for (const EnemyData* e : defaultOrder) (!tracked || !stat || RevealOf(e) >= mode ? revealed : rest).push_back(e);
    std::stable_sort(revealed.begin(), revealed.end(), [mode](const EnemyData* a, const EnemyData* b) {
      const double va = BaseStat(a, mode), vb = BaseStat(b, mode);
      if (va != vb) return va > vb;
      return a->displayOrder < b->displayOrder;
    });
    order = revealed;
    order.insert(order.end(), rest.begin(), rest.end());
  }
  int index = 0;
  for (const EnemyData* e : order)
    if (auto it = entries.find(e); it != entries.end())
      if (EnemyStatEntryUIReferences* row = it->second.get()) row->gameObject()->SetSiblingIndex(index++);
}

std::vector<const EnemyData*> EnemyStatsPanelUI::Order() const {
  std::vector<std::pair<int, const EnemyData*>> rows;
  for (const auto& [e, ref] : entries)
    if (const EnemyStatEntryUIReferences* row = ref.get()) rows.emplace_back(StatNumber::SiblingIndex(row->gameObject()), e);
  std::sort(rows.begin(), rows.end());
  std::vector<const EnemyData*> out;
  for (auto& [i, e] : rows) out.push_back(e);
  return out;
}

void EnemyStatsPanelUI::OnDistanceSliderChanged(float) {
  WriteDistanceLabel();
  UpdateEntries();
}

void EnemyStatsPanelUI::OnEnable() {
  UpdateEntries();
  SortEntries();
  if (auto* ticker = UITicker::Instance())
    ticker->Subscribe(this, "EnemyStats", [this] {
      StatPanelReferences* refs = references.get();
      engine::GameObject* parent = refs ? refs->enemyEntryParent.get() : nullptr;
      // The parent of the rows decides when there is one, so nothing is refreshed while the rows
      // are hidden, even if this component is active.
      if (parent ? parent->activeInHierarchy() : isActiveAndEnabled()) {
        UpdateEntries();
        SortEntries();
      }
    }, updateInterval);
  if (engine::ui::Slider* s = distanceSlider.get()) {
    const Stats::GameplayStatTracker* tracker = Stats::GameplayStatTracker::Instance();
    const float max = tracker ? static_cast<float>(StatNumber::Clean(tracker->MaxRunDistance())) : 0.0f;
    s->setMinValue(0);
    s->setMaxValue(max);
    // Every enable returns the preview to the far end. No event is sent, so the label and rows are
    // brought up to date by the two calls at the end.
    s->SetValueWithoutNotify(max);
    // The token check prevents a second handler; OnDisable sets it back to 0 so the next enable
    // subscribes again.
    if (!sliderToken_) sliderToken_ = s->onValueChanged.Subscribe([this](float v) { OnDistanceSliderChanged(v); });
  }
  WriteDistanceLabel();
  UpdateEntries();
}

void EnemyStatsPanelUI::OnDisable() {
  // The ticker's callback captures this, so it is removed before the panel can go away.
  // HasInstance comes first so that Instance is not called when there is no ticker.
  if (UITicker::HasInstance())
    if (auto* ticker = UITicker::Instance()) ticker->Unsubscribe(this, "EnemyStats");
  if (engine::ui::Slider* s = distanceSlider.get(); s && sliderToken_) s->onValueChanged.Unsubscribe(sliderToken_);
  sliderToken_ = 0;
}

}  // namespace Dunmarrow::UI
