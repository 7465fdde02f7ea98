/*
 * Checks the 2D drawing path by building a small scene, rendering it into a 200 x 100 offscreen
 * target and reading single pixels back. The fixture writes a palette and a sprite sheet to disk
 * and points the content database at them. Its helpers create a camera and sprites, and turn world
 * points into pixel reads. The renderer, the render system and the sprite store are shared by the
 * whole process, so tests remove the overlays and passes they add and restore the sizes they
 * change. A target has to exist before a frame is rendered, and pixels are read after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Animator.h"
#include "engine/content/ContentDatabase.h"
#include "engine/draw/Camera.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/SortingLayers.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/Sprites.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBack{0, 0, 0, 1};

// Alpha is not compared. The tolerance of 0.02 is about five steps of an 8-bit channel, which
// absorbs rounding but keeps the test colours well apart.
bool Near(Color a, Color b) {
  return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
}

// A world with a temporary content folder (4 x 4 sprites at 4 pixels per unit: one unit each)
// and a 200 x 100 offscreen target.
class DrawScene : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    // The base class goes first because dataDir() is used right after it.
    TestWorld::SetUp();
    root_ = dataDir() / "content";
    Write("Palettes/p.json", R"({"type": "Palette", "colors": {"r": "#ff0000", "g": "#00ff00", "b": "#0000ff"}})");
    Write("Sprites/s.json", R"({"type": "SpriteSheet", "palette": "p", "pixelsPerUnit": 4, "sprites": {
        "red": {"rows": ["rrrr", "rrrr", "rrrr", "rrrr"], "pivot": [0.5, 0.5]},
        "green": {"rows": ["gggg", "gggg", "gggg", "gggg"], "pivot": [0.5, 0.5]},
        "blue": {"rows": ["bbbb", "bbbb", "bbbb", "bbbb"], "pivot": [0.5, 0.5]},
        "half": {"rows": ["rrbb", "rrbb", "rrbb", "rrbb"], "pivot": [0.0, 0.0]}}})");
    // The files are on disk before the root is set, and clearing the sprites keeps sheets cached
    // by an earlier test from answering for this folder.
    ContentDatabase::SetRoot(root_);
    Sprites::Clear();
  }
  void TearDown() override {
    // Also runs after tests that made no target or have already released it.
    Renderer2D::Instance().ReleaseTarget();
    Sprites::Clear();
    ContentDatabase::SetRoot({});
    TestWorld::TearDown();
  }
  // Outlives the scene: members go after TearDown.
  AnimatorController controller_;
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before anyone reads it.
    std::ofstream(root_ / rel) << text;
  }
  // Camera at the origin: 10 world units high over 100 pixels, so 10 pixels per unit.
  Camera* MakeCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    Camera* c = go->AddComponent<Camera>();
    c->orthographicSize = 5;
    c->backgroundColor = kBack;
    return c;
  }
  // The id, written as sheet:sprite, also becomes the object's name. An id without a matching
  // sprite is allowed, which the sorting test uses.
  SpriteRenderer* MakeSprite(const std::string& id, Vec2 at, const std::string& layer = "Default", int order = 0) {
    GameObject* go = GameObject::Create(id);
    go->setPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->setSprite(id);
    r->setSortingLayer(layer);
    r->sortingOrder = order;
    return r;
  }
  // Needs a rendered offscreen target. The casts drop the fraction: with the camera at the origin,
  // world (5.5, 0.5) is read at pixel (155, 55).
  Color At(Camera* c, Vec2 world) {
    Vec2 p = c->WorldToScreenPoint(world);
    return Renderer2D::Instance().ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  fs::path root_;
};

}  // namespace

TEST_F(DrawScene, CameraConvertsBetweenWorldAndScreen) {
  // This sets a screen size without any target, so the camera's arithmetic can be checked without
  // drawing.
  Renderer2D::Instance().SetHeadlessSize(200, 100);
  Camera* c = MakeCamera();
  c->gameObject()->setPosition({3, -2});
  EXPECT_FLOAT_EQ(c->pixelsPerUnit(), 10.0f);
  EXPECT_FLOAT_EQ(c->aspect(), 2.0f);
  EXPECT_EQ(c->WorldToScreenPoint({3, -2}), (Vec2{100, 50}));
  // The point is (1, 2) units from the camera, so (10, 20) pixels from the centre (100, 50).
  // Screen y grows upwards, like world y.
  EXPECT_EQ(c->WorldToScreenPoint({4, 0}), (Vec2{110, 70}));
  EXPECT_EQ(c->ScreenToWorldPoint({110, 70}), (Vec2{4, 0}));
  // Half the height is the orthographic size, 5; half the width is that times the aspect, 5 * 2 =
  // 10.
  EXPECT_EQ(c->halfExtents(), (Vec2{10, 5}));
  // The right half of the screen.
  c->viewport = {0.5f, 0, 0.5f, 1};
  EXPECT_EQ(c->pixelRect(), (Rect{100, 0, 100, 100}));
  // The camera's own position lands in the middle of its viewport, 100 + 100 / 2 = 150, not in the
  // middle of the screen.
  EXPECT_EQ(c->WorldToScreenPoint({3, -2}), (Vec2{150, 50}));
  // A zero size must not divide by zero.
  c->orthographicSize = 0;
  EXPECT_TRUE(std::isfinite(c->WorldToScreenPoint({1, 1}).x));
  // The size outlives this test, so it is put back for the next ones.
  Renderer2D::Instance().SetHeadlessSize(1920, 1080);
}

TEST_F(DrawScene, PixelPerfectSnapsTheViewToWholePixels) {
  Renderer2D::Instance().SetHeadlessSize(200, 100);
  Camera* c = MakeCamera();
  c->gameObject()->setPosition({0.123f, 0.456f});
  c->pixelPerfect = true;
  // At 10 pixels per unit the view moves in steps of 0.1: 0.123 is 1.23 pixels and rounds to 1,
  // while 0.456 is 4.56 pixels and rounds up to 5. The object's position stays as it was, as the
  // check after switching the snap off shows.
  EXPECT_FLOAT_EQ(c->viewCentre().x, 0.1f);
  EXPECT_FLOAT_EQ(c->viewCentre().y, 0.5f);
  c->pixelPerfect = false;
  EXPECT_FLOAT_EQ(c->viewCentre().x, 0.123f);
  Renderer2D::Instance().SetHeadlessSize(1920, 1080);
}

// Each sprite would land elsewhere if a weaker rule won: the Background one has order 5 and the
// Foreground one -5, yet the layer decides, and the one with order 1 comes after both sprites of
// order 0 although its y is the highest.
TEST_F(DrawScene, SortsByLayerThenOrderThenLowerYInFront) {
  auto* front = MakeSprite("s:red", {0, -1});
  auto* back = MakeSprite("s:red", {0, 1});
  auto* ordered = MakeSprite("s:red", {0, 5}, "Default", 1);
  auto* fg = MakeSprite("s:red", {0, 9}, "Foreground", -5);
  auto* bg = MakeSprite("s:red", {0, -9}, "Background", 5);
  auto* hidden = MakeSprite("s:red", {0, 0});
  hidden->setEnabled(false);
  auto* missing = MakeSprite("s:nothing", {0, 0});
  (void)missing;
  auto sorted = RenderSystem::SortedRenderers(nullptr);
  // The list runs from back to front. The disabled renderer and the one whose sprite does not
  // exist are absent.
  EXPECT_EQ(sorted, (std::vector<SpriteRenderer*>{bg, back, front, ordered, fg}));
  EXPECT_LT(SortingLayers::Index("Background"), SortingLayers::Index("Default"));
  // An unknown layer name falls back to Default instead of failing.
  EXPECT_EQ(SortingLayers::Index("No Such Layer"), SortingLayers::Index("Default"));
}

// The sprites overlap on purpose, so that each sampled point tells which one was drawn last. Red
// covers -0.5 to 0.5 on both axes, green 0 to 1 by -1 to 0, and blue -1 to 0 by 0 to 1.
TEST_F(DrawScene, RendersSpritesInOrderWithFlipsAndTheAnimatorsSprite) {
  ASSERT_TRUE(Renderer2D::Instance().CreateOffscreen(200, 100));
  Camera* cam = MakeCamera();
  MakeSprite("s:red", {0, 0});
  MakeSprite("s:green", {0.5f, -0.5f});  // lower: in front
  MakeSprite("s:blue", {-0.5f, 0.5f}, "Background");
  auto* half = MakeSprite("s:half", {5, 0});
  half->flipX = true;  // mirrored around its pivot (left edge): it now extends to the left
  auto* animated = MakeSprite("s:red", {-5, -3});
  AnimatorController* ctrl = &controller_;
  AnimatorController::State st;
  st.name = "Idle";
  st.clips.push_back({});
  st.clips.back().frames = {"s:blue"};
  st.clips.back().fps = 1;
  ctrl->states.push_back(st);
  std::string err;
  // The controller is finalized before an animator gets it, and err carries the reason if that
  // fails.
  ASSERT_TRUE(ctrl->Finalize(err)) << err;
  animated->gameObject()->AddComponent<Animator>()->SetController(ctrl);

  // No game frame has run since SetController, so the animator must offer its first frame straight
  // away.
  RenderSystem::RenderFrame();
  Renderer2D::Instance().SavePng((dataDir() / "scene.png").string());
  EXPECT_TRUE(Near(At(cam, {0.3f, -0.3f}), kGreen));   // overlap: green in front
  EXPECT_TRUE(Near(At(cam, {-0.3f, 0.3f}), kRed));     // red over the background layer's blue
  // Outside red's square, so the Background sprite is visible here.
  EXPECT_TRUE(Near(At(cam, {-0.8f, 0.8f}), kBlue));
  EXPECT_TRUE(Near(At(cam, {-8, 4}), kBack));
  EXPECT_TRUE(Near(At(cam, {4.2f, 0.5f}), kBlue));     // "rrbb" mirrored to "bbrr" left of the pivot
  EXPECT_TRUE(Near(At(cam, {4.8f, 0.5f}), kRed));
  EXPECT_TRUE(Near(At(cam, {5.5f, 0.5f}), kBack));
  EXPECT_TRUE(Near(At(cam, {-5, -3}), kBlue));         // the animator's frame, not the renderer's own
}

// The one-unit sprite scaled by 2 is a 2 x 2 square. Turned by 45 degrees, its corners lie
// sqrt(2), about 1.41, from the centre along the axes.
TEST_F(DrawScene, RotatedAndScaledObjectsDrawAsQuads) {
  ASSERT_TRUE(Renderer2D::Instance().CreateOffscreen(200, 100));
  Camera* cam = MakeCamera();
  auto* r = MakeSprite("s:red", {0, 0});
  r->gameObject()->setLocalRotation(45);
  r->gameObject()->setLocalScale({2, 2});
  RenderSystem::RenderFrame();
  EXPECT_TRUE(Near(At(cam, {0, 1.3f}), kRed));   // a diamond reaches higher than the square would
  // This point would be inside the unrotated square, but 0.9 + 0.9 = 1.8 is beyond the diamond's
  // edge at 1.41.
  EXPECT_TRUE(Near(At(cam, {0.9f, 0.9f}), kBack));
  Rect b = r->bounds();
  // The bounds are the axis-aligned box around the turned sprite, so their width is the diagonal,
  // about 2.83.
  EXPECT_NEAR(b.w, 2.0f * std::sqrt(2.0f) * 1.0f, 1e-3f);
}

TEST_F(DrawScene, OverlaysRunAfterCamerasInOrderAndDieWithTheirOwner) {
  ASSERT_TRUE(Renderer2D::Instance().CreateOffscreen(200, 100));
  MakeCamera();
  std::vector<int> calls;
  GameObject* owner = GameObject::Create("Canvas");
  auto* ownerComp = owner->AddComponent<SpriteRenderer>();
  // Registered first but with the higher order, so the expected {1, 2} can only come from sorting
  // by order.
  int a = RenderSystem::AddOverlay([&](Renderer2D& r) {
    calls.push_back(2);
    r.FillRect({0, 0, 10, 10}, kGreen);
  }, 10, ownerComp);
  int b = RenderSystem::AddOverlay([&](Renderer2D&) { calls.push_back(1); }, -1);
  RenderSystem::RenderFrame();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_TRUE(Near(Renderer2D::Instance().ReadPixel(5, 5), kGreen));  // over the camera's background
  calls.clear();
  rt().DestroyImmediate(owner);
  RenderSystem::RenderFrame();
  // The overlay tied to the destroyed component no longer runs; the one without an owner carries
  // on.
  EXPECT_EQ(calls, (std::vector<int>{1}));
  RenderSystem::RemoveOverlay(b);
  // This overlay has already stopped with its owner, and removing its id afterwards must still be
  // accepted.
  RenderSystem::RemoveOverlay(a);
  calls.clear();
  RenderSystem::RenderFrame();
  EXPECT_TRUE(calls.empty());
}

// Even with the render system installed and a camera and sprite in the scene, a frame without a
// target skips the overlays as well as the drawing.
TEST_F(DrawScene, HeadlessFramesDrawNothingAndRunNoPass) {
  Renderer2D::Instance().ReleaseTarget();
  MakeCamera();
  MakeSprite("s:red", {0, 0});
  int calls = 0;
  int id = RenderSystem::AddOverlay([&](Renderer2D&) { ++calls; });
  RenderSystem::Install();
  Frames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Renderer2D::Instance().drawCount(), 0);
  // The callback refers to a local variable, so it is removed before that goes out of scope.
  RenderSystem::RemoveOverlay(id);
}

TEST_F(DrawScene, InstallHooksTheRuntimeAndAFreshRuntimeNeedsItAgain) {
  ASSERT_TRUE(Renderer2D::Instance().CreateOffscreen(200, 100));
  int calls = 0;
  int id = RenderSystem::AddOverlay([&](Renderer2D&) { ++calls; });
  RenderSystem::Install();
  RenderSystem::Install();  // once is enough
  EXPECT_TRUE(RenderSystem::installed());
  Frames(2);
  // Two frames give two calls; a second hook from the repeated Install would have given four.
  EXPECT_EQ(calls, 2);
  Runtime::Reset();
  EXPECT_FALSE(RenderSystem::installed());
  Frames(1);
  EXPECT_EQ(calls, 2);
  RenderSystem::RemoveOverlay(id);
}

TEST_F(DrawScene, SceneWithTextAndIconToPng) {
  if (!FontLibrary::available()) GTEST_SKIP() << "no system font";
  Write("Fonts/FloatingTextIcons.json", R"({"type": "SpriteSheet", "palette": "p", "sprites": {
      "0": {"rows": ["gggg", "gggg", "gggg", "gggg"]}}})");
  // SetUp set this root before the icon sheet was written, so it is set again now that the file
  // exists.
  ContentDatabase::SetRoot(root_);
  ASSERT_TRUE(Renderer2D::Instance().CreateOffscreen(200, 100));
  Camera* cam = MakeCamera();
  MakeSprite("s:red", {-6, 0});
  TextSettings ts;
  ts.fontSize = 24;
  ts.alignH = TextAlignH::Center;
  ts.alignV = TextAlignV::Middle;
  Rect box{40, 20, 160, 60};
  TextLayout layout = TextLayout::Build("Hello <sprite=0>", ts, {box.w, box.h});
  // The callback holds layout and box by reference; it is removed right after the one frame that
  // uses it.
  int pass = RenderSystem::AddOverlay([&](Renderer2D& r) { r.DrawText(layout, box); });
  RenderSystem::RenderFrame();
  RenderSystem::RemoveOverlay(pass);
  fs::path png = fs::temp_directory_path() / "dm_draw_scene.png";
  ASSERT_TRUE(Renderer2D::Instance().SavePng(png.string()));
  EXPECT_GT(fs::file_size(png), 100u);
  EXPECT_TRUE(Near(At(cam, {-6, 0}), kRed));
  // The icon tag ends the text, so its glyph is the last one.
  const LayoutGlyph& icon = layout.glyphs().back();
  ASSERT_EQ(icon.sprite, 0);
  // Layout y runs down from the top of the box and pixel y runs up, hence the subtraction. An icon
  // at y 20 with height 20 has its centre at 20 + 60 - 20 - 10 = 50.
  Color c = Renderer2D::Instance().ReadPixel(static_cast<int>(box.x + icon.x + icon.w / 2),
                                             static_cast<int>(box.y + box.h - icon.y - icon.h / 2));
  EXPECT_TRUE(Near(c, kGreen));
  // Text is centred: as much empty box left of "H" as right of the icon, within a pixel.
  float left = layout.glyphs().front().penX, right = box.w - (icon.penX + icon.advance);
  EXPECT_NEAR(left, right, 1.0f);
  int whiteInk = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 100; ++y) {
      Color p = Renderer2D::Instance().ReadPixel(x, y);
      // The red sprite, the green icon and the black background each fail at least one channel, so
      // this counts bright text pixels.
      if (p.r > 0.9f && p.g > 0.9f && p.b > 0.9f) ++whiteInk;
    }
  EXPECT_GT(whiteInk, 60);
}

TEST_F(DrawScene, WorldPassesSortWithTheSpritesByLayer) {
  ASSERT_TRUE(Renderer2D::Instance().CreateOffscreen(200, 100));
  Camera* cam = MakeCamera();
  MakeSprite("s:red", {0, 0});
  std::vector<std::string> calls;
  auto fill = [&](const char* name, Color c, Vec2 at) {
    // name, c and at are copied because they are parameters of fill and are gone when the pass
    // runs; calls lives in the test and is shared.
    return [&calls, name, c, at](Camera& camera, Renderer2D& r) {
      calls.push_back(name);
      Vec2 p = camera.WorldToScreenPoint(at);
      // The rectangle is 20 pixels wide, or 2 units: ground covers -1 to 1, fog 0 to 2 and same
      // -1.5 to 0.5 on both axes.
      r.FillRect({p.x - 10, p.y - 10, 20, 20}, c);
    };
  };
  int a = RenderSystem::AddWorldPass(fill("ground", kBlue, {0, 0}), "Background");
  int b = RenderSystem::AddWorldPass(fill("fog", kGreen, {1.0f, 1.0f}), "Foreground");
  int c = RenderSystem::AddWorldPass(fill("same", kBlue, {-0.5f, -0.5f}), "Default", 0);
  RenderSystem::RenderFrame();
  // Registered as ground, fog, same, but run in layer order.
  EXPECT_EQ(calls, (std::vector<std::string>{"ground", "same", "fog"}));
  EXPECT_TRUE(Near(At(cam, {-0.3f, -0.3f}), kRed));   // the sprite covers the pass of its own layer and order
  EXPECT_TRUE(Near(At(cam, {0.3f, 0.3f}), kGreen));   // the foreground pass covers the sprite
  EXPECT_TRUE(Near(At(cam, {0.8f, -0.8f}), kBlue));   // the ground shows around it
  for (int id : {a, b, c}) RenderSystem::RemoveWorldPass(id);
  calls.clear();
  RenderSystem::RenderFrame();
  EXPECT_TRUE(calls.empty());
}
