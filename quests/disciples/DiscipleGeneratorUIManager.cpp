/*
 * Builds the disciples window in code and keeps its rows and totals in step with the generation
 * manager. Create assembles the hidden window; Awake and Start hook the Collect All button and the
 * manager's rebuild event, while quest hand-ins and loads are listened to only while the window is
 * shown. Those events lead through BuildLater to BuildEntries, which makes the rows anew, and each
 * row then refreshes itself. Update only renews the header. CollectAll empties the generators and
 * saves, and AutopilotErrand wraps it for play without a person.
 */
#include "quests/disciples/DiscipleGeneratorUIManager.h"

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/text/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/utilities/CoroutineUtils.h"
#include "foundation/utilities/UIUtils.h"
#include "progression/cauldron/CollectionsWindowUI.h"
#include "quests/disciples/DiscipleGenerationManager.h"
#include "quests/disciples/DiscipleGenerator.h"
#include "quests/disciples/DiscipleGeneratorProgressUI.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Quests {

using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;
using UI::WindowSkin;

namespace {
constexpr float kWidth = 1680, kHeight = 760;
constexpr float kSide = 36, kTop = 64;
// Twenty wider than a row, which makes 620.
constexpr float kLeftW = DiscipleGeneratorProgressUI::Width + 20;
constexpr float kRightX = kSide + kLeftW + 28;
// The cards get the rest of the width: they start at 36 + 620 + 28 = 684, and 1680 - 684 - 36
// leaves 960. A wider row therefore narrows the cards.
constexpr float kRightW = kWidth - kRightX - kSide;
}  // namespace

DiscipleGeneratorUIManager* DiscipleGeneratorUIManager::Create(engine::GameObject* parent,
                                                               DiscipleGenerationManager* generators,
                                                               Upgrades::CauldronManager* cauldron,
                                                               UI::CauldronWindowUI* cauldronWindow) {
  DiscipleGeneratorUIManager* ui = nullptr;
  engine::GameObject* window = nullptr;
  {
    // Awake reads collectAllButton, which is assigned only after AddComponent, so the component
    // must not wake before this scope closes. Keep the field assignments inside it.
    engine::ActivationBatch batch;
    Image* panel = WindowSkin::Window(parent, {kWidth, kHeight}, "Disciples", "Disciples");
    window = panel->gameObject();
    WindowSkin::HidingCloseButton(window);

    // Left: the header and the rows.
    Image* header = WindowSkin::Frame(window, "panel_inner", {kLeftW, 96}, "Header");
    WindowSkin::PlaceTopLeft(header->gameObject(), kSide, kTop, {kLeftW, 96});
    header->raycastTarget = false;
    Text* power = WindowSkin::Label(header->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kTitle,
                                    TextAnchor::MiddleLeft, "Power");
    power->setBold(true);
    power->setWrap(false);
    WindowSkin::PlaceTopLeft(power->gameObject(), 22, 12, {260, 36});
    Text* waitingCaption = WindowSkin::Label(header->gameObject(), "waiting to be collected", WindowSkin::kSmallSize,
                                             WindowSkin::kMuted, TextAnchor::MiddleLeft, "Waiting Caption");
    waitingCaption->setWrap(false);
    WindowSkin::PlaceTopLeft(waitingCaption->gameObject(), 120, 50, {260, 32});
    Text* waiting = WindowSkin::Label(header->gameObject(), "0", WindowSkin::kBodySize, WindowSkin::kGold,
                                      TextAnchor::MiddleRight, "Waiting");
    waiting->setBold(true);
    waiting->setWrap(false);
    WindowSkin::PlaceTopLeft(waiting->gameObject(), 22, 50, {90, 32});
    engine::ui::Button* all = WindowSkin::Button(header->gameObject(), "Collect All", {200, 64}, "Collect All Button");
    WindowSkin::PlaceTopLeft(all->gameObject(), kLeftW - 220, 16, {200, 64});

    // The list starts below the header at 64 + 96 + 12 = 172 and gets 760 - 172 - 40 = 548 in
    // height.
    const float listY = kTop + 96 + 12, listH = kHeight - listY - 40;
    Image* back = WindowSkin::Frame(window, "panel_inner", {kLeftW, listH}, "Rows");
    WindowSkin::PlaceTopLeft(back->gameObject(), kSide, listY, {kLeftW, listH});
    auto* scroll = WindowSkin::ScrollView(back->gameObject(), 10, DiscipleGeneratorProgressUI::Height);
    RectTransform* content = scroll->content();
    auto* rows = content->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    rows->setSpacing(8);
    rows->setChildControlWidth(true);
    // Row heights come from the preferred height each row declares, and the fitter below makes the
    // content as tall as their sum, which is what the scroll view moves. Three rows need 3 * 104 +
    // 2 * 8 = 328; a sixth goes past the 548 of the list.
    rows->setChildControlHeight(true);
    rows->setChildForceExpandWidth(true);
    rows->setChildForceExpandHeight(false);
    content->gameObject()->AddComponent<engine::ui::ContentSizeFitter>()->setVerticalFit(
        engine::ui::ContentSizeFitter::FitMode::PreferredSize);
    // BuildEntries finds this label by the name "Empty", two levels above the row parent. Renaming
    // it or nesting it elsewhere would leave the hint on show beside the rows.
    Text* empty = WindowSkin::Label(back->gameObject(),
                                    "No disciples yet. Each resource Caleb brings home from a run finds a disciple "
                                    "who keeps making it, also while the game is closed.",
                                    WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::MiddleCenter, "Empty");
    empty->rectTransform()->StretchToParent(40, 40, 40, 40);

    // Right: the cards.
    RectTransform* cards = RectTransform::Create("Cards", window);
    WindowSkin::PlaceTopLeft(cards->gameObject(), kRightX, kTop - 6, {kRightW, kHeight - kTop - 34});
    UI::CollectionsWindowUI* collection = UI::CollectionsWindowUI::Create(cards->gameObject(), kRightW, cauldron,
                                                                         cauldronWindow);

    ui = window->AddComponent<DiscipleGeneratorUIManager>();
    ui->rowPrefab = &DiscipleGeneratorProgressUI::RowPrefab();
    ui->rowParent = content->gameObject();
    ui->collectAllButton = all;
    ui->availableResourcesText = waiting;
    ui->disciplePercentText = power;
    ui->generationManager = generators;
    ui->collections = collection;
  }
  // Hidden only after the scope above has closed, when the batch is done with the new window.
  window->SetActive(false);
  return ui;
}

DiscipleGeneratorUIManager::~DiscipleGeneratorUIManager() { Unhook(); }

void DiscipleGeneratorUIManager::Awake() {
  Singleton::Awake();
  // A second instance stops here with awake_ still false, and Start and OnEnable then return at
  // once, so it never hooks anything or builds rows.
  if (Instance() != this) return;
  awake_ = true;
  if (!generationManager) generationManager = DiscipleGenerationManager::Instance();
  std::weak_ptr<int> alive = life();
  if (engine::ui::Button* b = collectAllButton.get())
    collectToken_ = b->onClick.Subscribe([this, alive] {
      if (!alive.expired()) CollectAll();
    }, this);
}

void DiscipleGeneratorUIManager::Start() {
  if (!awake_) return;
  // The generation manager wakes in the same batch; by now it stands.
  if (!generationManager) generationManager = DiscipleGenerationManager::Instance();
  if (DiscipleGenerationManager* g = generationManager.get()) {
    std::weak_ptr<int> alive = life();
    // Remembers which manager was subscribed to, so Unhook takes the handler off that one even if
    // generationManager is set to another later.
    hookedManager_ = g;
    rebuiltToken_ = g->OnGeneratorsRebuilt.Subscribe([this, alive] {
      if (!alive.expired()) BuildLater();
    }, this);
  }
  BuildEntries();
}

void DiscipleGeneratorUIManager::OnDestroy() {
  Unhook();
  Singleton::OnDestroy();
}

// Runs from OnDestroy and again from the destructor. The hand-in and load events are static and
// outlive the window, so its handlers have to be taken off here.
void DiscipleGeneratorUIManager::Unhook() {
  if (engine::ui::Button* b = collectAllButton.get()) b->onClick.Unsubscribe(collectToken_);
  if (DiscipleGenerationManager* g = hookedManager_.get()) g->OnGeneratorsRebuilt.Unsubscribe(rebuiltToken_);
  hookedManager_.reset();
  Harrowick::EventHandler::OnQuestHandin.Unsubscribe(handinToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  shownHooks_ = false;
}

void DiscipleGeneratorUIManager::OnEnable() {
  if (!awake_) return;
  // The first time the window becomes active, a delayed build follows the direct one below, which
  // picks up generators that appear in between.
  if (firstActive_) {
    firstActive_ = false;
    BuildLater();
  }
  std::weak_ptr<int> alive = life();
  // Guards against subscribing twice, which would build the rows twice for each event and lose the
  // first tokens.
  if (!shownHooks_) {
    handinToken_ = Harrowick::EventHandler::OnQuestHandin.Subscribe([this, alive](const std::optional<std::string>&) {
      if (!alive.expired()) BuildLater();
    }, this);
    loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this, alive] {
      if (!alive.expired()) BuildLater();
    }, this);
    shownHooks_ = true;
  }
  // Hand-ins and loads were not heard while the window was hidden, so it builds at once to catch
  // up.
  BuildEntries();
}

void DiscipleGeneratorUIManager::OnDisable() {
  if (!shownHooks_) return;
  Harrowick::EventHandler::OnQuestHandin.Unsubscribe(handinToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  shownHooks_ = false;
}

void DiscipleGeneratorUIManager::BuildLater() {
  // A hidden window builds when it is shown next.
  if (!gameObject()->activeInHierarchy()) return;
  std::weak_ptr<int> alive = life();
  // The build waits until the event's own call is over, so other handlers of the same event finish
  // first. Several events close together queue several builds; each starts from an empty list, so
  // rows are not doubled.
  Utilities::CoroutineUtils::RunNextFrame(this, [this, alive] {
    if (!alive.expired()) BuildEntries();
  }, 2);
}

// Makes the rows from nothing each time and does not compare old with new. Without a template,
// parent or manager it leaves the present rows alone.
void DiscipleGeneratorUIManager::BuildEntries() {
  DiscipleGenerationManager* g = generationManager.get();
  if (!rowPrefab || !rowParent || !g) return;
  Utilities::UIUtils::ClearChildren(rowParent.get());
  // Cleared together with the row objects, so the map does not keep entries for rows or generators
  // that are gone.
  entries.clear();
  for (const auto& ref : g->Generators()) {
    DiscipleGenerator* gen = ref.get();
    if (!gen) continue;
    engine::GameObject* go = engine::Instantiate(*rowPrefab, rowParent.get());
    auto* row = go ? go->GetComponent<DiscipleGeneratorProgressUI>() : nullptr;
    if (!row) continue;
    // The instantiated row shows no generator until this call binds it.
    row->SetData(gen);
    entries[gen] = row;
  }
  // The hint below the rows speaks only while there are none.
  if (engine::GameObject* list = rowParent->parent() ? rowParent->parent()->parent() : nullptr)
    if (engine::GameObject* empty = list->FindChild("Empty")) empty->SetActive(entries.empty());
  UpdateCollectAllButton();
}

void DiscipleGeneratorUIManager::UpdateCollectAllButton() {
  // With no button and no label to fill, the sum over the generators is not worth making.
  if (!collectAllButton && !availableResourcesText && !disciplePercentText) return;
  // Adds up amounts of different resources: 3 of one and 4.5 of another give 7.5. Generators
  // without a resource are left out.
  double waiting = 0;
  if (DiscipleGenerationManager* g = generationManager.get())
    for (const auto& ref : g->Generators())
      if (DiscipleGenerator* gen = ref.get(); gen && gen->GetResource()) waiting += gen->GetStoredAmount(gen->GetResource());
  if (engine::ui::Button* b = collectAllButton.get()) b->setInteractable(waiting > 0);
  const std::string amount = Harrowick::Utilities::CalcUtils::FormatNumber(waiting, true);
  if (Text* t = availableResourcesText.get(); t && t->text() != amount) t->setText(amount);
  // The share is turned into percent, so 0.125 reads "Wisp Power 12.5%" and 0.12 reads "Wisp Power
  // 12%". Without an oracle it is 0 and DisciplePercent isn't asked.
  const double percent = Harrowick::Oracle::oracle ? Harrowick::SaveData::StaticReferences::DisciplePercent() * 100.0 : 0.0;
  const std::string power = engine::NumberFormat::Format("Wisp Power {0:0.#}%", percent);
  if (Text* t = disciplePercentText.get(); t && t->text() != power) t->setText(power);
}

void DiscipleGeneratorUIManager::CollectAll() {
  DiscipleGenerationManager* g = generationManager.get();
  if (!g) return;
  // Read once, so BeginBatch and EndBatch go to the same manager and stay paired. With no resource
  // manager the generators are still asked to collect.
  Upgrades::ResourceManager* inv = Upgrades::ResourceManager::Instance();
  if (inv) inv->BeginBatch();
  for (const auto& ref : g->Generators())
    if (DiscipleGenerator* gen = ref.get()) gen->CollectResources(false);
  if (inv) inv->EndBatch();
  // By now the collecting is done, so a failed save is logged and does not undo it or stop the
  // window. The second handler takes whatever is thrown that is not a std::exception.
  try {
    Harrowick::EventHandler::SaveData();
  } catch (const std::exception& e) {
    engine::Log::Error("SaveData after disciple collect all failed: {0}", e.what());
  } catch (...) {
    engine::Log::Error("SaveData after disciple collect all failed: {0}", "unknown error");
  }
  UpdateCollectAllButton();
}

// Stores fill while the window is open, so the total and the button are renewed each frame.
void DiscipleGeneratorUIManager::Update() { UpdateCollectAllButton(); }

std::function<void(const std::function<void(const std::string&)>&)> DiscipleGeneratorUIManager::AutopilotErrand(
    DiscipleGeneratorUIManager* window) {
  // The errand may be called long after it was made; through this reference it does nothing once
  // the window is gone.
  engine::Ref<DiscipleGeneratorUIManager> ref = window;
  return [ref](const std::function<void(const std::string&)>& say) {
    DiscipleGeneratorUIManager* w = ref.get();
    DiscipleGenerationManager* g = w ? w->generationManager.get() : nullptr;
    if (!g) return;
    // The amounts are noted before CollectAll runs, since the stores are emptied by it. Only
    // stores of at least 1 count: if they all hold 0.4, nothing is collected or said, but one full
    // unit anywhere sends the whole Collect All.
    std::vector<std::pair<double, std::string>> came;
    for (const auto& r : g->Generators())
      if (DiscipleGenerator* gen = r.get(); gen && gen->GetResource() && gen->Stored() >= 1)
        came.emplace_back(gen->Stored(), gen->GetResource()->name);
    if (came.empty()) return;
    // Largest amount first; equal amounts keep the manager's order.
    std::stable_sort(came.begin(), came.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    w->CollectAll();
    std::string line = "Collected what the disciples made: ";
    const size_t shown = std::min<size_t>(came.size(), 3);
    for (size_t i = 0; i < shown; ++i) {
      // Two read "A and B", three "A, B and C". With five the commas stay, and the ending becomes
      // "A, B, C and 2 more".
      if (i) line += i + 1 == shown && came.size() <= 3 ? " and " : ", ";
      // The number may come with colour tags meant for a label, and this line is plain text.
      line += engine::RichText::StripTags(Harrowick::Utilities::CalcUtils::FormatNumber(came[i].first, true)) + " " +
              came[i].second;
    }
    if (came.size() > 3) line += " and " + std::to_string(came.size() - 3) + " more";
    say(line + ".");
  };
}

}  // namespace Dunmarrow::Quests
