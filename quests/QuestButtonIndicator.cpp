/*
 * Hangs a badge on a button and switches it on while the quest manager reports a quest ready to
 * hand in. Hand-ins and loads refresh it through events, and Update polls as well, so progress
 * that raises neither event still shows. Each path ends in UpdateIndicator, which looks the
 * manager up again if Awake found none.
 */
#include "quests/QuestButtonIndicator.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "quests/QuestManager.h"

namespace Dunmarrow::Quests {

QuestButtonIndicator* QuestButtonIndicator::Attach(engine::GameObject* button) {
  if (!button) return nullptr;
  engine::ui::Image* badge = engine::ui::UiFactory::CreateImage(button, {44, 44}, engine::Color::White(), "Quest Badge");
  badge->setSprite("quests:badge");
  badge->preserveAspect = true;
  badge->raycastTarget = false;
  badge->rectTransform()->AnchorAt({1, 1}, {44, 44}, {14, 14}, {1, 1});
  // Keeps a layout group on the button from moving or resizing the badge.
  badge->gameObject()->AddComponent<engine::ui::LayoutElement>()->setIgnoreLayout(true);
  badge->gameObject()->SetActive(false);
  // The component goes on the button, because the badge itself is inactive much of the time and
  // would then get no Update.
  auto* indicator = button->AddComponent<QuestButtonIndicator>();
  indicator->indicatorImage = badge->gameObject();
  return indicator;
}

void QuestButtonIndicator::Awake() {
  if (!questManager) questManager = engine::Runtime::Current().FindObjectOfType<QuestManager>();
}

void QuestButtonIndicator::OnEnable() {
  std::weak_ptr<int> alive = life();
  handinToken_ = Harrowick::EventHandler::OnQuestHandin.Subscribe(
      [this, alive](const std::optional<std::string>&) {
        if (!alive.expired()) UpdateIndicator();
      },
      this);
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe(
      [this, alive] {
        if (!alive.expired()) UpdateIndicator();
      },
      this);
  UpdateIndicator();
}

void QuestButtonIndicator::OnDisable() {
  Harrowick::EventHandler::OnQuestHandin.Unsubscribe(handinToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  handinToken_ = loadToken_ = 0;
}

void QuestButtonIndicator::Update() { UpdateIndicator(); }

void QuestButtonIndicator::UpdateIndicator() {
  engine::GameObject* badge = indicatorImage.get();
  if (!badge) return;
  if (!questManager) questManager = QuestManager::Instance();
  QuestManager* manager = questManager.get();
  if (!manager) return;
  const bool ready = manager->HasQuestsReadyForTurnIn();
  // Runs each frame, so the active state is touched only when it changes.
  if (badge->activeSelf() != ready) badge->SetActive(ready);
}

}  // namespace Dunmarrow::Quests
