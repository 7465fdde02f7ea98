/*
 * Shows one joke per click of a town button, working through a shuffled list and shuffling again
 * at its end. Create builds the box and hands over the button and jokes, Start shuffles and
 * subscribes, and a right click hides the box. The component sits on the holder, not on the box,
 * so Update keeps running while the box is hidden.
 */
#include "town/DadJokeManager.h"

#include <utility>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "town/JokeList.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow {

using UI::WindowSkin;

DadJokeManager* DadJokeManager::Create(engine::GameObject* parent, engine::ui::Button* button) {
  engine::ActivationBatch batch;
  // The manager stays awake on a holder while its box comes and goes.
  engine::ui::RectTransform* holder = engine::ui::RectTransform::Create("Jokes", parent);
  holder->StretchToParent();
  engine::ui::Image* box = WindowSkin::Window(holder->gameObject(), {560, 200}, "Heard in Town", "Joke Box");
  engine::ui::RectTransform* r = box->rectTransform();
  // Over the town's path, clear of the maps and the button row.
  r->setAnchors({0, 0}, {0, 0});
  r->setPivot({0, 0});
  r->setAnchoredPosition({700, 200});
  // The box does not catch the pointer, so it cannot block clicks on what lies under it.
  box->raycastTarget = false;
  engine::ui::Text* text = WindowSkin::Label(box->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kText,
                                             engine::ui::TextAnchor::MiddleCenter, "Joke");
  text->rectTransform()->StretchToParent(36, 36, 44, 28);
  text->setWrap(true);
  box->gameObject()->SetActive(false);
  auto* jokes = holder->gameObject()->AddComponent<DadJokeManager>();
  jokes->jokeButton = button;
  jokes->textBox = box->gameObject();
  jokes->jokeText = text;
  // The jokes are copied, so shuffling leaves the content entry as it was. Without that entry the
  // list stays empty, and a click opens the box with no text.
  if (const auto* list = engine::ContentDatabase::FindByName<Town::JokeList>("Jokes")) jokes->dadJokes = list->jokes;
  return jokes;
}

void DadJokeManager::Start() {
  if (!dadJokes.empty()) {
    ShuffleJokes();
    currentJokeIndex = 0;
  }
  if (engine::GameObject* box = textBox.get()) box->SetActive(false);
  if (engine::ui::Button* b = jokeButton.get()) {
    token_ = b->onClick.Subscribe([this] { OnJokeButtonClicked(); }, this);
    // Remembers the button actually subscribed to, because jokeButton is public and may be changed
    // before OnDestroy unsubscribes.
    wired_ = b;
  }
}

void DadJokeManager::OnJokeButtonClicked() { ShowJoke(); }

void DadJokeManager::ShuffleJokes() {
  // Works from the end, swapping each place with a random one at or before it. With three jokes
  // the picks come from 0 to 2, then 0 to 1.
  for (size_t i = dadJokes.size(); i > 1; --i) {
    const size_t j = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(i)));
    std::swap(dadJokes[i - 1], dadJokes[j]);
  }
}

void DadJokeManager::ShowJoke() {
  if (!dadJokes.empty() && jokeText) {
    // Each joke is shown once before any returns: with three, the fourth click reshuffles. The
    // last joke of one round can still be the first of the next.
    if (currentJokeIndex >= static_cast<int>(dadJokes.size())) {
      ShuffleJokes();
      currentJokeIndex = 0;
    }
    jokeText->setText(dadJokes[static_cast<size_t>(currentJokeIndex)]);
    ++currentJokeIndex;
  }
  if (engine::GameObject* box = textBox.get()) {
    box->SetActive(true);
    box->SetAsLastSibling();
  }
}

void DadJokeManager::Update() {
  if (!engine::Input::GetMouseButtonDown(1)) return;
  if (engine::GameObject* box = textBox.get(); box && box->activeSelf()) box->SetActive(false);
}

void DadJokeManager::OnDestroy() {
  if (engine::ui::Button* b = wired_.get()) b->onClick.Unsubscribe(token_);
}

}  // namespace Dunmarrow
