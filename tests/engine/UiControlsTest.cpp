/*
 * Drives the ready-made controls the way a player would and checks values, events and visuals
 * together. The fixture builds a canvas on a screen of fixed size and an event system; tests
 * create a control through the factory, then send pointer, key or text input at points computed
 * from its rectangles. Simulated pointer calls act at once, while typed text, keys and layout need
 * a frame to pass. Input and screen settings are global, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiQuery.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UiControlsTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // Input is static and outlives a test: a key left down by one test would reach the next.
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
  // Needs the world rectangle, since pointers work in screen points and not in the parent's
  // coordinates.
  static Vec2 Centre(RectTransform* r) {
    Rect w = r->worldRect();
    return {w.x + w.w / 2, w.y + w.h / 2};
  }
  // Screen point at a share (0..1) along the slider's handle area.
  static Vec2 AlongSlider(Slider* s, float t) {
    // The handle moves within its parent, so that area, not the slider's outer rectangle, stands
    // for 0 to 1. A share above 1 is allowed and gives a point past the right end.
    Rect area = s->handleRect()->parentRect()->worldRect();
    return {area.x + area.w * t, area.y + area.h / 2};
  }
  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
};

}  // namespace

TEST_F(UiControlsTest, SliderPressAndDragSetTheValue) {
  Slider* s = UiFactory::CreateSlider(canvas->gameObject(), {400, 24});
  s->setMinValue(0);
  s->setMaxValue(10);
  std::vector<float> seen;
  // Subscribed after the range is set, so that the list holds just the changes made by the
  // pointer.
  s->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
  // The press alone moves the value: a quarter of the range 0 to 10 is 2.5.
  es->SimulatePointerDown(AlongSlider(s, 0.25f));
  EXPECT_FLOAT_EQ(s->value(), 2.5f);
  // Drags follow the pointer at once (no drag threshold on a slider) and clamp at the ends.
  es->SimulatePointerMove(AlongSlider(s, 0.5f));
  EXPECT_FLOAT_EQ(s->value(), 5.0f);
  es->SimulatePointerMove(AlongSlider(s, 1.4f));
  EXPECT_FLOAT_EQ(s->value(), 10.0f);
  es->SimulatePointerUp(AlongSlider(s, 1.4f));
  // The release happens at a value already reported, so it adds no fourth entry.
  EXPECT_EQ(seen, (std::vector<float>{2.5f, 5.0f, 10.0f}));
  // The fill follows the value; the handle sits at it.
  EXPECT_FLOAT_EQ(s->fillRect()->anchorMax().x, 1.0f);
  s->setValue(4);
  // Both anchors use the share of the range, not the raw value: 4 of 10 is 0.4.
  EXPECT_FLOAT_EQ(s->handleRect()->anchorMin().x, 0.4f);
  EXPECT_FLOAT_EQ(s->fillRect()->anchorMax().x, 0.4f);
}

TEST_F(UiControlsTest, SliderWholeNumbersRoundAndClamp) {
  Slider* s = UiFactory::CreateSlider(canvas->gameObject());
  s->setMinValue(1);
  s->setMaxValue(5);
  s->setWholeNumbers(true);
  struct Case {
    float in, out;
  } cases[] = {{2.4f, 2}, {2.6f, 3}, {3.5f, 4}, {2.5f, 2}, {-7, 1}, {99, 5}};
  for (const Case& c : cases) {
    s->setValue(c.in);
    EXPECT_FLOAT_EQ(s->value(), c.out) << c.in;
  }
  es->SimulatePointerDown(AlongSlider(s, 0.6f));  // 1 + 0.6 * 4 = 3.4
  es->SimulatePointerUp(AlongSlider(s, 0.6f));
  EXPECT_FLOAT_EQ(s->value(), 3);
  // Setting without notice changes the value and raises nothing.
  int raised = 0;
  s->onValueChanged.Subscribe([&](float) { ++raised; });
  s->SetValueWithoutNotify(5);
  EXPECT_EQ(raised, 0);
  EXPECT_FLOAT_EQ(s->value(), 5);
  s->setInteractable(false);
  es->SimulatePointerDown(AlongSlider(s, 0.0f));
  // The press was at the left end and would have set 1; a slider that isn't interactable keeps its
  // 5.
  EXPECT_FLOAT_EQ(s->value(), 5);
}

TEST_F(UiControlsTest, EventTriggerOnASliderSeesDragStartAndEnd) {
  Slider* s = UiFactory::CreateSlider(canvas->gameObject(), {400, 24});
  auto* trigger = s->gameObject()->AddComponent<EventTrigger>();
  std::vector<std::string> log;
  trigger->Add(EventTriggerType::BeginDrag).callback.Subscribe([&](PointerEventData&) { log.push_back("begin"); });
  trigger->Add(EventTriggerType::EndDrag).callback.Subscribe([&](PointerEventData&) { log.push_back("end"); });
  es->SimulateDrag(AlongSlider(s, 0.1f), AlongSlider(s, 0.9f), 4);
  // The trigger sits on the same object as the slider and doesn't take the drag away from it: both
  // react, and start and end are reported once each.
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
  EXPECT_NEAR(s->value(), 0.9f, 1e-4f);
}

TEST_F(UiControlsTest, TogglesFlipAndGroupsKeepOneOn) {
  auto* groupObject = RectTransform::Create("Group", canvas->gameObject());
  auto* group = groupObject->gameObject()->AddComponent<ToggleGroup>();
  Toggle* a = UiFactory::CreateToggle(groupObject->gameObject(), "A", true);
  Toggle* b = UiFactory::CreateToggle(groupObject->gameObject(), "B");
  // Moves B away from A. They would otherwise overlap, with B on top as the later sibling, and the
  // pointer click at the end would hit B.
  b->rectTransform()->setAnchoredPosition({0, -50});
  a->setGroup(group);
  b->setGroup(group);
  std::vector<bool> bSeen;
  b->onValueChanged.Subscribe([&](bool on) { bSeen.push_back(on); });
  // Turning B on makes the group turn A off; the test never touches A itself.
  EXPECT_TRUE(EventSystem::Click(b->gameObject()));
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->graphic()->enabled());
  EXPECT_FALSE(a->graphic()->enabled());
  // The only toggle on stays on unless the group allows none.
  EventSystem::Click(b->gameObject());
  EXPECT_TRUE(b->isOn());
  group->allowSwitchOff = true;
  EventSystem::Click(b->gameObject());
  EXPECT_FALSE(b->isOn());
  // B was clicked three times, but the refused click changed nothing and so raised no event.
  EXPECT_EQ(bSeen, (std::vector<bool>{true, false}));
  // Through the pointer as well.
  es->SimulateClick(Centre(a->rectTransform()));
  EXPECT_TRUE(a->isOn());
}

TEST_F(UiControlsTest, InputFieldLimitValidatorAndEvents) {
  InputField* f = UiFactory::CreateInputField(canvas->gameObject(), "Name");
  f->setCharacterLimit(5);
  // Digits refused, letters upper-cased.
  f->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
    if (c >= '0' && c <= '9') return 0;
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    return c;
  };
  std::vector<std::string> changes, ends;
  f->onValueChanged.Subscribe([&](const std::string& t) { changes.push_back(t); });
  f->onEndEdit.Subscribe([&](const std::string& t) { ends.push_back(t); });

  es->SimulateClick(Centre(f->rectTransform()));
  ASSERT_TRUE(f->isFocused());
  EXPECT_EQ(es->currentSelectedGameObject(), f->gameObject());
  // The refused digits take no room: a, b, c, d and e fill the limit of five, and f and g are
  // dropped.
  Input::AddText("a1b2cdefg");
  Frames(1);
  EXPECT_EQ(f->text(), "ABCDE");  // five characters, digits refused
  // Each accepted character raises its own change, though all arrived in one frame.
  EXPECT_EQ(changes.size(), 5u);
  // Every new round of input opens with BeginFrame, so that what the last frame already handled is
  // not taken as new.
  Input::BeginFrame();
  Input::PressKey(SDLK_BACKSPACE);
  Frames(1);
  EXPECT_EQ(f->text(), "ABCD");
  Input::BeginFrame();
  Input::ReleaseKey(SDLK_BACKSPACE);
  Input::AddText("\xC3\xA9");  // one character in two bytes
  Frames(1);
  EXPECT_EQ(f->text(), "ABCD\xC3\xA9");
  // The limit counts characters, not bytes: the text is six bytes long and still fits into five.
  EXPECT_EQ(InputField::CharacterCount(f->text()), 5);
  Input::BeginFrame();
  Input::PressKey(SDLK_RETURN);
  Frames(1);
  EXPECT_FALSE(f->isFocused());
  // The end of the edit is reported once, with the final text.
  EXPECT_EQ(ends, (std::vector<std::string>{"ABCD\xC3\xA9"}));
  // The label shows the text literally.
  EXPECT_EQ(f->textComponent()->text(), f->text());
  EXPECT_FALSE(f->textComponent()->richText());
}

TEST_F(UiControlsTest, InputFieldBuiltInValidationAndSetText) {
  InputField* f = UiFactory::CreateInputField(canvas->gameObject(), "Amount");
  f->characterValidation = InputField::CharacterValidation::Integer;
  f->setText("-12a3-4");
  // A minus is kept at the front and dropped further on, as is the letter.
  EXPECT_EQ(f->text(), "-1234");
  f->characterValidation = InputField::CharacterValidation::Decimal;
  f->setText("1.5.2x");
  // The second point is refused, but the digit after it still goes in.
  EXPECT_EQ(f->text(), "1.52");
  f->characterValidation = InputField::CharacterValidation::Alphanumeric;
  f->setCharacterLimit(3);
  f->setText("a b<c>d");
  // Refused characters do not use up the limit: the space and brackets vanish, a, b and c fill it,
  // and d is left out.
  EXPECT_EQ(f->text(), "abc");
  // Control characters and tags never turn into anything else.
  f->characterValidation = InputField::CharacterValidation::None;
  // A limit of 0 means none: the four characters below would not fit the old limit of 3.
  f->setCharacterLimit(0);
  // Must come before the edit starts, because Escape goes back to the text held at that moment.
  f->setText("");
  f->ActivateInputField();
  f->AppendText("<b>x\t");
  // The tab is dropped as a control character; the tag is kept as plain text.
  EXPECT_EQ(f->text(), "<b>x");
  EXPECT_EQ(f->textComponent()->visibleText(), "<b>x");
  // Escape restores the text from before the edit.
  Input::PressKey(SDLK_ESCAPE);
  Frames(1);
  EXPECT_EQ(f->text(), "");
  EXPECT_FALSE(f->isFocused());
}

TEST_F(UiControlsTest, ADisplayFilterChangesWhatIsShownNotTheText) {
  InputField* f = UiFactory::CreateInputField(canvas->gameObject(), "Secret");
  // The filter works on the way to the label. One star per byte equals one per letter here, since
  // the text is plain ASCII.
  f->displayFilter = [](const std::string& t) { return std::string(t.size(), '*'); };
  f->ActivateInputField();
  f->AppendText("abc");
  EXPECT_EQ(f->text(), "abc");
  EXPECT_EQ(f->textComponent()->text(), "***");
  f->Backspace();
  EXPECT_EQ(f->textComponent()->text(), "**");
}

TEST_F(UiControlsTest, ClickingElsewhereEndsTheEdit) {
  InputField* f = UiFactory::CreateInputField(canvas->gameObject(), "Name");
  int ended = 0;
  f->onEndEdit.Subscribe([&](const std::string&) { ++ended; });
  es->SimulateClick(Centre(f->rectTransform()));
  EXPECT_TRUE(f->isFocused());
  // Nothing lies at this corner, so the click clears the selection, and losing it ends the edit.
  es->SimulateClick({5, 5});
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
}

TEST_F(UiControlsTest, ScrollViewNormalisedPositionWheelAndDrag) {
  ScrollRect* sv = UiFactory::CreateScrollView(canvas->gameObject(), {300, 200});
  RectTransform* content = sv->content();
  for (int i = 0; i < 10; ++i) {
    RectTransform* row = RectTransform::Create("Row", content);
    row->gameObject()->AddComponent<LayoutElement>()->setPreferredHeight(46);
    row->gameObject()->AddComponent<Image>();
  }
  // Row positions and the content height are known only after layout has run in a frame.
  Frames(1);
  // 10 rows of 46, spacing 4, padding 6 + 6: 508 high in a 200 view.
  EXPECT_FLOAT_EQ(content->size().y, 508);
  EXPECT_NEAR(sv->verticalNormalizedPosition(), 1.0f, 1e-5f);  // at the top

  // Position 1 is the top and 0 the bottom. The content can travel 508 - 200 = 308, so its offset
  // is (1 - position) * 308: 308 at the bottom and 154 halfway.
  sv->setVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->anchoredPosition().y, 308, 1e-3f);
  sv->setVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 154, 1e-3f);
  EXPECT_NEAR(sv->verticalNormalizedPosition(), 0.5f, 1e-5f);

  // One notch up shows what lies above (40 units per notch); the top end clamps.
  Vec2 c = Centre(sv->GetComponent<RectTransform>());
  es->SimulateScroll(c, 1);
  EXPECT_NEAR(content->anchoredPosition().y, 114, 1e-3f);
  // Ten more notches would move 400 units with just 114 left, so the offset stops at 0.
  for (int i = 0; i < 10; ++i) es->SimulateScroll(c, 1);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
  es->SimulateScroll(c, -2);
  EXPECT_NEAR(content->anchoredPosition().y, 80, 1e-3f);

  // Dragging up by 100 pixels moves the content with the pointer.
  sv->inertia = false;
  es->SimulateDrag(c, c + Vec2{0, 100}, 5);
  // Starts from the 80 left by the wheel: 80 + 100 = 180.
  EXPECT_NEAR(content->anchoredPosition().y, 180, 1e-3f);
  // Past the bottom end it clamps.
  es->SimulateDrag(c, c + Vec2{0, 900}, 5);
  // 180 + 900 goes far beyond the 308 of travel.
  EXPECT_NEAR(sv->verticalNormalizedPosition(), 0.0f, 1e-5f);
}

TEST_F(UiControlsTest, ContentShorterThanTheViewStaysAtTheTop) {
  ScrollRect* sv = UiFactory::CreateScrollView(canvas->gameObject(), {300, 200});
  RectTransform* row = RectTransform::Create("Row", sv->content());
  row->gameObject()->AddComponent<LayoutElement>()->setPreferredHeight(30);
  Frames(1);
  Vec2 c = Centre(sv->GetComponent<RectTransform>());
  es->SimulateScroll(c, -3);
  // One row of 30 plus the padding of 12 is 42 in a view of 200, so there is no travel for the
  // wheel.
  EXPECT_NEAR(sv->content()->anchoredPosition().y, 0, 1e-3f);
  // Asking for the bottom must not push short content down either, even after the next layout.
  sv->setVerticalNormalizedPosition(0);
  Frames(1);
  EXPECT_NEAR(sv->content()->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(UiControlsTest, QueryFindsAndPressesButtonsByLabel) {
  Button* b = UiFactory::CreateButton(canvas->gameObject(), "Return To Town");
  UiFactory::CreateText(canvas->gameObject(), "<color=#B6FFFF>12</color> Gold");
  int pressed = 0;
  b->onClick.Subscribe([&] { ++pressed; });
  EXPECT_TRUE(UiQuery::ClickButton("Return To Town"));
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(UiQuery::ClickButton("Nowhere"));
  // With the second argument true, part of the label is enough. The match is on the visible text,
  // where the colour tags are gone.
  ASSERT_NE(UiQuery::FindText("Gold", true), nullptr);
  EXPECT_EQ(UiQuery::FindText("Gold", true)->visibleText(), "12 Gold");
  b->setInteractable(false);
  // A button that can't be used answers like one that doesn't exist: false.
  EXPECT_FALSE(UiQuery::ClickButton("Return To Town"));
  // The path runs down from the given object by object name. The button's object is called
  // "Button", whatever its label says.
  EXPECT_EQ(UiQuery::FindPath(canvas->gameObject(), "Button/Text"), b->gameObject()->FindChild("Text"));
}

namespace {

// A button made under a hidden parent is tinted as disabled; switching its transition off, or
// giving it another picture, must not leave that tint behind.
TEST(SelectableTint, LeavingColorTintClearsTheOldTint) {
  // This test stands outside the fixture, so it resets the runtime itself at both ends.
  engine::Runtime::Reset();
  auto* canvas = engine::ui::UiFactory::CreateCanvas("Canvas")->gameObject();
  auto* hidden = engine::ui::RectTransform::Create("Hidden", canvas)->gameObject();
  // The parent is switched off before the button is made, so the button starts out under an
  // inactive object.
  hidden->SetActive(false);
  auto* b = engine::ui::UiFactory::CreateButton(hidden, "Later");
  auto* face = b->gameObject()->GetComponent<engine::ui::Image>();
  ASSERT_NE(face, nullptr);
  b->setTargetGraphic(face);
  EXPECT_LT(face->tintColor().a, 1.0f);  // disabled while hidden
  b->setTransition(engine::ui::Selectable::Transition::None);
  EXPECT_EQ(face->tintColor(), engine::Color::White());

  // Going back to ColorTint puts the tint on the face again, which gives the change of target
  // below something to clean up.
  b->setTransition(engine::ui::Selectable::Transition::ColorTint);
  auto* other = engine::ui::UiFactory::CreateImage(b->gameObject(), {4, 4}, engine::Color::White(), "Other");
  b->setTargetGraphic(other);
  EXPECT_EQ(face->tintColor(), engine::Color::White());
  engine::Runtime::Reset();
}

}  // namespace
