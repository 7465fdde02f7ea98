// The start-up locale, the desktop-store stand-ins, the window flasher and the two test pieces
// of the online services.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/storage/Prefs.h"
#include "engine/text/Localization.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/backend/EmbeddedBackend.h"
#include "online/platform/ForceEnglishLocale.h"
#include "online/platform/SlimeCombatTracker.h"
#include "online/platform/SteamLanguageLocaleSelector.h"
#include "online/platform/SteamManager.h"
#include "online/svc/SilentAuthBootstrap.h"
#include "online/svc/SvcDemoPanel.h"
#include "online/svc/SvcInitializer.h"
#include "online/svc/UniqueNameService.h"
#include "support/TestWorld.h"
#include "town/TaskbarFlasher.h"

using engine::Localization;

namespace {

// Localization keeps its locales, selectors and choice in static state, so it is reset on both
// sides of a test. Otherwise a locale picked in one test would still be selected in the next.
class PlatformStubs : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    Localization::ResetForTests();
  }
  void TearDown() override {
    Localization::ResetForTests();
    TestWorld::TearDown();
  }
  // A null locale reads as an empty string, which lets a test compare against "nothing was
  // selected" without a separate null check.
  static std::string Selected() {
    const auto* l = Localization::SelectedLocale();
    return l ? l->code : "";
  }
};

TEST_F(PlatformStubs, EnglishIsChosenAtStartWhenTheGameHasIt) {
  Localization::SetAvailableLocales({{"fr", "French"}, {"en", "English"}});
  ASSERT_TRUE(Localization::SetSelectedLocale("fr"));
  ForceEnglishLocale::SetEnglishLocale();
  EXPECT_EQ(Selected(), "en");

  // Replacing the list removes English, so the same call now has nothing to switch to and must
  // leave French alone.
  Localization::SetAvailableLocales({{"fr", "French"}});
  ASSERT_TRUE(Localization::SetSelectedLocale("fr"));
  ForceEnglishLocale::SetEnglishLocale();
  EXPECT_EQ(Selected(), "fr") << "without English the choice stays";
}

// The language table and the stored preference both work, yet the selector gives no locale even
// with the preference on. Start-up selection therefore passes it by.
TEST_F(PlatformStubs, TheStoreLanguageSelectorNeverChoosesEvenWhenAskedTo) {
  const auto& map = SteamLanguageLocaleSelector::SteamToLocale();
  EXPECT_EQ(map.size(), 29u);
  EXPECT_EQ(map.at("brazilian"), "pt-BR");
  EXPECT_EQ(map.at("koreana"), "ko");
  EXPECT_EQ(map.at("tchinese"), "zh-TW");

  EXPECT_FALSE(SteamLanguageLocaleSelector::UseSteamLanguage());
  // Writing the preference through its key shows that UseSteamLanguage reads the stored integer.
  // The setter at the end is checked the other way round, by reading the stored value back as 0.
  engine::Prefs::SetInt(SteamLanguageLocaleSelector::UseSteamLanguageKey, 1);
  EXPECT_TRUE(SteamLanguageLocaleSelector::UseSteamLanguage());
  Localization::SetAvailableLocales({{"en", "English"}, {"de", "German"}});
  Localization::AddStartupSelector(std::make_shared<SteamLanguageLocaleSelector>());
  SteamLanguageLocaleSelector selector;
  // German and English are both available, so an empty answer here is not for want of a matching
  // locale.
  EXPECT_FALSE(selector.GetStartupLocale(Localization::AvailableLocales()).has_value());
  Localization::SelectStartupLocale();
  // The registered selector is the only one this test adds after the reset, and with no answer
  // from it no locale ends up selected.
  EXPECT_EQ(Selected(), "");
  SteamLanguageLocaleSelector::SetUseSteamLanguage(false);
  EXPECT_EQ(engine::Prefs::GetInt(SteamLanguageLocaleSelector::UseSteamLanguageKey), 0);
}

TEST_F(PlatformStubs, StoreStandInsDoNothingAndTheFlasherTakesAnyOrder) {
  auto* go = rt().CreateObject("Platform");
  auto* steam = go->AddComponent<SteamManager>();
  auto* second = go->AddComponent<SteamManager>();
  // The duplicate is checked for after a frame has run. The component added first is the one that
  // must survive, so its pointer stays valid.
  Frames(1);
  EXPECT_FALSE(steam->Initialized());
  EXPECT_EQ(go->GetComponents<SteamManager>().size(), 1u) << "one per object";
  EXPECT_EQ(go->GetComponent<SteamManager>(), steam);
  (void)second;
  EXPECT_EQ(go->AddComponent<Dunmarrow::SlimeCombatTracker>()->EngagedSlimeCount(), 0);

  auto* flasher = rt().CreateObject("Flasher")->AddComponent<TaskbarFlasher>();
  flasher->StopFlashing();
  flasher->FlashAfterDelay(5);
  flasher->StopFlashing();  // the delayed flash is called off
  // Six seconds runs past the five-second delay, so a flash that was still pending would show in
  // the count.
  Seconds(6);
  EXPECT_EQ(flasher->flashes(), 0);
  flasher->FlashAfterDelay(5);
  // An immediate flash and a new delay arrive while the five-second one is waiting. Three requests
  // end in two flashes after six seconds, so overlapping requests don't simply add up.
  flasher->FlashNow();
  flasher->FlashAfterDelay(0);
  Seconds(6);
  EXPECT_EQ(flasher->flashes(), 2);
  // On an inactive object the calls only have to return; the flash count is not checked again.
  flasher->gameObject()->SetActive(false);
  flasher->FlashAfterDelay(1);
  flasher->FlashNow();
  flasher->StopFlashing();
}

// ---- The two test pieces against the offline backend ----

class SvcTestPieces : public testing_support::TestWorld {
 protected:
  // The backend works on this test's data directory and must be installed before anything asks for
  // the current one. The initializer and the name service hold static state, so a sign-in or
  // pending name from an earlier test is cleared here.
  void SetUp() override {
    TestWorld::SetUp();
    Dunmarrow::Online::OnlineBackend::Install(std::make_shared<Dunmarrow::Online::EmbeddedBackend>(dataDir()));
    Harrowick::SVC::SvcInitializer::ResetForTests();
    Harrowick::SVC::UniqueNameService::ResetForTests();
  }
  void TearDown() override {
    Harrowick::SVC::SvcInitializer::ResetForTests();
    Harrowick::SVC::UniqueNameService::ResetForTests();
    Dunmarrow::Online::OnlineBackend::Install(nullptr);
    TestWorld::TearDown();
  }
  // Runs frames until the condition holds or ten real seconds have passed, so a lost answer fails
  // the test instead of hanging it. The short sleep lets other threads make progress. The
  // condition is evaluated once more at the end, and that result is what callers assert on.
  bool PlayUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Wires up by hand the fields a scene would fill in. The row prefab creates its texts in the
  // order Rank, Name, Score, and the list test reads them back by that index.
  Harrowick::SVC::SvcDemoPanel* MakePanel() {
    auto* go = rt().CreateObject("Demo");
    auto* panel = go->AddComponent<Harrowick::SVC::SvcDemoPanel>();
    panel->statusText = engine::ui::RectTransform::Create("Status", go)->gameObject()->AddComponent<engine::ui::Text>();
    panel->nameInput = engine::ui::RectTransform::Create("Name", go)->gameObject()->AddComponent<engine::ui::InputField>();
    panel->rowsParent = engine::ui::RectTransform::Create("Rows", go)->gameObject();
    panel->rowPrefab = &rt().RegisterPrefab("Demo Row", [] {
      auto* row = engine::ui::RectTransform::Create("Row")->gameObject();
      for (const char* n : {"Rank", "Name", "Score"})
        engine::ui::RectTransform::Create(n, row)->gameObject()->AddComponent<engine::ui::Text>();
      return row;
    });
    return panel;
  }
  static std::string Status(Harrowick::SVC::SvcDemoPanel* p) { return p->statusText->text(); }
};

TEST_F(SvcTestPieces, TheBootstrapSignsInOnItsOwnAndLogsThePlayer) {
  std::vector<std::string> lines;
  // The sink writes to a local vector by reference, so it has to be removed before the test
  // returns. That is why the removal comes ahead of the ASSERT, which can leave early.
  const int sink = engine::Log::AddSink([&](engine::LogLevel, const std::string& m) { lines.push_back(m); });
  rt().CreateObject("Bootstrap")->AddComponent<Harrowick::SVC::SilentAuthBootstrap>();
  auto& backend = Dunmarrow::Online::OnlineBackend::Current();
  // Waits for the log line as well as the sign-in, since the line may follow in a later frame.
  EXPECT_TRUE(PlayUntil([&] { return backend.IsSignedIn() && !lines.empty(); }));
  engine::Log::RemoveSink(sink);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Signed in (anon). PlayerId=" + backend.PlayerId());
}

TEST_F(SvcTestPieces, TheDemoPanelGreetsNamesSubmitsAndListsTheTop) {
  auto* panel = MakePanel();
  Frames(1);
  EXPECT_EQ(Status(panel), "Checking profile...");
  ASSERT_TRUE(PlayUntil([&] { return Status(panel) != "Checking profile..."; }));
  EXPECT_EQ(Status(panel), "Choose a display name.");

  // Spaces are trimmed before the length check: " Al " becomes two characters and is refused at
  // once, with no frame in between. "  Bob  " becomes three, the shortest length allowed.
  panel->nameInput->setText(" Al ");
  panel->OnSetName();
  EXPECT_EQ(Status(panel), "Name must be 3-24 chars.");
  panel->nameInput->setText("  Bob  ");
  panel->OnSetName();
  ASSERT_TRUE(PlayUntil([&] { return Status(panel) == "Name set: Bob"; })) << Status(panel);

  panel->OnSubmitTestScore();
  ASSERT_TRUE(PlayUntil([&] { return Status(panel).rfind("Submitted score ", 0) == 0; })) << Status(panel);
  // The panel picks the score itself, so the test takes it from the status text and later expects
  // the same digits in the row.
  const std::string submitted = Status(panel).substr(std::string("Submitted score ").size());
  panel->OnShowTop();
  ASSERT_TRUE(PlayUntil([&] { return Status(panel) == "Top 1 loaded."; })) << Status(panel);
  Frames(1);
  auto rows = panel->rowsParent->children();
  ASSERT_EQ(rows.size(), 1u);
  auto texts = rows[0]->GetComponentsInChildren<engine::ui::Text>(true);
  // The only entry shows rank 0, so ranks are displayed counting from zero.
  EXPECT_EQ(texts[0]->text(), "0");
  EXPECT_EQ(texts[1]->text().rfind("Bob#", 0), 0u) << texts[1]->text();
  EXPECT_EQ(texts[2]->text(), submitted);

  // A fresh panel finds the name the first one stored and greets with it. The greeting leaves out
  // the discriminator that the list row carries.
  auto* again = MakePanel();
  ASSERT_TRUE(PlayUntil([&] { return Status(again).rfind("Hello, ", 0) == 0; })) << Status(again);
  EXPECT_EQ(Status(again), "Hello, Bob");
}

}  // namespace
