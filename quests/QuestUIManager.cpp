/*
 * Builds the quest log window and keeps its rows sorted into four foldable sections. Create
 * assembles the window and hands the component its templates, EnsureCategories makes the sections
 * from them, and CreateEntry places rows there. Opening the window asks QuestManager to refresh
 * the log, and the caller then reports the counts through UpdateCategoryVisibility. This class
 * only displays: pin state is read from the save, and handing in a quest is left to the callback
 * given with each row.
 */
#include "quests/QuestUIManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/core/Oracle.h"
#include "quests/QuestEntryUI.h"
#include "quests/QuestManager.h"
#include "world/quests/QuestData.h"
#include "world/ui/WikiUIToggle.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Quests {

using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using UI::WikiUIToggle;
using UI::WindowSkin;

namespace {

constexpr float kWidth = 1120, kHeight = 860;
// The margins leave an inner area of 1120 - 2 * 36 = 1048 by 860 - 64 - 36 = 760; the section
// headers and the divider are sized to the same 1048.
constexpr float kSide = 36, kTop = 64, kBottom = 36;
constexpr float kHeaderH = 52;

// Children are stretched to the full width but not in height. The stacks are nested (content,
// section, rows), so each level can take its height from what it holds.
engine::ui::VerticalLayoutGroup* Stack(engine::GameObject* go, float spacing) {
  auto* stack = go->AddComponent<engine::ui::VerticalLayoutGroup>();
  stack->setSpacing(spacing);
  stack->setChildControlWidth(true);
  stack->setChildControlHeight(true);
  stack->setChildForceExpandWidth(true);
  stack->setChildForceExpandHeight(false);
  stack->setChildAlignment(TextAnchor::UpperLeft);
  return stack;
}

// Reads the save directly; a missing save owner or a missing pin list both mean not pinned.
bool Pinned(const std::string& id) {
  if (!Harrowick::Oracle::oracle) return false;
  const auto& pins = Harrowick::Oracle::oracle->saveData.PinnedQuests;
  return pins && std::find(pins->begin(), pins->end(), id) != pins->end();
}

}  // namespace

const engine::Prefab& QuestUIManager::CategoryTemplate() {
  static constexpr const char* kName = "QuestCategory";
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* existing = rt.GetPrefab(kName)) return *existing;
  return rt.RegisterPrefab(kName, [] {
    RectTransform* root = RectTransform::Create(kName);
    root->setSizeDelta({kWidth - 2 * kSide, kHeaderH});
    engine::GameObject* go = root->gameObject();
    Stack(go, 8);

    // The header: a wooden bar with the arrow and the caption; a click folds the section.
    engine::ui::Image* bar = WindowSkin::Frame(go, "button_normal", {kWidth - 2 * kSide, kHeaderH}, "Header");
    auto* le = bar->gameObject()->AddComponent<engine::ui::LayoutElement>();
    le->setMinHeight(kHeaderH);
    le->setPreferredHeight(kHeaderH);
    auto* button = bar->gameObject()->AddComponent<engine::ui::Button>();
    button->setTargetGraphic(bar);
    engine::ui::Image* arrow = engine::ui::UiFactory::CreateImage(bar->gameObject(), {36, 36}, engine::Color::White(), "Arrow");
    arrow->preserveAspect = true;
    // The arrow lies on top of the header, so it must ignore the pointer for clicks on it to reach
    // the button.
    arrow->raycastTarget = false;
    arrow->rectTransform()->AnchorAt({0, 0.5f}, {36, 36}, {20, 0}, {0, 0.5f});
    engine::ui::Text* caption =
        WindowSkin::Label(bar->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kCaption, TextAnchor::MiddleLeft, "Caption");
    caption->setBold(true);
    caption->setWrap(false);
    // The arrow spans 20 to 56 from the left edge, so a caption starting at 72 keeps 16 clear of
    // it.
    caption->rectTransform()->StretchToParent(72, 20, 4, 6);

    // The rows.
    RectTransform* rows = RectTransform::Create("Rows", go);
    Stack(rows->gameObject(), 10);

    auto* toggle = go->AddComponent<WikiUIToggle>();
    toggle->toggleButton = button;
    // The same object serves two roles: it is what the toggle folds, and it is the parent that
    // CreateEntry puts rows under. SetCategoryExpanded reads the fold state from its active flag,
    // so the two fields must keep pointing at one object.
    toggle->toggleObject = rows->gameObject();
    toggle->questsParent = rows->gameObject();
    toggle->categoryName = caption;
    toggle->stateImage = arrow;
    toggle->openSprite = engine::Sprites::Get("quests:arrow_open");
    toggle->closeSprite = engine::Sprites::Get("quests:arrow_close");
    toggle->startClosed = false;
    return go;
  });
}

const engine::Prefab& QuestUIManager::DividerTemplate() {
  static constexpr const char* kName = "QuestDivider";
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* existing = rt.GetPrefab(kName)) return *existing;
  return rt.RegisterPrefab(kName, [] {
    engine::ui::Image* line = engine::ui::UiFactory::CreateImage(nullptr, {kWidth - 2 * kSide, 4}, WindowSkin::kMuted, kName);
    line->raycastTarget = false;
    auto* le = line->gameObject()->AddComponent<engine::ui::LayoutElement>();
    le->setMinHeight(4);
    le->setPreferredHeight(4);
    return line->gameObject();
  });
}

QuestUIManager* QuestUIManager::Create(engine::GameObject* parent, bool shown) {
  QuestUIManager* ui = nullptr;
  {
    engine::ActivationBatch batch;
    engine::ui::Image* panel = WindowSkin::Window(parent, {kWidth, kHeight}, "Quests", "Quests");
    engine::GameObject* window = panel->gameObject();
    // Hidden before the component is added and its fields are assigned. EnsureCategories gives up
    // while the content parent or the section template is null, so waking earlier would produce no
    // sections.
    window->SetActive(false);
    WindowSkin::HidingCloseButton(window);

    engine::ui::Image* back = WindowSkin::Frame(window, "panel_inner", {kWidth - 2 * kSide, kHeight - kTop - kBottom}, "Scroll View");
    WindowSkin::PlaceTopLeft(back->gameObject(), kSide, kTop, {kWidth - 2 * kSide, kHeight - kTop - kBottom});
    auto* scroll = WindowSkin::ScrollView(back->gameObject(), 10, 60);
    RectTransform* content = scroll->content();
    auto* stack = Stack(content->gameObject(), 12);
    stack->setPadding({6, 6, 6, 6});
    content->gameObject()->AddComponent<engine::ui::ContentSizeFitter>()->setVerticalFit(
        engine::ui::ContentSizeFitter::FitMode::PreferredSize);

    // The notice belongs to the scroll view's frame rather than its content, so it takes no place
    // in the stack and does not scroll.
    engine::ui::Text* notice = WindowSkin::Label(back->gameObject(),
                                                 "No quests yet.\nThe townspeople you meet on your runs will ask for your help.",
                                                 WindowSkin::kBodySize, WindowSkin::kMuted, TextAnchor::MiddleCenter, "Empty");
    notice->setWrap(true);
    notice->rectTransform()->StretchToParent(60, 60, 60, 60);

    ui = window->AddComponent<QuestUIManager>();
    ui->emptyNotice = notice->gameObject();
    // The templates are held as plain pointers to prefabs registered with the runtime; this class
    // does not own them.
    ui->questEntryPrefab = &QuestEntryUI::Template();
    ui->dividerPrefab = &DividerTemplate();
    ui->questCategoryPrefab = &CategoryTemplate();
    ui->questParent = content->gameObject();
    ui->questScroll = scroll;
  }
  // Woken once so the sections exist before the quest manager fills them.
  ui->gameObject()->SetActive(true);
  ui->gameObject()->SetActive(shown);
  return ui;
}

// Only the instance that holds the singleton builds sections; a surplus one leaves its window
// bare.
void QuestUIManager::Awake() {
  Singleton::Awake();
  if (Instance() != this) return;
  EnsureCategories();
}

// The order matters: the sections must exist before the refresh fills them, the layout is rebuilt
// once the rows are in, and only then is the scroll position set to 1, the top, since it depends
// on the content's final height.
void QuestUIManager::OnEnable() {
  if (Instance() != this) return;
  EnsureCategories();
  if (QuestManager* m = QuestManager::Instance()) m->RefreshNoticeboard();
  if (auto* root = RectTransform::Of(gameObject())) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(root);
  if (auto* scroll = questScroll.get()) scroll->setVerticalNormalizedPosition(1);
}

// Can be called repeatedly: the divider and the sections are created only where their reference is
// empty. Creation order is display order, from the divider down to the finished quests.
void QuestUIManager::EnsureCategories() {
  engine::GameObject* parent = questParent.get();
  if (!parent || !questCategoryPrefab) return;
  if (!topDivider && dividerPrefab) topDivider = engine::Instantiate(*dividerPrefab, parent);
  auto make = [&](engine::Ref<WikiUIToggle>& slot, const char* title) {
    if (slot) return;
    engine::GameObject* go = engine::Instantiate(*questCategoryPrefab, parent);
    WikiUIToggle* toggle = go ? go->GetComponent<WikiUIToggle>() : nullptr;
    if (!toggle) return;
    slot = toggle;
    if (auto* t = toggle->categoryName.get()) t->setText(title);
  };
  // Two titles are close: "Complete" heads quests ready to hand in, "Completed" those already
  // handed in.
  make(readyCategory, "Complete");
  make(pinnedCategory, "Pinned");
  make(activeCategory, "Active");
  make(completedCategory, "Completed");
  // This part runs on every call, not just at creation, so the default folding returns each time:
  // the first three sections open, the finished one closed.
  SetCategoryExpanded(readyCategory.get(), true);
  SetCategoryExpanded(pinnedCategory.get(), true);
  SetCategoryExpanded(activeCategory.get(), true);
  SetCategoryExpanded(completedCategory.get(), false);
}

// Folds by pressing the header's button, so the toggle reacts as it does to a click. A press flips
// the state, hence the early return when the rows already match: without it, asking for an open
// section to be open would close it. The row object's own flag is compared, so the test also works
// while the window is hidden.
void QuestUIManager::SetCategoryExpanded(WikiUIToggle* toggle, bool expanded) {
  if (!toggle) return;
  engine::GameObject* rows = toggle->questsParent.get();
  if (!rows || rows->activeSelf() == expanded) return;
  engine::ui::Button* button = toggle->toggleButton.get();
  if (!button) button = toggle->GetComponent<engine::ui::Button>();
  if (button) button->Invoke();
}

QuestEntryUI* QuestUIManager::CreateEntry(const QuestData* quest, std::function<void()> onTurnIn, bool showRequirements,
                                          bool completed, QuestCategory target) {
  EnsureCategories();
  if (!questEntryPrefab) return nullptr;
  WikiUIToggle* section = nullptr;
  // `completed` overrides the requested section, so a finished quest asked for under Pinned still
  // lands in Completed. A target other than the four named ones is settled by the save's pins, and
  // a null quest then goes to Active.
  if (completed || target == QuestCategory::Completed)
    section = completedCategory.get();
  else if (target == QuestCategory::Ready)
    section = readyCategory.get();
  else if (target == QuestCategory::Pinned)
    section = pinnedCategory.get();
  else if (target == QuestCategory::Active)
    section = activeCategory.get();
  else
    section = quest && Pinned(quest->questId) ? pinnedCategory.get() : activeCategory.get();
  // If the section could not be made, the row goes straight into the scroll content instead of
  // being lost.
  engine::GameObject* parent = section && section->questsParent ? section->questsParent.get() : questParent.get();
  engine::GameObject* go = engine::Instantiate(*questEntryPrefab, parent);
  QuestEntryUI* row = go ? go->GetComponent<QuestEntryUI>() : nullptr;
  if (!row) return nullptr;
  row->Setup(quest, std::move(onTurnIn), showRequirements, completed);
  // The list holds references for Clear and RemoveEntry; the row itself lives in the scene under
  // its section.
  entries.emplace_back(row);
  return row;
}

// Destroys the rows only; the sections and the divider stay for the next fill. Rows that are
// already gone are skipped.
void QuestUIManager::Clear() {
  for (auto& e : entries)
    if (QuestEntryUI* row = e.get()) engine::Destroy(row->gameObject());
  entries.clear();
}

void QuestUIManager::RemoveEntry(QuestEntryUI* entry) {
  if (!entry) return;
  // The same pass drops references whose row no longer exists. The list is updated before the
  // object is destroyed, while the comparison still has a live row to match.
  std::erase_if(entries, [&](const engine::Ref<QuestEntryUI>& e) { return e.get() == entry || !e.get(); });
  engine::Destroy(entry->gameObject());
}

// The counts come from the caller and are not checked against `entries`, so they should be passed
// after the rows have been rebuilt.
void QuestUIManager::UpdateCategoryVisibility(int readyCount, int pinnedCount, int activeCount, int completedCount) {
  EnsureCategories();
  auto apply = [](WikiUIToggle* toggle, const char* title, int count, bool expanded) {
    if (!toggle) return;
    // Two pinned quests give the caption "Pinned | 2".
    if (auto* t = toggle->categoryName.get()) t->setText(std::string(title) + " | " + std::to_string(count));
    // An empty section is hidden whole, header included, and its folding is left alone. A filled
    // one is activated first, so the button press that may follow reaches an active object.
    toggle->gameObject()->SetActive(count > 0);
    if (count > 0) SetCategoryExpanded(toggle, expanded);
  };
  apply(readyCategory.get(), "Complete", readyCount, true);
  apply(pinnedCategory.get(), "Pinned", pinnedCount, true);
  apply(activeCategory.get(), "Active", activeCount, true);
  apply(completedCategory.get(), "Completed", completedCount, false);
  if (engine::GameObject* notice = emptyNotice.get())
    notice->SetActive(readyCount + pinnedCount + activeCount + completedCount == 0);
}

}  // namespace Dunmarrow::Quests
