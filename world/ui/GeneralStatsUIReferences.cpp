/*
 * Builds the two text columns of a statistics block and returns the component that holds
 * references to them. Both columns start empty; the caller fills them through those references.
 */
#include "world/ui/GeneralStatsUIReferences.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "world/ui/WindowSkin.h"

namespace References::UI {

using Dunmarrow::UI::WindowSkin;

GeneralStatsUIReferences* GeneralStatsUIReferences::Create(engine::GameObject* parent) {
  engine::ui::RectTransform* root = engine::ui::RectTransform::Create("Stats", parent);
  root->StretchToParent();
  auto* refs = root->gameObject()->AddComponent<GeneralStatsUIReferences>();
  auto column = [&](const char* name, float from, float to) {
    engine::ui::Text* t = WindowSkin::Label(root->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kText,
                                            engine::ui::TextAnchor::UpperLeft, name);
    auto* r = t->rectTransform();
    // The anchors give the column its share of the parent's width and the full height, and the
    // zero offsets put its edges exactly on them, so the split at 0.58 holds at whatever size the
    // parent has.
    r->setAnchors({from, 0}, {to, 1});
    r->setOffsetMin({0, 0});
    r->setOffsetMax({0, 0});
    t->setWrap(false);
    t->setLineSpacing(4);
    return t;
  };
  refs->distanceLongestTasksText = column("DistanceLongestTasks", 0.0f, 0.58f);
  refs->killsDamageDeathsText = column("KillsDamageDeaths", 0.58f, 1.0f);
  return refs;
}

}  // namespace References::UI
