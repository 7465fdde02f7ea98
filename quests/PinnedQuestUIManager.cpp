/*
 * Builds the tracker's object tree and keeps its rows in step with the save. RefreshPins rebuilds
 * the rows from the saved pin list and ends in UpdateProgress, which rewrites a known quest's row
 * only when what it shows has changed. Awake wires the fold button and applies the saved fold
 * state, Start fills the list, and OnEnable listens for loads, which refill it, and for runs,
 * which move it to the other side. Folding switches the rows' parent off, while the whole panel is
 * hidden when there are no rows, so the two states stay independent.
 */
#include "quests/PinnedQuestUIManager.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/CoroutineUtils.h"
#include "foundation/utilities/UIUtils.h"
#include "quests/QuestManager.h"
#include "quests/QuestPinUI.h"
#include "quests/QuestTextFormatter.h"
#include "world/resources/ResourceIconLookup.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Quests {

using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using Harrowick::SaveData::StaticReferences;
using UI::WindowSkin;

namespace {

constexpr float kWidth = 440;
constexpr float kButtonH = 52;
constexpr float kLineH = 26;

}  // namespace

PinnedQuestUIManager* PinnedQuestUIManager::Create(engine::GameObject* parent) {
  PinnedQuestUIManager* tracker = nullptr;
  {
    // Awake reads toggleButton and entryParent, which are set only after AddComponent below, so
    // the whole build sits in one batch that ends before the tracker is returned.
    engine::ActivationBatch batch;
    RectTransform* root = RectTransform::Create("Pinned Quests", parent);
    root->setSizeDelta({kWidth, 600});
    engine::GameObject* holder = root->gameObject();
    RectTransform* panel = RectTransform::Create("Panel", holder);
    // Pinned to the top edge with a top-left pivot, so the panel grows downward when the fitter
    // changes its height.
    panel->setAnchors({0, 1}, {1, 1});
    panel->setPivot({0, 1});
    panel->setSizeDelta({0, 0});
    engine::GameObject* go = panel->gameObject();
    go->AddComponent<engine::ui::ContentSizeFitter>()->setVerticalFit(engine::ui::ContentSizeFitter::FitMode::PreferredSize);
    auto* stack = go->AddComponent<engine::ui::VerticalLayoutGroup>();
    stack->setSpacing(6);
    stack->setChildControlWidth(true);
    stack->setChildControlHeight(true);
    stack->setChildForceExpandWidth(true);
    stack->setChildForceExpandHeight(false);
    stack->setChildAlignment(TextAnchor::UpperLeft);

    // The fold button: the tracker's caption with an arrow.
    engine::ui::Image* bar = WindowSkin::Frame(go, "button_normal", {kWidth, kButtonH}, "Toggle");
    auto* le = bar->gameObject()->AddComponent<engine::ui::LayoutElement>();
    le->setMinHeight(kButtonH);
    le->setPreferredHeight(kButtonH);
    auto* button = bar->gameObject()->AddComponent<engine::ui::Button>();
    button->setTargetGraphic(bar);
    engine::ui::Image* pin = engine::ui::UiFactory::CreateImage(bar->gameObject(), {30, 36}, engine::Color::White(), "Pin");
    pin->setSprite("quests:pin");
    pin->preserveAspect = true;
    pin->raycastTarget = false;
    pin->rectTransform()->AnchorAt({0, 0.5f}, {30, 36}, {16, 0}, {0, 0.5f});
    engine::ui::Text* caption = WindowSkin::Label(bar->gameObject(), "Pinned Quests", WindowSkin::kSmallSize,
                                                  WindowSkin::kCaption, TextAnchor::MiddleLeft, "Caption");
    caption->setBold(true);
    caption->setWrap(false);
    // The pin and the arrow each take 16 + 30 = 46 from their edge, so insets of 56 keep the
    // caption 10 clear of both.
    caption->rectTransform()->StretchToParent(56, 56, 4, 6);
    engine::ui::Image* arrow = engine::ui::UiFactory::CreateImage(bar->gameObject(), {30, 30}, engine::Color::White(), "Arrow");
    arrow->preserveAspect = true;
    arrow->raycastTarget = false;
    arrow->rectTransform()->AnchorAt({1, 0.5f}, {30, 30}, {-16, 0}, {1, 0.5f});

    // The rows get an object of their own, so folding them leaves the button visible to unfold
    // them again.
    RectTransform* rows = RectTransform::Create("Rows", go);
    auto* rowStack = rows->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    rowStack->setSpacing(6);
    rowStack->setChildControlWidth(true);
    rowStack->setChildControlHeight(true);
    rowStack->setChildForceExpandWidth(true);
    rowStack->setChildForceExpandHeight(false);
    rowStack->setChildAlignment(TextAnchor::UpperLeft);

    tracker = holder->AddComponent<PinnedQuestUIManager>();
    tracker->entryPrefab = &QuestPinUI::Template();
    tracker->entryParent = rows->gameObject();
    tracker->toggleButton = button;
    tracker->stateImage = arrow;
    tracker->openSprite = engine::Sprites::Get("quests:arrow_open");
    tracker->closeSprite = engine::Sprites::Get("quests:arrow_close");
    // The tracker component sits on the holder and not on this panel, so hiding the panel leaves
    // it enabled and still listening for loads and runs.
    tracker->rootObject = go;
    go->SetActive(false);  // until something is pinned
    tracker->PlaceFor(false);
  }
  return tracker;
}

void PinnedQuestUIManager::Awake() {
  // A later tracker takes over the instance. The weak life pointer lets Instance() return nullptr
  // once its owner is gone, even if the raw pointer is still set.
  instance_ = this;
  life_ = life();
  engine::ui::Button* button = toggleButton.get();
  if (!button) button = GetComponent<engine::ui::Button>();
  if (button) {
    toggleButton = button;
    // Remembers the button that was really subscribed to, so OnDestroy unsubscribes from that one
    // even if toggleButton is reassigned later.
    wired_ = button;
    clickToken_ = button->onClick.Subscribe([this] { OnToggle(); }, this);
  }
  ApplySavedState();
}

void PinnedQuestUIManager::Start() { RefreshPins(); }

void PinnedQuestUIManager::OnEnable() {
  // The handlers capture `this`, so each checks the life token before touching it. The event
  // tokens are kept for OnDisable, which removes these handlers so that enabling again does not
  // double them.
  std::weak_ptr<int> alive = life();
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe(
      [this, alive] {
        if (!alive.expired()) OnLoadDataHandler();
      },
      this);
  runStartToken_ = Harrowick::EventHandler::OnRunStarted.Subscribe(
      [this, alive] {
        if (!alive.expired()) PlaceFor(true);
      },
      this);
  runEndToken_ = Harrowick::EventHandler::OnRunEnded.Subscribe(
      [this, alive] {
        if (!alive.expired()) PlaceFor(false);
      },
      this);
}

void PinnedQuestUIManager::OnDisable() {
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnRunStarted.Unsubscribe(runStartToken_);
  Harrowick::EventHandler::OnRunEnded.Unsubscribe(runEndToken_);
  loadToken_ = runStartToken_ = runEndToken_ = 0;
}

// Anchors and pivot share one corner, so the position is the offset between the parent's corner
// and the same corner of the list. In a run, {-24, -250} puts the list's top-right corner 24 in
// from the right edge and 250 down.
void PinnedQuestUIManager::PlaceFor(bool inRun) {
  RectTransform* root = RectTransform::Of(gameObject());
  if (!root) return;
  const engine::Vec2 corner = inRun ? engine::Vec2{1, 1} : engine::Vec2{0, 1};
  root->setAnchors(corner, corner);
  root->setPivot(corner);
  root->setAnchoredPosition(inRun ? engine::Vec2{-24, -250} : engine::Vec2{24, -228});
}

void PinnedQuestUIManager::OnDestroy() {
  if (auto* b = wired_.get()) b->onClick.Unsubscribe(clickToken_);
  // An older tracker destroyed after a newer one has woken must not clear the newer one's
  // registration.
  if (Instance() == this) {
    instance_ = nullptr;
    life_.reset();
  }
}

void PinnedQuestUIManager::OnLoadDataHandler() {
  // The rows are rebuilt a frame later, while the fold state below is applied at once.
  Utilities::CoroutineUtils::RunNextFrame(this, [this] { RefreshPins(); });
  ApplySavedState();
}

void PinnedQuestUIManager::ApplySavedState() {
  // Without a save the list starts unfolded.
  const bool show = Harrowick::Oracle::oracle ? StaticReferences::ShowPinnedQuests() : true;
  if (engine::GameObject* rows = entryParent.get()) rows->SetActive(show);
  UpdateToggleVisual(show);
}

void PinnedQuestUIManager::OnToggle() {
  engine::GameObject* rows = entryParent.get();
  // Flips what is on screen and not the saved flag, so a click reverses what the player sees even
  // when there is no save to read or write.
  const bool show = rows ? !rows->activeSelf() : true;
  if (rows) rows->SetActive(show);
  UpdateToggleVisual(show);
  if (Harrowick::Oracle::oracle) StaticReferences::SetShowPinnedQuests(show);
}

void PinnedQuestUIManager::UpdateToggleVisual(bool show) {
  engine::ui::Image* image = stateImage.get();
  if (!image) return;
  if (const engine::Sprite* s = show ? closeSprite : openSprite) image->setSprite(s);
}

void PinnedQuestUIManager::RefreshPins() {
  engine::GameObject* parent = entryParent.get();
  // Returns before anything is cleared, so without a save the present rows stay as they are.
  if (!entryPrefab || !parent || !Harrowick::Oracle::oracle) return;
  Utilities::UIUtils::ClearChildren(parent);
  entries.clear();
  const auto& pins = Harrowick::Oracle::oracle->saveData.PinnedQuests;
  QuestManager* manager = QuestManager::Instance();
  if (pins)
    for (const auto& pinned : *pins) {
      // Null, empty and repeated ids are skipped: pins of "a", "a" give one row, as the second
      // finds "a" already in entries.
      if (!pinned || pinned->empty() || entries.count(*pinned)) continue;
      const std::string& id = *pinned;
      const QuestData* quest = manager ? manager->GetQuestData(id) : nullptr;
      // Only a known quest can be ruled out as instant. An unknown id still gets a row, and
      // UpdateProgress prints the id itself.
      if (quest && QuestManager::IsInstantQuest(quest)) continue;
      engine::GameObject* go = engine::Instantiate(*entryPrefab, parent);
      QuestPinUI* row = go ? go->GetComponent<QuestPinUI>() : nullptr;
      if (!row) continue;
      // Display order follows the pin list through the sibling order, because entries is sorted by
      // id.
      go->SetAsLastSibling();
      entries[id] = row;
    }
  if (engine::GameObject* root = rootObject.get()) root->SetActive(!entries.empty());
  UpdateProgress();
}

void PinnedQuestUIManager::UpdateProgress() {
  if (!Harrowick::Oracle::oracle) return;
  const auto& records = Harrowick::Oracle::oracle->saveData.Quests;
  QuestManager* manager = QuestManager::Instance();
  for (auto& [id, ref] : entries) {
    QuestPinUI* row = ref.get();
    if (!row) continue;
    engine::ui::Text* text = row->progressText.get();
    if (!text) continue;
    const QuestData* quest = manager ? manager->GetQuestData(id) : nullptr;
    std::string content;
    bool done = false;
    if (!quest) {
      content = id;
      // Forgets what was shown, so the row is rewritten as soon as the quest's data can be found.
      row->shown.reset();
    } else {
      const QuestManager::QuestRecord* rec = nullptr;
      if (records)
        if (auto it = records->find(id); it != records->end() && it->second) rec = &*it->second;
      // A quest without a record has a null rec here: it is not completed, and MeasureProgress is
      // left to judge it.
      const bool completed = rec && rec->Completed;
      const float progress = QuestManager::MeasureProgress(*quest, rec, nullptr);
      done = completed || progress >= 1.0f;
      // Most calls come with a step walked: the text is rebuilt only when a shown number moves.
      QuestPinUI::Shown now{done, done ? std::vector<QuestTextFormatter::GoalShown>{}
                                       : QuestTextFormatter::ShownGoals(quest, rec)};
      // Skipping the mark and the height as well is fine, since they follow from `done` and the
      // text.
      if (row->shown == now) continue;
      row->shown = std::move(now);
      if (!done)
        content = QuestTextFormatter::BuildGoalText(quest, rec, true);
      else
        content = quest->questName.empty() ? "<size=80%>Complete</size>"
                                           : quest->questName + "\n<size=80%>Complete</size>";
    }
    text->setText(content);
    if (auto* mark = row->completedImage.get()) mark->setEnabled(done);
    // As tall as its lines.
    const int lines = 1 + static_cast<int>(std::count(content.begin(), content.end(), '\n')) -
                      (!content.empty() && content.back() == '\n' ? 1 : 0);
    if (auto* le = row->GetComponent<engine::ui::LayoutElement>()) le->setPreferredHeight(20 + lines * kLineH);
  }
}

}  // namespace Dunmarrow::Quests
