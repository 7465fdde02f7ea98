/*
 * Checks the meeting popup on its own, without a task behind it. Init hands it a portrait, the
 * lines and a callback; after that a single button drives it, from "Meet" through "Next" to
 * "Close". The click after the last line runs the callback and removes the popup by the next
 * frame. The tests cover several lines, one line, none at all, a missing callback and two popups
 * side by side.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "world/ui/MeetingController.h"
#include "WorldUiFixture.h"

using Dunmarrow::UI::MeetingController;

namespace {

class MeetingControllerTest : public world_ui_test::WorldUiFixture {
 protected:
  void SetUp() override {
    WorldUiFixture::SetUp();
    meeting_ = MeetingController::Create(canvas());
    ASSERT_NE(meeting_, nullptr);
    // Held as a Ref, so tests can ask whether the popup still exists after its closing click, when
    // meeting_ may no longer be used.
    popup_ = meeting_->gameObject();
  }
  std::string Caption() const { return meeting_->meetButtonText->text(); }
  std::string Line() const { return meeting_->dialogueText->text(); }
  bool DialogueShown() const { return meeting_->dialogueObject->activeSelf(); }
  // Goes through the event system as a player's click would, unlike calling Invoke on the button
  // directly.
  void Click() { engine::ui::EventSystem::Click(meeting_->meetButton->gameObject()); }

  MeetingController* meeting_ = nullptr;
  engine::Ref<engine::GameObject> popup_;
};

TEST_F(MeetingControllerTest, StepsThroughTheLinesAndFinishesOnce) {
  int finished = 0;
  meeting_->Init(engine::Sprites::Get("portraits:witch"), {"Hello, traveller.", "Mind the reaper.", "Off you go."},
                 [&] { ++finished; });
  EXPECT_EQ(Caption(), "Meet");
  EXPECT_FALSE(DialogueShown());
  EXPECT_TRUE(meeting_->npcImage->enabled());

  // The caption announces what the next click does, so "Close" already appears together with the
  // third and last line.
  const char* captions[] = {"Next", "Next", "Close"};
  const char* lines[] = {"Hello, traveller.", "Mind the reaper.", "Off you go."};
  for (int i = 0; i < 3; ++i) {
    Click();
    EXPECT_TRUE(DialogueShown());
    EXPECT_EQ(Caption(), captions[i]) << "click " << i + 1;
    EXPECT_EQ(Line(), lines[i]) << "click " << i + 1;
  }
  EXPECT_EQ(finished, 0);
  Click();
  EXPECT_EQ(finished, 1);
  // A second click in the same frame, before the popup is gone, does not finish it again.
  meeting_->meetButton->Invoke();
  // The closed popup lives on until the frame ends, so it has to remember that it has finished;
  // otherwise the callback would run twice.
  EXPECT_EQ(finished, 1);
  Frames(1);
  EXPECT_FALSE(popup_);
}

// With nothing to say, the first click still leads to "Close" instead of ending the meeting, so
// two clicks are needed, as with a single line.
TEST_F(MeetingControllerTest, NoLinesShowsCloseAndTheNextClickEnds) {
  int finished = 0;
  meeting_->Init(nullptr, {}, [&] { ++finished; });
  EXPECT_FALSE(meeting_->npcImage->enabled());  // no portrait, no blank square
  Click();
  EXPECT_EQ(Caption(), "Close");
  EXPECT_EQ(finished, 0);
  Click();
  EXPECT_EQ(finished, 1);
  Frames(1);
  EXPECT_FALSE(popup_);
}

TEST_F(MeetingControllerTest, OneLineReadsCloseAtOnce) {
  meeting_->Init(nullptr, {"Only this."}, nullptr);
  Click();
  EXPECT_EQ(Caption(), "Close");
  EXPECT_EQ(Line(), "Only this.");
  Click();  // no callback set: the popup still goes
  Frames(1);
  EXPECT_FALSE(popup_);
}

TEST_F(MeetingControllerTest, PopupsFromTheTemplateAreIndependent) {
  MeetingController* other = MeetingController::Create(canvas());
  ASSERT_NE(other, nullptr);
  int a = 0, b = 0;
  meeting_->Init(nullptr, {"A"}, [&] { ++a; });
  other->Init(nullptr, {"B"}, [&] { ++b; });
  // Two clicks take the first popup through its single line and closed. The other must keep its
  // own caption, lines and callback although both were created the same way.
  Click();
  Click();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(other->meetButtonText->text(), "Meet");
}

}  // namespace
