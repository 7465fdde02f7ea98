/*
 * Runs a meeting popup as a short sequence of states driven by a single button. The popup is
 * instantiated from a template built in code; Awake connects the button to StartConversation,
 * which swaps that handler for Advance. Advance moves the shared index through the lines until it
 * runs the callback and destroys the object. Init supplies the portrait, lines and callback, and
 * belongs before the first click: with no lines, that click already shows "Close" and the next one
 * ends the meeting.
 */
#include "world/ui/MeetingController.h"

#include "engine/core/Runtime.h"
#include "engine/draw/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::ui::TextAnchor;

const engine::Prefab& MeetingController::GetPrefab() {
  engine::Runtime& rt = engine::Runtime::Current();
  // Looked up by name first, so popups created in the same runtime share one template.
  if (const engine::Prefab* existing = rt.GetPrefab(PrefabName)) return *existing;
  return rt.RegisterPrefab(PrefabName, [] { return Build(); });
}

MeetingController* MeetingController::Create(engine::GameObject* parent) {
  engine::GameObject* go = engine::Instantiate(GetPrefab(), parent);
  // The result is null when no object could be instantiated, so callers have to check it.
  return go ? go->GetComponent<MeetingController>() : nullptr;
}

engine::GameObject* MeetingController::Build() {
  constexpr float k = WindowSkin::kPixel;
  // The frame is 4 * k larger than the portrait, which leaves the 2 * k border on each side that
  // the portrait's stretch uses below.
  constexpr float pad = 40, portrait = 32 * k, frame = portrait + 4 * k;
  constexpr float cardW = pad + frame + pad, buttonH = 60;
  constexpr float height = pad + frame + WindowSkin::kGap + buttonH + pad;
  constexpr float speechW = 600;

  engine::ui::RectTransform* root = engine::ui::RectTransform::Create(PrefabName);
  root->setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  root->setPivot({0.5f, 0.0f});
  root->setSizeDelta({cardW + WindowSkin::kGap + speechW, height});
  root->setAnchoredPosition({0, 40});

  // The person's card: portrait in a slot frame, the button below it.
  engine::ui::Image* card = WindowSkin::Window(root->gameObject(), {cardW, height}, "", "Card");
  WindowSkin::PlaceTopLeft(card->gameObject(), 0, 0, {cardW, height});
  engine::ui::Image* slot = WindowSkin::Frame(card->gameObject(), "slot", {frame, frame}, "PortraitFrame");
  WindowSkin::PlaceTopLeft(slot->gameObject(), pad, pad, {frame, frame});
  slot->raycastTarget = false;
  engine::ui::Image* face = engine::ui::UiFactory::CreateImage(slot->gameObject(), {portrait, portrait},
                                                               engine::Color::White(), "Portrait");
  face->rectTransform()->StretchToParent(2 * k, 2 * k, 2 * k, 2 * k);
  face->preserveAspect = true;
  face->raycastTarget = false;
  engine::ui::Button* button = WindowSkin::Button(card->gameObject(), "Meet", {frame, buttonH}, "MeetButton");
  WindowSkin::PlaceTopLeft(button->gameObject(), pad, pad + frame + WindowSkin::kGap, {frame, buttonH});

  // The speech area beside the card, hidden until the conversation starts.
  engine::ui::Image* speech = WindowSkin::Frame(root->gameObject(), "tooltip", {speechW, height}, "Dialogue");
  WindowSkin::PlaceTopLeft(speech->gameObject(), cardW + WindowSkin::kGap, 0, {speechW, height});
  engine::ui::Text* line =
      WindowSkin::Label(speech->gameObject(), "", 28, WindowSkin::kText, TextAnchor::UpperLeft, "Line");
  line->rectTransform()->StretchToParent(36, 36, 34, 34);
  line->setLineSpacing(6);

  auto* mc = root->gameObject()->AddComponent<MeetingController>();
  mc->npcImage = face;
  mc->meetButton = button;
  // Depends on the skin's button having a child named "Text" that carries its label; renaming that
  // child breaks the caption changes.
  mc->meetButtonText = button->gameObject()->FindChild("Text")->GetComponent<engine::ui::Text>();
  mc->dialogueObject = speech->gameObject();
  mc->dialogueText = line;
  return root->gameObject();
}

void MeetingController::Awake() {
  if (engine::ui::Button* b = meetButton.get()) startToken_ = b->onClick.Subscribe([this] { StartConversation(); });
  // The template is built with the speech area active, so each popup hides its own as it wakes.
  if (engine::GameObject* d = dialogueObject.get()) d->SetActive(false);
}

void MeetingController::OnDestroy() {
  // The handlers capture this component, so both are taken off the button, whichever stage the
  // conversation had reached. A token of 0 stands for no subscription.
  if (engine::ui::Button* b = meetButton.get()) {
    b->onClick.Unsubscribe(startToken_);
    b->onClick.Unsubscribe(advanceToken_);
  }
  startToken_ = advanceToken_ = 0;
}

void MeetingController::Init(const engine::Sprite* portrait, std::vector<std::string> dialogue,
                             std::function<void()> finished) {
  if (engine::ui::Image* img = npcImage.get()) {
    img->setSprite(portrait);
    // Without a portrait the frame stays empty rather than showing a blank white square.
    img->setEnabled(portrait != nullptr);
  }
  lines = std::move(dialogue);
  onFinished = std::move(finished);
  SetCaption("Meet");
}

void MeetingController::StartConversation() {
  if (engine::ui::Button* b = meetButton.get()) {
    // The opening handler is removed so that later clicks move on through the lines instead of
    // starting again at the first.
    b->onClick.Unsubscribe(startToken_);
    startToken_ = 0;
    // Subscribes only when no token is held: a second call to StartConversation would otherwise
    // add another Advance, and each click would then skip a line.
    if (advanceToken_ == 0) advanceToken_ = b->onClick.Subscribe([this] { Advance(); });
  }
  index = 0;
  if (engine::GameObject* d = dialogueObject.get()) d->SetActive(true);
  ShowLine();
}

void MeetingController::ShowLine() {
  const int count = static_cast<int>(lines.size());
  if (engine::ui::Text* t = dialogueText.get())
    if (index >= 0 && index < count) t->setText(lines[static_cast<size_t>(index)]);
  // With three lines, indexes 0 and 1 show "Next" and index 2 shows "Close". An empty list also
  // gives "Close", because 0 is not below -1.
  SetCaption(index < count - 1 ? "Next" : "Close");
}

void MeetingController::Advance() {
  // The popup is removed at the end of the frame; a second click before then must not finish
  // the meeting twice.
  if (finished_) return;
  ++index;
  // With three lines, the click on "Close" raises the index from 2 to 3, which fails this test and
  // falls through to the ending.
  if (index < static_cast<int>(lines.size())) {
    ShowLine();
    return;
  }
  // Set before the callback runs, so a callback that leads back into Advance is turned away by the
  // check at the top.
  finished_ = true;
  if (engine::ui::Button* b = meetButton.get()) b->setInteractable(false);
  // Runs before the popup is marked for destruction, so the callback still finds it in place.
  if (onFinished) onFinished();
  engine::Destroy(gameObject());
}

void MeetingController::SetCaption(const char* caption) {
  if (engine::ui::Text* t = meetButtonText.get()) t->setText(caption);
}

}  // namespace Dunmarrow::UI
