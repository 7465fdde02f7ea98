#include "run/GameScenes.h"
#include "actors/ActorsContent.h"

#include <algorithm>
#include <vector>

#include "actors/combat/CombatTemplates.h"
#include "actors/enemies/EnemyActivator.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "actors/enemies/EnemyTemplates.h"
#include "actors/hero/HeroController.h"
#include "actors/projectiles/TargetRegistry.h"
#include "actors/wisps/WispManager.h"
#include "actors/wisps/WispTemplate.h"
#include "engine/anim/AnimatorController.h"
#include "engine/camera/CameraBrain.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/Oracle.h"
#include "foundation/ui/FadeWhenHeroInside.h"
#include "foundation/ui/ScreenSafeArea.h"
#include "gear/GearContent.h"
#include "gear/GearServices.h"
#include "gear/ui/ForgeErrand.h"
#include "gear/ui/ForgeStatsUIController.h"
#include "gear/ui/ForgeWindowTemplate.h"
#include "gear/ui/ForgeWindowUI.h"
#include "online/game/OnlineGame.h"
#include "progression/ProgressionContent.h"
#include "progression/buffs/BuffManager.h"
#include "progression/buffs/BuffUIManager.h"
#include "progression/cauldron/CauldronManager.h"
#include "progression/cauldron/CauldronWindowUI.h"
#include "progression/upgrades/StatUpgradeController.h"
#include "progression/upgrades/StatUpgradeUIManager.h"
#include "quests/PinnedQuestUIManager.h"
#include "quests/QuestButtonIndicator.h"
#include "quests/QuestManager.h"
#include "quests/QuestObjectStateController.h"
#include "quests/QuestUIManager.h"
#include "quests/disciples/DiscipleCropGrowth.h"
#include "quests/disciples/DiscipleGenerationManager.h"
#include "quests/disciples/DiscipleGeneratorUIManager.h"
#include "run/Autopilot.h"
#include "run/GameManager.h"
#include "run/MapTemplate.h"
#include "run/RunJournal.h"
#include "run/RunView.h"
#include "run/town/TownBackdrop.h"
#include "run/town/TownView.h"
#include "town/DadJokeManager.h"
#include "town/OptionsWindow.h"
#include "town/ResourceTierUpPopupUI.h"
#include "town/RunCalebUIManager.h"
#include "town/SaveNoticeUI.h"
#include "town/SettingsPanelUI.h"
#include "town/StatisticsWindow.h"
#include "town/TaskbarFlasher.h"
#include "town/TownContent.h"
#include "town/TownWindowManager.h"
#include "world/WorldContent.h"
#include "world/audio/AudioManager.h"
#include "world/map/MapGenerationConfig.h"
#include "world/props/AspectRatioBox.h"
#include "world/props/CloudSpawner.h"
#include "world/props/PixelGridSnap.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/sceneobjects/LocationObjectStateController.h"
#include "world/sceneobjects/NpcObjectStateController.h"
#include "world/skills/SkillController.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/TaskTemplates.h"
#include "world/tasks/kinds/MeetingTemplates.h"
#include "world/ui/ResourceInventoryUI.h"
#include "world/ui/RunResourceTrackerUI.h"
#include "world/ui/SkillUIManager.h"

namespace Dunmarrow::Run {

using engine::GameObject;

namespace {

std::string& Failure() {
  static std::string failure;
  return failure;
}

GameObject* Manager(const char* name) { return engine::Runtime::Current().CreateObject(name); }

// The map recipes in the order the town shows them: the meadow first, then by name.
std::vector<const MapGeneration::MapGenerationConfig*> Maps() {
  auto all = engine::ContentDatabase::LoadAll<MapGeneration::MapGenerationConfig>("Maps");
  std::vector<const MapGeneration::MapGenerationConfig*> maps(all.begin(), all.end());
  std::stable_sort(maps.begin(), maps.end(), [](const auto* a, const auto* b) {
    const bool am = a->name == "Meadow", bm = b->name == "Meadow";
    if (am != bm) return am;
    return a->name < b->name;
  });
  return maps;
}

std::vector<Upgrades::Resource*> InventoryOrder() {
  auto all = engine::ContentDatabase::LoadAll<Upgrades::Resource>("Resource Items");
  std::vector<Upgrades::Resource*> list(all.begin(), all.end());
  std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->resourceID < b->resourceID; });
  return list;
}

// First the journal, so it hears a quit before the statistics record the open run; then the
// inventory (-2), then the trackers and feature managers (-1). The scene wakes in that order.
void AddManagers(GameSceneParts& s) {
  s.journal = Manager("Run Journal")->AddComponent<RunJournal>();
  s.resources = Manager("ResourceManager")->AddComponent<Upgrades::ResourceManager>();
  s.cauldron = Upgrades::CauldronManager::Create(s.resources);
  s.stats = Manager("GameplayStatTracker")->AddComponent<Stats::GameplayStatTracker>();
  s.disciples = Quests::DiscipleGenerationManager::Create(s.resources, s.stats);
  s.skills = Skills::SkillController::Create();
  s.statUpgrades = Manager("StatUpgradeController")->AddComponent<Upgrades::StatUpgradeController>();
  s.buffs = Manager("BuffManager")->AddComponent<Buffs::BuffManager>();
  s.kills = Manager("EnemyKillTracker")->AddComponent<Stats::EnemyKillTracker>();
  Gear::GearServices::Create();
  s.targets = Manager("TargetRegistry")->AddComponent<TargetRegistry>();
  s.audio = Audio::AudioManager::CreateFromContent();
  s.npcStates = Manager("NpcObjectStateController")->AddComponent<NPC::NpcObjectStateController>();
  s.locationStates = Manager("LocationObjectStateController")->AddComponent<LocationObjectStateController>();
}

// The one real camera, which the town's and the run's virtual cameras steer; the clouds; the town.
void AddWorld(GameSceneParts& s) {
  GameObject* camObject = Manager("Main Camera");
  camObject->tag = "MainCamera";
  auto* camera = camObject->AddComponent<engine::Camera>();
  camera->pixelPerfect = true;
  camera->backgroundColor = engine::Color::FromRgba8(0x23, 0x2b, 0x1f);
  // Town and map lie apart in the world: a blend would sweep across the empty ground between
  // them, so the view cuts.
  camObject->AddComponent<engine::CameraBrain>()->defaultBlend = {engine::CameraBlend::Style::Cut, 0};
  // Windows narrower than 16:9 or wider than 32:9 show the world boxed, like the UI; the view
  // stays on the grid of the art's pixels.
  camObject->AddComponent<AspectRatioBox>()->targetCamera = camera;
  camObject->AddComponent<PixelGridSnap>()->internalHeightPx = 0;
  // Enemies act only near what the camera shows.
  camObject->AddComponent<Enemies::EnemyActivator>()->cam = camera;
  s.camera = camera;

  // Clouds drift over town and map alike, following the main camera; the run loop asks the
  // spawner for each view, so it wakes before the ordinary objects.
  s.clouds = CloudSpawner::Create();
  s.town = UI::TownBackdrop::Build();
}

// The town's and the run's screens and what lies beside both.
void AddScreens(GameSceneParts& s) {
  engine::ui::Canvas* canvas = engine::ui::UiFactory::CreateCanvas("UI");
  // Every screen lies inside the safe area, which keeps wide and tall windows at sane shapes.
  s.ui = Harrowick::Utilities::ScreenSafeArea::Create(canvas->gameObject())->gameObject();
  s.townView = UI::TownView::Create(s.ui, Maps());
  s.runView = RunView::Create(s.ui);
  // The end-of-run window listens to gains during the run, so it lives beside both views.
  s.results = Upgrades::RunResourceTrackerUI::Create(s.ui);
  s.inventory = Upgrades::ResourceInventoryUI::Create(s.ui, InventoryOrder(), false);
  s.meetings = engine::ui::RectTransform::Create("Meetings", s.ui);
  s.meetings->StretchToParent();
  // The scene is built in one activation batch: the managers wake at its end, so they are
  // wired through the pointers made here rather than their instances.
  s.skillsWindow = Skills::SkillUIManager::Create(s.ui, {}, false);
}

// The town's window switcher and its button row; each town window joins it with one line.
void AddTownWindows(GameSceneParts& s) {
  GameObject* ui = s.ui;
  UI::TownWindowManager* windows = s.windows = UI::TownWindowManager::Create(s.townView->gameObject());
  windows->SetWindow(windows->inventory, s.inventory->gameObject());
  windows->SetWindow(windows->skills, s.skillsWindow->gameObject());
  s.options = UI::OptionsWindow::Create(ui, windows);
  s.jokes = DadJokeManager::Create(s.townView->gameObject(), windows->AddTownsfolkEntry("Hear a Joke"));
  s.heroPanel = UI::RunCalebUIManager::Attach(s.runView->heroPanel.get(), s.skillsWindow->gameObject());
  s.tierUps = UI::ResourceTierUpPopupUI::Create(s.runView->gameObject(), nullptr);
  s.taskbar = Manager("TaskbarFlasher")->AddComponent<TaskbarFlasher>();
  // The quest log before its manager, which takes the log once when it wakes.
  s.questLog = Quests::QuestUIManager::Create(ui);
  windows->SetWindow(windows->quests, s.questLog->gameObject());
  s.quests = Manager("QuestManager")->AddComponent<Quests::QuestManager>();
  s.questButton =
      Quests::QuestButtonIndicator::Attach(windows->quests.button ? windows->quests.button->gameObject() : nullptr);
  s.townQuestObjects = Quests::QuestObjectStateController::CreateForTown(s.town->gameObject());
  s.buffWindow = Buffs::BuffUIManager::Create(ui, ui, s.runView->buffSlots);
  windows->SetWindow(windows->buffs, s.buffWindow->buffPurchaseWindow.get());
  s.upgradesWindow = Upgrades::StatUpgradeUIManager::Create(ui);
  windows->SetWindow(windows->upgrades, s.upgradesWindow->gameObject());
  s.cauldronWindow = UI::CauldronWindowUI::Create(ui, s.cauldron);
  windows->SetWindow(windows->cauldron, s.cauldronWindow->gameObject());
  s.disciplesWindow = Quests::DiscipleGeneratorUIManager::Create(ui, s.disciples, s.cauldron, s.cauldronWindow);
  windows->SetWindow(windows->alterWisps, s.disciplesWindow->gameObject());
  Quests::DiscipleCropGrowth::CreateInTown(s.town->gameObject(), {"Wheat", "Carrot", "Potato", "Pumpkin"});

  // Over the town and the run alike: saves that fail and saves that could not be loaded.
  s.saveNotices = UI::SaveNoticeUI::Create(ui);
  s.statistics = UI::StatisticsWindow::Create(ui, windows);
  auto forge = Gear::UI::ForgeWindowTemplate::Create(ui);
  s.forge = forge.window;
  windows->SetWindow(windows->forge, forge.window->gameObject());
  windows->SetForgeInfo(forge.info->gameObject(), forge.infoButton, forge.infoButtonText);
}

// The headless game's player: it runs the maps and, in town, visits the windows one by one.
Autopilot* AddAutopilot(const GameSceneParts& s, const GameSceneDef& def) {
  auto* pilot = Manager("Autopilot")->AddComponent<Autopilot>();
  pilot->Seed(def.seed);
  pilot->print = def.print;
  pilot->townErrands.push_back(Quests::DiscipleGeneratorUIManager::AutopilotErrand(s.disciplesWindow));
  pilot->townErrands.push_back(UI::CauldronWindowUI::AutopilotErrand(s.cauldronWindow));
  pilot->townErrands.push_back([windows = engine::Ref<UI::TownWindowManager>(s.windows),
                                forgeWindow = engine::Ref<Gear::UI::ForgeWindowUI>(s.forge)](const auto& say) {
    UI::TownWindowManager* w = windows.get();
    engine::ui::Button* open = w ? w->forge.button.get() : nullptr;
    if (!open || !open->IsInteractable() || !engine::ui::EventSystem::Click(open->gameObject())) return;
    Gear::UI::ForgeErrand::Visit(forgeWindow.get(), say);
    w->CloseAllWindows();
  });
  return pilot;
}

}  // namespace

void GameScenes::RegisterContentTypes() {
  engine::Sprites::RegisterContentTypes();
  engine::AnimatorController::RegisterContentType();
  World::RegisterContentTypes();
  Actors::RegisterContentTypes();
  Gear::GearContent::RegisterContentTypes();
  Progression::RegisterContentTypes();
  Town::TownContent::RegisterContentTypes();
}

void GameScenes::Register(const GameSceneDef& def) {
  Failure().clear();
  RegisterContentTypes();
  // Roofs and tree tops fade for the main hero only.
  Utilities::FadeWhenHeroInside::IsMainHero = [](const engine::GameObject* go) {
    return go && go->GetComponent<Hero::HeroController>() != nullptr;
  };
  if (def.online) Online::OnlineGame::AttachToScenes();
  auto& rt = engine::Runtime::Current();
  rt.RegisterScene(FirstScene, [] { BuildBoot(); });
  rt.RegisterScene(Harrowick::Oracle::MainScene, [def] { BuildMain(def); });
}

void GameScenes::RegisterTemplates() {
  Tasks::TaskTemplates::RegisterAll();
  Tasks::MeetingTemplates::RegisterAll();
  Enemies::EnemyTemplates::RegisterAll();
  CombatTemplates::RegisterAll();
  Hero::WispTemplate::Register();
  Hero::WispManager::InstallHooks();
  MapTemplate::Register();
}

void GameScenes::BuildBoot() {
  GameObject* go = engine::Runtime::Current().CreateObject("Oracle");
  go->AddComponent<Harrowick::Oracle>();
}

GameSceneParts GameScenes::BuildMain(const GameSceneDef& def) {
  // The screen is drawn every frame, also in town where no world camera may be enabled.
  engine::RenderSystem::Install();
  RegisterTemplates();

  GameSceneParts s;
  AddManagers(s);
  AddWorld(s);
  AddScreens(s);
  AddTownWindows(s);
  GameManager::Def loop;
  loop.townView = s.townView;
  loop.runView = s.runView;
  loop.results = s.results;
  loop.meetingParent = s.meetings->gameObject();
  loop.tavernCamera = s.town->camera.get();
  s.runLoop = GameManager::Create(loop);
  // The pinned quests, over both views; made last.
  s.pinnedQuests = Quests::PinnedQuestUIManager::Create(s.ui);
  if (def.autopilot) s.autopilot = AddAutopilot(s, def);

  CheckComplete(s);
  return s;
}

std::vector<std::string> GameScenes::Missing(const GameSceneParts& parts) {
  std::vector<std::string> missing;
  parts.ForEachRequired([&](const char* name, bool set) {
    if (!set) missing.emplace_back(name);
  });
  if (parts.runLoop)
    for (const std::string& field : parts.runLoop->MissingReferences()) missing.push_back("GameManager." + field);
  return missing;
}

bool GameScenes::CheckComplete(const GameSceneParts& parts) {
  const std::vector<std::string> missing = Missing(parts);
  if (missing.empty()) return true;
  std::string list;
  for (size_t i = 0; i < missing.size(); ++i) list += (i ? ", " : "") + missing[i];
  Failure() = "The game cannot start: the main scene was built without " + list + ".";
  engine::Log::Error("{}", Failure());
  engine::Runtime::Current().RequestQuit();
  return false;
}

const std::string& GameScenes::StartFailure() { return Failure(); }

}  // namespace Dunmarrow::Run
