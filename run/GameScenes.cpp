#include "run/GameScenes.h"

#include <algorithm>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Runtime.h"
#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/Oracle.h"
#include "foundation/ui/ScreenSafeArea.h"
#include "gear/GearServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "gear/ui/ForgeErrand.h"
#include "gear/ui/ForgeStatsUIController.h"
#include "gear/ui/ForgeWindowTemplate.h"
#include "gear/ui/ForgeWindowUI.h"
#include "actors/combat/CombatTemplates.h"
#include "actors/enemies/EnemyActivator.h"
#include "actors/enemies/EnemyTemplates.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "actors/projectiles/TargetRegistry.h"
#include "world/skills/SkillController.h"
#include "actors/wisps/WispManager.h"
#include "actors/wisps/WispTemplate.h"
#include "actors/wisps/WispManager.h"
#include "actors/wisps/WispTemplate.h"
#include "town/SaveNoticeUI.h"
#include "world/audio/AudioManager.h"
#include "world/map/MapGenerationConfig.h"
#include "world/props/AspectRatioBox.h"
#include "world/props/CloudSpawner.h"
#include "world/props/PixelGridSnap.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "run/Autopilot.h"
#include "world/ui/SkillUIManager.h"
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
#include "quests/disciples/DiscipleGenerationManager.h"
#include "town/DadJokeManager.h"
#include "town/OptionsWindow.h"
#include "quests/disciples/DiscipleCropGrowth.h"
#include "quests/disciples/DiscipleGeneratorUIManager.h"
#include "town/ResourceTierUpPopupUI.h"
#include "town/RunCalebUIManager.h"
#include "town/TaskbarFlasher.h"
#include "town/TownContent.h"
#include "town/StatisticsWindow.h"
#include "town/TownWindowManager.h"
#include "run/GameManager.h"
#include "run/MapTemplate.h"
#include "run/RunJournal.h"
#include "run/RunView.h"
#include "world/sceneobjects/LocationObjectStateController.h"
#include "world/sceneobjects/NpcObjectStateController.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/TaskTemplates.h"
#include "world/tasks/kinds/MeetingTemplates.h"
#include "run/town/TownBackdrop.h"
#include "run/town/TownView.h"
#include "world/ui/ResourceInventoryUI.h"
#include "world/ui/RunResourceTrackerUI.h"

namespace Dunmarrow::Town {

using engine::GameObject;

namespace {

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

}  // namespace

void GameScenes::Register(const Options& options) {
  Progression::RegisterContentTypes();
  TownContent::RegisterContentTypes();
  auto& rt = engine::Runtime::Current();
  rt.RegisterScene("Boot", [] { BuildBoot(); });
  rt.RegisterScene(Harrowick::Oracle::MainScene, [options] { BuildMain(options); });
}

void GameScenes::Register() { Register(Options{}); }

void GameScenes::RegisterTemplates() {
  Tasks::TaskTemplates::RegisterAll();
  Tasks::MeetingTemplates::RegisterAll();
  Enemies::EnemyTemplates::RegisterAll();
  CombatTemplates::RegisterAll();
  Hero::WispTemplate::Register();
  Hero::WispManager::InstallHooks();
  Run::MapTemplate::Register();
  Hero::WispManager::InstallHooks();
}

void GameScenes::BuildBoot() {
  GameObject* go = engine::Runtime::Current().CreateObject("Oracle");
  go->AddComponent<Harrowick::Oracle>();
}

void GameScenes::BuildMain(const Options& options) {
  // The screen is drawn every frame, also in town where no world camera may be enabled.
  engine::RenderSystem::Install();
  RegisterTemplates();

  // First the journal, so it hears a quit before the statistics record the open run; then the
  // inventory (-2), then the trackers and feature managers (-1), then everything else. The
  // scene wakes in that order.
  Manager("Run Journal")->AddComponent<Run::RunJournal>();
  auto* resources = Manager("ResourceManager")->AddComponent<Upgrades::ResourceManager>();
  auto* cauldron = Upgrades::CauldronManager::Create(resources);
  auto* stats = Manager("GameplayStatTracker")->AddComponent<Stats::GameplayStatTracker>();
  auto* disciples = Quests::DiscipleGenerationManager::Create(resources, stats);
  Skills::SkillController::Create();
  Manager("StatUpgradeController")->AddComponent<Upgrades::StatUpgradeController>();
  Manager("BuffManager")->AddComponent<Buffs::BuffManager>();
  Manager("EnemyKillTracker")->AddComponent<Stats::EnemyKillTracker>();
  Gear::GearServices::Create();
  Manager("TargetRegistry")->AddComponent<TargetRegistry>();
  Audio::AudioManager::CreateFromContent();
  Manager("NpcObjectStateController")->AddComponent<NPC::NpcObjectStateController>();
  Manager("LocationObjectStateController")->AddComponent<LocationObjectStateController>();

  // The one real camera; the town's and the run's virtual cameras steer it.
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

  // Clouds drift over town and map alike, following the main camera; the run loop asks the
  // spawner for each view, so it wakes before the ordinary objects.
  CloudSpawner::Create();
  UI::TownBackdrop* town = UI::TownBackdrop::Build();

  // The screens.
  engine::ui::Canvas* canvas = engine::ui::UiFactory::CreateCanvas("UI");
  // Every screen lies inside the safe area, which keeps wide and tall windows at sane shapes.
  GameObject* ui = Harrowick::Utilities::ScreenSafeArea::Create(canvas->gameObject())->gameObject();
  UI::TownView* townView = UI::TownView::Create(ui, Maps());
  Run::RunView* runView = Run::RunView::Create(ui);
  // The end-of-run window listens to gains during the run, so it lives beside both views.
  Upgrades::RunResourceTrackerUI* results = Upgrades::RunResourceTrackerUI::Create(ui);
  Upgrades::ResourceInventoryUI* inventory = Upgrades::ResourceInventoryUI::Create(ui, InventoryOrder(), false);
  engine::ui::RectTransform* meetings = engine::ui::RectTransform::Create("Meetings", ui);
  meetings->StretchToParent();
  // The scene is built in one activation batch: the managers wake at its end, so they are
  // wired through the pointers made here rather than their instances.
  Skills::SkillUIManager* skills = Skills::SkillUIManager::Create(ui, {}, false);
  // The town's window switcher and its button row; each town window joins it with one line.
  UI::TownWindowManager* windows = UI::TownWindowManager::Create(townView->gameObject());
  windows->SetWindow(windows->inventory, inventory->gameObject());
  windows->SetWindow(windows->skills, skills->gameObject());
  UI::OptionsWindow::Create(ui, windows);
  DadJokeManager::Create(townView->gameObject(), windows->AddTownsfolkEntry("Hear a Joke"));
  UI::RunCalebUIManager::Attach(runView->heroPanel.get(), skills->gameObject());
  UI::ResourceTierUpPopupUI::Create(runView->gameObject(), nullptr);
  Manager("TaskbarFlasher")->AddComponent<TaskbarFlasher>();
  // The quest log before its manager, which takes the log once when it wakes.
  Quests::QuestUIManager* questLog = Quests::QuestUIManager::Create(ui);
  windows->SetWindow(windows->quests, questLog->gameObject());
  Manager("QuestManager")->AddComponent<Quests::QuestManager>();
  Quests::QuestButtonIndicator::Attach(windows->quests.button ? windows->quests.button->gameObject() : nullptr);
  Quests::QuestObjectStateController::CreateForTown(town->gameObject());
  Buffs::BuffUIManager* buffUI = Buffs::BuffUIManager::Create(ui, ui, runView->buffSlots);
  windows->SetWindow(windows->buffs, buffUI->buffPurchaseWindow.get());
  windows->SetWindow(windows->upgrades, Upgrades::StatUpgradeUIManager::Create(ui)->gameObject());
  UI::CauldronWindowUI* cauldronWindow = UI::CauldronWindowUI::Create(ui, cauldron);
  windows->SetWindow(windows->cauldron, cauldronWindow->gameObject());
  auto* disciplesWindow = Quests::DiscipleGeneratorUIManager::Create(ui, disciples, cauldron, cauldronWindow);
  windows->SetWindow(windows->alterWisps, disciplesWindow->gameObject());
  Quests::DiscipleCropGrowth::CreateInTown(town->gameObject(), {"Wheat", "Carrot", "Potato", "Pumpkin"});

  // Over the town and the run alike: saves that fail and saves that could not be loaded.
  UI::SaveNoticeUI::Create(ui);
  UI::StatisticsWindow::Create(ui, windows);
  auto forge = Gear::UI::ForgeWindowTemplate::Create(ui);
  windows->SetWindow(windows->forge, forge.window->gameObject());
  windows->SetForgeInfo(forge.info->gameObject(), forge.infoButton, forge.infoButtonText);

  {
    engine::ActivationBatch batch;
    GameObject* go = Manager("GameManager");
    auto* gm = go->AddComponent<GameManager>();
    auto& rt = engine::Runtime::Current();
    gm->mapPrefab = rt.GetPrefab(Run::MapTemplate::PrefabName);
    gm->reaperPrefab = rt.GetPrefab(CombatTemplates::Reaper);
    gm->gravestonePrefab = rt.GetPrefab(CombatTemplates::Gravestone);
    gm->wispPrefab = rt.GetPrefab(Hero::WispTemplate::PrefabName);
    gm->wispPrefab = &Hero::WispTemplate::Register();
    gm->generationButtons = townView->mapButtons;
    gm->tavernUI = townView->gameObject();
    gm->savesObject = townView->savesObject;
    gm->mapUI = runView->gameObject();
    gm->mapUIInstance = runView->mapUI;
    gm->runDropUI = runView->drops;
    gm->runResourceTracker = results;
    gm->runCalebUI = runView->heroPanel;
    gm->returnToTavernButton = runView->returnButton;
    gm->returnToTavernText = runView->returnText;
    gm->retreatBonusText = runView->bonusText;
    gm->returnOnDeathButton = runView->returnOnDeathButton;
    gm->returnOnDeathText = runView->returnOnDeathText;
    gm->loadingOverlay = runView->loadingOverlay;
    gm->deathWindow = runView->deathWindow;
    gm->deathRunButton = runView->deathRunButton;
    gm->deathReturnButton = runView->deathReturnButton;
    gm->deathTimerImage = runView->deathTimer;
    gm->meetingParent = meetings->gameObject();
    gm->tavernCamera = town->camera;
    gm->mildredQuestId = "Mildred";
  }

  // The pinned quests, over both views; made last.
  Quests::PinnedQuestUIManager::Create(ui);

  if (options.autopilot) {
    auto* pilot = Manager("Autopilot")->AddComponent<Run::Autopilot>();
    pilot->Seed(options.seed);
    pilot->print = options.print;
    pilot->townErrands.push_back(Quests::DiscipleGeneratorUIManager::AutopilotErrand(disciplesWindow));
    pilot->townErrands.push_back(UI::CauldronWindowUI::AutopilotErrand(cauldronWindow));
    pilot->townErrands.push_back([windows = engine::Ref<UI::TownWindowManager>(windows),
                                  forgeWindow = engine::Ref<Gear::UI::ForgeWindowUI>(forge.window)](const auto& say) {
      UI::TownWindowManager* w = windows.get();
      engine::ui::Button* open = w ? w->forge.button.get() : nullptr;
      if (!open || !open->IsInteractable() || !engine::ui::EventSystem::Click(open->gameObject())) return;
      Gear::UI::ForgeErrand::Visit(forgeWindow.get(), say);
      w->CloseAllWindows();
    });
  }
}

}  // namespace Dunmarrow::Town
