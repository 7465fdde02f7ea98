/*
 * Follows pointer events from a screen point to the object that handles them: which graphic is
 * hit, how an event climbs to a parent with a handler, and how presses become clicks or drags.
 * Boxes are placed at known canvas pixels, and recorders write the events they get into one shared
 * log. Most tests use the event system's simulated calls, which act at once; one feeds raw mouse
 * input and therefore needs frames. Screen and input state are global and are reset around each
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/Sprite.h"
#include "engine/draw/Texture.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IScrollHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/UiFactory.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Records every pointer event it receives, by name.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IScrollHandler {
 public:
  // Must be set after AddComponent; until then events are received but not noted.
  std::vector<std::string>* log = nullptr;
  void Note(const std::string& what) {
    // Entries read "object:event", so one log shows the order across several objects.
    if (log) log->push_back(gameObject()->name() + ":" + what);
  }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  // The button's number is part of the entry: 0 for left, 1 for right, 2 for middle.
  void OnPointerClick(PointerEventData& d) override { Note("click" + std::to_string(static_cast<int>(d.button))); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
  // The cast drops any fraction of the scroll step.
  void OnScroll(PointerEventData& d) override { Note("scroll" + std::to_string(static_cast<int>(d.scrollDelta.y))); }
};

class UiEventTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    Input::Reset();
    Screen::SetSize(1920, 1080);
    canvas = UiFactory::CreateCanvas();
    es = EventSystem::EnsureExists();
  }
  void TearDown() override {
    Screen::ClearOverrides();
    Input::Reset();
    TestWorld::TearDown();
  }
  // A raycast target box at (x, y) bottom-left, size w x h, in canvas pixels (scale 1).
  Image* Box(GameObject* parent, const std::string& name, float x, float y, float w, float h) {
    Image* img = UiFactory::CreateImage(parent, {w, h}, Color::White(), name);
    RectTransform* r = img->rectTransform();
    RectTransform* p = r->parentRect();
    Rect pr = p->worldRect();
    // The offset counts from the parent's corner, so that corner is subtracted and callers give
    // canvas coordinates at any depth. A child at 160 in a parent at 100 gets the offset 60.
    r->AnchorAt({0, 0}, {w, h}, {x - pr.x, y - pr.y}, {0, 0});
    return img;
  }
  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(UiEventTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
  Image* under = Box(canvas->gameObject(), "Under", 100, 100, 200, 200);
  Image* over = Box(canvas->gameObject(), "Over", 150, 150, 200, 200);
  // Both boxes cover this point, while (110, 110) lies in the first one alone.
  EXPECT_EQ(GraphicRaycaster::RaycastTop({160, 160}), over->gameObject());
  EXPECT_EQ(GraphicRaycaster::RaycastTop({110, 110}), under->gameObject());
  EXPECT_EQ(GraphicRaycaster::RaycastTop({10, 10}), nullptr);
  // Reordering the siblings changes who is on top.
  over->gameObject()->SetAsFirstSibling();
  EXPECT_EQ(GraphicRaycaster::RaycastTop({160, 160}), under->gameObject());
  // A child is above its parent.
  Image* child = Box(under->gameObject(), "Child", 160, 160, 10, 10);
  EXPECT_EQ(GraphicRaycaster::RaycastTop({165, 165}), child->gameObject());

  // A second canvas with a higher sorting order wins; a lower one loses.
  Canvas* top = UiFactory::CreateCanvas("Top", 5);
  Image* popup = Box(top->gameObject(), "Popup", 0, 0, 400, 400);
  EXPECT_EQ(GraphicRaycaster::RaycastTop({165, 165}), popup->gameObject());
  // Below the order of the first canvas, the popup loses although it still covers the point and
  // was made later.
  top->setSortingOrder(-1);
  EXPECT_EQ(GraphicRaycaster::RaycastTop({165, 165}), child->gameObject());
}

TEST_F(UiEventTest, WhatIsNotATargetLetsPointersThrough) {
  Image* back = Box(canvas->gameObject(), "Back", 0, 0, 500, 500);
  Image* glass = Box(canvas->gameObject(), "Glass", 0, 0, 500, 500);
  // Glass covers Back completely and is later in order. It is taken out of the way by three means,
  // and put back in between so that each is tested alone.
  glass->raycastTarget = false;
  EXPECT_EQ(GraphicRaycaster::RaycastTop({10, 10}), back->gameObject());
  glass->raycastTarget = true;
  glass->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(GraphicRaycaster::RaycastTop({10, 10}), back->gameObject());
  glass->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  EXPECT_EQ(GraphicRaycaster::RaycastTop({10, 10}), glass->gameObject());
  glass->gameObject()->SetActive(false);
  EXPECT_EQ(GraphicRaycaster::RaycastTop({10, 10}), back->gameObject());
}

TEST_F(UiEventTest, AMaskHidesWhatLiesOutsideIt) {
  Image* view = Box(canvas->gameObject(), "View", 100, 100, 100, 100);
  view->gameObject()->AddComponent<RectMask2D>();
  Image* inner = Box(view->gameObject(), "Inner", 50, 50, 300, 300);
  EXPECT_EQ(GraphicRaycaster::RaycastTop({150, 150}), inner->gameObject());
  // The point is inside Inner, which reaches 350, but outside the mask, which ends at 200. View is
  // not there either, so nothing is hit.
  EXPECT_EQ(GraphicRaycaster::RaycastTop({300, 300}), nullptr);  // clipped away
}

TEST_F(UiEventTest, AlphaThresholdUsesTheSpritePixels) {
  // Left half transparent, right half opaque.
  auto tex = std::make_shared<Texture>(4, 2);
  // Drawn 400 wide, each of the four texels covers 100 pixels: x = 50 reads alpha 0.2 and x = 350
  // reads alpha 1.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, {1, 1, 1, x < 2 ? 0.2f : 1.0f});
  Sprite sprite;
  sprite.texture = tex;
  sprite.rect = {0, 0, 4, 2};
  Image* back = Box(canvas->gameObject(), "Back", 0, 0, 400, 200);
  Image* pic = Box(canvas->gameObject(), "Pic", 0, 0, 400, 200);
  pic->setSprite(&sprite);
  struct Case {
    float threshold;
    float x;
    GameObject* expected;
  } cases[] = {
      {0.0f, 50, pic->gameObject()},  {0.0f, 350, pic->gameObject()}, {0.5f, 50, back->gameObject()},
      {0.5f, 350, pic->gameObject()}, {0.2f, 50, pic->gameObject()},  {1.5f, 350, back->gameObject()},
  };
  for (const Case& c : cases) {
    pic->alphaHitTestMinimumThreshold = c.threshold;
    EXPECT_EQ(GraphicRaycaster::RaycastTop({c.x, 100}), c.expected) << c.threshold << " at " << c.x;
  }
}

TEST_F(UiEventTest, ACircleShapeTakesHitsOnlyInsideTheCircle) {
  Image* back = Box(canvas->gameObject(), "Back", 0, 0, 100, 100);
  ShapeImage* dot = UiFactory::CreateShape(canvas->gameObject(), {100, 100});
  dot->rectTransform()->AnchorAt({0, 0}, {100, 100}, {0, 0}, {0, 0});
  dot->shape = ShapeImage::Shape::Circle;
  EXPECT_EQ(GraphicRaycaster::RaycastTop({50, 50}), dot->gameObject());
  // This corner is about 66 from the centre at (50, 50), beyond the radius of 50, but still inside
  // the dot's rectangle.
  EXPECT_EQ(GraphicRaycaster::RaycastTop({3, 3}), back->gameObject());
}

TEST_F(UiEventTest, ButtonClicksHoverTintAndInteractable) {
  Button* b = UiFactory::CreateButton(canvas->gameObject(), "Go");
  Rect r = b->rectTransform()->worldRect();
  Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
  int clicks = 0;
  // The token is kept because it is what removes this handler further down.
  EventToken t = b->onClick.Subscribe([&] { ++clicks; });

  es->SimulatePointerMove(centre);
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Highlighted);
  // The tint is checked without a frame in between, so the colour has to change at once.
  EXPECT_EQ(b->targetGraphic()->tintColor(), b->colors().highlightedColor);
  es->SimulatePointerDown(centre);
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
  es->SimulatePointerUp(centre);
  EXPECT_EQ(clicks, 1);

  // Only the left button clicks a button.
  es->SimulateClick(centre, PointerButton::Right);
  EXPECT_EQ(clicks, 1);

  // Pressing and releasing elsewhere is no click.
  es->SimulatePointerDown(centre);
  // A click needs press and release on the same button. The release also takes the pointer away,
  // so the state returns to Normal and not to Highlighted.
  es->SimulatePointerUp({5, 5});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Normal);

  b->setInteractable(false);
  EXPECT_EQ(b->targetGraphic()->tintColor(), b->colors().disabledColor);
  es->SimulateClick(centre);
  EXPECT_FALSE(EventSystem::Click(b->gameObject()) && clicks > 1);
  EXPECT_EQ(clicks, 1);
  b->Invoke();  // code may still run the handlers
  EXPECT_EQ(clicks, 2);

  b->setInteractable(true);
  b->onClick.Unsubscribe(t);
  es->SimulateClick(centre);
  // With its handler removed the button still takes the click, but the count stays.
  EXPECT_EQ(clicks, 2);

  // A canvas group that is not interactable locks every button below it.
  b->onClick.Subscribe([&] { ++clicks; });
  // The group sits on the canvas, above the button, and the button's own interactable flag stays
  // true.
  canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_FALSE(b->IsInteractable());
  es->SimulateClick(centre);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiEventTest, CanvasGroupsAnswerForTheirOwnSubtreeOnly) {
  Image* panel = Box(canvas->gameObject(), "Panel", 0, 0, 400, 400);
  Image* inner = Box(panel->gameObject(), "Inner", 0, 0, 300, 300);
  Button* b = UiFactory::CreateButton(inner->gameObject(), "Go");
  Image* aside = Box(canvas->gameObject(), "Aside", 500, 0, 100, 100);
  // This group is on a sibling branch, so it is on no path from the button up to the canvas.
  CanvasGroup* elsewhere = aside->gameObject()->AddComponent<CanvasGroup>();
  CanvasGroup* above = panel->gameObject()->AddComponent<CanvasGroup>();

  // A locked, faded, click-through group beside the button changes nothing for it.
  elsewhere->interactable = false;
  elsewhere->alpha = 0.5f;
  elsewhere->blocksRaycasts = false;
  EXPECT_TRUE(b->IsInteractable());
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(b->gameObject()), 1.0f);
  EXPECT_TRUE(CanvasGroup::BlocksRaycastsAt(b->gameObject()));
  // A group counts for the object it sits on as well, not just for those below.
  EXPECT_FALSE(CanvasGroup::InteractableAt(aside->gameObject()));

  // The group above locks it, fades it and lets clicks through, until a group between them
  // ignores its parents; switched off, the group above counts for nothing.
  above->interactable = false;
  above->alpha = 0.25f;
  above->blocksRaycasts = false;
  EXPECT_FALSE(b->IsInteractable());
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(b->gameObject()), 0.25f);
  EXPECT_FALSE(CanvasGroup::BlocksRaycastsAt(b->gameObject()));
  // Sits between the button and the locked group. The walk upward ends here, and this group's own
  // settings are the defaults, which allow everything.
  CanvasGroup* own = inner->gameObject()->AddComponent<CanvasGroup>();
  own->ignoreParentGroups = true;
  EXPECT_TRUE(b->IsInteractable());
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(b->gameObject()), 1.0f);
  EXPECT_TRUE(CanvasGroup::BlocksRaycastsAt(b->gameObject()));
  // A disabled group is skipped together with its ignoreParentGroups, so the lock from above
  // reaches the button again.
  own->setEnabled(false);
  EXPECT_FALSE(b->IsInteractable());
  above->setEnabled(false);
  EXPECT_TRUE(b->IsInteractable());
  above->setEnabled(true);
  EXPECT_FALSE(b->IsInteractable());

  // A destroyed group stops counting.
  Destroy(above);
  Destroy(elsewhere);
  // Destroy is left to the runtime, so a tick runs before the result is checked. The group in
  // between is still off, so the button is free because the lock is gone, not because it is
  // shielded.
  Runtime::Current().Tick(0.016f);
  EXPECT_TRUE(b->IsInteractable());
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(b->gameObject()), 1.0f);
}

TEST_F(UiEventTest, ClickingTheLabelBubblesToTheButton) {
  Button* b = UiFactory::CreateButton(canvas->gameObject(), "Label");
  GameObject* label = b->gameObject()->FindChild("Text");
  ASSERT_NE(label, nullptr);
  int clicks = 0;
  b->onClick.Subscribe([&] { ++clicks; });
  // The label has no click handler, so the call climbs to the button and returns true because one
  // was found there.
  EXPECT_TRUE(EventSystem::Click(label));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventTest, RealMouseInputThroughFrames) {
  Button* b = UiFactory::CreateButton(canvas->gameObject(), "Go");
  Rect r = b->rectTransform()->worldRect();
  int clicks = 0;
  b->onClick.Subscribe([&] { ++clicks; });
  Input::SetMouse({r.x + 5, r.y + 5});
  // Press and release are changes within a frame: BeginFrame ends the old change, and Frames lets
  // the event system read the new one.
  Input::PressMouse(0);
  Frames(1);
  Input::BeginFrame();
  Frames(1);  // still held: no second press
  Input::BeginFrame();
  Input::ReleaseMouse(0);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  // A press and release within one frame is still a click.
  Input::BeginFrame();
  Input::PressMouse(0);
  Input::ReleaseMouse(0);
  Frames(1);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(es->IsPointerOverGameObject());
}

TEST_F(UiEventTest, EnterAndExitReachEveryObjectUpToTheCommonParent) {
  Image* panel = Box(canvas->gameObject(), "Panel", 0, 0, 400, 400);
  Image* a = Box(panel->gameObject(), "A", 0, 0, 100, 100);
  Image* b = Box(panel->gameObject(), "B", 200, 200, 100, 100);
  for (GameObject* g : {panel->gameObject(), a->gameObject(), b->gameObject()})
    g->AddComponent<Recorder>()->log = &log;
  es->SimulatePointerMove({50, 50});
  // The object under the pointer hears it first, then its parent.
  EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "Panel:enter"}));
  log.clear();
  es->SimulatePointerMove({250, 250});
  // Panel holds both boxes, so the pointer never left it and it gets neither exit nor enter.
  EXPECT_EQ(log, (std::vector<std::string>{"A:exit", "B:enter"}));
  log.clear();
  es->SimulatePointerMove({1000, 1000});
  // Nothing lies at the new point, so the whole chain is left. The order of the two exits is not
  // checked.
  EXPECT_EQ(log.size(), 2u);
  EXPECT_NE(std::find(log.begin(), log.end(), "B:exit"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Panel:exit"), log.end());
}

TEST_F(UiEventTest, DragStartsPastTheThresholdAndScrollBubbles) {
  Image* panel = Box(canvas->gameObject(), "Panel", 0, 0, 400, 400);
  panel->gameObject()->AddComponent<Recorder>()->log = &log;
  // Inner has no recorder, so whatever is noted below was passed up to Panel.
  Image* inner = Box(panel->gameObject(), "Inner", 0, 0, 100, 100);
  es->SimulatePointerMove({50, 50});
  // Drops the enter event, so that the log starts with the press.
  log.clear();
  es->SimulatePointerDown({50, 50});
  es->SimulatePointerMove({53, 50});  // below the threshold of 10 pixels
  EXPECT_TRUE(log.empty());
  es->SimulatePointerMove({70, 50});
  es->SimulatePointerMove({80, 50});
  es->SimulatePointerUp({80, 50});
  // The second move is 20 pixels from the press and brings both begin and the first drag. Released
  // over the same object, the drag still counts as a click, and the click comes before the end.
  EXPECT_EQ(log, (std::vector<std::string>{"Panel:begin", "Panel:drag", "Panel:drag", "Panel:click0", "Panel:end"}));
  log.clear();
  es->SimulateScroll({50, 50}, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Panel:scroll1"}));
  (void)inner;
}

TEST_F(UiEventTest, ClickCarriesTheButtonThatWasPressed) {
  Image* panel = Box(canvas->gameObject(), "Panel", 0, 0, 100, 100);
  panel->gameObject()->AddComponent<Recorder>()->log = &log;
  es->SimulateClick({50, 50}, PointerButton::Right);
  es->SimulateClick({50, 50}, PointerButton::Middle);
  // Searched for instead of comparing the whole log, which also holds the enter event.
  EXPECT_NE(std::find(log.begin(), log.end(), "Panel:click1"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Panel:click2"), log.end());
  EXPECT_TRUE(EventSystem::Click(panel->gameObject(), PointerButton::Right));
  // One came from the pointer and one from the direct call, which needs no position.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Panel:click1"), 2);
}

TEST_F(UiEventTest, AHandlerDestroyingItsObjectDuringAClickIsSafe) {
  Button* b = UiFactory::CreateButton(canvas->gameObject(), "Close");
  Rect r = b->rectTransform()->worldRect();
  // The button is gone before its own click has finished, so the event system must not touch the
  // pressed or hovered object afterwards.
  b->onClick.Subscribe([&] { rt().DestroyImmediate(b->gameObject()); });
  es->SimulateClick({r.x + 5, r.y + 5});
  // Moves over the spot where the destroyed button was hovered: the old hover target must be
  // forgotten, not sent an exit.
  es->SimulatePointerMove({r.x + 6, r.y + 6});
  Frames(2);
  EXPECT_EQ(GraphicRaycaster::RaycastTop({r.x + 5, r.y + 5}), nullptr);
}

TEST_F(UiEventTest, APressRightAfterAClickThatSwitchedTheViewDoesNotActOnTheNewView) {
  // Two views at the same place: clicking "Go" in the first shows the second, whose "Stop" lies
  // where "Go" was.
  GameObject* first = RectTransform::Create("First", canvas->gameObject())->gameObject();
  GameObject* second = RectTransform::Create("Second", canvas->gameObject())->gameObject();
  Button* go = UiFactory::CreateButton(first, "Go");
  Button* stop = UiFactory::CreateButton(second, "Stop");
  // Hidden at first, so the first click can reach only "Go".
  second->SetActive(false);
  int stops = 0;
  // The swap happens inside the click, so the button that was clicked is inactive by the time the
  // click ends.
  go->onClick.Subscribe([&] {
    first->SetActive(false);
    second->SetActive(true);
  });
  stop->onClick.Subscribe([&] { ++stops; });
  // Taken while "Go" is still showing; the same point is used for every click below.
  const Rect r = go->rectTransform()->worldRect();
  const Vec2 at{r.x + r.w / 2, r.y + r.h / 2};

  es->SimulateClick(at);
  ASSERT_TRUE(second->activeSelf());
  Frames(9);  // the second half of a double-click, 0.15 s later
  es->SimulateClick(at);
  // "Stop" is under the pointer and active, yet the click is held back because it follows so soon
  // on one that removed its own button.
  EXPECT_EQ(stops, 0);
  // Half a second at 60 frames a second, against 0.15 s for the nine frames before.
  Frames(30);  // a click of its own
  es->SimulateClick(at);
  EXPECT_EQ(stops, 1);
  // Clicks that leave their button standing never hold back the next one.
  Frames(1);
  // A single frame after the last click is enough here, since "Stop" stayed where it was. Fast
  // repeated clicks on one button must all count.
  es->SimulateClick(at);
  EXPECT_EQ(stops, 2);
}
