/*
 * Joins the online features to the game at startup and on each scene load. RegisterStartupHooks
 * queues the work that runs before and after the startup scene load; AttachToScenes lets
 * OnSceneLoaded add the console, the leaderboards, the settings callbacks and the achievements
 * wherever their hosts are present. Since it runs again for every scene, the steps that create
 * panels or components first look for an existing one, inactive objects included.
 */
#include "online/game/OnlineGame.h"

#include "engine/core/Runtime.h"
#include "engine/core/StartupHooks.h"
#include "engine/text/Localization.h"
#include "foundation/core/Oracle.h"
#include "online/achievements/AchievementManager.h"
#include "online/console/DeveloperConsoleWindow.h"
#include "online/console/GantryMobileActivator.h"
#include "online/platform/AutoGameServicesSignIn.h"
#include "online/platform/DeactivateOnAwakeIfNotAndroid.h"
#include "online/platform/ForceEnglishLocale.h"
#include "online/platform/GameServices.h"
#include "online/platform/RichPresenceManager.h"
#include "online/platform/ShowAchievementsButton.h"
#include "online/platform/SlimeCombatTracker.h"
#include "online/platform/SteamLanguageLocaleSelector.h"
#include "online/platform/SteamLeaderboardsReporter.h"
#include "online/platform/SteamManager.h"
#include "online/platform/SteamStatsUpdater.h"
#include "online/svc/LocalProfile.h"
#include "online/svc/SvcInitializer.h"
#include "online/svc/SvcLeaderboardsReporter.h"
#include "online/svc/UniqueNameService.h"
#include "online/ui/AchievementNoticeUI.h"
#include "online/ui/AchievementsPanelUI.h"
#include "online/ui/LeaderboardsPanelUI.h"
#include "town/SettingsPanelUI.h"
#include "town/TownWindowManager.h"

namespace Dunmarrow::Online {

using namespace Harrowick::SVC;

void OnlineGame::RegisterStartupHooks() {
  SvcInitializer::RegisterStartupHooks();
  SvcLeaderboardsReporter::RegisterStartupHooks();
  engine::StartupHooks::Add(engine::StartupPhase::BeforeSceneLoad, [] {
    // The selector is added before a locale is selected so it can take part in the choice;
    // SetEnglishLocale runs last, after that choice is made.
    engine::Localization::AddStartupSelector(std::make_shared<SteamLanguageLocaleSelector>());
    engine::Localization::SelectStartupLocale();
    ForceEnglishLocale::SetEnglishLocale();
  });
  engine::StartupHooks::Add(engine::StartupPhase::AfterSceneLoad, [] { GantryMobileActivator::Bootstrap(); });
}

void OnlineGame::AttachToScenes() {
  // Its address serves as the subscription's owner. Unsubscribing it first means a second call
  // replaces the handler instead of doubling it.
  static const int owner = 0;
  auto& loaded = engine::Runtime::Current().sceneLoaded;
  loaded.UnsubscribeOwner(&owner);
  loaded.Subscribe([](const std::string& scene) { OnSceneLoaded(scene); }, &owner);
}

void OnlineGame::OnSceneLoaded(const std::string& scene) {
  auto& rt = engine::Runtime::Current();
  AttachAchievements();
  // The developer console stands over the town and the run alike.
  if (scene == Harrowick::Oracle::MainScene && !rt.FindObjectOfType<DeveloperConsoleWindow>(true))
    DeveloperConsoleWindow::Create();
  // Without a window manager or its options window there is no canvas to build on, so the
  // leaderboards wait for a later scene load.
  auto* windows = UI::TownWindowManager::Instance();
  if (windows && windows->options.window && !rt.FindObjectOfType<UI::LeaderboardsPanelUI>(true)) {
    engine::GameObject* canvas = windows->options.window->parent();
    auto* board = UI::LeaderboardsPanelUI::Create(canvas);
    windows->AddWindow(board->gameObject());
    if (auto* entry = windows->AddTownsfolkEntry("Leaderboards")) {
      // The click handler looks the manager up afresh and holds the panel by Ref, as either may be
      // gone by then. A click while the panel is open closes the windows instead.
      entry->onClick.Subscribe([w = engine::Ref<engine::GameObject>(board->gameObject())] {
        auto* m = UI::TownWindowManager::Instance();
        auto* go = w.get();
        if (!m || !go) return;
        if (go->activeSelf()) m->CloseAllWindows();
        else m->OpenWindow(go);
      }, board);
    }
  }
  if (auto* settings = rt.FindObjectOfType<UI::SettingsPanelUI>(true)) {
    // Assigned anew on each load: a callback is replaced, not added, so no guard is needed.
    settings->getDisplayName = [](UI::SettingsPanelUI::NameCallback done) {
      LocalProfile::GetMyDisplayNameAsync().Then({}, [done](const Task<std::optional<std::string>>& t) {
        // A failed lookup passes on the task's own error message, and a profile without a name
        // counts as success with an empty string.
        if (t.Faulted()) done(false, t.Error().message);
        else done(true, t.Value().value_or(""));
      });
    };
    settings->setUniqueName = [](const std::string& name, UI::SettingsPanelUI::NameCallback done) {
      UniqueNameService::SetUniqueAsync(name).Then({}, [done](const Task<UniqueNameService::Answer>& t) {
        // Any fault here becomes one fixed message; otherwise the service's own verdict and text
        // are handed on.
        if (t.Faulted()) done(false, UniqueNameService::FailedMessage);
        else done(t.Value().first, t.Value().second);
      });
    };
  }
}

void OnlineGame::AttachAchievements() {
  auto& rt = engine::Runtime::Current();
  // The platform's pieces live for the whole session, from the first scene on; the desktop
  // store's stand on this build without effect.
  if (!rt.FindObjectOfType<Platform::AutoGameServicesSignIn>(true)) {
    // The sign-in component stands for the whole group: once one is found, none of the others is
    // added again.
    engine::GameObject* go = rt.CreateObject("Platform");
    go->AddComponent<Platform::AutoGameServicesSignIn>();
    go->AddComponent<Platform::DeactivateOnAwakeIfNotAndroid>();
    go->AddComponent<SteamManager>();
    go->AddComponent<RichPresenceManager>();
    go->AddComponent<SteamLeaderboardsReporter>();
    go->AddComponent<SteamStatsUpdater>();
    go->AddComponent<SlimeCombatTracker>();
  }
  auto* windows = UI::TownWindowManager::Instance();
  // The platform object above needs no town, but the panel and notice do, so they may come at a
  // later load.
  if (!windows || !windows->options.window || rt.FindObjectOfType<UI::AchievementsPanelUI>(true)) return;
  AchievementManager::Instance();
  engine::GameObject* canvas = windows->options.window->parent();
  UI::AchievementNoticeUI::Create(canvas);
  auto* list = UI::AchievementsPanelUI::Create(canvas);
  windows->AddWindow(list->gameObject());
  if (auto* entry = windows->AddCalebEntry("Achievements"))
    entry->gameObject()->AddComponent<Platform::ShowAchievementsButton>();
  // The platform's achievements screen is the town's list window.
  list->open = [w = engine::Ref<engine::GameObject>(list->gameObject())] {
    auto* m = UI::TownWindowManager::Instance();
    auto* go = w.get();
    if (m && go) m->OpenWindow(go);
  };
}

}  // namespace Dunmarrow::Online
