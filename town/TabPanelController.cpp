/*
 * Gathers six object lists into one indexed array and subscribes a click handler to each tab
 * button; a click shows that button's list and hides the others. The lists are copied on the first
 * bind, so objects added to the public lists afterwards are not switched.
 */
#include "town/TabPanelController.h"

#include "engine/ui/Button.h"

namespace Dunmarrow::UI {

void TabPanelController::Awake() { Bind(); }

void TabPanelController::Bind() {
  if (bound_) return;
  bound_ = true;
  groups = {generalObjects, rankObjects, graphsObjects, enemiesObjects, tasksObjects, itemsObjects};
  const std::array<engine::Ref<engine::ui::Button>*, 6> buttons{&generalButton, &rankButton, &graphsButton,
                                                                &enemiesButton, &tasksButton, &itemsButton};
  for (int i = 0; i < 6; ++i) {
    engine::ui::Button* b = buttons[static_cast<size_t>(i)]->get();
    if (!b) continue;
    tokens_.emplace_back(b, b->onClick.Subscribe([this, i] { ActivateGroup(i); }));
  }
}

void TabPanelController::ActivateGroup(int index) {
  // Groups are applied in order, so an object listed in groups 0 and 2 ends up hidden when 0 is
  // activated.
  for (int g = 0; g < static_cast<int>(groups.size()); ++g)
    for (auto& ref : groups[static_cast<size_t>(g)])
      if (engine::GameObject* go = ref.get()) go->SetActive(g == index);
}

void TabPanelController::OnDestroy() {
  for (auto& [button, token] : tokens_)
    if (auto* b = button.get()) b->onClick.Unsubscribe(token);
  tokens_.clear();
}

}  // namespace Dunmarrow::UI
