/*
 * Checks a header toggle that shows or hides a body and swaps an icon to match: the open sprite
 * while the body is hidden, the close sprite while it is shown. Clicks go through the button's own
 * event, so the toggle's subscription is tested along with its effect.
 */
#include <gtest/gtest.h>

#include "engine/draw/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"
#include "world/ui/WikiUIToggle.h"

using Dunmarrow::UI::WikiUIToggle;

namespace {

class WikiToggle : public testing_support::TestWorld {};

TEST_F(WikiToggle, TheHeaderButtonFlipsTheBodyAndItsIcon) {
  engine::Sprite open, close;
  auto* header = engine::ui::RectTransform::Create("Header")->gameObject();
  // Kept inactive until the fields are set, because the toggle applies its starting state when the
  // header becomes active.
  header->SetActive(false);
  auto* button = header->AddComponent<engine::ui::Button>();
  auto* icon = engine::ui::RectTransform::Create("Icon", header)->gameObject()->AddComponent<engine::ui::Image>();
  auto* body = engine::ui::RectTransform::Create("Body")->gameObject();
  auto* toggle = header->AddComponent<WikiUIToggle>();
  toggle->toggleObject = body;
  toggle->stateImage = icon;
  toggle->openSprite = &open;
  toggle->closeSprite = &close;
  header->SetActive(true);  // starts closed
  EXPECT_FALSE(body->activeSelf());
  EXPECT_EQ(icon->sprite(), &open);

  button->Invoke();
  EXPECT_TRUE(body->activeSelf());
  EXPECT_EQ(icon->sprite(), &close);
  button->Invoke();
  EXPECT_FALSE(body->activeSelf());

  // Destroyed: the button no longer reaches it.
  engine::Destroy(toggle);
  // Destruction is deferred, so a frame must pass before the next click can show that the
  // subscription is gone.
  Frames(1);
  button->Invoke();
  EXPECT_FALSE(body->activeSelf());
}

// With no body to hide, OnToggle leaves the close icon in place.
TEST_F(WikiToggle, AnOpenStartKeepsTheBodyAndAMissingBodyShowsTheCloseIcon) {
  engine::Sprite open, close;
  auto* header = engine::ui::RectTransform::Create("Header")->gameObject();
  header->SetActive(false);
  auto* icon = header->AddComponent<engine::ui::Image>();
  auto* toggle = header->AddComponent<WikiUIToggle>();
  toggle->stateImage = icon;
  toggle->openSprite = &open;
  toggle->closeSprite = &close;
  toggle->startClosed = false;
  header->SetActive(true);
  EXPECT_EQ(icon->sprite(), &close);
  toggle->OnToggle();
  EXPECT_EQ(icon->sprite(), &close);
}

}  // namespace
