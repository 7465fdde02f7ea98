#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace Dunmarrow {

// The joke box: its button shows the next joke of the list in a shuffled order, shuffled again
// after every pass; a right click hides the box.
class DadJokeManager : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> jokeButton;
  engine::Ref<engine::GameObject> textBox;
  engine::Ref<engine::ui::Text> jokeText;
  std::vector<std::string> dadJokes;
  int currentJokeIndex = 0;

  // The box (hidden) under `parent` with the jokes of the content's joke list; `button` shows
  // the next one.
  static DadJokeManager* Create(engine::GameObject* parent, engine::ui::Button* button);

  void OnJokeButtonClicked();
  void ShowJoke();
  void ShuffleJokes();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::EventToken token_ = 0;
  engine::Ref<engine::ui::Button> wired_;
};

}  // namespace Dunmarrow
