/*
 * Drives small widgets with simulated input and frames and checks what they change. The fixture
 * gives each test a 1920 x 1080 screen, a canvas and an event system, and Centre finds the point
 * to press. Widgets that need their fields when they wake are built on an inactive object, filled
 * in and then activated. Saved state goes through Prefs for the category saver and through the
 * Oracle's save data for the foldouts. The static hook and the static Oracle pointer are reset
 * after a test, because they would otherwise outlive its world.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/Oracle.h"
#include "foundation/ui/ButtonHeld.h"
#include "foundation/ui/CategoryStateSaver.h"
#include "foundation/ui/DraggableMenu.h"
#include "foundation/ui/FadeWhenHeroInside.h"
#include "foundation/ui/GenericFoldout.h"
#include "foundation/ui/GroupEnableDisable.h"
#include "foundation/ui/GuidGenerator.h"
#include "foundation/ui/HideOnMobile.h"
#include "foundation/ui/OpenUrlButton.h"
#include "foundation/ui/RepeatButtonClick.h"
#include "foundation/ui/SetAlphaHitThreshold.h"
#include "foundation/ui/ShowOnMobile.h"
#include "foundation/ui/UIColourSetter.h"
#include "foundation/ui/ZoomImage.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::ui;
using namespace Harrowick::Utilities;
using Dunmarrow::Utilities::FadeWhenHeroInside;
using Harrowick::Oracle;

namespace {

class Widgets : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    // The base sets up the world first, because the canvas and the event system are created in it.
    TestWorld::SetUp();
    Screen::SetSize(1920, 1080);
    canvas = UiFactory::CreateCanvas();
    es = EventSystem::EnsureExists();
  }
  void TearDown() override {
    Screen::ClearOverrides();
    // Both statics are reset before the world is torn down. The Oracle pointer is touched only if
    // this test set it through UseSave.
    FadeWhenHeroInside::IsMainHero = nullptr;
    if (oracleObject) Oracle::oracle = nullptr;
    TestWorld::TearDown();
  }
  // A live save without running the load.
  Oracle* UseSave() {
    oracleObject = GameObject::Create("Oracle");
    // An inactive object does not wake its component, so the load stays out while the save data
    // can be reached through the static pointer.
    oracleObject->SetActive(false);
    Oracle::oracle = oracleObject->AddComponent<Oracle>();
    return Oracle::oracle;
  }
  static Vec2 Centre(Component* c) {
    // The rectangle is read at the time of the call, so a point kept in a variable goes stale once
    // the widget moves or the canvas scale changes.
    Rect r = RectTransform::Of(c)->worldRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
  GameObject* oracleObject = nullptr;
};

}  // namespace

// Holding gives a first repeat after 0.5 s and another every 0.1 s. A hold of 0.75 s therefore
// repeats at 0.5, 0.6 and 0.7 s, and letting go adds the ordinary click.
TEST_F(Widgets, RepeatButtonRepeatsWhileHeld) {
  Button* b = UiFactory::CreateButton(canvas->gameObject(), "+");
  auto* repeat = b->gameObject()->AddComponent<RepeatButtonClick>();
  std::vector<float> at;
  float pressedAt = 0;
  // pressedAt is captured by reference, so the times are measured from the press even though it is
  // set after this subscription.
  b->onClick.Subscribe([&] { at.push_back(Time::unscaledTime() - pressedAt); });
  Frames(1);
  pressedAt = Time::unscaledTime();
  es->SimulatePointerDown(Centre(b));
  Frames(45);  // 0.75 s at 60 frames a second
  es->SimulatePointerUp(Centre(b));
  ASSERT_EQ(at.size(), 4u);  // three repeats and the click on release
  // A frame lasts about 0.0167 s, so 0.02 allows a repeat to land one frame late.
  EXPECT_NEAR(at[0], 0.5f, 0.02f);
  EXPECT_NEAR(at[1], 0.6f, 0.02f);
  EXPECT_NEAR(at[2], 0.7f, 0.02f);
  EXPECT_FALSE(repeat->held);
}

TEST_F(Widgets, RepeatButtonStopsWhenNotInteractable) {
  Button* b = UiFactory::CreateButton(canvas->gameObject(), "+");
  auto* repeat = b->gameObject()->AddComponent<RepeatButtonClick>();
  int clicks = 0;
  b->onClick.Subscribe([&] { ++clicks; });
  es->SimulatePointerDown(Centre(b));
  // 33 frames are 0.55 s, just past the first repeat at 0.5 s.
  Frames(33);
  int before = clicks;
  EXPECT_GE(before, 1);
  b->setInteractable(false);
  // Half a second would hold several more repeats if the button were still interactable.
  Frames(30);
  EXPECT_EQ(clicks, before);
  es->SimulatePointerUp(Centre(b));
  // Pressing a button that is not interactable starts nothing.
  es->SimulatePointerDown(Centre(b));
  EXPECT_FALSE(repeat->held);
  b->setInteractable(true);
  // The pointer is still down, and 40 frames are 0.667 s, longer than the first delay. A press
  // that was refused must not start repeating once the button becomes interactable again.
  Frames(40);
  EXPECT_EQ(clicks, before);
  // Leaving the button ends the repeats.
  es->SimulatePointerDown(Centre(b));
  // The pointer goes to the corner of the screen without being released, so leaving alone has to
  // end the hold.
  es->SimulatePointerMove({1, 1});
  EXPECT_FALSE(repeat->held);
}

// A missing entry counts as 0, which hides the open part and shows the closed one; 1 does the
// reverse. A value of 2 matches neither state, so both parts stay active as they were created.
TEST_F(Widgets, CategoryStateFollowsTheDevicePreference) {
  struct Case {
    bool stored;
    int value;
    bool openShown, closedShown;
  } cases[] = {{false, 0, false, true}, {true, 1, true, false}, {true, 0, false, true}, {true, 2, true, true}};
  for (const Case& c : cases) {
    // Clears what the case before stored, so a case with stored = false really finds no entry.
    Prefs::DeleteAll();
    if (c.stored) Prefs::SetInt("cat-1", c.value);
    GameObject* host = GameObject::Create("Category");
    GameObject* openPart = GameObject::Create("Open part");
    GameObject* closedPart = GameObject::Create("Closed part");
    // The identifier and both lists have to be in place before the saver wakes and applies the
    // state.
    host->SetActive(false);
    auto* saver = host->AddComponent<CategoryStateSaver>();
    saver->guid = "cat-1";
    saver->openObjects.push_back(openPart);
    saver->closeObjects.push_back(closedPart);
    host->SetActive(true);
    Frames(1);
    EXPECT_EQ(openPart->activeSelf(), c.openShown) << c.value;
    EXPECT_EQ(closedPart->activeSelf(), c.closedShown) << c.value;
  }
}

TEST_F(Widgets, CategoryButtonsStoreTheStateButNeverUnderAnEmptyKey) {
  Button* open = UiFactory::CreateButton(canvas->gameObject(), "Open");
  Button* close = UiFactory::CreateButton(canvas->gameObject(), "Close");
  GameObject* body = GameObject::Create("Body");
  GameObject* host = GameObject::Create("Category");
  host->SetActive(false);
  auto* saver = host->AddComponent<CategoryStateSaver>();
  saver->guid = "cat-2";
  saver->openObjects.push_back(body);
  saver->openButton = open;
  saver->closeButton = close;
  host->SetActive(true);
  Frames(1);
  // Nothing is stored for cat-2 yet, so the body starts hidden although it was created active.
  EXPECT_FALSE(body->activeSelf());
  EventSystem::Click(open->gameObject());
  EXPECT_TRUE(body->activeSelf());
  EXPECT_EQ(Prefs::GetInt("cat-2", -1), 1);
  EventSystem::Click(close->gameObject());
  EXPECT_EQ(Prefs::GetInt("cat-2", -1), 0);
  // Setting the state from code stores it just as the buttons do.
  saver->SetState(1);
  EXPECT_EQ(Prefs::GetInt("cat-2", -1), 1);

  // Without an identifier: a message, nothing applied, and the buttons store nothing.
  GameObject* other = GameObject::Create("Nameless");
  other->SetActive(false);
  auto* nameless = other->AddComponent<CategoryStateSaver>();
  // The same button is already wired to the first saver, so the click below also reaches that one.
  nameless->openButton = open;
  LogCapture log;
  other->SetActive(true);
  Frames(1);
  EXPECT_TRUE(log.Contains("GUID not setNameless", LogLevel::Info));
  EventSystem::Click(open->gameObject());
  nameless->SetState(0);
  EXPECT_FALSE(Prefs::HasKey(""));
  nameless->SetGUID();
  EXPECT_TRUE(GuidGenerator::IsGuidText(nameless->guid));
  // Two calls in a row must not give the same identifier.
  EXPECT_NE(GuidGenerator::NewGuid(), GuidGenerator::NewGuid());
}

// The first foldout with a guid stores its own state, and later ones take what is stored. A toggle
// changes the save and the foldout that was clicked, but not others already running: after A is
// closed, B stays open while the new C starts closed.
TEST_F(Widgets, FoldoutsWithOneGuidShareTheSavedState) {
  Oracle* oracle = UseSave();
  auto make = [&](const std::string& name, const std::string& guid, bool expanded) {
    GameObject* host = GameObject::Create(name);
    host->SetActive(false);
    auto* f = host->AddComponent<GenericFoldout>();
    f->guid = guid;
    f->_isExpanded = expanded;
    f->foldoutButton = UiFactory::CreateButton(canvas->gameObject(), name);
    // The panel is created active, so a hidden one later shows that the foldout closed it.
    f->foldoutPanel = GameObject::Create(name + " panel");
    f->indicatorMPImageBasic = UiFactory::CreateShape(canvas->gameObject(), {10, 10});
    host->SetActive(true);
    return f;
  };
  GenericFoldout* a = make("A", "fold-1", true);
  Frames(1);
  // Bound by reference, so the later checks see what a click writes to the save.
  auto& map = *oracle->saveData.SavedPreferences->Foldouts;
  EXPECT_TRUE(map.at("fold-1"));
  EXPECT_TRUE(a->foldoutPanel->activeSelf());
  // The indicator is upright while the foldout is open and flipped while it is closed.
  EXPECT_FALSE(a->indicatorMPImageBasic->flipVertical);
  // A second foldout with the same guid takes the stored state, not its own.
  GenericFoldout* b = make("B", "fold-1", false);
  Frames(1);
  EXPECT_TRUE(b->_isExpanded);
  EventSystem::Click(a->foldoutButton->gameObject());
  EXPECT_FALSE(map.at("fold-1"));
  EXPECT_FALSE(a->foldoutPanel->activeSelf());
  EXPECT_TRUE(a->indicatorMPImageBasic->flipVertical);
  EXPECT_TRUE(b->foldoutPanel->activeSelf());  // until its next start
  GenericFoldout* c = make("C", "fold-1", true);
  Frames(1);
  EXPECT_FALSE(c->foldoutPanel->activeSelf());
}

TEST_F(Widgets, FoldoutProblemsAreReportedAndAnEmptyGuidIsNeverStored) {
  Oracle* oracle = UseSave();
  // Capturing starts before either foldout exists, so messages from waking or starting are not
  // missed.
  LogCapture log;
  GameObject* broken = GameObject::Create("Broken");
  broken->AddComponent<GenericFoldout>()->guid = "fold-2";
  Frames(1);
  EXPECT_TRUE(log.Contains("FoldoutButton or FoldoutPanel is not assigned on Broken", LogLevel::Error));

  GameObject* host = GameObject::Create("Keyless");
  host->SetActive(false);
  auto* f = host->AddComponent<GenericFoldout>();
  f->foldoutButton = UiFactory::CreateButton(canvas->gameObject(), "K");
  f->foldoutPanel = GameObject::Create("Keyless panel");
  host->SetActive(true);
  Frames(1);
  EXPECT_TRUE(log.Contains("GUID is not set on Keyless. Please generate one in the inspector.", LogLevel::Error));
  // With no saved state to read, the foldout starts from its own flag, which is closed unless set.
  EXPECT_FALSE(f->foldoutPanel->activeSelf());
  f->ToggleFoldout();
  EXPECT_TRUE(f->foldoutPanel->activeSelf());  // it still works
  auto& map = *oracle->saveData.SavedPreferences->Foldouts;
  EXPECT_EQ(map.count(""), 0u);
  f->GenerateGuid();
  EXPECT_TRUE(GuidGenerator::IsGuidText(f->guid));
  EXPECT_TRUE(log.Contains("Generated new GUID for Keyless: " + f->guid, LogLevel::Info));
}

TEST_F(Widgets, ZoomStaysWithinItsLimits) {
  Image* pic = UiFactory::CreateImage(canvas->gameObject(), {400, 400});
  auto* zoom = pic->gameObject()->AddComponent<ZoomImage>();
  RectTransform* r = pic->rectTransform();
  EXPECT_EQ(r->scale(), (Vec2{1, 1}));
  Vec2 c = Centre(pic);
  Vec2 off = c + Vec2{100, 50};  // 100, 50 from the pivot
  LogCapture log;
  es->SimulateScroll(off, 1);
  EXPECT_TRUE(log.Contains("scrolling", LogLevel::Info));
  EXPECT_EQ(r->scale(), (Vec2{1.5f, 1.5f}));
  EXPECT_EQ(r->anchoredPosition(), (Vec2{-50, -25}));
  // The repeated scrolls must stop exactly at 3 on the way in, and those below exactly at 0.5 on
  // the way out.
  for (int i = 0; i < 6; ++i) es->SimulateScroll(c, 1);
  EXPECT_FLOAT_EQ(zoom->_scale.x, 3);
  for (int i = 0; i < 9; ++i) es->SimulateScroll(c, -1);
  EXPECT_FLOAT_EQ(zoom->_scale.x, 0.5f);
  EXPECT_EQ(r->scale(), (Vec2{0.5f, 0.5f}));
}

TEST_F(Widgets, FadeWhileTheHeroIsInside) {
  // The hook accepts only the object named Hero, while the collider sits on its child Feet, so the
  // widget has to get from the collider to the hero.
  FadeWhenHeroInside::IsMainHero = [](const GameObject* g) { return g->name() == "Hero"; };
  GameObject* roof = GameObject::Create("Roof");
  roof->AddComponent<SpriteRenderer>();
  // The collider is added before the fade, which has turned it into a trigger by the time it is
  // checked below.
  auto* box = roof->AddComponent<BoxCollider2D>(Vec2{4, 4});
  auto* fade = roof->AddComponent<FadeWhenHeroInside>();
  EXPECT_TRUE(box->isTrigger);
  GameObject* hero = GameObject::Create("Hero");
  GameObject* feet = GameObject::Create("Feet", hero);
  feet->AddComponent<BoxCollider2D>(Vec2{1, 1});
  // The roof covers -2 to 2 around the origin, so at 20 the hero is well outside, while the wisp
  // stays at the origin inside it.
  hero->setPosition({20, 0});
  GameObject* wisp = GameObject::Create("Wisp");
  wisp->AddComponent<BoxCollider2D>(Vec2{1, 1});
  Frames(2);
  EXPECT_FLOAT_EQ(fade->targetAlpha, 1);  // the wisp inside changes nothing
  hero->setPosition({0, 0});
  Frames(1);  // the trigger is seen after this frame's updates
  EXPECT_FLOAT_EQ(fade->targetAlpha, 0.3f);
  auto* sprite = roof->GetComponent<SpriteRenderer>();
  // The fade lasts 0.15 s, which is 9 frames. After 8 the alpha must still be on its way, and the
  // ninth must land on the target without passing it.
  Frames(8);  // 0.133 s
  EXPECT_GT(sprite->color.a, 0.3f);
  Frames(1);  // 0.15 s: landed exactly
  EXPECT_FLOAT_EQ(sprite->color.a, 0.3f);
  hero->setPosition({20, 0});
  // One frame to notice the hero leaving and 9 to fade back fit well within 20.
  Frames(20);
  EXPECT_FLOAT_EQ(sprite->color.a, 1.0f);
}

// An address counts as web only with an http or https scheme in upper or lower case and a host
// after it. Spaces inside or in front, a missing scheme and an empty host are all refused. The
// button applies the same rule on each click, because url can change between clicks.
TEST_F(Widgets, UrlButtonsOpenOnlyWebAddresses) {
  struct Case {
    const char* url;
    bool web;
  } cases[] = {
      {"https://example.com/page?x=1", true}, {"http://example.com", true}, {"HTTPS://EXAMPLE.COM", true},
      {"file:///etc/passwd", false},          {"javascript:alert(1)", false}, {"http://", false},
      {"https://exa mple.com", false},        {"ftp://example.com", false},   {"https:///path", false},
      {"  https://example.com", false},       {"example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenUrlButton::IsWebAddress(c.url), c.web) << c.url;

  Button* b = UiFactory::CreateButton(canvas->gameObject(), "Discord");
  auto* link = b->gameObject()->AddComponent<OpenUrlButton>();
  LogCapture log;
  link->url = "https://example.com/dunmarrow";
  EventSystem::Click(b->gameObject());
  // In the tests, opening an address only writes a log line, which is what gets checked here.
  EXPECT_TRUE(log.Contains("Would open 'https://example.com/dunmarrow'"));
  link->url = "file:///home";
  EventSystem::Click(b->gameObject());
  EXPECT_TRUE(log.Contains("only http and https", LogLevel::Warning));
  EXPECT_FALSE(log.Contains("Would open 'file:///home'"));
  // Emptied so that the last check sees only what the next click logs.
  log.Clear();
  link->url = "";
  EventSystem::Click(b->gameObject());
  EXPECT_TRUE(log.entries().empty());
  // Destroyed, it no longer listens to the button.
  rt().Destroy(link);
  // Destroy takes effect with the next frame, so the listener count is read after it.
  Frames(1);
  EXPECT_EQ(b->onClick.Count(), 0u);
}

TEST_F(Widgets, GroupsColoursThresholdsAndPlatformSwitches) {
  GameObject* on = GameObject::Create("On");
  GameObject* off = GameObject::Create("Off");
  on->SetActive(false);
  GameObject* flip = GameObject::Create("Flip");
  auto* group = GameObject::Create("Group")->AddComponent<GroupEnableDisable>();
  group->objectsToEnable.push_back(on);
  group->objectsToDisable.push_back(off);
  group->objectToToggle = flip;
  // The lists are filled after the component was added to an active object, so the group must
  // apply them no earlier than its start in this frame.
  Frames(1);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  group->ToggleObject();
  EXPECT_FALSE(flip->activeSelf());
  group->ToggleObject();
  EXPECT_TRUE(flip->activeSelf());

  Image* img = UiFactory::CreateImage(canvas->gameObject(), {10, 10});
  img->gameObject()->AddComponent<SetAlphaHitThreshold>();
  auto* setter = img->gameObject()->AddComponent<UIColourSetter>();
  Frames(1);
  EXPECT_FLOAT_EQ(img->alphaHitTestMinimumThreshold, 0.5f);
  setter->SetColour({1, 0, 0, 1});
  EXPECT_EQ(img->color(), (Color{1, 0, 0, 1}));
  GameObject* world = GameObject::Create("World sprite");
  auto* sprite = world->AddComponent<SpriteRenderer>();
  auto* worldSetter = world->AddComponent<UIColourSetter>();
  // The flag makes the setter colour the sprite renderer instead of an image.
  worldSetter->isSpriteRenderer = true;
  worldSetter->SetColour({0, 1, 0, 1});
  EXPECT_EQ(sprite->color, (Color{0, 1, 0, 1}));

  for (int mobile : {0, 1}) {
    // Set before the components are added, because they switch their objects straight away,
    // without a frame in between.
    Screen::SetMobileOverride(mobile);
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Dunmarrow::Utilities::HideOnMobile>();
    GameObject* s = GameObject::Create("S");
    s->AddComponent<Dunmarrow::Utilities::ShowOnMobile>();
    EXPECT_EQ(a->activeSelf(), mobile == 0);
    EXPECT_EQ(s->activeSelf(), mobile == 1);
  }
}

namespace {
// Counts drags that arrive still dragging.
class DragProbe : public Component, public IDragHandler {
 public:
  int dragging = 0;
  void OnDrag(PointerEventData& d) override { dragging += d.dragging ? 1 : 0; }
};
}  // namespace

// ButtonHeld must take a held button out of dragging, so the probe beside it sees no event marked
// as a drag. DraggableMenu on a title bar moves the parent window, converts screen pixels to
// canvas units and brings the window in front of its siblings.
TEST_F(Widgets, HeldButtonsDoNotDragAndMenusDragWithThePointer) {
  Button* b = UiFactory::CreateButton(canvas->gameObject(), "Hold");
  b->rectTransform()->setAnchoredPosition({-600, 0});
  b->gameObject()->AddComponent<ButtonHeld>();
  auto* probe = b->gameObject()->AddComponent<DragProbe>();
  es->SimulateDrag(Centre(b), Centre(b) + Vec2{60, 0}, 3);
  EXPECT_EQ(probe->dragging, 0);

  canvas->GetComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
  canvas->GetComponent<CanvasScaler>()->constantScaleFactor = 2;
  // Applies the new scale now, since the centre of the handle is taken before a frame runs.
  canvas->SyncToScreen();
  Image* window = UiFactory::CreateImage(canvas->gameObject(), {300, 200}, Color::White(), "Window");
  Image* handle = UiFactory::CreateImage(window->gameObject(), {300, 30}, Color::White(), "Title bar");
  handle->gameObject()->AddComponent<DraggableMenu>();
  Image* later = UiFactory::CreateImage(canvas->gameObject(), {10, 10}, Color::White(), "Later");
  later->rectTransform()->setAnchoredPosition({400, 300});
  // Put behind the others first, so that coming to the end of the sibling list can only be the
  // work of the drag.
  window->gameObject()->SetAsFirstSibling();
  EXPECT_NE(window->gameObject()->GetSiblingIndex(), canvas->gameObject()->childCount() - 1);
  Vec2 start = Centre(handle);
  es->SimulateDrag(start, start + Vec2{100, 40}, 4);
  EXPECT_EQ(window->gameObject()->GetSiblingIndex(), canvas->gameObject()->childCount() - 1);
  // 100 x 40 screen pixels at scale 2 (the move that starts the drag counts too).
  EXPECT_NEAR(window->rectTransform()->anchoredPosition().x, 50, 1e-3f);
  EXPECT_NEAR(window->rectTransform()->anchoredPosition().y, 20, 1e-3f);
  (void)later;
}
