/*
 * Sends each message to stderr, an optional file and the registered sinks, all held in one
 * process-wide state behind a mutex. Write does the printing under the lock but calls the sinks
 * after releasing it. LogCapture is built on the same sink mechanism, registering itself on
 * construction and searching what it gathered.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace engine {

namespace {
struct LogState {
  std::mutex mu;
  LogLevel consoleLevel = LogLevel::Info;
  bool console = true;
  FILE* file = nullptr;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
};
LogState& state() {
  // Built on first use, so logging also works from the initialisers of other statics.
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = state();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mu);
    // The explicit length is needed because a string_view need not end in a null character.
    if (s.console && level >= s.consoleLevel) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), (int)message.size(), message.data());
    if (s.file) {
      std::fprintf(s.file, "[%s] %.*s\n", LevelName(level), (int)message.size(), message.data());
      // Flushed per message, so lines are not left in the stdio buffer if the process crashes.
      std::fflush(s.file);
    }
    // Copied so that the calls below run unlocked: a sink that logs, adds or removes sinks would
    // otherwise lock this non-recursive mutex twice.
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  std::string text(message);
  for (auto& sink : sinks) sink(level, text);
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(state().mu);
  state().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(state().mu);
  state().console = enabled;
}

void Log::SetFile(const std::string& path) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  if (s.file) std::fclose(s.file);
  // A failed open leaves null, which Write treats as no log file.
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

int Log::AddSink(Sink sink) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  // Ids count up and are not reused after removal, so removing an old id does not hit a newer
  // sink.
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  s.sinks.erase(id);
}

LogCapture::LogCapture() {
  // The sink holds this, so the destructor has to unregister it before entries_ goes away.
  id_ = Log::AddSink([this](LogLevel l, const std::string& t) { entries_.push_back({l, t}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
  for (auto& e : entries_)
    if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
  return false;
}
bool LogCapture::Contains(std::string_view fragment) const {
  for (auto& e : entries_)
    if (e.text.find(fragment) != std::string::npos) return true;
  return false;
}
size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (auto& e : entries_) n += e.level == level;
  return n;
}

}  // namespace engine
