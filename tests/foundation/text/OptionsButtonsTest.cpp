/*
 * Presses real buttons in a small UI world and checks that the option components store the choice
 * in the live save, relabel the button and announce the change. A test creates the button, assigns
 * it to the component's fields and runs one frame, after which the component has set its label and
 * listens for presses. The static Oracle pointer connects the parts: StaticReferences and the
 * number formatting both follow the save behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/text/BuyXSettings.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/text/NotationSetter.h"
#include "support/TestWorld.h"

using engine::ui::Button;
using engine::ui::Text;
using engine::ui::UiFactory;
using Harrowick::EventHandler;
using Harrowick::Oracle;
using Harrowick::SaveData::GameData;
using Harrowick::SaveData::StaticReferences;
using Harrowick::Utilities::BuyXSettings;
using Harrowick::Utilities::NotationSetter;

namespace {

// A live save without running the load: the Oracle sits on an inactive object.
class OptionsButtons : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::GameObject* root = engine::GameObject::Create("Oracle");
    // Has to come before AddComponent, as a component added to an active object would begin its
    // start-up at once.
    root->SetActive(false);
    Oracle::oracle = root->AddComponent<Oracle>();
    canvas_ = UiFactory::CreateCanvas()->gameObject();
    updates_ = EventHandler::UpdateUiEvent.Subscribe([this] { ++uiUpdates_; });
  }
  void TearDown() override {
    // The event is static and the subscribed function points into this fixture, so it goes first.
    // The Oracle pointer is cleared before the world that owns the object is torn down.
    EventHandler::UpdateUiEvent.Unsubscribe(updates_);
    Oracle::oracle = nullptr;
    TestWorld::TearDown();
  }
  Text* Label(Button* b) { return b->GetComponentInChildren<Text>(); }

  engine::GameObject* canvas_ = nullptr;
  int uiUpdates_ = 0;
  engine::EventToken updates_ = 0;
};

}  // namespace

TEST_F(OptionsButtons, NotationButtonCyclesAndStores) {
  Button* b = UiFactory::CreateButton(canvas_, "?");
  auto* setter = engine::GameObject::Create("Notation", canvas_)->AddComponent<NotationSetter>();
  setter->notationButton = b;
  setter->notationButtonText = Label(b);
  // The fields must be set by now, because the component takes them up in its first frame.
  Frames(1);
  EXPECT_EQ(Label(b)->text(), "<color=#C69B60>Standard");
  // Starting up announces one update by itself, which is why three presses end at 4.
  EXPECT_EQ(uiUpdates_, 1);

  const std::vector<std::string> labels = {"<color=#C69B60>Scientific", "<color=#C69B60>Engineering",
                                           "<color=#C69B60>Standard"};
  const std::vector<GameData::NumberTypes> stored = {GameData::NumberTypes::Scientific,
                                                     GameData::NumberTypes::Engineering,
                                                     GameData::NumberTypes::Standard};
  // Starting from Standard, the third press wraps around to it again. Label and stored value are
  // checked without a frame in between, so the press has to do all its work at once.
  for (size_t i = 0; i < labels.size(); ++i) {
    b->Press();
    EXPECT_EQ(Label(b)->text(), labels[i]);
    EXPECT_EQ(StaticReferences::Notation(), stored[i]);
  }
  EXPECT_EQ(uiUpdates_, 4);
}

TEST_F(OptionsButtons, NotationOfAnUnknownValueKeepsTheLabelAndMovesToScientific) {
  // The value 9 lies outside the listed notations. No label belongs to it, so the old text stays,
  // and the next press continues as if from Standard.
  StaticReferences::SetNotation(static_cast<GameData::NumberTypes>(9));
  Button* b = UiFactory::CreateButton(canvas_, "kept");
  auto* setter = engine::GameObject::Create("Notation", canvas_)->AddComponent<NotationSetter>();
  setter->notationButton = b;
  setter->notationButtonText = Label(b);
  Frames(1);
  EXPECT_EQ(Label(b)->text(), "kept");
  b->Press();
  EXPECT_EQ(StaticReferences::Notation(), GameData::NumberTypes::Scientific);
}

TEST_F(OptionsButtons, AmountButtonCyclesWithAndWithoutExtraOptions) {
  Button* amount = UiFactory::CreateButton(canvas_, "?");
  Button* extra = UiFactory::CreateButton(canvas_, "?");
  Button* rounded = UiFactory::CreateButton(canvas_, "?");
  auto* settings = engine::GameObject::Create("BuyX", canvas_)->AddComponent<BuyXSettings>();
  settings->button = amount;
  settings->buttonText = Label(amount);
  settings->ExtraBuyOptionsButton = extra;
  settings->ExtraBuyOptionsText = Label(extra);
  settings->RoundedBulkBuyButton = rounded;
  settings->RoundedBulkBuyText = Label(rounded);
  Frames(1);
  EXPECT_EQ(Label(amount)->text(), "<color=#C69B60>Max");  // a new save buys the maximum
  EXPECT_EQ(Label(extra)->text(), "On");
  EXPECT_EQ(Label(rounded)->text(), "On");

  // Collects the label after each press, so one comparison covers both the order and the point
  // where the round begins again.
  auto cycle = [&](int presses) {
    std::vector<std::string> seen;
    for (int i = 0; i < presses; ++i) {
      amount->Press();
      seen.push_back(Label(amount)->text());
    }
    return seen;
  };
  EXPECT_EQ(cycle(5), (std::vector<std::string>{"<color=#C69B60>1", "<color=#C69B60>10", "<color=#C69B60>50",
                                                "<color=#C69B60>100", "<color=#C69B60>Max"}));
  // One update for each press and none from starting up, unlike the notation button.
  EXPECT_EQ(uiUpdates_, 5);

  extra->Press();
  EXPECT_FALSE(StaticReferences::ExtraBuyOptions());
  EXPECT_EQ(Label(extra)->text(), "Off");
  // Without the extra options 10 and 100 drop out of the round. The mode stands at Max when they
  // are switched off, so the shorter round begins at a choice both rounds share.
  EXPECT_EQ(cycle(3), (std::vector<std::string>{"<color=#C69B60>1", "<color=#C69B60>50", "<color=#C69B60>Max"}));
  EXPECT_EQ(StaticReferences::PurchaseMode(), GameData::BuyMode::BuyMax);

  rounded->Press();
  EXPECT_FALSE(StaticReferences::RoundedBulkBuy());
  EXPECT_EQ(Label(rounded)->text(), "Off");
}

TEST_F(OptionsButtons, DestroyedSetterLeavesTheButtonAlone) {
  Button* b = UiFactory::CreateButton(canvas_, "?");
  auto* setter = engine::GameObject::Create("Notation", canvas_)->AddComponent<NotationSetter>();
  setter->notationButton = b;
  // The label field was left unset, so the component also has to start without one.
  Frames(1);
  engine::Destroy(setter->gameObject());
  // Destruction takes effect in the course of a frame. A listener left on the button would
  // afterwards be called on a component that is gone, or move the notation to Scientific.
  Frames(1);
  b->Press();
  EXPECT_EQ(StaticReferences::Notation(), GameData::NumberTypes::Standard);
}

TEST_F(OptionsButtons, NumbersFollowTheLiveSave) {
  using Harrowick::Utilities::CalcUtils;
  Button* b = UiFactory::CreateButton(canvas_, "?");
  auto* setter = engine::GameObject::Create("Notation", canvas_)->AddComponent<NotationSetter>();
  setter->notationButton = b;
  Frames(1);
  // The test installs no settings source itself, so the notation can only come from the live save.
  EXPECT_EQ(CalcUtils::FormatNumber(1234), "1.23<font-weight=400> K</font-weight>");
  b->Press();
  EXPECT_EQ(CalcUtils::FormatNumber(1234), "1.23e3");

  // The scale of 4 turns 0.5 into 2.00. Once values count as already scaled, the same 0.5 is shown
  // unchanged.
  StaticReferences::SetTimeScale(4.0f);
  EXPECT_EQ(CalcUtils::FormatProduction(0.5), "2.00");  // scientific below 1000 has no exponent
  StaticReferences::SetUseScaledTimeForValues(true);
  EXPECT_EQ(CalcUtils::FormatProduction(0.5), "0.50");
}
