/*
 * Builds and drives the skills window: a column of selectors on the left, the chosen skill's level
 * and experience on the right, and its milestones below. Create assembles the widgets and hands
 * them to the component, Awake connects the cells and selects the first, and OnEnable subscribes
 * to progress, preference and load events until OnDisable. `skills` and `skillSelectors` are
 * matched by index, and selectedIndex points into both. Progress is not stored here but read from
 * the SkillController on each refresh.
 */
#include "world/ui/SkillUIManager.h"

#include <algorithm>

#include "engine/content/ContentDatabase.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/ui/references/SkillUIReferences.h"
#include "world/skills/MilestoneBonus.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillController.h"
#include "world/skills/SkillControllerSettings.h"
#include "world/ui/MilestoneBonusUI.h"
#include "world/ui/MilestoneEntryTemplate.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Skills {

using engine::NumberFormat;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;
using References::UI::SkillUIReferences;
using UI::WindowSkin;

namespace {

// Without a loaded save the slot's preference reads as its default, on.
bool ShowLevelText() {
  return Harrowick::Oracle::oracle ? Harrowick::SaveData::StaticReferences::ShowLevelText() : true;
}

// Switches the level-up marker of a cell. A missing cell or marker is ignored, so callers can pass
// what they have.
void ShowHighlight(SkillUIReferences* cell, bool shown) {
  if (!cell) return;
  if (Image* h = cell->highlightImage.get()) h->gameObject()->SetActive(shown);
}

constexpr float kWidth = 1180, kHeight = 700;
constexpr float kSide = 40, kTop = 64, kBottom = 48;
constexpr float kCellW = 330, kCellH = 88;
constexpr float kColumnGap = 28;
// The right side starts after the margin, the selectors and the column gap: 40 + 330 + 28 = 398.
// That leaves 1180 - 398 - 40 = 742 units for its width.
constexpr float kRightX = kSide + kCellW + kColumnGap;
constexpr float kRightW = kWidth - kRightX - kSide;
constexpr float kDetailH = 156;
constexpr float kListLabelH = 34;

// One selector: the skill's icon in a slot, its name and level, a gold rim when selected and
// the level-up marker in its corner. The whole cell is the select button.
SkillUIReferences* BuildSelector(engine::GameObject* parent, const Skill* skill, int index) {
  constexpr float k = WindowSkin::kPixel;
  RectTransform* root = RectTransform::Create("Skill " + std::to_string(index + 1), parent);
  root->setSizeDelta({kCellW, kCellH});
  engine::GameObject* go = root->gameObject();
  // The column's layout group controls child heights, so the size set above is not enough. Equal
  // minimum and preferred heights hold the cell at 88 units.
  auto* le = go->AddComponent<engine::ui::LayoutElement>();
  le->setPreferredHeight(kCellH);
  le->setMinHeight(kCellH);
  Image* face = go->AddComponent<Image>();
  WindowSkin::Apply(face, "panel_inner");
  auto* button = go->AddComponent<engine::ui::Button>();
  button->setTargetGraphic(face);
  // The button makes no visual change of its own. Selection is shown by the outline, which
  // SelectSkill switches.
  button->setTransition(engine::ui::Selectable::Transition::None);
  auto* refs = go->AddComponent<SkillUIReferences>();
  refs->selectButton = button;

  // 88 - 16 = 72 units, which leaves a margin of 8 on all sides of the slot.
  Image* slot = WindowSkin::Frame(go, "slot", {kCellH - 16, kCellH - 16}, "Slot");
  WindowSkin::PlaceTopLeft(slot->gameObject(), 8, 8, {kCellH - 16, kCellH - 16});
  slot->raycastTarget = false;
  Image* icon = WindowSkin::CentredIcon(slot->gameObject(), 12 * k);
  if (skill) icon->setSprite(skill->IconSprite());
  refs->iconImage = icon;

  // Text starts at 94, past the slot, and the labels are 330 - 94 - 16 = 220 units wide.
  const float textX = kCellH + 6;
  Text* name = WindowSkin::Label(go, skill ? skill->skillName : "", WindowSkin::kBodySize, WindowSkin::kText,
                                 TextAnchor::MiddleLeft, "Name");
  name->setBold(true);
  name->setWrap(false);
  WindowSkin::PlaceTopLeft(name->gameObject(), textX, 12, {kCellW - textX - 16, 34});
  Text* level = WindowSkin::Label(go, "", WindowSkin::kSmallSize, WindowSkin::kGold, TextAnchor::MiddleLeft, "Level");
  level->setWrap(false);
  WindowSkin::PlaceTopLeft(level->gameObject(), textX, 46, {kCellW - textX - 16, 28});
  refs->levelText = level;

  Image* selection = WindowSkin::SelectionOutline(go, {kCellW, kCellH});
  refs->selectionImage = selection;

  Image* marker = engine::ui::UiFactory::CreateImage(go, {9 * k, 9 * k}, engine::Color::White(), "Highlight");
  marker->setSprite("Skills/Icons:attention");
  marker->preserveAspect = true;
  // The marker lies over the button, so it must not catch the pointer and block a click or hover
  // on the cell.
  marker->raycastTarget = false;
  marker->rectTransform()->AnchorAt({1, 1}, {9 * k, 9 * k}, {-16, -16}, {1, 1});
  // Hidden until a level-up of a skill that is not selected.
  marker->gameObject()->SetActive(false);
  refs->highlightImage = marker;
  return refs;
}

}  // namespace

SkillUIManager* SkillUIManager::Create(engine::GameObject* parent, std::vector<const Skill*> list, bool shown) {
  // An empty list means the skills from the content settings. If there are none either, the window
  // is built without selectors and nothing is selected.
  if (list.empty())
    if (const auto* settings = SkillControllerSettings::FromContent())
      list = settings->Skills();

  SkillUIManager* ui = nullptr;
  {
    // The batch covers the whole construction, including the assignment of the fields that Awake
    // reads. It closes with this block, before the window may be hidden below.
    engine::ActivationBatch batch;
    Image* panel = WindowSkin::Window(parent, {kWidth, kHeight}, "Skills", "Skills");
    engine::GameObject* window = panel->gameObject();

    WindowSkin::HidingCloseButton(window);

    // The selectors, one under the other.
    const float columnH = kHeight - kTop - kBottom;
    RectTransform* column = RectTransform::Create("Selectors", window);
    WindowSkin::PlaceTopLeft(column->gameObject(), kSide, kTop, {kCellW, columnH});
    auto* stack = column->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    stack->setSpacing(WindowSkin::kGap);
    stack->setChildControlWidth(true);
    stack->setChildControlHeight(true);
    stack->setChildForceExpandWidth(true);
    stack->setChildForceExpandHeight(false);
    // Filled in the order of `list`, because a selector's position is what later ties it to its
    // skill.
    std::vector<engine::Ref<SkillUIReferences>> selectors;
    for (size_t i = 0; i < list.size(); ++i)
      selectors.emplace_back(BuildSelector(column->gameObject(), list[i], static_cast<int>(i)));

    // The selected skill: name, level and experience bar.
    Image* detail = WindowSkin::Frame(window, "panel_inner", {kRightW, kDetailH}, "Details");
    WindowSkin::PlaceTopLeft(detail->gameObject(), kRightX, kTop, {kRightW, kDetailH});
    detail->raycastTarget = false;
    Text* title = WindowSkin::Label(detail->gameObject(), "", WindowSkin::kTitleSize, WindowSkin::kTitle,
                                    TextAnchor::MiddleLeft, "Title");
    title->setBold(true);
    title->setWrap(false);
    // Title and level share one line: the title starts at 28, and the level takes the right half
    // and ends 28 units before the edge.
    WindowSkin::PlaceTopLeft(title->gameObject(), 28, 18, {kRightW / 2, 44});
    Text* level = WindowSkin::Label(detail->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kGold,
                                    TextAnchor::MiddleRight, "Level");
    level->setWrap(false);
    WindowSkin::PlaceTopLeft(level->gameObject(), kRightW / 2, 18, {kRightW / 2 - 28, 44});

    const float barW = kRightW - 56, barH = 52;
    Image* barBack = WindowSkin::Frame(detail->gameObject(), "progress_bg", {barW, barH}, "Experience");
    WindowSkin::PlaceTopLeft(barBack->gameObject(), 28, 78, {barW, barH});
    barBack->raycastTarget = false;
    RectTransform* fillArea = RectTransform::Create("Fill Area", barBack->gameObject());
    const float rim = 3 * WindowSkin::kPixel;
    // Insets the fill by the border of the bar's frame, so a full bar does not paint over it.
    fillArea->StretchToParent(rim, rim, rim, rim);
    Image* fill = WindowSkin::Frame(fillArea->gameObject(), "progress_fill", {barW, barH}, "Fill");
    fill->rectTransform()->StretchToParent();
    fill->raycastTarget = false;
    // The fill image keeps its full width and the fill amount decides how much of it is drawn, so
    // a new value needs no layout change.
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->setFillAmount(0);
    Text* xp = WindowSkin::Label(barBack->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kNumber,
                                 TextAnchor::MiddleCenter, "Amount");
    xp->setBold(true);
    xp->setWrap(false);
    xp->rectTransform()->StretchToParent(rim, rim, 2, 6);

    // The milestones of the selected skill.
    const float listY = kTop + kDetailH + WindowSkin::kGap;
    // The milestone list takes the height left under the details panel, so changing kDetailH moves
    // and resizes it as well.
    const float listH = kHeight - listY - kBottom;
    RectTransform* milestones = RectTransform::Create("Milestones", window);
    WindowSkin::PlaceTopLeft(milestones->gameObject(), kRightX, listY, {kRightW, listH});
    Text* heading = WindowSkin::Label(milestones->gameObject(), "Milestones", WindowSkin::kBodySize, WindowSkin::kGold,
                                      TextAnchor::MiddleLeft, "Heading");
    heading->setBold(true);
    WindowSkin::PlaceTopLeft(heading->gameObject(), 8, 0, {kRightW - 16, kListLabelH});
    // Subtracts the heading and the 6 units below it. The scroll view is placed at that same
    // offset.
    const float viewH = listH - kListLabelH - 6;
    Image* back = WindowSkin::Frame(milestones->gameObject(), "panel_inner", {kRightW, viewH}, "Scroll View");
    WindowSkin::PlaceTopLeft(back->gameObject(), 0, kListLabelH + 6, {kRightW, viewH});
    RectTransform* content = WindowSkin::ScrollList(back->gameObject(), 10, 8, MilestoneEntryTemplate::Height);
    auto* bonus = milestones->gameObject()->AddComponent<MilestoneBonusUI>();
    bonus->entryPrefab = &MilestoneEntryTemplate::Entry();
    bonus->SetEntryParent(content->gameObject());

    // The component sits on the window itself, so closing the window disables it and drops its
    // subscriptions. Reopening runs OnEnable, which catches up.
    ui = window->AddComponent<SkillUIManager>();
    // The list is moved only now, after the selectors have been built from it.
    ui->skills = std::move(list);
    ui->skillSelectors = std::move(selectors);
    ui->skillTitle = title;
    ui->levelText = level;
    ui->experienceText = xp;
    ui->experienceBar = fill;
    ui->bonusUI = bonus;
  }
  if (!shown) ui->gameObject()->SetActive(false);
  return ui;
}

// Returns the remembered controller and searches again while there is none. The singleton is tried
// first, then a search through the runtime's objects.
SkillController* SkillUIManager::Controller() {
  if (!controller) {
    SkillController* found = SkillController::Instance();
    if (!found) found = engine::Runtime::Current().FindObjectOfType<SkillController>(true);
    controller = found;
  }
  return controller.get();
}

bool SkillUIManager::BonusUIShown() const {
  MilestoneBonusUI* b = bonusUI.get();
  return b && b->gameObject()->activeSelf();
}

// A skill without progress counts as level 1. This const method uses the remembered controller and
// does not look for one, so Controller() has to have run before.
int SkillUIManager::LevelOf(const Skill* skill) const {
  SkillController* c = controller.get();
  const auto* p = c ? c->GetProgress(skill) : nullptr;
  return p ? p->Level : 1;
}

// The index is limited to the number of selectors, not skills. If there are fewer skills than
// selectors, the extra ones give null here.
const Skill* SkillUIManager::CurrentSkill() const {
  if (selectedIndex < 0 || selectedIndex >= static_cast<int>(skills.size())) return nullptr;
  return skills[static_cast<size_t>(selectedIndex)];
}

void SkillUIManager::Awake() {
  // Called for its side effect: it fills the reference that LevelOf and UpdateSelectedSkillUI read
  // directly.
  Controller();
  // Create supplies the selectors. When they are missing they are gathered from the children, and
  // their order must then match `skills`.
  if (skillSelectors.empty())
    for (SkillUIReferences* cell : gameObject()->GetComponentsInChildren<SkillUIReferences>(true))
      skillSelectors.emplace_back(cell);

  // The handlers capture `this`, which may be gone when an event fires. The weak pointer expires
  // with the component, and testing it first keeps them from touching a dead object.
  std::weak_ptr<int> alive = life();
  for (size_t i = 0; i < skillSelectors.size(); ++i) {
    SkillUIReferences* cell = skillSelectors[i].get();
    if (!cell) continue;
    // Copied per cell, so the handler keeps its own number after the loop has moved on.
    const int index = static_cast<int>(i);
    if (engine::ui::Button* b = cell->selectButton.get())
      b->onClick.Subscribe([this, alive, index] {
        if (!alive.expired()) SelectSkill(index);
      }, this);
    // Pointing at a cell counts as having noticed the level-up, so hover clears the marker just as
    // a click does.
    cell->PointerEnter.Subscribe([](SkillUIReferences* c) { ShowHighlight(c, false); }, this);
    cell->PointerClick.Subscribe([](SkillUIReferences* c, engine::ui::PointerButton) { ShowHighlight(c, false); }, this);
  }

  // Must come before SelectSkill, which fills the milestone list only if its object is active.
  if (MilestoneBonusUI* b = bonusUI.get(); b && !b->gameObject()->activeSelf()) b->gameObject()->SetActive(true);
  SelectSkill(0);
  UpdateSkillSelectorLevels();
}

void SkillUIManager::OnEnable() {
  // Drops earlier subscriptions first, so enabling twice cannot make a handler run twice for one
  // event.
  Unsubscribe();
  std::weak_ptr<int> alive = life();
  if (SkillController* c = Controller()) {
    // Remembers the controller the tokens belong to. `controller` may later refer to another one,
    // where these tokens would mean nothing.
    subscribed_ = c;
    xpToken_ = c->OnExperienceGained.Subscribe([this, alive](const Skill* s, float cur, float req) {
      if (!alive.expired()) OnExperienceGained(s, cur, req);
    });
    levelToken_ = c->OnLevelUp.Subscribe([this, alive](const Skill* s, int level) {
      if (!alive.expired()) OnLevelUp(s, level);
    });
    milestoneToken_ = c->OnMilestoneUnlocked.Subscribe([this, alive](const Skill* s, const MilestoneBonus& m) {
      if (!alive.expired()) OnMilestoneUnlocked(s, m);
    });
  }
  // This event and the load event are static and can outlive the window, so they are subscribed
  // even when no controller was found.
  showLevelToken_ = Harrowick::SaveData::StaticReferences::ShowLevelTextChanged.Subscribe([this, alive] {
    if (!alive.expired()) OnShowLevelTextChanged();
  });
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this, alive] {
    // A load can arrive while the component is inactive. It is ignored then, as OnEnable refreshes
    // the display anyway.
    if (alive.expired() || !isActiveAndEnabled()) return;
    StartRoutine(RefreshAfterLoad());
  });

  // Events that fired while the window was closed were missed, so the labels and the details are
  // read afresh here.
  OnShowLevelTextChanged();
  if (!CurrentSkill())
    DeselectSkill();
  else
    UpdateSelectedSkillUI();
  UpdateSkillSelectorLevels();
}

void SkillUIManager::OnDisable() { Unsubscribe(); }

// Used by both OnEnable and OnDisable. Clearing the reference and tokens afterwards leaves nothing
// for a second call to remove from the controller.
void SkillUIManager::Unsubscribe() {
  if (SkillController* c = subscribed_.get()) {
    c->OnExperienceGained.Unsubscribe(xpToken_);
    c->OnLevelUp.Unsubscribe(levelToken_);
    c->OnMilestoneUnlocked.Unsubscribe(milestoneToken_);
  }
  subscribed_.reset();
  Harrowick::SaveData::StaticReferences::ShowLevelTextChanged.Unsubscribe(showLevelToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  xpToken_ = levelToken_ = milestoneToken_ = showLevelToken_ = loadToken_ = 0;
}

engine::Routine SkillUIManager::RefreshAfterLoad() {
  // Waiting a frame lets the other handlers of the load event finish, so the levels read below
  // come from the loaded save.
  co_await engine::WaitForNextFrame{};
  OnShowLevelTextChanged();
  // The selection is looked up after the wait, since it may have changed in the meantime.
  if (BonusUIShown() && CurrentSkill())
    if (MilestoneBonusUI* b = bonusUI.get()) b->PopulateMilestones(CurrentSkill());
}

// Makes one selector current and updates the outlines, details and milestones to match. Selecting
// the current skill again is allowed and simply refreshes them.
void SkillUIManager::SelectSkill(int index) {
  const int count = static_cast<int>(skillSelectors.size());
  // Out-of-range indices go to the nearest end: with four selectors, 9 becomes 3 and -2 becomes 0.
  // Without selectors the index is -1, which CurrentSkill turns into null.
  selectedIndex = count == 0 ? -1 : std::clamp(index, 0, count - 1);
  for (int i = 0; i < count; ++i) {
    SkillUIReferences* cell = skillSelectors[static_cast<size_t>(i)].get();
    if (!cell) continue;
    if (Image* sel = cell->selectionImage.get()) sel->setEnabled(i == selectedIndex);
    // A selected skill no longer needs its marker. Those of the other cells stay until visited.
    if (i == selectedIndex) ShowHighlight(cell, false);
  }
  UpdateSelectedSkillUI();
  if (BonusUIShown())
    if (MilestoneBonusUI* b = bonusUI.get()) b->PopulateMilestones(CurrentSkill());
}

// Clears the index and the outlines only. The detail texts and the milestone list keep what they
// last showed.
void SkillUIManager::DeselectSkill() {
  selectedIndex = -1;
  for (auto& ref : skillSelectors)
    if (SkillUIReferences* cell = ref.get())
      if (Image* sel = cell->selectionImage.get()) sel->setEnabled(false);
}

// Redraws the details from the controller's current progress. Without a selected skill or a
// controller it leaves the panel as it is.
void SkillUIManager::UpdateSelectedSkillUI() {
  const Skill* skill = CurrentSkill();
  SkillController* c = controller.get();
  if (!skill || !c) return;
  const auto* p = c->GetProgress(skill);
  // Missing progress is shown as level 1 with 0 experience, the same default as LevelOf.
  const int level = p ? p->Level : 1;
  const float xp = p ? p->CurrentXP : 0.0f;
  const float required = skill->XpToLeaveLevel(level);
  if (Text* t = skillTitle.get()) t->setText(skill->skillName);
  if (Text* t = levelText.get()) t->setText(NumberFormat::Format("{0} | Lvl {1}", skill->skillName, level));
  if (Text* t = experienceText.get()) t->setText(NumberFormat::Format("{0:N0} / {1:N0}", xp, required));
  // 30 of 120 experience fills a quarter of the bar. A requirement of 0 would divide by zero, so
  // the bar is then empty, and surplus experience is capped at full.
  if (Image* bar = experienceBar.get()) bar->setFillAmount(required > 0 ? std::clamp(xp / required, 0.0f, 1.0f) : 0.0f);
}

void SkillUIManager::UpdateSkillSelectorLevels() {
  const bool show = ShowLevelText();
  // The two lists can differ in length, so only the indices they share are visited.
  const size_t n = std::min(skillSelectors.size(), skills.size());
  for (size_t i = 0; i < n; ++i) {
    SkillUIReferences* cell = skillSelectors[i].get();
    Text* t = cell ? cell->levelText.get() : nullptr;
    if (!t) continue;
    // With the preference off the text is emptied and the label object stays active, so turning it
    // on again only needs new text.
    t->setText(show ? NumberFormat::Format("Lvl: {0}", LevelOf(skills[i])) : std::string());
  }
}

void SkillUIManager::OnExperienceGained(const Skill* skill, float, float) {
  // The amounts in the event are unused, because the update reads the progress itself. Gains of
  // other skills need no redraw, as their cells show no experience.
  if (skill && skill == CurrentSkill()) UpdateSelectedSkillUI();
}

// Handles a level-up of a listed skill: its label, the marker if it is not the selected one, and
// the milestones if it is. Null and unlisted skills are ignored, as are those without a selector.
void SkillUIManager::OnLevelUp(const Skill* skill, int level) {
  auto it = std::find(skills.begin(), skills.end(), skill);
  if (!skill || it == skills.end()) return;
  const size_t index = static_cast<size_t>(it - skills.begin());
  if (index >= skillSelectors.size()) return;
  if (SkillUIReferences* cell = skillSelectors[index].get()) {
    if (Text* t = cell->levelText.get())
      t->setText(ShowLevelText() ? NumberFormat::Format("Lvl: {0}", level) : std::string());
    // The selected skill is already in view, so only the others get a marker. It stays until its
    // cell is hovered, clicked or selected.
    if (skill != CurrentSkill()) ShowHighlight(cell, true);
  }
  UpdateSkillSelectorLevels();
  if (skill == CurrentSkill() && BonusUIShown())
    if (MilestoneBonusUI* b = bonusUI.get()) b->PopulateMilestones(skill);
}

void SkillUIManager::OnMilestoneUnlocked(const Skill* skill, const MilestoneBonus&) {
  // Refills the whole list instead of updating one entry, which is why the milestone itself is not
  // needed. Other skills get theirs filled when they are selected.
  if (skill && skill == CurrentSkill() && BonusUIShown())
    if (MilestoneBonusUI* b = bonusUI.get()) b->PopulateMilestones(skill);
}

// Also serves as the general refresh after enabling and loading, since it rereads the selector
// levels and the details.
void SkillUIManager::OnShowLevelTextChanged() {
  UpdateSkillSelectorLevels();
  if (CurrentSkill()) UpdateSelectedSkillUI();
}

}  // namespace Dunmarrow::Skills
