/*
 * Builds one disciple's row for the disciples window and keeps it current. The row and chip
 * templates are registered with the runtime on first use. SetData then ties a row to a generator,
 * puts a chip in it and hooks its two buttons. From then on Update re-reads the generator each
 * frame for the bar, the texts and the collect button's state; without a generator it does
 * nothing. Unbind takes the button hooks off again, before a rebind and when the row goes away.
 */
#include "quests/disciples/DiscipleGeneratorProgressUI.h"

#include <algorithm>
#include <string>

#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/ui/references/DiscipleGeneratedResourceUIReferences.h"
#include "foundation/utilities/UIUtils.h"
#include "progression/cauldron/CauldronManager.h"
#include "quests/disciples/DiscipleGenerator.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/ui/ResourceInventoryUI.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Quests {

using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;
using Harrowick::Utilities::CalcUtils;
using References::UI::DiscipleGeneratedResourceUIReferences;
using UI::WindowSkin;

namespace {

// Used for the chip itself and for the place the row keeps for it, so the two stay the same size.
constexpr float kChip = 80;

// Update calls this each frame, so the text is compared first and an unchanged label is not set
// again. A missing label is skipped.
void SetText(const engine::Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get(); label && label->text() != s) label->setText(s);
}

// The parts are handed out through the references component, which SetData looks up on each chip
// it instantiates. A part not stored there can't be filled later.
engine::GameObject* BuildChip() {
  constexpr float k = WindowSkin::kPixel;
  RectTransform* root = RectTransform::Create("Disciple Chip");
  root->setSizeDelta({kChip, kChip});
  engine::GameObject* go = root->gameObject();
  auto* refs = go->AddComponent<DiscipleGeneratedResourceUIReferences>();
  Image* slot = WindowSkin::Frame(go, "slot", {kChip, kChip}, "Slot");
  slot->rectTransform()->StretchToParent();
  Image* icon = engine::ui::UiFactory::CreateImage(go, {14 * k, 14 * k}, engine::Color::White(), "Icon");
  icon->rectTransform()->AnchorAt({0.5f, 0.5f}, {14 * k, 14 * k}, {0, 6});
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  refs->iconImage = icon;
  Text* waiting = WindowSkin::Label(go, "0", 18, WindowSkin::kNumber, TextAnchor::LowerRight, "Waiting");
  waiting->rectTransform()->StretchToParent(4, 8, 4, 4);
  waiting->setBold(true);
  waiting->setWrap(false);
  refs->awaitingCollectionText = waiting;
  auto* button = go->AddComponent<engine::ui::Button>();
  button->setTargetGraphic(slot);
  refs->selectButton = button;
  return go;
}

engine::GameObject* BuildRow() {
  constexpr float W = DiscipleGeneratorProgressUI::Width, H = DiscipleGeneratorProgressUI::Height;
  constexpr float k = WindowSkin::kPixel;
  RectTransform* root = RectTransform::Create("Disciple");
  root->setSizeDelta({W, H});
  engine::GameObject* go = root->gameObject();
  auto* le = go->AddComponent<engine::ui::LayoutElement>();
  le->setPreferredHeight(H);
  le->setMinHeight(H);
  Image* back = WindowSkin::Frame(go, "panel_inner", {W, H}, "Back");
  back->rectTransform()->StretchToParent();
  back->raycastTarget = false;
  auto* row = go->AddComponent<DiscipleGeneratorProgressUI>();

  Image* figure = engine::ui::UiFactory::CreateImage(go, {16 * k, 16 * k}, engine::Color::White(), "Disciple");
  figure->setSprite("cauldron:disciple");
  figure->raycastTarget = false;
  WindowSkin::PlaceTopLeft(figure->gameObject(), 8, (H - 16 * k) / 2, {16 * k, 16 * k});
  RectTransform* chipParent = RectTransform::Create("Resource", go);
  // Centred in height: (104 - 80) / 2 leaves 12 above and below the chip.
  WindowSkin::PlaceTopLeft(chipParent->gameObject(), 80, (H - kChip) / 2, {kChip, kChip});
  row->resourceParent = chipParent->gameObject();
  // Asking for the chip template here also registers it, if this row is the first to need it.
  row->resourcePrefab = &DiscipleGeneratorProgressUI::ChipPrefab();

  // The text column takes what is left between chip and button: 600 - 176 - 132 = 292, so it ends
  // at 468. The button starts at 600 - 124 = 476, which leaves a gap of 8.
  const float textX = 176, textW = W - textX - 132;
  Text* name = WindowSkin::Label(go, "", WindowSkin::kBodySize, WindowSkin::kText, TextAnchor::MiddleLeft, "Name");
  name->setBold(true);
  name->setWrap(false);
  WindowSkin::PlaceTopLeft(name->gameObject(), textX, 10, {textW, 30});
  row->resourceNameText = name;
  Image* barBack = WindowSkin::Frame(go, "progress_bg", {textW, 24}, "Progress");
  WindowSkin::PlaceTopLeft(barBack->gameObject(), textX, 44, {textW, 24});
  barBack->raycastTarget = false;
  Image* fill = WindowSkin::Frame(barBack->gameObject(), "progress_fill", {textW, 24}, "Fill");
  fill->rectTransform()->StretchToParent(4, 4, 4, 4);
  fill->raycastTarget = false;
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->setFillAmount(0);
  row->image = fill;
  Text* rate = WindowSkin::Label(go, "", 17, WindowSkin::kMuted, TextAnchor::MiddleLeft, "Rate");
  rate->setWrap(false);
  // Rate and total share one line: the rate gets 292 - 96 = 196 and the total the last 96, so
  // widening one means narrowing the other.
  WindowSkin::PlaceTopLeft(rate->gameObject(), textX, 70, {textW - 96, 26});
  row->collectionRateText = rate;
  Text* total = WindowSkin::Label(go, "", 17, WindowSkin::kGold, TextAnchor::MiddleRight, "Collected");
  total->setWrap(false);
  WindowSkin::PlaceTopLeft(total->gameObject(), textX + textW - 96, 70, {96, 26});
  row->totalCollectedText = total;
  engine::ui::Button* collect = WindowSkin::Button(go, "Collect", {112, 60}, "Collect Button");
  WindowSkin::PlaceTopLeft(collect->gameObject(), W - 124, (H - 60) / 2, {112, 60});
  row->collectButton = collect;
  return go;
}

}  // namespace

// The template is looked up by name in the current runtime and not kept in a static, so it belongs
// to the runtime that registered it.
const engine::Prefab& DiscipleGeneratorProgressUI::RowPrefab() {
  auto& rt = engine::Runtime::Current();
  if (const engine::Prefab* p = rt.GetPrefab("Disciple Row")) return *p;
  return rt.RegisterPrefab("Disciple Row", [] { return BuildRow(); });
}

const engine::Prefab& DiscipleGeneratorProgressUI::ChipPrefab() {
  auto& rt = engine::Runtime::Current();
  if (const engine::Prefab* p = rt.GetPrefab("Disciple Chip")) return *p;
  return rt.RegisterPrefab("Disciple Chip", [] { return BuildChip(); });
}

DiscipleGeneratorProgressUI::~DiscipleGeneratorProgressUI() { Unbind(); }

// References that were set beforehand are kept; only empty ones fall back to the singletons.
void DiscipleGeneratorProgressUI::Awake() {
  if (!inventoryUI) inventoryUI = Upgrades::ResourceInventoryUI::Instance();
  if (!resourceManager) resourceManager = Upgrades::ResourceManager::Instance();
}

void DiscipleGeneratorProgressUI::OnDestroy() { Unbind(); }

// Works on the buttons that were really hooked, not on collectButton, which may have been changed
// since. Resetting both references makes a second call do nothing, so OnDestroy and the destructor
// can both call it.
void DiscipleGeneratorProgressUI::Unbind() {
  if (engine::ui::Button* b = boundSelect_.get()) b->onClick.Unsubscribe(selectToken_);
  if (engine::ui::Button* b = boundCollect_.get()) b->onClick.Unsubscribe(collectToken_);
  boundSelect_.reset();
  boundCollect_.reset();
}

// Can be called again to move the row to another generator. When gen is null, or the parent or
// template is missing, only the generator reference changes.
void DiscipleGeneratorProgressUI::SetData(DiscipleGenerator* gen) {
  generator = gen;
  if (!resourceParent || !resourcePrefab || !gen) return;
  // Comes before the children are cleared, because the chip about to go owns the select button
  // that is still hooked.
  Unbind();
  Utilities::UIUtils::ClearChildren(resourceParent.get());
  Upgrades::Resource* res = gen->GetResource();
  // The click handler captures `this`, so it checks this handle first and does nothing once the
  // row's life has ended.
  std::weak_ptr<int> alive = life();
  if (res) {
    engine::GameObject* chip = engine::Instantiate(*resourcePrefab, resourceParent.get());
    auto* refs = chip ? chip->GetComponent<DiscipleGeneratedResourceUIReferences>() : nullptr;
    if (refs) {
      resourceUI = refs;
      if (Image* icon = refs->iconImage.get()) icon->setSprite(res->IconSprite());
      if (engine::ui::Button* b = refs->selectButton.get()) {
        // Drops whatever listeners the button already has, so one click highlights the resource
        // once.
        b->onClick.Clear();
        boundSelect_ = b;
        selectToken_ = b->onClick.Subscribe([this, alive, res] {
          if (alive.expired()) return;
          if (Upgrades::ResourceInventoryUI* inv = inventoryUI.get()) inv->HighlightResource(res, true);
        }, this);
      }
    }
  }
  SetText(resourceNameText, res ? res->name : "");
  if (engine::ui::Button* b = collectButton.get()) {
    b->onClick.Clear();
    boundCollect_ = b;
    // The handler needs the generator and not the row, so it holds a reference of its own; if the
    // generator is gone, the click does nothing.
    engine::Ref<DiscipleGenerator> target = gen;
    collectToken_ = b->onClick.Subscribe([target] {
      if (DiscipleGenerator* g = target.get()) g->CollectResources(true);
    }, this);
  }
}

// A negative bonus is shown as 0, so -3 reads "+0%" and 12.4 reads "+12%". An interval of 0 or
// less means an idle disciple: the amount is then 0 and the time is left out.
std::string DiscipleGeneratorProgressUI::RateText(const DiscipleGenerator& gen, float bonus) {
  const float b = std::max(0.0f, bonus);
  if (gen.Interval() > 0)
    return engine::NumberFormat::Format("{0} / {1} +{2:0}% Card Power", CalcUtils::FormatNumber(gen.CycleAmount(), true),
                                        CalcUtils::FormatTime(gen.Interval(), gen.Interval() < 60, false, 0.6f, true),
                                        b);
  return engine::NumberFormat::Format("{0} +{1:0}% Card Power", CalcUtils::FormatNumber(0, true), b);
}

void DiscipleGeneratorProgressUI::Update() {
  DiscipleGenerator* gen = generator.get();
  if (!gen) return;
  const float interval = gen->Interval();
  // Progress 15 of interval 60 fills a quarter of the bar, and progress past the interval stays at
  // full. The test for a positive interval also keeps the division from a zero.
  if (Image* fill = image.get()) fill->setFillAmount(interval > 0 ? std::clamp(gen->Progress() / interval, 0.0f, 1.0f) : 0.0f);
  const Upgrades::Resource* res = gen->GetResource();
  if (resourceManager || Upgrades::ResourceManager::Instance())
    SetText(totalCollectedText, "<color=#A5A5A5>in all</color> " + CalcUtils::FormatNumber(gen->GetTotalCollected(res), true));
  if (auto* chip = resourceUI.get()) SetText(chip->awaitingCollectionText, CalcUtils::FormatNumber(gen->GetStoredAmount(res), true));
  // The multiplier becomes a gain in percent: 1.25 gives (1.25 - 1) * 100 = 25. With no cauldron
  // manager or no resource the bonus stays 0.
  float bonus = 0;
  if (const auto* c = Upgrades::CauldronManager::Instance(); c && res)
    bonus = (c->GetResourceAlterWispMultiplier(res->name) - 1) * 100;
  SetText(collectionRateText, RateText(*gen, bonus));
  // Checked each frame, so the button opens as soon as something is stored and closes when the
  // store is empty.
  if (engine::ui::Button* b = collectButton.get()) b->setInteractable(gen->GetStoredAmount(res) > 0);
}

}  // namespace Dunmarrow::Quests
