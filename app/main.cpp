// Dunmarrow: the window loop and the headless loop around the same game.
#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <sodium.h>
#include <unistd.h>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/StartupHooks.h"
#include "engine/core/Time.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Prefs.h"
#include "engine/draw/Renderer2D.h"
#include "foundation/core/Oracle.h"
#include "foundation/utilities/UITicker.h"
#include "online/console/ConsoleAuth.h"
#include "world/map/TilemapChunkGenerator.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "run/GameScenes.h"
#include "town/SaveNoticeUI.h"

namespace {

constexpr const char* kWindowX = "WindowX";
constexpr const char* kWindowY = "WindowY";
constexpr const char* kWindowW = "WindowWidth";
constexpr const char* kWindowH = "WindowHeight";

// Command-line settings with their defaults. The two Given flags for seconds and seed tell an
// explicit value from an untouched default: --seconds 60 closes the window after a minute, while
// the default 60 counts in headless play alone.
struct Options {
  bool headless = false;
  double seconds = 60;
  bool secondsGiven = false;
  unsigned seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  bool verbose = false;
  int fps = 0;
  std::string screenshot;  // hidden: write one frame as PNG...
  double screenshotAt = 5;  // ...at this much game time
  int shotW = 1280, shotH = 720;
  bool setConsolePassword = false;
};

void PrintHelp() {
  std::puts(
      "Usage: dunmarrow [options]\n"
      "\n"
      "  --headless        play without a window at a fixed 1/60 s step, as fast as possible\n"
      "  --seconds N       with --headless: how many seconds of game time to play (default 60);\n"
      "                    in the window: close after N seconds\n"
      "  --seed S          seed for the random source (default: from the clock)\n"
      "  --data-dir D      folder for saves, preferences and the log\n"
      "                    (default: $DUNMARROW_DATA_DIR, else $XDG_DATA_HOME/dunmarrow)\n"
      "  --fps N           frame-rate target in the window for this session\n"
      "                    (default: the stored setting, 60 on a new device)\n"
      "  --verbose         print every log message, not only warnings and errors\n"
      "  --set-console-password\n"
      "                    read a developer console password (typed, or one line of standard\n"
      "                    input), keep only its salted hash in the device settings, and exit\n"
      "  --help            show this text");
}

// A whole or decimal number and nothing else; false for "abc", "5x", "", "nan" or "inf".
bool ReadNumber(const char* text, double& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  // strtod sets errno on a range error and does not clear it on success, so an older value would
  // fail a good number.
  errno = 0;
  const double v = std::strtod(text, &end);
  // end must have moved and must stand on the terminator: "5x" stops at the x and is refused, and
  // "1e999" is refused through errno. out is written on success alone, so a default survives a
  // failed read.
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// A whole number in [lo, hi] and nothing else.
bool ReadWhole(const char* text, long long lo, long long hi, long long& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  // strtoll clamps an overflowing number and sets errno to ERANGE, so the errno test is needed
  // even where the clamped value would fit the range.
  if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

[[noreturn]] void Refuse(const char* option, const char* value, const char* wanted) {
  std::fprintf(stderr, "%s '%s' is not %s (see --help)\n", option, value, wanted);
  std::exit(2);
}

// Reads the arguments left to right, so a repeated option takes its last value. Bad or missing
// values and --help end the process here; false is returned for an unknown option.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Captures i by reference and moves it onto the value, so the loop does not read the value as
    // an option: for "--seed 7" at i = 1 it returns argv[2] and leaves i at 2.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value (see --help)\n", name);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      PrintHelp();
      std::exit(0);
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--seconds") {
      const char* v = value("--seconds");
      if (!ReadNumber(v, o.seconds) || o.seconds < 0) Refuse("--seconds", v, "a number of seconds, 0 or more");
      o.secondsGiven = true;
    } else if (a == "--seed") {
      const char* v = value("--seed");
      long long seed = 0;
      // Read as long long so the full 32-bit range is checked before the cast to unsigned;
      // 4294967296 is refused instead of wrapping to 0.
      if (!ReadWhole(v, 0, 4294967295LL, seed)) Refuse("--seed", v, "a whole number from 0 to 4294967295");
      o.seed = static_cast<unsigned>(seed);
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      o.dataDir = value("--data-dir");
    } else if (a == "--fps") {
      const char* v = value("--fps");
      long long fps = 0;
      if (!ReadWhole(v, 1, 1000, fps)) Refuse("--fps", v, "a whole number of frames per second from 1 to 1000");
      o.fps = static_cast<int>(fps);
    } else if (a == "--screenshot") {
      o.screenshot = value("--screenshot");
    } else if (a == "--at") {
      const char* v = value("--at");
      if (!ReadNumber(v, o.screenshotAt) || o.screenshotAt < 0) Refuse("--at", v, "a number of seconds, 0 or more");
    } else if (a == "--screenshot-size") {
      if (std::sscanf(value("--screenshot-size"), "%dx%d", &o.shotW, &o.shotH) != 2 || o.shotW < 16 || o.shotH < 16) {
        std::fprintf(stderr, "--screenshot-size wants WIDTHxHEIGHT, e.g. 1920x1080\n");
        std::exit(2);
      }
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--set-console-password") {
      o.setConsolePassword = true;
    } else {
      std::fprintf(stderr, "Unknown option '%s' (see --help)\n", a.c_str());
      return false;
    }
  }
  return true;
}

// Asks for the password without showing it at a terminal; reads one line from a pipe.
int SetConsolePassword() {
  std::string password;
  if (isatty(STDIN_FILENO)) {
    if (const char* typed = getpass("Developer console password: ")) password = typed;
  } else {
    std::getline(std::cin, password);
    // getline strips the newline but leaves the carriage return of a CRLF line, which would
    // otherwise become part of the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
  }
  try {
    Dunmarrow::ConsoleAuth::SetPassword(password);
  } catch (const std::exception& e) {
    // Both ways out wipe the string first; sodium_memzero is used because a plain memset on memory
    // about to be freed may be optimised away.
    sodium_memzero(password.data(), password.size());
    std::fprintf(stderr, "The developer console password was not stored: %s\n", e.what());
    return 1;
  }
  sodium_memzero(password.data(), password.size());
  std::printf("Stored the hash of the developer console password in %s.\n", engine::Prefs::FilePath().string().c_str());
  return 0;
}

}  // namespace

// Parses the options, sets up the data folder, log and seed, opens the window or goes headless,
// runs the start-up phases around the scene load, then loops. Afterwards it quits the world, saves
// the preferences and prints the summary. Returns 2 for an unknown option and 1 for a failed start
// or a headless run whose saves failed without one success.
int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) return 2;

  // Has to come before the log path is built from DataDir() on the next line.
  if (!opt.dataDir.empty()) engine::Paths::SetDataDir(opt.dataDir);
  engine::Log::SetFile((engine::Paths::DataDir() / "dunmarrow.log").string());
  engine::Log::SetConsoleLevel(opt.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  // Leaves after the data folder is chosen, so the hash lands in that folder's settings, and
  // before a window or world is set up.
  if (opt.setConsolePassword) return SetConsolePassword();
  unsigned seed = opt.seedGiven ? opt.seed
                                : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);
  // A given seed replays the same ground too.
  if (opt.seedGiven) Dunmarrow::MapGeneration::TilemapChunkGenerator::SeedUnpredictableSeeds(seed);

  if (!opt.headless) {
    std::string err;
    // Where the player left the window, else a new one that fits the display.
    const bool remembered = engine::Prefs::HasKey(kWindowW) && engine::Prefs::HasKey(kWindowH);
    const engine::WindowBounds wanted{engine::Prefs::GetInt(kWindowX, 0), engine::Prefs::GetInt(kWindowY, 0),
                                      engine::Prefs::GetInt(kWindowW, 1280), engine::Prefs::GetInt(kWindowH, 720)};
    if (!engine::Window::Open("Dunmarrow", wanted, remembered, engine::FramePacing::vSyncCount() > 0, &err)) {
      std::fprintf(stderr, "Cannot open a window (%s). Run 'dunmarrow --headless' to play without one.\n",
                   err.c_str());
      return 1;
    }
  } else {
    engine::Platform::SetHeadless(true);
    // A screenshot is laid out for the size it is taken at.
    if (!opt.screenshot.empty()) engine::Renderer2D::Instance().SetHeadlessSize(opt.shotW, opt.shotH);
  }

  auto& rt = engine::Runtime::Current();
  // Content types first: a content scan meets every file, and unknown types are reported as broken.
  Dunmarrow::Run::GameScenes::RegisterContentTypes();
  // Registered before the first phase runs, so a hook meant for that phase is not missed.
  Harrowick::Utilities::Pooling::PoolManager::RegisterStartupHooks();
  Dunmarrow::UI::UITicker::RegisterStartupHooks();
  engine::StartupHooks::Run(engine::StartupPhase::SubsystemRegistration);
  Dunmarrow::Run::GameSceneDef game;
  game.autopilot = opt.headless;
  game.seed = seed;
  game.online = true;
  // Sits between two phases: hooks it adds for BeforeSceneLoad or later still run, and the scene
  // it registers is there when LoadSceneNow asks for it.
  Dunmarrow::App::RegisterGame(game);
  engine::StartupHooks::Run(engine::StartupPhase::BeforeSceneLoad);
  rt.LoadSceneNow(Dunmarrow::Run::GameScenes::FirstScene);
  engine::StartupHooks::Run(engine::StartupPhase::AfterSceneLoad);

  const double step = 1.0 / 60.0;
  if (opt.headless) {
    // Adding 0.5 rounds to the nearest frame: 60 s gives 3600 and 0.01 s gives 1.
    auto frames = static_cast<long long>(opt.seconds * 60.0 + 0.5);
    const auto shotFrame = static_cast<long long>(opt.screenshotAt * 60.0 + 0.5);
    for (long long f = 0; f < frames && !rt.quitRequested(); ++f) {
      rt.Tick(step);
      // f + 1 frames are done after the tick: --at 5 is frame 300, reached at f = 299. A moment
      // past --seconds is not reached, and play goes on after the picture.
      if (!opt.screenshot.empty() && f + 1 == shotFrame) {
        if (Dunmarrow::App::SaveScreenshot(opt.screenshot, opt.shotW, opt.shotH))
          std::fprintf(stderr, "Wrote %s\n", opt.screenshot.c_str());
        else
          std::fprintf(stderr, "Could not write %s\n", opt.screenshot.c_str());
      }
    }
  } else {
    engine::WindowEvents ev;
    // While saves fail, the first close of the window says what would be lost.
    ev.onQuit = [&] {
      if (Dunmarrow::UI::SaveNoticeUI::AllowQuit()) rt.RequestQuit();
    };
    ev.onFocus = [&](bool focused) { rt.BroadcastFocus(focused); };
    ev.onPause = [&](bool paused) { rt.BroadcastPause(paused); };
    auto last = std::chrono::steady_clock::now();
    auto start = last;
    while (!rt.quitRequested()) {
      engine::Window::PollEvents(ev);
      auto now = std::chrono::steady_clock::now();
      // Real elapsed time goes to Tick here, unlike the fixed step of the headless loop; the first
      // value is close to zero because last was set just before.
      double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      rt.Tick(dt);
      engine::Window::Present();
      if (opt.secondsGiven && std::chrono::duration<double>(now - start).count() >= opt.seconds) rt.RequestQuit();
      // The stored target (set at start-up and by the options window) paces the loop unless
      // --fps chose a rate for this session.
      if (auto next = engine::FramePacing::NextFrameAt(now, opt.fps)) {
        std::this_thread::sleep_until(*next);
      } else if (engine::Window::minimized()) {
        // With no pacing target and a minimised window nothing else may hold the loop back, so a
        // 16 ms sleep keeps it to about 60 turns a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
      }
    }
  }

  // A game built without one of its parts is not played and not saved (the log says what is missing).
  if (!Dunmarrow::Run::GameScenes::StartFailure().empty()) {
    // This way out skips the window bounds, Quit and Prefs::Save below.
    if (!opt.headless) engine::Window::Close();
    SDL_Quit();
    return 1;
  }

  // The window reopens where it was closed.
  engine::WindowBounds left;
  if (!opt.headless && engine::Window::CurrentBounds(left)) {
    // Stored while the window is still open and before Prefs::Save; if the bounds cannot be read,
    // the earlier ones stay.
    engine::Prefs::SetInt(kWindowX, left.x);
    engine::Prefs::SetInt(kWindowY, left.y);
    engine::Prefs::SetInt(kWindowW, left.w);
    engine::Prefs::SetInt(kWindowH, left.h);
  }
  // Read before Quit, while the world is still running; the summary is worded after it, so
  // whatever Quit adds to the counters is included.
  double played = engine::Time::timeAsDouble();
  rt.Quit();
  engine::Prefs::Save();
  std::printf("%s\n", Dunmarrow::App::SessionSummary(played).c_str());
  if (!opt.headless) engine::Window::Close();
  SDL_Quit();
  // A scripted run that could write nothing must not look like a success.
  const auto& saves = Harrowick::Oracle::SessionStats();
  // One successful write is enough for status 0: 3 failures with 1 write pass, 3 failures with
  // none return 1.
  if (opt.headless && saves.failedWrites > 0 && saves.writes == 0) {
    std::fprintf(stderr, "Every save failed; see %s.\n", (engine::Paths::DataDir() / "dunmarrow.log").string().c_str());
    return 1;
  }
  return 0;
}
