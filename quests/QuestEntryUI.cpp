/*
 * Shows one quest as a row with its texts, goal bars, pin button and turn-in button. Template
 * builds the prefab once, and Setup binds an instance to a quest: it creates the goal bars, wires
 * the buttons, sizes the row and calls UpdateGoalText, which can be called again later to refresh
 * the bars and counts. RequirementCount supplies the numbers and ComputeRequirementProgress adds
 * the wording. requirementRows and shownGoals_ run in parallel by index, so Setup empties them
 * together. Setup decides whether the turn-in button is visible, while SetProgress decides whether
 * it can be clicked.
 */
#include "quests/QuestEntryUI.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/core/Oracle.h"
#include "foundation/utilities/UIUtils.h"
#include "quests/QuestManager.h"
#include "quests/QuestRequirementUIReferences.h"
#include "quests/QuestTextFormatter.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Quests {

using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using Type = QuestData::RequirementType;
using UI::WindowSkin;

namespace {

constexpr float kWidth = 1000;
// FitHeight adds these heights up and Template places its parts with them, so a change here moves
// the row's size and its layout together.
constexpr float kPad = 16;
constexpr float kHeaderH = 52;
constexpr float kDescriptionH = 56;
constexpr float kFooterH = 56;
constexpr float kLineGap = 6;

// Without a save or a pin list nothing counts as pinned.
bool IsPinned(const std::string& id) {
  if (!Harrowick::Oracle::oracle) return false;
  const auto& pins = Harrowick::Oracle::oracle->saveData.PinnedQuests;
  return pins && std::find(pins->begin(), pins->end(), id) != pins->end();
}

// The search takes in inactive children, since Setup sets the caption before it decides whether
// the pin button is visible.
engine::ui::Text* PinCaption(engine::ui::Button* pin) {
  return pin ? pin->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
}

}  // namespace

std::string QuestEntryUI::FormatValue(const QuestData* data, double value) {
  return QuestTextFormatter::FormatValue(data, value);
}

void QuestEntryUI::OnDestroy() {
  // Both click handlers capture `this`, so they are removed by owner before the row goes away.
  if (auto* b = turnInButton.get()) b->onClick.UnsubscribeOwner(this);
  if (auto* b = pinButton.get()) b->onClick.UnsubscribeOwner(this);
}

// Can be called again on the same row: earlier goal bars and click handlers are dropped before new
// ones are added. Null data blanks the name and description, creates no goal bars and leaves the
// pin button as it was.
void QuestEntryUI::Setup(const QuestData* data, std::function<void()> turnIn, bool showRequirements, bool completed) {
  quest_ = data;
  onTurnIn = std::move(turnIn);
  // Kept apart from the text on screen so UpdatePinVisual can build the name afresh: "Hunt"
  // becomes "Hunt | Pinned" and then "Hunt" again, without suffixes piling up.
  baseNameText = data ? data->questName + (completed ? " | Completed" : "") : "";
  if (auto* t = nameText.get()) t->setText(baseNameText);
  if (auto* t = descriptionText.get()) t->setText(data ? data->description : "");
  if (auto* t = rewardText.get()) t->setText("Reward: " + (data ? data->rewardDescription : std::string()));

  Utilities::UIUtils::ClearChildren(requirementParent.get());
  requirementRows.clear();
  // The new bars start without their texts, so a remembered value equal to the new one would make
  // UpdateGoalText skip writing them.
  shownGoals_.clear();
  if (data && showRequirements && !completed && requirementSlotPrefab && requirementParent) {
    for (const QuestData::Requirement& req : data->requirements) {
      // Instant goals get no bar, so a row's index can differ from the goal's index in the quest.
      // Each entry therefore carries its goal beside its widgets.
      if (req.type == Type::Instant) continue;
      engine::GameObject* line = engine::Instantiate(*requirementSlotPrefab, requirementParent.get());
      auto* refs = line ? line->GetComponent<QuestRequirementUIReferences>() : nullptr;
      if (refs) requirementRows.emplace_back(refs, req);
    }
  }

  if (engine::ui::Button* b = turnInButton.get()) {
    b->onClick.UnsubscribeOwner(this);
    // Without a callback, or once the quest is completed, there is nothing to turn in and the
    // button is hidden.
    const bool shown = onTurnIn && !completed;
    if (shown)
      b->onClick.Subscribe(
          [this] {
            if (onTurnIn) onTurnIn();
          },
          this);
    b->gameObject()->SetActive(shown);
  }
  if (auto* t = turnInText.get()) {
    std::string caption = "Turn In";
    // Only the first goal picks the caption: Meet first gives "Done", but Kill first and Meet
    // second keeps "Turn In".
    if (data && !data->requirements.empty()) {
      if (data->requirements.front().type == Type::Instant) caption = "Okay";
      if (data->requirements.front().type == Type::Meet) caption = "Done";
    }
    t->setText(caption);
  }
  if (data)
    if (engine::ui::Button* pin = pinButton.get()) {
      pin->onClick.UnsubscribeOwner(this);
      UpdatePinVisual(IsPinned(data->questId));
      // The handler holds its own copy of the id, so a later click does not depend on `data`.
      const std::string id = data->questId;
      pin->onClick.Subscribe(
          [this, id] {
            if (QuestManager* m = QuestManager::Instance()) m->TogglePinned(id);
            // The state is read back from the save and not simply flipped, so the caption stays
            // right even if the toggle changed nothing.
            UpdatePinVisual(IsPinned(id));
          },
          this);
      pin->gameObject()->SetActive(!completed && !QuestManager::IsInstantQuest(data));
    }
  if (engine::ui::Image* img = questImage.get()) {
    engine::Color c = img->color();
    // Only the alpha changes, and it is set both ways so that a reused row loses the faded look.
    c.a = completed ? 0.7f : 1.0f;
    img->setColor(c);
  }
  // Needs the goal bars created above, because their number sets the height.
  FitHeight();
  UpdateGoalText(data);
}

void QuestEntryUI::FitHeight() {
  // The row is as tall as what it shows: header, description, one bar per goal, footer.
  const float lines = static_cast<float>(requirementRows.size());
  // Without goals this is 16 + 52 + 56 + 0 + 56 + 16 = 196, and each bar adds its own height plus
  // 6.
  const float h = kPad + kHeaderH + kDescriptionH + lines * (QuestRequirementUIReferences::Height + kLineGap) +
                  kFooterH + kPad;
  if (auto* le = GetComponent<engine::ui::LayoutElement>()) {
    le->setMinHeight(h);
    le->setPreferredHeight(h);
  }
  // The layout element serves a parent that lays out its children, and the size delta covers a
  // parent that does not. The width is kept.
  if (auto* rt = RectTransform::Of(gameObject())) rt->setSizeDelta({rt->sizeDelta().x, h});
}

void QuestEntryUI::UpdatePinVisual(bool pinned) {
  if (auto* caption = PinCaption(pinButton.get())) caption->setText(pinned ? "Unpin" : "Pin");
  if (auto* t = nameText.get()) t->setText(baseNameText + (pinned ? " | Pinned" : ""));
}

void QuestEntryUI::SetProgress(float pct) {
  // Only full progress enables the button: 0.99 leaves it off, while 1.2 is clamped to 1 and turns
  // it on.
  if (auto* b = turnInButton.get()) b->setInteractable(std::clamp(pct, 0.0f, 1.0f) == 1.0f);
}

// Returns the current amount and the target, neither capped against the other; callers do the
// capping.
std::pair<double, double> QuestEntryUI::RequirementCount(const QuestData::Requirement& req, const QuestRecord* rec) {
  double target = req.amount;
  switch (req.type) {
    case Type::Instant:
      return {0, target};
    case Type::Meet: {
      // A meeting is all or nothing, so an amount of zero is raised to 1: it reads 0 of 1 before
      // the NPC's id is among the completed tasks and 1 of 1 after. An empty NPC id is never met.
      if (target <= 0) target = 1;
      const auto* root = Harrowick::Oracle::oracle;
      const bool met = !req.meetNpcId.empty() && root && root->saveData.CompletedNpcTasks &&
                       root->saveData.CompletedNpcTasks->count(req.meetNpcId) > 0;
      return {met ? target : 0, target};
    }
    case Type::Resource:
    case Type::Kill:
    case Type::DistanceRun:
    case Type::DistanceTravel:
    case Type::BuffCast:
    case Type::CriticalStrike:
    case Type::ResourcesGathered:
    case Type::TasksCompleted:
    case Type::CauldronMix:
      return {QuestManager::GoalCurrent(req, rec, nullptr), target};
    default:
      return {0, target};
  }
}

// Most labels open a size tag and leave it open, so that the counts UpdateGoalText appends share
// the label's size before it closes the tag.
QuestEntryUI::Progress QuestEntryUI::ComputeRequirementProgress(const QuestData* data, const QuestData::Requirement& req,
                                                                const QuestRecord* rec) {
  Progress p;
  std::tie(p.current, p.target) = RequirementCount(req, rec);
  switch (req.type) {
    case Type::Resource:
      p.label = "<size=90%>" + QuestTextFormatter::ResourceLabel(req);
      p.appendSpace = false;
      break;
    case Type::Kill:
      // A kill name wins. Without one, the wording depends on whether the goal lists particular
      // enemies.
      if (!req.killName.empty())
        p.label = "<size=80%>Kill " + req.killName + ":";
      else
        p.label = req.enemies.empty() ? "<size=80%>Kill enemies:" : "<size=80%>Kill:";
      break;
    case Type::DistanceRun:
      p.label = "<size=80%>Run Distance:";
      break;
    case Type::DistanceTravel:
      p.label = "<size=80%>Steps Taken:";
      break;
    case Type::BuffCast:
      // The listed buffs are named by buffCastName, or by their recipe names when that is empty.
      // With "Haste" and automatic casts left out, this reads "Manually cast Haste:".
      if (!req.buffs.empty())
        p.label = std::string(req.includeAutoCasts ? "<size=80%>Cast " : "<size=80%>Manually cast ") +
                  (req.buffCastName.empty() ? QuestTextFormatter::RecipeNames(req) : req.buffCastName) + ":";
      else
        p.label = "<size=80%>Cast Buffs:";
      break;
    case Type::Instant:
      p.showCounts = false;
      p.appendSpace = false;
      return p;
    case Type::Meet: {
      p.label = "<size=80%>Meet an NPC</size>";
      p.isMeet = true;
      p.showCounts = false;
      p.appendSpace = false;
      return p;
    }
    case Type::CriticalStrike:
      p.label = "<size=80%>Critical hits:";
      break;
    case Type::ResourcesGathered:
      p.label = "<size=80%>Gather resources:";
      break;
    case Type::TasksCompleted:
      p.label = "<size=80%>Tasks completed:";
      break;
    case Type::CauldronMix:
      p.label = "<size=80%>Mix Resources:";
      break;
    default:
      p.label = std::string("<size=80%>") + QuestData::TypeName(req.type) + ":</size>";
      return p;
  }
  return p;
}

void QuestEntryUI::UpdateGoalText(const QuestData* data) {
  if (!data || requirementRows.empty()) return;
  // Stays null without a save or a record for this quest; the counting functions are then called
  // with a null record.
  const QuestRecord* rec = nullptr;
  if (auto* root = Harrowick::Oracle::oracle; root && root->saveData.Quests) {
    auto it = root->saveData.Quests->find(data->questId);
    if (it != root->saveData.Quests->end() && it->second) rec = &*it->second;
  }
  // Adds entries only on the first call after Setup. Later calls keep the remembered values to
  // compare with.
  shownGoals_.resize(requirementRows.size());
  for (size_t i = 0; i < requirementRows.size(); ++i) {
    auto& [refsRef, req] = requirementRows[i];
    QuestRequirementUIReferences* refs = refsRef.get();
    if (!refs) continue;
    // The bar follows every change; the text only what it shows.
    const auto [current, target] = RequirementCount(req, rec);
    // 30 of 40 fills 0.75 of the bar. A target of zero or less gives an empty bar instead of a
    // division by zero.
    if (auto* bar = refs->progressBar.get())
      bar->setFillAmount(target > 0 ? std::clamp(static_cast<float>(current / target), 0.0f, 1.0f) : 0.0f);
    QuestTextFormatter::GoalShown shown = QuestTextFormatter::ShownGoal(data, req, current);
    // Capped like the text below, so going from 50 to 60 against a target of 50 still counts as
    // "50 / 50" and rewrites nothing.
    shown.current = QuestTextFormatter::ShownValue(data, target > 0 ? std::min(current, target) : current);
    shown.target = QuestTextFormatter::ShownValue(data, target);
    if (shownGoals_[i] == shown) continue;
    shownGoals_[i] = shown;
    const Progress p = ComputeRequirementProgress(data, req, rec);
    std::string text;
    if (p.isMeet) {
      // Meet goals use fixed wording here in place of the label and counts.
      const bool met = p.target > 0 && p.current >= p.target;
      text = met ? "<size=80%>Complete 1/1</size>" : "<size=80%>Meet an NPC</size>";
    } else {
      text = p.label;
      if (p.appendSpace) text += " ";
      if (p.showCounts) {
        // With a target the count stops at it; without one the plain running amount is shown.
        if (p.target > 0)
          text += FormatValue(data, std::min(p.current, p.target)) + " / " + FormatValue(data, p.target);
        else
          text += FormatValue(data, p.current);
      }
      text += "</size>";
    }
    if (auto* t = refs->requirementText.get()) t->setText(text);
  }
}

// The first call registers the prefab under its name, and later calls return that same one.
const engine::Prefab& QuestEntryUI::Template() {
  static constexpr const char* kName = "QuestEntry";
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* existing = rt.GetPrefab(kName)) return *existing;
  return rt.RegisterPrefab(kName, [] {
    // The height of 200 is only a start, as FitHeight replaces it in Setup.
    engine::ui::Image* frame = WindowSkin::Frame(nullptr, "slot", {kWidth, 200}, kName);
    frame->raycastTarget = false;
    engine::GameObject* go = frame->gameObject();
    // FitHeight looks this element up to pass on the row's height.
    go->AddComponent<engine::ui::LayoutElement>();
    auto* row = go->AddComponent<QuestEntryUI>();
    row->requirementSlotPrefab = &QuestRequirementUIReferences::Template();

    // Header: picture, name, pin.
    engine::ui::Image* picture = engine::ui::UiFactory::CreateImage(go, {44, 44}, engine::Color::White(), "Picture");
    picture->setSprite("quests:scroll");
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    WindowSkin::PlaceTopLeft(picture->gameObject(), kPad + 2, kPad + 4, {44, 44});
    row->questImage = picture;
    engine::ui::Text* name =
        WindowSkin::Label(go, "", WindowSkin::kBodySize, WindowSkin::kTitle, TextAnchor::MiddleLeft, "Name");
    name->setBold(true);
    name->setWrap(false);
    RectTransform* nr = name->rectTransform();
    nr->setAnchors({0, 1}, {1, 1});
    nr->setPivot({0, 1});
    // The name starts 76 from the left, past the picture's end at 18 + 44 = 62, and stops 166 from
    // the right, 20 short of the pin button, which takes 16 + 130 = 146.
    nr->setOffsetMin({kPad + 60, -(kPad + kHeaderH)});
    nr->setOffsetMax({-(kPad + 150), -kPad});
    row->nameText = name;
    engine::ui::Button* pin = WindowSkin::Button(go, "Pin", {130, 44}, "Pin");
    RectTransform* pr = RectTransform::Of(pin);
    pr->setAnchors({1, 1}, {1, 1});
    pr->setPivot({1, 1});
    pr->setAnchoredPosition({-kPad, -(kPad + 4)});
    row->pinButton = pin;

    engine::ui::Text* description =
        WindowSkin::Label(go, "", WindowSkin::kSmallSize, WindowSkin::kText, TextAnchor::UpperLeft, "Description");
    description->setWrap(true);
    RectTransform* dr = description->rectTransform();
    dr->setAnchors({0, 1}, {1, 1});
    dr->setPivot({0, 1});
    dr->setOffsetMin({kPad + 8, -(kPad + kHeaderH + kDescriptionH)});
    dr->setOffsetMax({-(kPad + 8), -(kPad + kHeaderH)});
    row->descriptionText = description;

    // The goal bars, stacked under the description.
    RectTransform* goals = RectTransform::Create("Goals", go);
    goals->setAnchors({0, 0}, {1, 1});
    goals->setPivot({0.5f, 1});
    // The goals fill what is left between the fixed bands, 124 at the top and 72 at the bottom.
    // Those add up to FitHeight's 196, so the space left is exactly what it added for the bars.
    goals->setOffsetMin({kPad + 8, kPad + kFooterH});
    goals->setOffsetMax({-(kPad + 8), -(kPad + kHeaderH + kDescriptionH)});
    auto* stack = goals->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    stack->setSpacing(kLineGap);
    stack->setChildControlWidth(true);
    stack->setChildControlHeight(true);
    stack->setChildForceExpandWidth(true);
    stack->setChildForceExpandHeight(false);
    stack->setChildAlignment(TextAnchor::UpperLeft);
    row->requirementParent = goals->gameObject();

    // Footer: reward and turn-in.
    engine::ui::Text* reward =
        WindowSkin::Label(go, "", WindowSkin::kSmallSize, WindowSkin::kGold, TextAnchor::MiddleLeft, "Reward");
    reward->setWrap(true);
    RectTransform* rr = reward->rectTransform();
    rr->setAnchors({0, 0}, {1, 0});
    rr->setPivot({0, 0});
    rr->setOffsetMin({kPad + 8, kPad});
    // Stops 216 from the right, leaving 20 before the turn-in button, which takes 16 + 180 = 196.
    rr->setOffsetMax({-(kPad + 200), kPad + kFooterH - 4});
    row->rewardText = reward;
    engine::ui::Button* turnIn = WindowSkin::Button(go, "Turn In", {180, 48}, "Turn In");
    RectTransform* tr = RectTransform::Of(turnIn);
    tr->setAnchors({1, 0}, {1, 0});
    tr->setPivot({1, 0});
    tr->setAnchoredPosition({-kPad, kPad + 2});
    row->turnInButton = turnIn;
    // The button's own caption, kept so that Setup can swap in "Okay" or "Done".
    row->turnInText = turnIn->GetComponentInChildren<engine::ui::Text>(true);
    return go;
  });
}

}  // namespace Dunmarrow::Quests
