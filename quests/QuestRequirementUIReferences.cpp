/*
 * Builds the template of one goal line in the quest log: a frame, a horizontally filled bar inside
 * it and a centred label over both. The component on the root keeps references to the label and
 * the bar, so a caller can update them without searching the children.
 */
#include "quests/QuestRequirementUIReferences.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Quests {

using engine::ui::RectTransform;
using UI::WindowSkin;

const engine::Prefab& QuestRequirementUIReferences::Template() {
  static constexpr const char* kName = "QuestRequirement";
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* existing = rt.GetPrefab(kName)) return *existing;
  return rt.RegisterPrefab(kName, [] {
    // A progress bar with the goal written over it, like the skills' experience bar.
    engine::ui::Image* back = WindowSkin::Frame(nullptr, "progress_bg", {600, Height}, kName);
    back->raycastTarget = false;
    engine::GameObject* go = back->gameObject();
    auto* le = go->AddComponent<engine::ui::LayoutElement>();
    // Minimum and preferred height are both Height (40), so a layout that controls its children's
    // height has the same figure for either.
    le->setMinHeight(Height);
    le->setPreferredHeight(Height);
    RectTransform* fillArea = RectTransform::Create("Fill Area", go);
    const float rim = 3 * WindowSkin::kPixel;
    // The fill sits in its own area, inset by the rim on all sides, so that even a full bar leaves
    // the frame's border visible.
    fillArea->StretchToParent(rim, rim, rim, rim);
    engine::ui::Image* fill = WindowSkin::Frame(fillArea->gameObject(), "progress_fill_gold", {600, Height}, "Fill");
    fill->rectTransform()->StretchToParent();
    fill->raycastTarget = false;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    // The bar starts empty; the fill amount is a fraction, so 3 of 12 would be 0.25.
    fill->setFillAmount(0);
    engine::ui::Text* text = WindowSkin::Label(go, "", WindowSkin::kSmallSize, WindowSkin::kNumber,
                                               engine::ui::TextAnchor::MiddleCenter, "Text");
    text->setBold(true);
    text->setWrap(false);
    text->rectTransform()->StretchToParent(rim + 6, rim + 6, 2, 4);
    auto* refs = go->AddComponent<QuestRequirementUIReferences>();
    refs->requirementText = text;
    refs->progressBar = fill;
    return go;
  });
}

}  // namespace Dunmarrow::Quests
