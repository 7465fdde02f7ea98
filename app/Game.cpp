/*
 * Serves the executable around the game loop: registers the game, takes an offscreen picture and
 * words the closing report. The report draws on two sets of session counters, the run journal's
 * and the save system's, and reads them without changing them, so it belongs after play has ended.
 * Registration comes before the scene loads and adds the start-up hooks ahead of the scene.
 */
#include "app/Game.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "foundation/core/Oracle.h"
#include "online/game/OnlineGame.h"
#include "run/GameScenes.h"
#include "world/audio/SfxPlayer.h"
#include "run/Autopilot.h"
#include "run/RunJournal.h"

namespace Dunmarrow::App {

namespace {

// Rounds halves up before formatting without decimals: 12.5 becomes 13 and 12.4 becomes 12.
std::string Whole(double v) { return engine::NumberFormat::N(std::floor(v + 0.5), 0); }

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void RegisterGame(const Run::GameSceneDef& def) {
  Audio::SfxPlayer::RegisterStartupHooks();
  Online::OnlineGame::RegisterStartupHooks();
  Run::GameScenes::Register(def);
}

bool SaveScreenshot(const std::string& path, int w, int h) {
  auto& r = engine::Renderer2D::Instance();
  // There is nothing to release when the target cannot be made; past this point it is released
  // whether or not the PNG was written.
  if (!r.CreateOffscreen(w, h)) return false;
  engine::RenderSystem::RenderFrame();
  const bool ok = r.SavePng(path);
  r.ReleaseTarget();
  return ok;
}

std::string SessionSummary(double seconds) {
  std::string text = fmt::format("Played {} of game time ({:.0f} seconds).",
                                 Run::Autopilot::Clock(static_cast<float>(seconds)), seconds);

  const auto& journal = Run::RunJournal::SessionStats();
  if (journal.runsStarted == 0) {
    text += "\nNo run was started.";
  } else {
    // A list of pairs instead of a map keeps the endings in the order they first occur in the
    // journal.
    std::vector<std::pair<Run::RunJournal::Ending, int>> endings;
    for (const auto& e : journal.finished) {
      auto it = std::find_if(endings.begin(), endings.end(), [&](const auto& p) { return p.first == e.ending; });
      if (it == endings.end())
        endings.emplace_back(e.ending, 1);
      else
        ++it->second;
    }
    text += "\n" + Plural(journal.runsStarted, "run", "runs") + " started";
    if (!endings.empty()) {
      text += ": ";
      for (size_t i = 0; i < endings.size(); ++i) {
        // Three endings read "a, b and c", two read "a and b".
        if (i) text += i + 1 == endings.size() ? " and " : ", ";
        std::string how = Run::RunJournal::DescribeMany(endings[i].first);
        // Descriptions are worded for several runs; for a single one a leading "were" turns into
        // "was", and the space after it stays.
        if (endings[i].second == 1 && how.rfind("were ", 0) == 0) how.replace(0, 4, "was");
        text += std::to_string(endings[i].second) + " " + how;
      }
    }
    text += ".";
    text += "\nWalked " + Whole(journal.totalDistance) + " m in all; the longest run reached " +
            Whole(journal.bestDistance) + " m.";
    text += "\nCompleted " + Plural(journal.tasks, "task", "tasks") + ".";
  }
  // Below 0.5 the total would round to 0, so the sentence is left out.
  if (journal.gathered >= 0.5) {
    std::vector<std::pair<std::string, double>> top(journal.gatheredByResource.begin(), journal.gatheredByResource.end());
    // Largest amount first; the stable sort leaves equal amounts in the journal's order.
    std::stable_sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    text += "\nGathered " + Whole(journal.gathered) + " resources, most of all ";
    const size_t shown = std::min<size_t>(top.size(), 3);
    for (size_t i = 0; i < shown; ++i) {
      if (i) text += i + 1 == shown ? " and " : ", ";
      text += Whole(top[i].second) + " " + top[i].first;
    }
    text += ".";
    if (journal.tierUps > 0) text += " " + Plural(journal.tierUps, "resource tier", "resource tiers") + " went up.";
  }

  const auto& s = Harrowick::Oracle::SessionStats();
  // Slots count from 0 inside and from 1 in the text. A negative loadedSlot gives no slot line,
  // and an unreadable save takes precedence over the other two wordings.
  if (s.loadedSlot >= 0)
    text += s.slotUnreadable ? fmt::format("\nThe save of slot {} could not be read; it was left as it is.", s.loadedSlot + 1)
            : s.loadedSave   ? fmt::format("\nLoaded the save of slot {}.", s.loadedSlot + 1)
                             : fmt::format("\nStarted a new game in slot {}.", s.loadedSlot + 1);
  if (s.writes > 0)
    text += fmt::format(" Saved {} time{} to slot {}.", s.writes, s.writes == 1 ? "" : "s", s.lastSlotWritten + 1);
  else
    text += " Nothing was saved.";
  if (s.failedWrites > 0) text += fmt::format(" {} save{} failed (see the log).", s.failedWrites, s.failedWrites == 1 ? "" : "s");
  return text;
}

}  // namespace Dunmarrow::App
