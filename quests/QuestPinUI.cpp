/*
 * Builds the template of one pinned-quest row: a framed, wrapping text that starts empty and a
 * check mark that starts disabled, both reachable through the QuestPinUI component on the root.
 */
#include "quests/QuestPinUI.h"

#include "engine/core/Runtime.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Quests {

using engine::ui::RectTransform;
using UI::WindowSkin;

const engine::Prefab& QuestPinUI::Template() {
  static constexpr const char* kName = "QuestPin";
  engine::Runtime& rt = engine::Runtime::Current();
  // The name is looked up in the current runtime first, so the builder runs only when that runtime
  // has no such template yet.
  if (const engine::Prefab* existing = rt.GetPrefab(kName)) return *existing;
  return rt.RegisterPrefab(kName, [] {
    engine::ui::Image* frame = WindowSkin::Frame(nullptr, "tooltip", {440, 96}, kName);
    frame->raycastTarget = false;
    engine::GameObject* go = frame->gameObject();
    auto* le = go->AddComponent<engine::ui::LayoutElement>();
    le->setMinHeight(64);
    engine::ui::Text* text = WindowSkin::Label(go, "", WindowSkin::kSmallSize, WindowSkin::kText,
                                               engine::ui::TextAnchor::UpperLeft, "Text");
    text->setWrap(true);
    text->rectTransform()->StretchToParent(16, 52, 10, 10);
    engine::ui::Image* mark = engine::ui::UiFactory::CreateImage(go, {32, 32}, engine::Color::White(), "Completed");
    mark->setSprite("quests:check");
    mark->preserveAspect = true;
    mark->raycastTarget = false;
    // The mark takes the right edge: 12 inset plus 32 width is 44, and the text's right margin of
    // 52 leaves a gap of 8 between them.
    mark->rectTransform()->AnchorAt({1, 1}, {32, 32}, {-12, -12}, {1, 1});
    mark->setEnabled(false);
    auto* pin = go->AddComponent<QuestPinUI>();
    pin->progressText = text;
    pin->completedImage = mark;
    return go;
  });
}

}  // namespace Dunmarrow::Quests
