#pragma once
#include <string>
#include <vector>

class CloudSpawner;
class TaskbarFlasher;
namespace engine {
class Camera;
class GameObject;
}  // namespace engine
namespace engine::ui {
class RectTransform;
}
namespace Dunmarrow {
class DadJokeManager;
class GameManager;
class LocationObjectStateController;
class TargetRegistry;
}  // namespace Dunmarrow
namespace Dunmarrow::Audio {
class AudioManager;
}
namespace Dunmarrow::Buffs {
class BuffManager;
class BuffUIManager;
}  // namespace Dunmarrow::Buffs
namespace Dunmarrow::Gear::UI {
class ForgeWindowUI;
}
namespace Dunmarrow::NPC {
class NpcObjectStateController;
}
namespace Dunmarrow::Quests {
class DiscipleGenerationManager;
class DiscipleGeneratorUIManager;
class PinnedQuestUIManager;
class QuestButtonIndicator;
class QuestManager;
class QuestObjectStateController;
class QuestUIManager;
}  // namespace Dunmarrow::Quests
namespace Dunmarrow::Run {
class Autopilot;
class RunJournal;
class RunView;
}  // namespace Dunmarrow::Run
namespace Dunmarrow::Skills {
class SkillController;
class SkillUIManager;
}  // namespace Dunmarrow::Skills
namespace Dunmarrow::Stats {
class EnemyKillTracker;
class GameplayStatTracker;
}  // namespace Dunmarrow::Stats
namespace Dunmarrow::UI {
class CauldronWindowUI;
class ResourceTierUpPopupUI;
class RunCalebUIManager;
class SaveNoticeUI;
class SettingsPanelUI;
class TownBackdrop;
class TownView;
class TownWindowManager;
}  // namespace Dunmarrow::UI
namespace Dunmarrow::Upgrades {
class CauldronManager;
class ResourceInventoryUI;
class ResourceManager;
class RunResourceTrackerUI;
class StatUpgradeController;
class StatUpgradeUIManager;
}  // namespace Dunmarrow::Upgrades

namespace Dunmarrow::Run {

// What the main scene holds, in the order it is built. The assembly fills every field; one
// still empty at the end names a part that was left out, and the game does not start without it.
struct GameSceneParts {
  // The managers.
  RunJournal* journal = nullptr;
  Upgrades::ResourceManager* resources = nullptr;
  Upgrades::CauldronManager* cauldron = nullptr;
  Stats::GameplayStatTracker* stats = nullptr;
  Quests::DiscipleGenerationManager* disciples = nullptr;
  Skills::SkillController* skills = nullptr;
  Upgrades::StatUpgradeController* statUpgrades = nullptr;
  Buffs::BuffManager* buffs = nullptr;
  Stats::EnemyKillTracker* kills = nullptr;
  TargetRegistry* targets = nullptr;
  Audio::AudioManager* audio = nullptr;
  NPC::NpcObjectStateController* npcStates = nullptr;
  LocationObjectStateController* locationStates = nullptr;

  // The world: the one real camera, the clouds and the town.
  engine::Camera* camera = nullptr;
  CloudSpawner* clouds = nullptr;
  UI::TownBackdrop* town = nullptr;

  // The screens inside the safe area.
  engine::GameObject* ui = nullptr;
  UI::TownView* townView = nullptr;
  RunView* runView = nullptr;
  Upgrades::RunResourceTrackerUI* results = nullptr;
  Upgrades::ResourceInventoryUI* inventory = nullptr;
  engine::ui::RectTransform* meetings = nullptr;
  Skills::SkillUIManager* skillsWindow = nullptr;
  UI::TownWindowManager* windows = nullptr;
  UI::SettingsPanelUI* options = nullptr;
  DadJokeManager* jokes = nullptr;
  UI::RunCalebUIManager* heroPanel = nullptr;
  UI::ResourceTierUpPopupUI* tierUps = nullptr;
  TaskbarFlasher* taskbar = nullptr;
  Quests::QuestUIManager* questLog = nullptr;
  Quests::QuestManager* quests = nullptr;
  Quests::QuestButtonIndicator* questButton = nullptr;
  Quests::QuestObjectStateController* townQuestObjects = nullptr;
  Buffs::BuffUIManager* buffWindow = nullptr;
  Upgrades::StatUpgradeUIManager* upgradesWindow = nullptr;
  UI::CauldronWindowUI* cauldronWindow = nullptr;
  Quests::DiscipleGeneratorUIManager* disciplesWindow = nullptr;
  UI::SaveNoticeUI* saveNotices = nullptr;
  engine::GameObject* statistics = nullptr;
  Gear::UI::ForgeWindowUI* forge = nullptr;

  // The run loop and what lies over everything.
  GameManager* runLoop = nullptr;
  Quests::PinnedQuestUIManager* pinnedQuests = nullptr;

  // Only in the headless game; not required.
  Autopilot* autopilot = nullptr;

  // Calls visit(name, isSet) for every required part, in the order above.
  template <typename Visit>
  constexpr void ForEachRequired(Visit&& visit) const {
    visit("RunJournal", journal != nullptr);
    visit("ResourceManager", resources != nullptr);
    visit("CauldronManager", cauldron != nullptr);
    visit("GameplayStatTracker", stats != nullptr);
    visit("DiscipleGenerationManager", disciples != nullptr);
    visit("SkillController", skills != nullptr);
    visit("StatUpgradeController", statUpgrades != nullptr);
    visit("BuffManager", buffs != nullptr);
    visit("EnemyKillTracker", kills != nullptr);
    visit("TargetRegistry", targets != nullptr);
    visit("AudioManager", audio != nullptr);
    visit("NpcObjectStateController", npcStates != nullptr);
    visit("LocationObjectStateController", locationStates != nullptr);
    visit("Main Camera", camera != nullptr);
    visit("CloudSpawner", clouds != nullptr);
    visit("TownBackdrop", town != nullptr);
    visit("safe area", ui != nullptr);
    visit("TownView", townView != nullptr);
    visit("RunView", runView != nullptr);
    visit("RunResourceTrackerUI", results != nullptr);
    visit("ResourceInventoryUI", inventory != nullptr);
    visit("Meetings", meetings != nullptr);
    visit("SkillUIManager", skillsWindow != nullptr);
    visit("TownWindowManager", windows != nullptr);
    visit("options window", options != nullptr);
    visit("DadJokeManager", jokes != nullptr);
    visit("RunCalebUIManager", heroPanel != nullptr);
    visit("ResourceTierUpPopupUI", tierUps != nullptr);
    visit("TaskbarFlasher", taskbar != nullptr);
    visit("QuestUIManager", questLog != nullptr);
    visit("QuestManager", quests != nullptr);
    visit("QuestButtonIndicator", questButton != nullptr);
    visit("QuestObjectStateController", townQuestObjects != nullptr);
    visit("BuffUIManager", buffWindow != nullptr);
    visit("StatUpgradeUIManager", upgradesWindow != nullptr);
    visit("CauldronWindowUI", cauldronWindow != nullptr);
    visit("DiscipleGeneratorUIManager", disciplesWindow != nullptr);
    visit("SaveNoticeUI", saveNotices != nullptr);
    visit("statistics window", statistics != nullptr);
    visit("forge window", forge != nullptr);
    visit("GameManager", runLoop != nullptr);
    visit("PinnedQuestUIManager", pinnedQuests != nullptr);
  }

  static constexpr int RequiredCount() {
    int n = 0;
    GameSceneParts{}.ForEachRequired([&n](const char*, bool) { ++n; });
    return n;
  }
};

// Every field is a pointer and all but the autopilot are required: a part added above without
// its line in ForEachRequired would go unchecked, so the build stops here instead.
static_assert(sizeof(GameSceneParts) == (GameSceneParts::RequiredCount() + 1) * sizeof(void*),
              "each required part of GameSceneParts needs its line in ForEachRequired");

}  // namespace Dunmarrow::Run
