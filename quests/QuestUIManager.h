#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "foundation/utilities/Singleton.h"

namespace engine {
struct Prefab;
}
namespace engine::ui {
class ScrollRect;
}
namespace Dunmarrow::UI {
class WikiUIToggle;
}

namespace Dunmarrow::Quests {

class QuestData;
class QuestEntryUI;

// The quest log window: four collapsible sections (Complete, Pinned, Active, Completed) of
// quest rows. The quest manager decides which rows go where and in which order.
class QuestUIManager : public Utilities::Singleton<QuestUIManager> {
 public:
  enum class QuestCategory : int32_t { Auto = 0, Ready = 1, Pinned = 2, Active = 3, Completed = 4 };

  const engine::Prefab* questEntryPrefab = nullptr;
  const engine::Prefab* dividerPrefab = nullptr;
  engine::Ref<engine::GameObject> questParent;
  const engine::Prefab* questCategoryPrefab = nullptr;
  engine::Ref<engine::ui::ScrollRect> questScroll;
  std::vector<engine::Ref<QuestEntryUI>> entries;
  engine::Ref<UI::WikiUIToggle> readyCategory;
  engine::Ref<UI::WikiUIToggle> pinnedCategory;
  engine::Ref<UI::WikiUIToggle> activeCategory;
  engine::Ref<UI::WikiUIToggle> completedCategory;
  engine::Ref<engine::GameObject> topDivider;
  // Says that quests come from the townspeople while the log has no row at all.
  engine::Ref<engine::GameObject> emptyNotice;

  // Builds the window (hidden unless `shown`) under `parent`, a full-screen canvas object.
  static QuestUIManager* Create(engine::GameObject* parent, bool shown = false);

  QuestEntryUI* CreateEntry(const QuestData* quest, std::function<void()> onTurnIn, bool showRequirements,
                            bool completed, QuestCategory target);
  void Clear();
  void RemoveEntry(QuestEntryUI* entry);
  void UpdateCategoryVisibility(int readyCount, int pinnedCount, int activeCount, int completedCount);
  void EnsureCategories();
  static void SetCategoryExpanded(UI::WikiUIToggle* toggle, bool expanded);

  // The section header and the divider as object templates.
  static const engine::Prefab& CategoryTemplate();
  static const engine::Prefab& DividerTemplate();

  void Awake() override;
  void OnEnable() override;
};

}  // namespace Dunmarrow::Quests
