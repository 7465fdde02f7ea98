/*
 * Turns the "template" block of an enemy asset into factories for the enemy object and, if it has
 * one, its shot. RegisterAll walks the assets, lets Parse check the block and copy it into a
 * Settings value, and registers lambdas that carry this copy; the objects are made when such a
 * lambda runs. Parse does the checking of the text, and Build and BuildProjectile rely on it
 * without reporting errors of their own. Build also takes numbers from EnemyData, while
 * BuildProjectile needs nothing but the Settings.
 */
#include "actors/enemies/EnemyTemplates.h"

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/JsonFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteLibrary.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/SpriteResolver.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/EnemyData.h"
#include "actors/enemies/Health.h"
#include "world/fx/WorldText.h"
#include "actors/projectiles/Projectile.h"
#include "world/props/AnimatorStartOffset.h"
#include "world/audio/ProjectileHitSfx.h"

namespace Dunmarrow::Enemies {

using nlohmann::json;

namespace {

// A missing or null field counts as success and leaves `out` untouched, which is how the defaults
// in Settings survive. Just a value of the wrong shape fails, with the field's name in the error.
// ReadString and ReadFlag keep the same contract.
bool ReadVec(const json& j, const char* key, engine::Vec2& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    error = std::string("the field \"") + key + "\" must be [x, y]";
    return false;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

bool ReadString(const json& j, const char* key, std::string& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("the field \"") + key + "\" must be a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool ReadFlag(const json& j, const char* key, bool& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_boolean()) {
    error = std::string("the field \"") + key + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

// Serves twice: Parse uses the empty result to reject unknown names, and BuildProjectile uses it
// to leave out the sound component. Matching is case-sensitive.
std::optional<Audio::ProjectileHitSfx::HitType> HitType(const std::string& name) {
  using T = Audio::ProjectileHitSfx::HitType;
  if (name == "Slime") return T::Slime;
  if (name == "Sword") return T::Sword;
  if (name == "SkeletonArcher") return T::SkeletonArcher;
  if (name == "SkeletonMage") return T::SkeletonMage;
  return std::nullopt;
}

WorldText* Label(engine::GameObject* parent, const char* name, engine::Vec2 offset, float size) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->setLocalPosition(offset);
  auto* text = go->AddComponent<WorldText>();
  text->fontSize = size;
  text->setSortingLayer("Effects");
  return text;
}

// A variant sheet: a name without the ':' of a sprite id.
bool ReadSheetName(const json& v, std::string& out, std::string& error) {
  // The type test has to come first, because get<std::string>() throws on a JSON value that is not
  // a string.
  if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().find(':') != std::string::npos) {
    error = "a variant must name a sprite sheet, like \"slime_teal\"";
    return false;
  }
  out = v.get<std::string>();
  return true;
}

// Appends to the lists in `out` and reads out.sprite at the end, so it needs a fresh Settings
// whose sprite field has already been read. That is why Parse calls it last.
bool ReadVariants(const json& block, EnemyTemplates::Settings& out, std::string& error) {
  if (auto it = engine::JsonFields::Lookup(block, "variants"); it != block.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = "the field \"variants\" must be a list of sprite sheets";
      return false;
    }
    for (const json& v : *it) {
      std::string sheet;
      if (!ReadSheetName(v, sheet, error)) return false;
      out.variants.push_back(sheet);
    }
  }
  if (auto it = engine::JsonFields::Lookup(block, "weightedVariants"); it != block.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = "the field \"weightedVariants\" must be a list of {\"asset\", \"weight\"}";
      return false;
    }
    for (const json& v : *it) {
      std::string sheet;
      // An entry may be any JSON value, so the lookup is made just on objects; others get the end
      // iterator and are turned down by the next test.
      auto weight = v.is_object() ? engine::JsonFields::Lookup(v, "weight") : v.end();
      if (!v.is_object() || !engine::JsonFields::Has(v, "asset") || !ReadSheetName(engine::JsonFields::At(v, "asset"), sheet, error)) {
        // A malformed asset name already has its message from ReadSheetName, which must not be
        // overwritten; this text is for an entry that is no object or has no asset.
        if (error.empty()) error = "a weighted variant needs an \"asset\" naming a sprite sheet";
        return false;
      }
      float w = 1;
      if (weight != v.end() && !weight->is_null()) {
        // Zero is accepted as a weight, though EnemySpriteVariants::Pick leaves such an entry out
        // of its draw.
        if (!weight->is_number() || !(weight->get<float>() >= 0)) {
          error = "a weighted variant's \"weight\" must be a number of 0 or more";
          return false;
        }
        w = weight->get<float>();
      }
      out.weightedVariants.emplace_back(sheet, w);
    }
  }
  if (auto it = engine::JsonFields::Lookup(block, "regularSectionWeight"); it != block.end() && !it->is_null()) {
    if (!it->is_number() || !(it->get<float>() >= 0)) {
      error = "the field \"regularSectionWeight\" must be a number of 0 or more";
      return false;
    }
    out.regularSectionWeight = it->get<float>();
  }
  // Build takes the default sheet from the part of the sprite id before the ':', so a template
  // with variants cannot do without it.
  if (!out.variants.empty() || !out.weightedVariants.empty()) {
    if (out.sprite.find(':') == std::string::npos) {
      error = "variants need a \"sprite\" of the template's own sheet, like \"slime:idle_0\"";
      return false;
    }
  }
  return true;
}

}  // namespace

// Starts from a fresh Settings, so nothing from an earlier block lingers and the variant lists
// begin empty. It stops at the first bad field, which leaves `out` partly filled; use it only when
// the result is true.
bool EnemyTemplates::Parse(const json& block, Settings& out, std::string& error) {
  out = Settings{};
  if (!block.is_object()) {
    error = "the \"template\" block must be an object";
    return false;
  }
  if (!ReadString(block, "sprite", out.sprite, error) || !ReadString(block, "controller", out.controller, error) ||
      !ReadString(block, "deathSfx", out.deathSfx, error) ||
      !ReadFlag(block, "fourDirectional", out.fourDirectional, error) ||
      !ReadFlag(block, "invertXFlip", out.invertXFlip, error) || !ReadVec(block, "label", out.label, error) ||
      !ReadVec(block, "bar", out.bar, error) || !ReadVec(block, "origin", out.origin, error))
    return false;
  // Build treats any text other than "Skeleton" as no sound, so a misspelt name has to be caught
  // here or it would go unnoticed.
  if (out.deathSfx != "None" && out.deathSfx != "Skeleton") {
    error = "the field \"deathSfx\" must be \"None\" or \"Skeleton\"";
    return false;
  }
  if (auto it = engine::JsonFields::Lookup(block, "projectile"); it != block.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "the field \"projectile\" must be an object";
      return false;
    }
    if (!ReadString(*it, "sprite", out.projectileSprite, error) || !ReadString(*it, "hitSfx", out.projectileHitSfx, error))
      return false;
    // An empty name passes, since a silent shot is allowed.
    if (!out.projectileHitSfx.empty() && !HitType(out.projectileHitSfx)) {
      error = "the projectile's \"hitSfx\" must be \"Slime\", \"Sword\", \"SkeletonArcher\" or \"SkeletonMage\"";
      return false;
    }
    if (auto sp = engine::JsonFields::Lookup(*it, "speed"); sp != it->end() && !sp->is_null()) {
      if (!sp->is_number() || !(sp->get<float>() > 0)) {
        error = "the projectile's \"speed\" must be a number above 0";
        return false;
      }
      out.projectileSpeed = sp->get<float>();
    }
  }
  return ReadVariants(block, out, error);
}

void EnemyTemplates::RegisterAll() {
  engine::Runtime& rt = engine::Runtime::Current();
  for (EnemyData* data : engine::ContentDatabase::LoadAll<EnemyData>("Enemies")) {
    // Without an object name there is nothing to register under, and the type's shot is skipped
    // along with it.
    if (data->prefab.empty()) continue;
    Settings s;
    // When the block cannot be read, neither the enemy nor its shot is registered, and the loop
    // goes on with the next type.
    if (!engine::JsonFields::ReadTemplateBlock(data->path, "Enemy",
                                               [&s](const json& block, std::string& error) { return Parse(block, s, error); }))
      continue;
    const std::string name = data->prefab;
    // Settings and name are captured by value because they end with this loop pass. The asset is
    // captured as a pointer, so it must outlive the registration; its numbers are read anew at
    // each build.
    rt.RegisterPrefab(name, [data, s, name] { return Build(*data, s, name); });
    // A shot needs both a name in the asset and a sprite in the block; with either one empty it is
    // left out.
    if (!data->projectilePrefab.empty() && !s.projectileSprite.empty()) {
      const std::string shot = data->projectilePrefab;
      rt.RegisterPrefab(shot, [s, shot] { return BuildProjectile(s, shot); });
    }
  }
}

engine::GameObject* EnemyTemplates::Build(const EnemyData& data, const Settings& s, const std::string& name) {
  engine::GameObject* root = engine::GameObject::Create(name);
  // Switched off before any component is added, so the fields below are all set while the object
  // is inactive.
  root->SetActive(false);
  auto* renderer = root->AddComponent<engine::SpriteRenderer>();
  renderer->setSortingLayer("Characters");
  if (!s.sprite.empty()) renderer->setSprite(s.sprite);
  // Stays null for a template without a controller, and Enemy is handed that null further down.
  engine::Animator* animator = nullptr;
  if (!s.controller.empty()) {
    animator = root->AddComponent<engine::Animator>();
    animator->LoadController(s.controller);
    // A pack of the same kind does not bob in step.
    root->AddComponent<AnimatorStartOffset>()->animator = animator;
  }
  auto* agent = root->AddComponent<engine::PathAgent>();
  agent->maxSpeed = data.moveSpeed;
  root->AddComponent<engine::PathDestinationSetter>();

  auto* health = root->AddComponent<Health>();
  // This is the base value of the type; healthPerLevel is not applied here.
  health->maxHealth = data.maxHealth;
  health->deathSfx = s.deathSfx == "Skeleton" ? Health::DeathSfx::Skeleton : Health::DeathSfx::None;
  engine::GameObject* bar = engine::GameObject::Create("HealthBar", root);
  bar->setLocalPosition(s.bar);
  health->healthBarParent = bar;
  // The text is a child of the bar object, the one Health::SetHealthBarVisible switches, and not
  // of the root.
  health->healthText = Label(bar, "HealthText", {0, 0}, 5);

  engine::GameObject* origin = engine::GameObject::Create("ProjectileOrigin", root);
  origin->setLocalPosition(s.origin);

  if (!s.variants.empty() || !s.weightedVariants.empty()) {
    auto* library = root->AddComponent<engine::SpriteLibrary>();
    // Keeps the text before the colon: "slime:idle_0" gives "slime".
    library->defaultSheet = s.sprite.substr(0, s.sprite.find(':'));
    root->AddComponent<engine::SpriteResolver>();
  }

  auto* enemy = root->AddComponent<Enemy>();
  // Points at the shared asset instead of copying it, so all enemies of the type read the same
  // stats.
  enemy->stats = &data;
  enemy->animator = animator;
  enemy->spriteRenderer = renderer;
  enemy->invertXFlip = s.invertXFlip;
  enemy->fourDirectional = s.fourDirectional;
  enemy->projectileOrigin = origin;
  enemy->levelText = Label(root, "LevelText", s.label, 5);
  // The same condition as for adding the library and resolver above; change both together, or an
  // enemy could be told to pick a sheet without having a library.
  enemy->randomizeSpriteLibraryOnSpawn = !s.variants.empty() || !s.weightedVariants.empty();
  enemy->spriteLibraryVariants = s.variants;
  enemy->regularSectionWeight = s.regularSectionWeight;
  for (const auto& [sheet, weight] : s.weightedVariants) enemy->weightedSpriteLibraryVariants.push_back({sheet, weight});
  return root;
}

// The caller makes sure there is a sprite: RegisterAll registers no shot without one, and it is
// set here unchecked.
engine::GameObject* EnemyTemplates::BuildProjectile(const Settings& s, const std::string& name) {
  engine::GameObject* root = engine::GameObject::Create(name);
  root->SetActive(false);
  auto* renderer = root->AddComponent<engine::SpriteRenderer>();
  renderer->setSortingLayer("Effects");
  renderer->setSprite(s.projectileSprite);
  auto* shot = root->AddComponent<Projectile>();
  shot->speed = s.projectileSpeed;
  if (auto hit = HitType(s.projectileHitSfx)) root->AddComponent<Audio::ProjectileHitSfx>()->hitType = *hit;
  return root;
}

}  // namespace Dunmarrow::Enemies
