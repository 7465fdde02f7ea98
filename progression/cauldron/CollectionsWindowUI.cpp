/*
 * Builds the card collection panel in code and keeps it in step with the cauldron manager, which
 * holds the counts and tiers shown here. Create lays out the panel, and each OnEnable runs
 * Rebuild, which throws the sections away, makes them again and files every card under a prefixed
 * string id. Events then look cards up by that id: a gained card is redrawn at once, while section
 * tiers wait for a short batched flush. Inventory changes merely set a flag that a polling routine
 * checks. Closing the window drops the subscriptions and timers, so reopening relies on the full
 * rebuild.
 */
#include "progression/cauldron/CollectionsWindowUI.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GridLayoutGroup.h"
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
#include "foundation/ui/references/CollectionItemUIReferences.h"
#include "foundation/ui/references/CollectionSectionUIReferences.h"
#include "foundation/utilities/AssetCache.h"
#include "progression/buffs/BuffRecipe.h"
#include "progression/cauldron/CauldronWindowUI.h"
#include "progression/cauldron/InfinityCauldronStatSO.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::NumberFormat;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;
using Upgrades::CauldronManager;
using Upgrades::InfinityCauldronStatSO;

namespace {

constexpr float kCardW = 112, kCardH = 148, kCardGap = 10;
constexpr float kSectionPad = 16, kSectionTitleH = 44;
constexpr int kInfinityTier = 7;

// Tolerates an empty reference, so callers can pass optional pictures of a card or section without
// checking them first.
void Show(const engine::Ref<Image>& img, bool on) {
  if (Image* i = img.get()) i->setEnabled(on);
}

// A frame picture is nine-sliced at the skin's pixel scale; a tier gem is drawn whole.
void SetPicture(const engine::Ref<Image>& img, const engine::Sprite* sprite) {
  // A null sprite turns the image off instead of leaving a plain white rectangle, since these
  // images are created white and without a picture.
  if (Image* i = img.get()) {
    i->setSprite(sprite);
    i->setEnabled(sprite != nullptr);
    if (sprite && sprite->hasBorder()) {
      i->setType(Image::Type::Sliced);
      // Dividing by the sprite's own pixelsPerUnit evens out art of different densities: a sprite
      // at 100 gets 1 / kPixel, one at 50 gets 2 / kPixel.
      i->setPixelsPerUnitMultiplier(100.0f / (sprite->pixelsPerUnit * WindowSkin::kPixel));
    }
  }
}

// Unchanged text is not assigned again. This matters for the tooltip, which rebuilds its string
// several times a second.
void SetText(const engine::Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get(); label && label->text() != s) label->setText(s);
}

// rfind with position 0 tests the start of the string alone. The prefix lengths (4, 5 and 4) are
// repeated as substr offsets wherever an id is turned back into a name, so a changed prefix must
// be changed there too.
bool IsResourceId(const std::string& id) { return id.rfind("RES:", 0) == 0; }
bool IsBuffId(const std::string& id) { return id.rfind("BUFF:", 0) == 0; }
bool IsInfinityId(const std::string& id) { return id.rfind("INF:", 0) == 0; }

engine::GameObject* BuildSection() {
  RectTransform* root = RectTransform::Create("Collection Section");
  engine::GameObject* go = root->gameObject();
  auto* refs = go->AddComponent<References::UI::CollectionSectionUIReferences>();
  auto* le = go->AddComponent<engine::ui::LayoutElement>();
  // Room for one row: 44 + 148 + 2 * 16 = 224. MakeItem replaces this as soon as the first card is
  // added, so it holds just for a section without cards.
  le->setPreferredHeight(kSectionTitleH + kCardH + 2 * kSectionPad);
  Image* border = engine::ui::UiFactory::CreateImage(go, {100, 100}, engine::Color::White(), "Frame");
  border->rectTransform()->StretchToParent();
  border->raycastTarget = false;
  // The frame and the badge start disabled, which is the same look DrawSectionTier gives tier 0.
  // Rebuild depends on this when it resets the remembered tiers to 0.
  border->setEnabled(false);
  refs->borderTierImage = border;
  Image* badge = engine::ui::UiFactory::CreateImage(go, {40, 40}, engine::Color::White(), "Tier");
  WindowSkin::PlaceTopLeft(badge->gameObject(), 14, 8, {40, 40});
  badge->preserveAspect = true;
  badge->raycastTarget = false;
  badge->setEnabled(false);
  refs->backgroundTierImage = badge;
  Text* title = WindowSkin::Label(go, "", WindowSkin::kBodySize, WindowSkin::kGold, TextAnchor::MiddleLeft, "Title");
  title->setBold(true);
  title->setWrap(false);
  title->rectTransform()->setAnchors({0, 1}, {1, 1});
  title->rectTransform()->setPivot({0, 1});
  // The anchors span the section's width, so -80 makes the title 80 narrower than the section.
  // Starting at x 62 it clears the badge, which ends at 14 + 40 = 54, and stops 18 short of the
  // right edge.
  title->rectTransform()->setSizeDelta({-80, kSectionTitleH});
  title->rectTransform()->setAnchoredPosition({62, -6});
  refs->titleText = title;
  RectTransform* content = RectTransform::Create("Cards", go);
  // The insets here (title height + 6 above, kSectionPad below) are the same terms MakeItem adds
  // up for the section's height. Change both together or the last row will not fit.
  content->StretchToParent(kSectionPad, kSectionPad, kSectionTitleH + 6, kSectionPad);
  auto* grid = content->gameObject()->AddComponent<engine::ui::GridLayoutGroup>();
  grid->setCellSize({kCardW, kCardH});
  grid->setSpacing({kCardGap, kCardGap});
  refs->contentTransform = content;
  return go;
}

// Builds the card template and hands its parts to the references component, through which
// UpdateItemCount and AttachHover reach them later. Positions are fixed offsets within the 112 by
// 148 card.
engine::GameObject* BuildItem() {
  constexpr float k = WindowSkin::kPixel;
  RectTransform* root = RectTransform::Create("Card");
  root->setSizeDelta({kCardW, kCardH});
  engine::GameObject* go = root->gameObject();
  auto* refs = go->AddComponent<References::UI::CollectionItemUIReferences>();
  Image* back = WindowSkin::Frame(go, "panel_inner", {kCardW, kCardH}, "Back");
  back->rectTransform()->StretchToParent();
  back->raycastTarget = false;
  Image* border = engine::ui::UiFactory::CreateImage(go, {kCardW, kCardH}, engine::Color::White(), "Frame");
  border->rectTransform()->StretchToParent();
  border->raycastTarget = false;
  refs->borderTierImage = border;
  Image* icon = engine::ui::UiFactory::CreateImage(go, {14 * k, 14 * k}, engine::Color::White(), "Icon");
  WindowSkin::PlaceTopLeft(icon->gameObject(), (kCardW - 14 * k) / 2, 22, {14 * k, 14 * k});
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  refs->iconImage = icon;
  Image* gem = engine::ui::UiFactory::CreateImage(go, {8 * k, 8 * k}, engine::Color::White(), "Tier");
  WindowSkin::PlaceTopLeft(gem->gameObject(), 4, 4, {8 * k, 8 * k});
  gem->preserveAspect = true;
  // Unlike the other pictures of the card, the gem keeps its raycastTarget setting, because
  // AttachHover puts the pointer events on it.
  refs->tierImage = gem;  // the hover target
  Text* count = WindowSkin::Label(go, "0", 18, WindowSkin::kNumber, TextAnchor::MiddleRight, "Count");
  WindowSkin::PlaceTopLeft(count->gameObject(), 38, 6, {kCardW - 48, 24});
  count->setBold(true);
  count->setWrap(false);
  refs->countText = count;
  Text* name = WindowSkin::Label(go, "", 15, WindowSkin::kText, TextAnchor::MiddleCenter, "Name");
  WindowSkin::PlaceTopLeft(name->gameObject(), 6, 82, {kCardW - 12, 34});
  name->setLineSpacing(0.85f);
  refs->nameText = name;
  Image* barBack = WindowSkin::Frame(go, "progress_bg", {kCardW - 16, 22}, "Progress");
  // The bar starts at 148 - 30 = 118 and is 22 high, leaving 8 below it. The name above covers 82
  // to 116, so a taller name box would run into the bar.
  WindowSkin::PlaceTopLeft(barBack->gameObject(), 8, kCardH - 30, {kCardW - 16, 22});
  barBack->raycastTarget = false;
  Image* fill = WindowSkin::Frame(barBack->gameObject(), "progress_fill_gold", {kCardW - 16, 22}, "Fill");
  fill->rectTransform()->StretchToParent(4, 4, 4, 4);
  fill->raycastTarget = false;
  // Horizontal filling from origin 0 lets UpdateItemCount show progress by setting a fraction from
  // 0 to 1, without resizing the image.
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->setFillAmount(0);
  refs->tierFillImage = fill;
  // Parented to the bar and created after the fill, so the label sits over the gold and not under
  // it.
  Text* tier = WindowSkin::Label(barBack->gameObject(), "", 14, WindowSkin::kNumber, TextAnchor::MiddleCenter, "Max");
  tier->rectTransform()->StretchToParent(0, 0, 0, 2);
  tier->setBold(true);
  refs->tierText = tier;
  Image* lit = WindowSkin::SelectionOutline(go, {kCardW, kCardH}, "Gained");
  refs->selectionImage = lit;
  return go;
}

}  // namespace

// Registers the template with the current runtime on first use and returns the registered one
// afterwards. The lookup goes by name, so the string must be the same in both calls.
const engine::Prefab& CollectionsWindowUI::SectionPrefab() {
  auto& rt = engine::Runtime::Current();
  if (const engine::Prefab* p = rt.GetPrefab("Collection Section")) return *p;
  return rt.RegisterPrefab("Collection Section", [] { return BuildSection(); });
}

const engine::Prefab& CollectionsWindowUI::ItemPrefab() {
  auto& rt = engine::Runtime::Current();
  if (const engine::Prefab* p = rt.GetPrefab("Collection Card")) return *p;
  return rt.RegisterPrefab("Collection Card", [] { return BuildItem(); });
}

// Builds the static parts, adds the component to the area and fills in its references. The
// component is returned after the activation batch has gone out of scope.
CollectionsWindowUI* CollectionsWindowUI::Create(engine::GameObject* area, float width, CauldronManager* manager,
                                                 CauldronWindowUI* cauldronWindow) {
  CollectionsWindowUI* ui = nullptr;
  {
    engine::ActivationBatch batch;
    Image* back = WindowSkin::Frame(area, "panel_inner", {100, 100}, "Collection");
    back->rectTransform()->StretchToParent(0, 0, 44, 0);
    back->raycastTarget = false;
    Text* heading = WindowSkin::Label(area, "Alter-Wisp Cards", WindowSkin::kBodySize, WindowSkin::kGold,
                                      TextAnchor::MiddleLeft, "Heading");
    heading->setBold(true);
    heading->rectTransform()->setAnchors({0, 1}, {1, 1});
    heading->rectTransform()->setPivot({0, 1});
    heading->rectTransform()->setSizeDelta({-16, 40});
    heading->rectTransform()->setAnchoredPosition({8, 0});
    auto* scroll = WindowSkin::ScrollView(back->gameObject(), 10, kCardH / 2, "Sections");
    RectTransform* content = scroll->content();
    auto* rows = content->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    rows->setSpacing(12);
    rows->setPadding({2, 2, 2, 2});
    rows->setChildControlWidth(true);
    // The group takes each section's height from its LayoutElement, which is how the height set in
    // MakeItem takes effect. Force expansion stays off so that a short list is not stretched to
    // fill the view.
    rows->setChildControlHeight(true);
    rows->setChildForceExpandWidth(true);
    rows->setChildForceExpandHeight(false);
    // Sizes the scrolled content to the sum of its sections, so the scroll range follows when
    // sections are added or grow.
    content->gameObject()->AddComponent<engine::ui::ContentSizeFitter>()->setVerticalFit(
        engine::ui::ContentSizeFitter::FitMode::PreferredSize);

    // The tooltip hangs from the area and not from the scrolled content. Rebuild destroys all
    // children of the content, and the tooltip has to outlive that.
    Image* tip = WindowSkin::Frame(area, "tooltip", {420, 210}, "Card Tooltip");
    tip->rectTransform()->setAnchors({1, 1}, {1, 1});
    tip->rectTransform()->setPivot({1, 1});
    tip->rectTransform()->setAnchoredPosition({-16, -56});
    // If the tooltip frame took the pointer, appearing over the gem could raise the gem's exit
    // event and hide the tooltip again.
    tip->raycastTarget = false;
    Image* tipBorder = engine::ui::UiFactory::CreateImage(tip->gameObject(), {420, 210}, engine::Color::White(), "Frame");
    tipBorder->rectTransform()->StretchToParent();
    tipBorder->raycastTarget = false;
    Text* tipText = WindowSkin::Label(tip->gameObject(), "", 19, WindowSkin::kText, TextAnchor::UpperLeft, "Text");
    tipText->rectTransform()->StretchToParent(22, 22, 20, 18);

    // All fields are set within the batch's scope. Rebuild returns at once while parent or a
    // prefab is missing, so they have to be in place before OnEnable runs, and Awake looks up just
    // those references that are still empty.
    ui = area->AddComponent<CollectionsWindowUI>();
    ui->cauldron = manager;
    ui->cachedCauldronWindow = cauldronWindow;
    ui->sectionPrefab = &SectionPrefab();
    ui->itemPrefab = &ItemPrefab();
    ui->parent = content->gameObject();
    ui->cardTooltipObject = tip->gameObject();
    ui->cardTooltipText = tipText;
    ui->cardTooltipBorderImage = tipBorder;
    // A row of n cards needs n - 1 gaps, so one gap is added to the width before dividing by card
    // plus gap. For a width of 900: (900 - 20 - 32 + 10) / 122 = 7.03, giving 7 columns. A very
    // narrow area still gets 1.
    ui->columns = std::max(1, static_cast<int>((width - 20 - 2 * kSectionPad + kCardGap) / (kCardW + kCardGap)));
  }
  return ui;
}

// Covers destruction without a preceding OnDisable. After an OnDisable the active flag is already
// false and the call does nothing.
CollectionsWindowUI::~CollectionsWindowUI() { Unsubscribe(); }

void CollectionsWindowUI::Awake() {
  if (!cauldron) cauldron = CauldronManager::Instance();
  if (!rm) rm = Upgrades::ResourceManager::Instance();
  if (!cachedCauldronWindow) cachedCauldronWindow = engine::Runtime::Current().FindObjectOfType<CauldronWindowUI>(true);
  HideCardTooltip();
}

// Prefers the assigned manager and falls back to the current instance on each call without storing
// it. The result can be null, so callers check it and choose their own default.
CauldronManager* CollectionsWindowUI::Manager() const {
  if (CauldronManager* m = cauldron.get()) return m;
  return CauldronManager::Instance();
}

Upgrades::ResourceManager* CollectionsWindowUI::Inventory() const {
  if (Upgrades::ResourceManager* r = rm.get()) return r;
  return Upgrades::ResourceManager::Instance();
}

// ---- showing and hiding ------------------------------------------------------------------

void CollectionsWindowUI::OnEnable() {
  // Gains and unlocks are not heard while the window is disabled, so everything is built afresh
  // from the manager's present state.
  Rebuild();
  // Drops earlier subscriptions before new tokens overwrite the old ones; otherwise the old
  // handlers could no longer be removed and each event would be handled twice.
  Unsubscribe();
  subs_.active = true;
  // Each handler tests this weak pointer before it touches the object, so a callback that arrives
  // after destruction does nothing.
  std::weak_ptr<int> alive = life();
  if (CauldronManager* m = Manager()) {
    // Remembers which manager issued the tokens. Manager() may return another instance by the time
    // of Unsubscribe, and the tokens would mean nothing there.
    subs_.manager = m;
    subs_.gained = m->OnCardGained.Subscribe([this, alive](const std::string& id, int n) {
      if (!alive.expired()) OnCardGained(id, n);
    }, this);
    subs_.started = m->OnTasteSessionStarted.Subscribe([this, alive] {
      if (!alive.expired()) OnTasteSessionStarted();
    }, this);
    subs_.stopped = m->OnTasteSessionStopped.Subscribe([this, alive] {
      if (!alive.expired()) OnTasteSessionStoppedForCollections();
    }, this);
  }
  subs_.load = Harrowick::EventHandler::OnLoadData.Subscribe([this, alive] {
    if (!alive.expired()) OnSaveOrLoad();
  }, this);
  if (Upgrades::ResourceManager* inv = Inventory()) {
    subs_.inventory = inv;
    subs_.inventoryChanged = inv->OnInventoryChanged.Subscribe([this, alive] {
      if (!alive.expired()) OnInventoryChangedMark();
    }, this);
  }
  subs_.handin = Harrowick::EventHandler::OnQuestHandin.Subscribe([this, alive](const std::optional<std::string>& q) {
    if (!alive.expired()) OnQuestHandin(q.value_or(""));
  }, this);
  if (!unlockMonitorRoutine.Running()) unlockMonitorRoutine = StartRoutine(UnlockMonitor());
}

// Outlines may stay lit and groups may stay marked dirty here, since the timers are merely
// stopped. The rebuild in the next OnEnable replaces the cards and draws the tiers anew.
void CollectionsWindowUI::OnDisable() {
  Unsubscribe();
  StopRoutine(unlockMonitorRoutine);
  StopRoutine(sectionUpdateRoutine);
  CancelHighlights();
  HideCardTooltip();
}

// The flag makes repeated calls harmless. The manager and inventory are held as references that
// may have become empty, so they are checked; the load and quest events are static and need no
// check.
void CollectionsWindowUI::Unsubscribe() {
  if (!subs_.active) return;
  subs_.active = false;
  if (CauldronManager* m = subs_.manager.get()) {
    m->OnCardGained.Unsubscribe(subs_.gained);
    m->OnTasteSessionStarted.Unsubscribe(subs_.started);
    m->OnTasteSessionStopped.Unsubscribe(subs_.stopped);
  }
  Harrowick::EventHandler::OnLoadData.Unsubscribe(subs_.load);
  Harrowick::EventHandler::OnQuestHandin.Unsubscribe(subs_.handin);
  if (Upgrades::ResourceManager* inv = subs_.inventory.get()) inv->OnInventoryChanged.Unsubscribe(subs_.inventoryChanged);
  subs_ = Subscriptions{};
}

// ---- building ----------------------------------------------------------------------------

CollectionsWindowUI::Section* CollectionsWindowUI::MakeSection(const std::string& title) {
  // The new section goes under the scrolled content, where the vertical layout places it after the
  // existing ones. Returns null if no section component comes out of the prefab.
  engine::GameObject* go = engine::Instantiate(*sectionPrefab, parent.get());
  auto* s = go ? go->GetComponent<Section>() : nullptr;
  if (s) SetText(s->titleText, title);
  return s;
}

CollectionsWindowUI::Item* CollectionsWindowUI::MakeItem(Section* section, const std::string& id,
                                                         const std::string& name, const engine::Sprite* icon) {
  engine::GameObject* holder = section && section->contentTransform ? section->contentTransform->gameObject() : nullptr;
  engine::GameObject* go = engine::Instantiate(*itemPrefab, holder);
  auto* item = go ? go->GetComponent<Item>() : nullptr;
  // Leaves before the card is entered in itemById, so a later UpdateItemCount for this id finds
  // nothing and returns.
  if (!item) return nullptr;
  if (auto* grid = holder ? holder->GetComponent<engine::ui::GridLayoutGroup>() : nullptr) {
    // The template sets no column count, because the number of columns depends on the width given
    // to this particular window.
    grid->setConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->setConstraintCount(columns);
  }
  SetText(item->nameText, name);
  SetPicture(item->iconImage, icon);
  // One card per id: a second card with the same id would take over the entry, and the first would
  // stay on screen without updates.
  itemById[id] = item;
  // The section grows to hold its cards.
  if (auto* le = section ? section->gameObject()->GetComponent<engine::ui::LayoutElement>() : nullptr) {
    const int perRow = std::max(1, columns);
    // The new card is already a child here and is counted. With 7 columns and 8 cards the
    // rounded-up division (8 + 6) / 7 gives 2 rows, and the height becomes 44 + 6 + 16 + 2 * 148 +
    // 10 = 372.
    const int cards = static_cast<int>(section->contentTransform->gameObject()->childCount());
    const int rowsNeeded = std::max(1, (cards + perRow - 1) / perRow);
    le->setPreferredHeight(kSectionTitleH + 6 + kSectionPad + rowsNeeded * kCardH + (rowsNeeded - 1) * kCardGap);
  }
  return item;
}

// Discards all sections and cards and makes them again for what is unlocked now. Anything that
// held an Item or Section before the call must look it up again by id or group.
void CollectionsWindowUI::Rebuild() {
  // Does nothing until the Oracle exists. The load handler calls Rebuild again later, so an early
  // OnEnable is made good then.
  if (!parent || !sectionPrefab || !itemPrefab || !Harrowick::Oracle::oracle) return;
  CancelHighlights();
  for (engine::GameObject* child : parent->children()) engine::Destroy(child);
  itemById.clear();
  resourceById.clear();
  buffById.clear();
  currentAWSections.clear();
  sectionItemIdsByGroup.clear();
  // Forgetting the drawn tiers is what makes UpdateSectionTierVisuals paint the new sections; with
  // the old values kept, an unchanged tier would be skipped and the badge would stay hidden.
  lastSectionTier.clear();
  currentBuffsSection.reset();
  lastBuffsGroupTier = 0;
  CauldronManager* m = Manager();

  const std::vector<const Buffs::BuffRecipe*> buffs = CauldronManager::UnlockedBuffRecipes();
  if (!buffs.empty()) {
    Section* s = MakeSection("Buffs");
    currentBuffsSection = s;
    for (const Buffs::BuffRecipe* r : buffs) {
      const std::string id = CauldronManager::BuffCardId(r->name);
      MakeItem(s, id, r->GetDisplayName(), r->IconSprite());
      buffById[id] = r;
      UpdateItemCount(id);
    }
  }

  std::vector<Upgrades::Resource*> resources;
  // Without an inventory nothing can be tested for being unlocked, so no resource cards are made.
  if (const Upgrades::ResourceManager* inv = Inventory())
    for (Upgrades::Resource* r : CauldronManager::CardResources())
      if (inv->IsUnlocked(r)) resources.push_back(r);
  // Orders by resourceID, then by name where ids are equal. This also settles the order of the
  // sections, since a group's section is made when its first resource comes up.
  std::stable_sort(resources.begin(), resources.end(), [](const auto* a, const auto* b) {
    if (a->resourceID != b->resourceID) return a->resourceID < b->resourceID;
    return a->name < b->name;
  });
  for (Upgrades::Resource* r : resources) {
    // Without a manager every resource falls into the Combat group.
    const Group g = m ? m->GetResourceGroup(r) : Group::Combat;
    auto& section = currentAWSections[g];
    // Sections are created on demand, so a group with no unlocked resource has none and no empty
    // title is shown.
    if (!section) section = MakeSection("Alter-Wisps — " + FormatGroupName(g));
    const std::string id = CauldronManager::ResourceCardId(r->name);
    MakeItem(section.get(), id, r->name, r->IconSprite());
    resourceById[id] = r;
    sectionItemIdsByGroup[g].push_back(id);
    UpdateItemCount(id);
  }

  if (m && m->IsInfinityActive()) {
    Section* s = MakeSection("Eternal Boons");
    for (const InfinityCauldronStatSO* boon : CauldronManager::InfinityAssets()) {
      if (!boon) continue;
      const std::string id = InfinityCauldronStatSO::CardId(boon->stat);
      MakeItem(s, id, boon->DisplayName(), boon->Icon());
      UpdateItemCount(id);
    }
    // This section is in neither currentAWSections nor currentBuffsSection, so the tier updates
    // pass it by. Its fixed tier is drawn once here.
    DrawSectionTier(s, kInfinityTier);
    // Built last but moved to the top, above the buffs and the resource groups.
    s->gameObject()->SetAsFirstSibling();
  }
  UpdateSectionTierVisuals();
  for (auto& [id, item] : itemById)
    if (Item* i = item.get()) AttachHover(i, id);
}

// Shows the tooltip while the pointer is on the tier gem, or on the whole card if it has no gem.
// Old triggers are cleared first so that attaching twice does not call the handlers twice. The id
// is captured by copy because the caller's string belongs to a map that Rebuild clears.
void CollectionsWindowUI::AttachHover(Item* item, const std::string& id) {
  engine::GameObject* target = item->tierImage ? item->tierImage->gameObject() : item->gameObject();
  auto* trigger = target->GetComponent<engine::ui::EventTrigger>();
  if (!trigger) trigger = target->AddComponent<engine::ui::EventTrigger>();
  trigger->triggers().clear();
  std::weak_ptr<int> alive = life();
  trigger->Add(engine::ui::EventTriggerType::PointerEnter).callback.Subscribe([this, alive, id](engine::ui::PointerEventData&) {
    if (!alive.expired()) ShowCardTooltip(id);
  });
  trigger->Add(engine::ui::EventTriggerType::PointerExit).callback.Subscribe([this, alive](engine::ui::PointerEventData&) {
    if (!alive.expired()) HideCardTooltip();
  });
}

// ---- one card ----------------------------------------------------------------------------

int32_t CollectionsWindowUI::ComputeTierForCount(const std::string& id) const {
  // Card tiers start at 1, so a manager tier of 0 is raised to 1. Boon ids and unknown prefixes
  // also give 1. The offset cuts off the prefix: "RES:Oak" asks for "Oak".
  const CauldronManager* m = Manager();
  if (!m) return 1;
  if (IsResourceId(id)) return std::max(1, m->GetResourceTier(id.substr(4)));
  if (IsBuffId(id)) return std::max(1, m->GetBuffTier(id.substr(5)));
  return 1;
}

// Redraws one card from the manager's current numbers: count, gem, frame, bar and label. An id
// without a live card is ignored, so callers need not check first.
void CollectionsWindowUI::UpdateItemCount(const std::string& id) {
  auto it = itemById.find(id);
  Item* item = it == itemById.end() ? nullptr : it->second.get();
  if (!item || !Harrowick::Oracle::oracle) return;
  CauldronManager* m = Manager();
  const int32_t count = m ? m->GetCountForId(id) : 0;
  SetText(item->countText, std::to_string(count));
  const CauldronWindowUI* pictures = cachedCauldronWindow.get();
  // Boons use a fixed tier picture and an empty bar, and return before the progress steps, so
  // their count stays a number and is not replaced by "Max".
  if (IsInfinityId(id)) {
    SetPicture(item->tierImage, pictures ? pictures->GetTierSprite(kInfinityTier) : nullptr);
    SetPicture(item->borderTierImage, pictures ? pictures->GetBorderTierSprite(kInfinityTier) : nullptr);
    if (Image* fill = item->tierFillImage.get()) fill->setFillAmount(0);
    return;
  }
  if (IsResourceId(id))
    if (auto r = resourceById.find(id); r != resourceById.end() && r->second) SetText(item->nameText, r->second->name);
  const bool card = IsResourceId(id) || IsBuffId(id);
  // Clamped because the value goes straight into the fill amount; without a manager the bar is
  // empty.
  const float progress = std::clamp(m ? m->GetTierFill01(id) : 0.0f, 0.0f, 1.0f);
  if (item->tierImage || item->borderTierImage || item->tierFillImage) {
    const int tier = ComputeTierForCount(id);
    SetPicture(item->tierImage, pictures ? pictures->GetTierSprite(tier) : nullptr);
    SetPicture(item->borderTierImage, pictures ? pictures->GetBorderTierSprite(tier) : nullptr);
    if (Image* fill = item->tierFillImage.get()) fill->setFillAmount(progress);
    // Replaces the number written above once the bar is full. The comparison allows for float
    // rounding: 0.99995 counts as full, 0.999 does not.
    if (card && progress >= 0.9999f) SetText(item->countText, "Max");
  }
  if (card) SetText(item->tierText, progress >= 0.9999f ? "Max" : "");
}

// ---- section tiers -----------------------------------------------------------------------

int32_t CollectionsWindowUI::GetSectionTier(Group grp) {
  // Prefers the tier last drawn, so the tooltip names the same tier as the section's badge even
  // while a redraw is pending. A missing or zero entry asks the manager instead.
  if (auto it = lastSectionTier.find(grp); it != lastSectionTier.end() && it->second > 0) return it->second;
  CauldronManager* m = Manager();
  return m ? m->GetCollectionsSectionTier(grp) : 1;
}

void CollectionsWindowUI::DrawSectionTier(Section* s, int32_t tier) {
  if (!s) return;
  const CauldronWindowUI* pictures = cachedCauldronWindow.get();
  // Tier 0 and below means no badge and no frame. A missing cauldron window has the same effect
  // further down, through the null sprite.
  if (tier <= 0) {
    Show(s->backgroundTierImage, false);
    Show(s->borderTierImage, false);
    return;
  }
  SetPicture(s->backgroundTierImage, pictures ? pictures->GetTierSprite(tier) : nullptr);
  SetPicture(s->borderTierImage, pictures ? pictures->GetBorderTierSprite(tier) : nullptr);
}

// Compares every section's tier with the one last drawn and repaints those that differ. A new
// group reads as 0 through the map's operator[], which agrees with the hidden pictures of a fresh
// section.
void CollectionsWindowUI::UpdateSectionTierVisuals() {
  CauldronManager* m = Manager();
  for (auto& [g, section] : currentAWSections) {
    if (sectionItemIdsByGroup[g].empty()) continue;
    const int32_t tier = m ? m->GetCollectionsSectionTier(g) : 1;
    if (lastSectionTier[g] != tier) {
      lastSectionTier[g] = tier;
      DrawSectionTier(section.get(), tier);
    }
  }
  if (currentBuffsSection) {
    const int32_t tier = m ? m->GetBuffsGroupTier() : 0;
    if (tier != lastBuffsGroupTier) {
      lastBuffsGroupTier = tier;
      DrawSectionTier(currentBuffsSection.get(), tier);
    }
  }
}

// Does the same comparison as UpdateSectionTierVisuals, but just for the groups that gained a card
// since the last flush.
void CollectionsWindowUI::FlushDirtySections() {
  CauldronManager* m = Manager();
  for (Group g : dirtyGroups) {
    auto it = currentAWSections.find(g);
    // A rebuild between marking and flushing may have left a group without a section; such a group
    // is skipped.
    if (it == currentAWSections.end()) continue;
    const int32_t tier = m ? m->GetCollectionsSectionTier(g) : 1;
    if (lastSectionTier[g] != tier) {
      lastSectionTier[g] = tier;
      DrawSectionTier(it->second.get(), tier);
    }
  }
  dirtyGroups.clear();
  if (buffsSectionDirty && currentBuffsSection) {
    const int32_t tier = m ? m->GetBuffsGroupTier() : 0;
    if (tier != lastBuffsGroupTier) {
      lastBuffsGroupTier = tier;
      DrawSectionTier(currentBuffsSection.get(), tier);
    }
  }
  // Cleared even when there is no buffs section, so the mark does not linger until one appears.
  buffsSectionDirty = false;
}

// Of this class's event handlers, the end of a tasting session and a load call this; single card
// gains do not.
void CollectionsWindowUI::ApplyCollectionsDiscipleBonus() {
  if (CauldronManager* m = Manager()) m->ApplyCollectionsDiscipleBonus(true);
}

// ---- events ------------------------------------------------------------------------------

void CollectionsWindowUI::OnCardGained(const std::string& id, int) {
  // An id without a card, such as one unlocked since the last build, causes a full rebuild. The
  // new card then shows its count but is not highlighted.
  auto it = itemById.find(id);
  if (it == itemById.end() || !it->second) {
    Rebuild();
    return;
  }
  UpdateItemCount(id);
  Show(it->second->selectionImage, true);
  // Stops the earlier timer so it cannot switch the outline off too soon. With the default of 1
  // second, gains at 0 and 0.6 keep the card lit until about 1.6.
  if (auto h = highlightTimeouts.find(id); h != highlightTimeouts.end()) StopRoutine(h->second);
  highlightTimeouts[id] = StartRoutine(HighlightTimeout(id, std::max(0.1f, selectionHighlightDurationSeconds)));
  if (IsResourceId(id)) {
    if (auto r = resourceById.find(id); r != resourceById.end() && r->second)
      if (CauldronManager* m = Manager()) {
        // Section tiers are not recomputed per card; the group is marked here and handled by
        // FlushDirtySections.
        const Group g = m->GetResourceGroup(r->second);
        if (currentAWSections.count(g)) dirtyGroups.insert(g);
      }
  } else if (IsBuffId(id)) {
    buffsSectionDirty = true;
  }
  // A running timer is left alone and not restarted. Gains within the default 0.2 seconds share
  // one flush, and a steady stream of gains cannot postpone it forever.
  if (!sectionUpdateRoutine.Running())
    sectionUpdateRoutine = StartRoutine(CoalescedRedraw(std::max(0.05f, sectionUpdateCoalesceSeconds)));
}

// Takes the id by value, because the routine goes on after the caller's string may be gone. It
// looks the card up again after the wait and removes its own handle last, so the map holds just
// pending timers.
engine::Routine CollectionsWindowUI::HighlightTimeout(std::string id, float seconds) {
  co_await engine::WaitForSecondsRealtime{seconds};
  if (auto it = itemById.find(id); it != itemById.end()) Show(it->second->selectionImage, false);
  highlightTimeouts.erase(id);
}

engine::Routine CollectionsWindowUI::CoalescedRedraw(float seconds) {
  co_await engine::WaitForSecondsRealtime{seconds};
  FlushDirtySections();
}

// Stops the timers without switching outlines off. Callers that keep their cards must hide the
// outlines themselves, as OnTasteSessionStarted does.
void CollectionsWindowUI::CancelHighlights() {
  for (auto& [id, handle] : highlightTimeouts) StopRoutine(handle);
  highlightTimeouts.clear();
}

void CollectionsWindowUI::OnTasteSessionStarted() {
  for (auto& [id, item] : itemById)
    if (Item* i = item.get()) Show(i->selectionImage, false);
  CancelHighlights();
}

// Checks all sections without waiting for the batched flush, then applies the bonus. A flush still
// pending finds the tiers already up to date and repaints nothing.
void CollectionsWindowUI::OnTasteSessionStoppedForCollections() {
  UpdateSectionTierVisuals();
  ApplyCollectionsDiscipleBonus();
}

// Kept to a flag so that a burst of inventory changes costs nothing here; UnlockMonitor does the
// comparison at its next pass.
void CollectionsWindowUI::OnInventoryChangedMark() { unlocksDirty = true; }

void CollectionsWindowUI::OnQuestHandin(const std::string&) {
  Rebuild();
  unlocksDirty = false;
  // Records the state just built, so the monitor does not see the same unlock as a change and
  // rebuild a second time.
  lastUnlocksHash = ComputeUnlocksHash();
}

void CollectionsWindowUI::OnSaveOrLoad() {
  Rebuild();
  unlocksDirty = false;
  lastUnlocksHash = ComputeUnlocksHash();
  UpdateSectionTierVisuals();
  ApplyCollectionsDiscipleBonus();
}

// Folds the names of the unlocked card resources into one number, so a changed set can be noticed
// without keeping the old list. Without an inventory the result is 0; with nothing unlocked it is
// 17. The order of CardResources matters, and std::hash may differ between builds, so the value
// suits comparison within a run and not saving.
int32_t CollectionsWindowUI::ComputeUnlocksHash() const {
  const Upgrades::ResourceManager* inv = Inventory();
  if (!inv) return 0;
  // Unsigned, because the multiplication is meant to wrap around and signed overflow would be
  // undefined.
  uint32_t h = 17;
  for (const Upgrades::Resource* r : CauldronManager::CardResources())
    if (inv->IsUnlocked(r)) h = h * 31u + static_cast<uint32_t>(std::hash<std::string>{}(r->name));
  return static_cast<int32_t>(h);
}

engine::Routine CollectionsWindowUI::UnlockMonitor() {
  // OnEnable starts this routine after its rebuild, so the first hash describes the cards on
  // screen.
  lastUnlocksHash = ComputeUnlocksHash();
  while (gameObject()->activeInHierarchy()) {
    if (unlocksDirty) {
      const int32_t h = ComputeUnlocksHash();
      // Most amounts can change without unlocking anything. The hash then stays equal, the cards
      // are kept and just the flag is cleared.
      if (h != lastUnlocksHash) {
        Rebuild();
        lastUnlocksHash = h;
      }
      unlocksDirty = false;
    }
    // The default pause is 0.75 seconds; a smaller setting is raised to 0.25, so a zero cannot
    // turn this into a busy loop.
    co_await engine::WaitForSecondsRealtime{std::max(0.25f, unlockCheckIntervalSeconds)};
  }
}

// ---- the tooltip -------------------------------------------------------------------------

std::string CollectionsWindowUI::FormatGroupName(Group grp) {
  // Display names, which need not match the enumerator: Woodcutting reads "Logging". Combat and
  // any value not listed share the default.
  switch (grp) {
    case Group::Farming: return "Farming";
    case Group::Fishing: return "Fishing";
    case Group::Mining: return "Mining";
    case Group::Woodcutting: return "Logging";
    case Group::Looting: return "Looting";
    default: return "Combat";
  }
}

// Rounds to one decimal and drops it when it is zero: 5.0 becomes "5" and 7.5 stays "7.5". Under
// the default rounding mode nearbyint takes halves to the even side, so 0.25 becomes "0.2".
std::string CollectionsWindowUI::FormatPercentNoTrailingZero(float value) {
  const double r = std::nearbyint(static_cast<double>(value) * 10.0) / 10.0;
  if (std::abs(r - std::round(r)) < 0.0001) return NumberFormat::Format("{0:N0}", std::round(r));
  return NumberFormat::Format("{0:N1}", r);
}

// Makes the text for one card and reports, through the two output parameters, what
// ApplyTooltipBorder needs. Both are reset first, so an unknown id yields an empty text with tier
// 1. Values are asked from the manager on each call, which lets TooltipRefresh show changes live.
std::string CollectionsWindowUI::BuildTooltipText(const std::string& id, int& cardTier, bool& isInfinity) {
  cardTier = 1;
  isInfinity = false;
  CauldronManager* m = Manager();
  // Rich text for a line break at half height, separating the card's own block from the group's.
  const std::string gap = "<line-height=50%>\n</line-height>\n";
  if (IsResourceId(id)) {
    const std::string name = id.substr(4);
    const Upgrades::Resource* r = nullptr;
    if (auto it = resourceById.find(id); it != resourceById.end()) r = it->second;
    cardTier = ComputeTierForCount(id);
    // Turns a multiplier into a percentage gain: 1.25 becomes (1.25 - 1) * 100 = 25. Values below
    // 1 are shown as 0.
    const float power = m ? std::max(0.0f, (m->GetResourceAlterWispMultiplier(name) - 1) * 100) : 0.0f;
    const Group g = r && m ? m->GetResourceGroup(r) : Group::Combat;
    const int32_t groupTier = GetSectionTier(g);
    return "<b>" + (r ? r->name : name) + "</b> | Tier " + std::to_string(cardTier) + "\nEffect: " +
           NumberFormat::Format("+{0:N0}% Alter-Wisp Power", power) + gap + "<b>" + FormatGroupName(g) +
           "</b> | Tier " + std::to_string(groupTier) + "\nEffect: Collections Bonus: +" +
           FormatPercentNoTrailingZero(static_cast<float>(groupTier) * 0.1f) + "% Disciple Rate";
  }
  if (IsBuffId(id)) {
    const std::string name = id.substr(5);
    const Buffs::BuffRecipe* recipe = nullptr;
    if (auto it = buffById.find(id); it != buffById.end()) recipe = it->second;
    cardTier = ComputeTierForCount(id);
    const int32_t g = m ? std::max(0, m->GetBuffsGroupTier()) : 0;
    const float cooldown = m ? std::max(0.0f, m->GetBuffCooldownReductionPercent(name)) : 0.0f;
    // Takes out the group's share of 2.5 per tier, which the second block lists separately. With
    // 20 from the manager and group tier 2, the card shows 15 and the group 5.
    const float own = m ? std::max(0.0f, m->GetBuffPowerPercent(name) - 2.5f * static_cast<float>(g)) : 0.0f;
    return "<b>" + (recipe ? recipe->GetDisplayName() : name) + "</b> | Tier " + std::to_string(cardTier) +
           "\nEffect: " + NumberFormat::Format("Cooldown: -{0:N0}% | Power: +{1:N0}%", cooldown, own) + gap +
           "<b>Buffs</b> | Tier " + std::to_string(g) + "\nEffect: Global Buff Power: +" +
           FormatPercentNoTrailingZero(2.5f * static_cast<float>(g)) + "%";
  }
  if (IsInfinityId(id)) {
    isInfinity = true;
    const auto stat = InfinityCauldronStatSO::ParseStat(id.substr(4));
    const InfinityCauldronStatSO* boon = nullptr;
    // If the id's tail names no known stat, the search is skipped: the tail itself becomes the
    // title, and effect and formula stay empty.
    if (stat)
      for (const InfinityCauldronStatSO* b : CauldronManager::InfinityAssets())
        if (b && b->stat == *stat) {
          boon = b;
          break;
        }
    const std::string title = boon ? boon->DisplayName() : id.substr(4);
    std::string effect, formula;
    if (stat) {
      bool percent = false;
      const float v = m ? m->GetInfinityValueFor(*stat, percent) : 0.0f;
      const int decimals = boon ? std::clamp(boon->decimalPlaces, 0, 6) : 0;
      const std::string value = NumberFormat::N(v, decimals);
      effect = "+" + value + (percent ? "% " : " ") + title;
      const int32_t count = m ? m->GetCountForId(id) : 0;
      // The result printed is the manager's value and is not worked out from the count and
      // exponent here. Without a boon asset the exponent reads 1.
      formula = NumberFormat::Format("{0:N0} ^ {1} = {2}", count, boon ? boon->exponent : 1.0f, value);
    }
    return "<b>" + title + "</b>\nEffect: " + effect + gap + "<b>Eternal Boon Formula</b>\n" + formula;
  }
  return "";
}

void CollectionsWindowUI::ApplyTooltipBorder(int cardTier, bool isInfinity) {
  const CauldronWindowUI* pictures = cachedCauldronWindow.get();
  // BuildTooltipText leaves the tier at 1 for boons, so the flag is needed to pick their frame.
  SetPicture(cardTooltipBorderImage,
             pictures ? pictures->GetBorderTierSprite(isInfinity ? kInfinityTier : cardTier) : nullptr);
}

// Fills the tooltip before making it visible, so the previous card's text does not flash up. It
// must be active and have its id set before the refresh starts, since TooltipRefresh ends as soon
// as either condition fails.
void CollectionsWindowUI::ShowCardTooltip(const std::string& id) {
  if (id.empty() || !cardTooltipObject || !cardTooltipText) return;
  int tier = 1;
  bool infinity = false;
  SetText(cardTooltipText, BuildTooltipText(id, tier, infinity));
  ApplyTooltipBorder(tier, infinity);
  cardTooltipObject->SetActive(true);
  cardTooltipObject->SetAsLastSibling();
  currentTooltipId = id;
  // Moving straight from one gem to another would otherwise leave two refresh loops running on the
  // same text.
  StopRoutine(tooltipUpdateRoutine);
  tooltipUpdateRoutine = StartRoutine(TooltipRefresh());
}

// Works in any state, including before a tooltip was ever shown, so Awake, OnDisable and the
// pointer exit can all call it.
void CollectionsWindowUI::HideCardTooltip() {
  StopRoutine(tooltipUpdateRoutine);
  currentTooltipId.clear();
  if (engine::GameObject* tip = cardTooltipObject.get()) tip->SetActive(false);
}

// Rewrites the open tooltip every 0.2 seconds by default, and no faster than every 0.05. It reads
// currentTooltipId afresh on each pass, and clearing that id or hiding the object ends the loop.
engine::Routine CollectionsWindowUI::TooltipRefresh() {
  while (cardTooltipObject && cardTooltipObject->activeSelf() && !currentTooltipId.empty()) {
    int tier = 1;
    bool infinity = false;
    SetText(cardTooltipText, BuildTooltipText(currentTooltipId, tier, infinity));
    ApplyTooltipBorder(tier, infinity);
    co_await engine::WaitForSecondsRealtime{std::max(0.05f, tooltipUpdateIntervalSeconds)};
  }
}

}  // namespace Dunmarrow::UI
