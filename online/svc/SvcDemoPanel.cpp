/*
 * Drives a small panel over the name and leaderboard services: each action starts a task, and its
 * callback writes the result or the error to the status text. Listing the top scores chains two
 * requests, first the page of scores and then the names for its player ids, and builds the rows
 * only after both have answered.
 */
#include "online/svc/SvcDemoPanel.h"

#include <fmt/format.h>

#include "engine/core/NumberFormat.h"
#include "engine/core/Random.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "online/svc/LeaderboardClient.h"
#include "online/svc/LocalProfile.h"
#include "online/svc/NameDirectory.h"
#include "online/svc/UniqueNameService.h"

namespace Harrowick::SVC {

using namespace Dunmarrow::Online;

namespace {
// Cuts blanks from both ends: for "  Bo " the first kept index is 2 and the last 3, so 3 - 2 + 1 =
// 2 characters remain. A string of blanks alone gives "".
std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}
}  // namespace

void SvcDemoPanel::SetStatus(const std::string& text) {
  if (auto* t = statusText.get()) t->setText(text);
}

void SvcDemoPanel::Start() {
  SetStatus("Checking profile...");
  LocalProfile::GetMyDisplayNameAsync().Then(this, [this](const Task<std::optional<std::string>>& t) {
    if (t.Faulted()) return SetStatus(t.Error().message);
    const std::string name = Trim(t.Value().value_or(""));
    // A stored name made only of blanks counts as no name.
    SetStatus(name.empty() ? "Choose a display name." : "Hello, " + name);
  });
}

void SvcDemoPanel::OnSetName() {
  const std::string name = Trim(nameInput ? nameInput->text() : "");
  // The limits apply after trimming, so "  Al  " has length 2 and is refused without a request.
  if (name.size() < 3 || name.size() > 24) return SetStatus("Name must be 3-24 chars.");
  UniqueNameService::SetUniqueAsync(name).Then(this, [this, name](const Task<UniqueNameService::Answer>& t) {
    // A fault here means the sign-in failed; a name the backend refused arrives as a normal answer
    // with first == false.
    if (t.Faulted()) return SetStatus(UniqueNameService::FailedMessage);
    SetStatus(t.Value().first ? "Name set: " + name : t.Value().second);
  });
}

void SvcDemoPanel::OnSubmitTestScore() {
  const int score = engine::Random::Range(100, 10000);
  LeaderboardClient::SubmitAsync(score, LeaderboardClient::DefaultId).Then(this, [this, score](const Task<Nothing>& t) {
    if (t.Faulted()) return SetStatus(t.Error().message);
    SetStatus(fmt::format("Submitted score {}", engine::NumberFormat::N(static_cast<int64_t>(score))));
  });
}

void SvcDemoPanel::OnShowTop() {
  LeaderboardClient::GetTopAsync(20, LeaderboardClient::DefaultId).Then(this, [this](const Task<Wire::ScorePage>& t) {
    if (t.Faulted()) return SetStatus(t.Error().message);
    // Copied because the rows are built in a later callback, after this task's result may be gone.
    const auto entries = t.Value().entries;
    std::vector<std::string> ids;
    for (const auto& e : entries) ids.push_back(e.playerId);
    NameDirectory::GetDisplayNamesAsync(ids).Then(this, [this, entries](const Task<std::map<std::string, std::string>>& n) {
      // Without names the rows are still built, using the fallbacks below.
      const auto names = n.Succeeded() ? n.Value() : std::map<std::string, std::string>{};
      if (auto* parent = rowsParent.get()) {
        for (auto* child : parent->children()) engine::Destroy(child);
        for (const auto& e : entries) {
          if (!rowPrefab) break;
          engine::GameObject* row = engine::Instantiate(*rowPrefab, parent);
          auto texts = row->GetComponentsInChildren<engine::ui::Text>(true);
          // The three indexed texts below need this check.
          if (texts.size() < 3) continue;
          std::string name = e.playerName;
          if (name.empty())
            if (auto it = names.find(e.playerId); it != names.end()) name = it->second;
          // Last choice after the entry's own name and the looked-up one: id "abcdef123" shows as
          // "Player abcdef", and a shorter id is used whole.
          if (name.empty()) name = "Player " + e.playerId.substr(0, 6);
          texts[0]->setText(std::to_string(e.rank));
          texts[1]->setText(name);
          texts[2]->setText(engine::NumberFormat::N(e.score, 0));
        }
      }
      SetStatus(fmt::format("Top {} loaded.", entries.size()));
    });
  });
}

}  // namespace Harrowick::SVC
