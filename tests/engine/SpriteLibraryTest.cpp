// An object's art drawn from another sheet: a library names the sheet, its resolvers hand it to
// their renderers, and the renderers draw their own and their animator's sprites from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteLibrary.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/SpriteResolver.h"
#include "engine/draw/SpriteSheet.h"
#include "engine/draw/Sprites.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

void AddSheet(const std::string& name, const char* json) {
  std::string error;
  auto sheet = SpriteSheet::FromJson(name, nlohmann::json::parse(json), nullptr, error);
  ASSERT_NE(sheet, nullptr) << error;
  Sprites::Add(std::shared_ptr<SpriteSheet>(std::move(sheet)));
}

std::string Drawn(const SpriteRenderer* r) {
  const Sprite* s = r->currentSprite();
  return s ? s->name : "none";
}

class SpriteLibraryTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    Sprites::Clear();
    // The blue sheet lacks "hurt": a variant that leaves a frame out keeps the own one.
    AddSheet("blob", R"({"colors": {"g": "#00ff00"}, "sprites": {
      "idle_0": {"rows": ["g"]}, "idle_1": {"rows": ["gg"]}, "hurt": {"rows": ["ggg"]}}})");
    AddSheet("blob_blue", R"({"colors": {"b": "#0000ff"}, "sprites": {
      "idle_0": {"rows": ["b"]}, "idle_1": {"rows": ["bb"]}}})");
    AddSheet("other", R"({"colors": {"r": "#ff0000"}, "sprites": {"idle_0": {"rows": ["r"]}}})");
    root = GameObject::Create("Blob");
    library = root->AddComponent<SpriteLibrary>();
    library->defaultSheet = "blob";
    renderer = root->AddComponent<SpriteRenderer>();
    resolver = root->AddComponent<SpriteResolver>();
  }
  void TearDown() override {
    Sprites::Clear();
    TestWorld::TearDown();
  }
  void Swap(const std::string& sheet) {
    library->setSpriteLibraryAsset(sheet);
    ASSERT_TRUE(resolver->ResolveSpriteToSpriteRenderer());
  }
  GameObject* root = nullptr;
  SpriteLibrary* library = nullptr;
  SpriteRenderer* renderer = nullptr;
  SpriteResolver* resolver = nullptr;
};

}  // namespace

TEST_F(SpriteLibraryTest, ARendererDrawsItsSpriteFromTheResolvedSheet) {
  struct Case {
    const char* sprite;
    const char* sheet;
    const char* drawn;
  } cases[] = {
      {"blob:idle_0", "blob_blue", "blob_blue:idle_0"},
      {"blob:hurt", "blob_blue", "blob:hurt"},    // not in the variant: the own frame
      {"other:idle_0", "blob_blue", "other:idle_0"},  // another sheet is not swapped
      {"blob:idle_0", "blob", "blob:idle_0"},     // back to the own art
      {"blob:idle_1", "missing_sheet", "blob:idle_1"},
  };
  for (const Case& c : cases) {
    renderer->setSprite(std::string(c.sprite));
    EXPECT_EQ(Drawn(renderer), c.sprite) << "before the swap";
    Swap(c.sheet);
    EXPECT_EQ(Drawn(renderer), c.drawn) << c.sprite << " from " << c.sheet;
    EXPECT_EQ(library->spriteLibraryAsset(), c.sheet);
    Swap("blob");
  }
}

TEST_F(SpriteLibraryTest, TheAnimatorsFramesFollowTheSwapAtOnceAndAfterIt) {
  auto controller = std::make_unique<AnimatorController>();
  std::string error;
  ASSERT_TRUE(controller->Load(nlohmann::json::parse(R"({"type": "AnimatorController",
    "states": [{"name": "Idle", "fps": 1, "frames": ["blob:idle_[0-1]"]}]})"),
                               error))
      << error;
  auto* animator = root->AddComponent<Animator>();
  animator->SetController(controller.get());
  Frames(1);
  EXPECT_EQ(Drawn(renderer), "blob:idle_0");
  Swap("blob_blue");
  EXPECT_EQ(Drawn(renderer), "blob_blue:idle_0") << "the frame on screen changes with the swap";
  Frames(60);
  EXPECT_EQ(Drawn(renderer), "blob_blue:idle_1") << "and so do the next ones";
  Swap("blob");
  EXPECT_EQ(Drawn(renderer), "blob:idle_1");
}

TEST_F(SpriteLibraryTest, OnlyAResolveHandsOnTheLibrarysSheet) {
  // A child renderer whose resolver is inactive; the library sits on the parent.
  GameObject* child = GameObject::Create("Hat", root);
  auto* hat = child->AddComponent<SpriteRenderer>();
  hat->setSprite(std::string("blob:idle_1"));
  child->SetActive(false);
  auto* hatResolver = child->AddComponent<SpriteResolver>();
  library->setSpriteLibraryAsset("blob_blue");
  EXPECT_EQ(Drawn(hat), "blob:idle_1") << "nothing resolved yet";
  ASSERT_TRUE(hatResolver->ResolveSpriteToSpriteRenderer());
  EXPECT_EQ(Drawn(hat), "blob_blue:idle_1");
  // Enabling a resolver resolves at once.
  library->setSpriteLibraryAsset("blob");
  child->SetActive(true);
  EXPECT_EQ(Drawn(hat), "blob:idle_1");

  // A sprite made in code is left alone by a swap.
  Sprite own;
  own.name = "blob:idle_0";
  renderer->setSprite(&own);
  Swap("blob_blue");
  EXPECT_EQ(renderer->currentSprite(), &own);

  // Without a library a resolver has nothing to hand on.
  GameObject* loose = GameObject::Create("Loose");
  loose->AddComponent<SpriteRenderer>();
  EXPECT_FALSE(loose->AddComponent<SpriteResolver>()->ResolveSpriteToSpriteRenderer());
}
