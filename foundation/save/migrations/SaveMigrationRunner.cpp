/*
 * Picks the migrations a save still needs, runs them on a copy and then puts that copy in place of
 * the original. Run goes from the plan to a backup, on to the migrations and last to the write,
 * while Migrate only plans and applies. Planning comes first, so a save with nothing due causes
 * neither a backup nor a write. The migrations sit in one process-wide registry, and their order
 * there settles ties between equal targets.
 */
#include "foundation/save/migrations/SaveMigrationRunner.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Clock.h"
#include "foundation/core/AppInfo.h"
#include "foundation/core/FeedbackForm.h"
#include "foundation/save/DateText.h"
#include "foundation/save/SaveManager.h"
#include "foundation/save/VersionUtil.h"
#include "foundation/save/migrations/Migration_CauldronOverflowRedistribution.h"
#include "foundation/save/migrations/Migration_DuckHelmetSanitation.h"
#include "foundation/save/migrations/Migration_GearAffixQuality.h"

namespace Harrowick::SaveData::Migrations {

namespace fs = std::filesystem;
using Utilities::FeedbackForm;
using Utilities::VersionUtil;

namespace {
// Owns the migrations. A Plan keeps plain pointers to them, so the list must not be cleared while
// a plan is in use.
struct Registry {
  std::vector<std::shared_ptr<ISaveMigration>> registered;
  bool defaultsRegistered = false;
};
Registry& registry() {
  static Registry r;
  return r;
}
// An empty text counts as blank too, since all_of is true for an empty range. The unsigned char
// parameter matters because isspace is undefined for negative values.
bool Blank(const std::optional<std::string>& s) {
  return !s || std::all_of(s->begin(), s->end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

void SaveMigrationRunner::Register(std::shared_ptr<ISaveMigration> migration) {
  if (migration) registry().registered.push_back(std::move(migration));
}

// Anything registered before the first call stands ahead of the defaults and so goes first among
// equal targets.
void SaveMigrationRunner::EnsureDefaults() {
  auto& r = registry();
  if (r.defaultsRegistered) return;
  r.defaultsRegistered = true;
  Register(std::make_shared<Migration_DuckHelmetSanitation>());
  Register(std::make_shared<Migration_CauldronOverflowRedistribution>());
  Register(std::make_shared<Migration_GearAffixQuality>());
}

const std::vector<std::shared_ptr<ISaveMigration>>& SaveMigrationRunner::Registered() { return registry().registered; }

void SaveMigrationRunner::ClearRegistered() {
  registry().registered.clear();
  registry().defaultsRegistered = false;
}

// The rethrow lets Apply stop at the first failure and drop its working copy. A failure is
// therefore submitted twice: here with the migration's id, and there with the slot.
void SaveMigrationRunner::SafeApply(ISaveMigration& migration, GameData& data) {
  try {
    migration.Apply(data);
    engine::Log::Info("Applied save migration: {}", migration.Id());
  } catch (const std::exception& e) {
    engine::Log::Error("Migration '{}' threw an exception: {}", migration.Id(), e.what());
    FeedbackForm::SubmitException("Save.Migration", std::current_exception(), migration.Id());
    throw;
  } catch (...) {
    engine::Log::Error("Migration '{}' threw an exception: unknown error", migration.Id());
    FeedbackForm::SubmitException("Save.Migration", std::current_exception(), migration.Id());
    throw;
  }
}

void SaveMigrationRunner::TryBackupCurrentSnapshot(const std::string& slotName, const std::string& reason,
                                                   const fs::path& snapshot) {
  try {
    std::string slot = Blank(slotName) ? "Save1" : slotName;
    fs::path dir = SaveManager::SlotFolder(slot);
    fs::path source = snapshot.empty() ? dir / SaveManager::kSnapshot : snapshot;
    if (!fs::exists(source)) return;
    fs::path archive = dir / "Archive";
    fs::create_directories(archive);
    std::string stamp = DateText::Stamp(engine::Clock::UtcNow());
    fs::path dest = archive / ("snapshot_" + reason + "_" + stamp + ".bin");
    // Backups with the same stamp get different names: the second ends in _1, the third in _2. An
    // existing archive file is not replaced, as copy_options::none makes the copy fail instead.
    for (int i = 1; fs::exists(dest); ++i)
      dest = archive / ("snapshot_" + reason + "_" + stamp + "_" + std::to_string(i) + ".bin");
    fs::copy_file(source, dest, fs::copy_options::none);
    engine::Log::Info("Backed up save snapshot to '{}' before migrations.", dest.string());
  } catch (const std::exception& e) {
    engine::Log::Warning("Failed to back up snapshot before migration: {}", e.what());
  }
}

namespace {
// The migrations a save has not received yet, in the order they apply.
struct Plan {
  std::vector<ISaveMigration*> schemaList, versionList;
  std::string to;
  bool Empty() const { return schemaList.empty() && versionList.empty(); }
};
}  // namespace

static Plan MakePlan(const GameData& data, const std::string& toVersionIn);
static bool Apply(GameData& data, const Plan& plan, const std::string& currentSlotName);

bool SaveMigrationRunner::Migrate(GameData& data, const std::string& toVersion, const std::string& currentSlotName) {
  EnsureDefaults();
  Plan plan = MakePlan(data, toVersion);
  return !plan.Empty() && Apply(data, plan, currentSlotName);
}

// The starting version is LastGameVersion, else GameVersionCreated, else 0.0.0, which makes each
// versioned migration up to the target due.
static Plan MakePlan(const GameData& data, const std::string& toVersionIn) {
  Plan plan;
  std::string from = !Blank(data.LastGameVersion)      ? *data.LastGameVersion
                     : !Blank(data.GameVersionCreated) ? *data.GameVersionCreated
                                                       : std::string("0.0.0");
  std::string to = Blank(toVersionIn) ? AppInfo::Version() : toVersionIn;
  plan.to = to;
  auto& schemaList = plan.schemaList;
  auto& versionList = plan.versionList;
  for (auto& m : registry().registered) {
    if (!m) continue;
    auto schema = m->TargetSchema();
    // The continue keeps a migration from landing in both lists. One whose schema is already
    // reached still takes the version test below.
    if (schema && *schema > data.SchemaVersion) {
      schemaList.push_back(m.get());
      continue;
    }
    std::string target = m->TargetVersion();
    // The window excludes from and includes to: a save at 1.2.12 going to 1.2.17 gets the 1.2.17
    // migration but not the 1.2.12 one.
    if (!Blank(target) && VersionUtil::Compare(from, target) < 0 && VersionUtil::Compare(target, to) <= 0)
      versionList.push_back(m.get());
  }
  // Only migrations that returned a schema are in this list, so the dereference holds. The stable
  // sort keeps registration order for equal targets.
  std::stable_sort(schemaList.begin(), schemaList.end(),
                   [](ISaveMigration* a, ISaveMigration* b) { return *a->TargetSchema() < *b->TargetSchema(); });
  std::stable_sort(versionList.begin(), versionList.end(), [](ISaveMigration* a, ISaveMigration* b) {
    return VersionUtil::Compare(a->TargetVersion(), b->TargetVersion()) < 0;
  });
  return plan;
}

// All or nothing: true when every migration applied and `data` holds the migrated save.
static bool Apply(GameData& data, const Plan& plan, const std::string& currentSlotName) {
  const auto& to = plan.to;
  GameData work = data;
  // Starts at the save's own schema and can only rise; it is written back after the last
  // migration.
  int schema = work.SchemaVersion;
  try {
    for (auto* m : plan.schemaList) {
      SaveMigrationRunner::SafeApply(*m, work);
      schema = std::max(schema, *m->TargetSchema());
    }
    for (auto* m : plan.versionList) SaveMigrationRunner::SafeApply(*m, work);
  } catch (const std::exception& e) {
    engine::Log::Error("Migration run aborted due to exception: {}", e.what());
    FeedbackForm::SubmitException("Save.MigrationRun", std::current_exception(), "slot: " + currentSlotName);
    return false;
  } catch (...) {
    engine::Log::Error("Migration run aborted due to exception: unknown error");
    FeedbackForm::SubmitException("Save.MigrationRun", std::current_exception(), "slot: " + currentSlotName);
    return false;
  }

  if (!work.GameVersionCreated || work.GameVersionCreated->empty()) work.GameVersionCreated = to;
  // With this stamp the next plan's window no longer contains the versioned migrations just
  // applied.
  work.LastGameVersion = to;
  work.SchemaVersion = schema;
  data = std::move(work);
  return true;
}

bool SaveMigrationRunner::Run(GameData& data, const std::string& toVersion, const std::string& currentSlotName,
                              const fs::path& loadedSnapshot, bool* persisted) {
  // Cleared up front so that every early return reports no write.
  if (persisted) *persisted = false;
  EnsureDefaults();
  Plan plan = MakePlan(data, toVersion);
  if (plan.Empty()) return false;
  TryBackupCurrentSnapshot(currentSlotName, "migrated", loadedSnapshot);
  if (!Apply(data, plan, currentSlotName)) return false;

  // A failed write does not undo the migration: data already holds the new save, so the result
  // stays true and persisted tells of the failure.
  try {
    bool ok = SaveManager::Instance().SaveAsync(data);
    if (persisted) *persisted = ok;
  } catch (const std::exception& e) {
    engine::Log::Error("Migration persist failed: {}", e.what());
    FeedbackForm::SubmitException("Save.MigrationPersist", std::current_exception(), "slot: " + currentSlotName);
  }
  return true;
}

}  // namespace Harrowick::SaveData::Migrations
