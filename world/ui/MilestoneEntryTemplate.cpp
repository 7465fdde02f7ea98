/*
 * Builds the milestone row in code and registers it by name as a template, so later requests in
 * the same runtime get the same one. The root carries the frame image, the layout height and the
 * reference holder. The labels are its children, and the holder points at them, so the code that
 * fills a row need not search by name.
 */
#include "world/ui/MilestoneEntryTemplate.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/ui/references/MilestoneEntryUIReferences.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Skills {

using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using UI::WindowSkin;

const engine::Prefab& MilestoneEntryTemplate::Entry() {
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* existing = rt.GetPrefab(Name)) return *existing;
  return rt.RegisterPrefab(Name, [] { return Build(); });
}

engine::GameObject* MilestoneEntryTemplate::Build() {
  RectTransform* root = RectTransform::Create(Name);
  root->setSizeDelta({600, Height});
  engine::GameObject* go = root->gameObject();
  // The row's own frame comes first, so it is the image the list fades while the milestone is locked.
  engine::ui::Image* frame = go->AddComponent<engine::ui::Image>();
  WindowSkin::Apply(frame, "slot");
  frame->raycastTarget = false;
  auto* layout = go->AddComponent<engine::ui::LayoutElement>();
  // The minimum equals the preferred height, so a layout short of space is not offered a smaller
  // size for the row.
  layout->setMinHeight(Height);
  layout->setPreferredHeight(Height);

  auto* refs = go->AddComponent<References::UI::MilestoneEntryUIReferences>();
  engine::ui::Text* level =
      WindowSkin::Label(go, "Lv 1", WindowSkin::kBodySize, WindowSkin::kGold, TextAnchor::MiddleCenter, "Level");
  level->setBold(true);
  level->setWrap(false);
  RectTransform* lr = level->rectTransform();
  lr->setAnchors({0, 0}, {0, 1});
  lr->setPivot({0, 0.5f});
  lr->setOffsetMin({12, 8});
  // Anchored to the left edge at full height, the level column runs from x 12 to 108 and keeps 8
  // units clear above and below.
  lr->setOffsetMax({12 + LevelWidth, -8});
  refs->levelText = level;

  engine::ui::Text* text =
      WindowSkin::Label(go, "", WindowSkin::kSmallSize, WindowSkin::kText, TextAnchor::MiddleLeft, "Description");
  text->setWrap(true);
  // The left inset is 24 + 96 = 120, which leaves 12 units between the level column and the
  // description.
  text->rectTransform()->StretchToParent(24 + LevelWidth, 20, 10, 10);
  refs->descriptionText = text;
  return go;
}

}  // namespace Dunmarrow::Skills
