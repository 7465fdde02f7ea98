/*
 * Searches the live scene for controls by their visible text and can press a button found that
 * way. Texts and buttons that are inactive or disabled are passed over, and labels are compared
 * after tags are removed. ClickButton builds on FindButton, while FindPath is separate and walks
 * object names.
 */
#include "engine/ui/UiQuery.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine::ui {

std::vector<Text*> UiQuery::AllTexts() {
  std::vector<Text*> out;
  for (Text* t : Runtime::Current().FindObjectsOfType<Text>())
    if (t->isActiveAndEnabled()) out.push_back(t);
  return out;
}

Text* UiQuery::FindText(const std::string& visible, bool contains) {
  for (Text* t : AllTexts()) {
    std::string v = t->visibleText();
    if (contains ? v.find(visible) != std::string::npos : v == visible) return t;
  }
  return nullptr;
}

Button* UiQuery::FindButton(const std::string& label) {
  for (Button* b : Runtime::Current().FindObjectsOfType<Button>()) {
    if (!b->isActiveAndEnabled()) continue;
    for (Text* t : b->gameObject()->GetComponentsInChildren<Text>())
      if (t->isActiveAndEnabled() && t->visibleText() == label) return b;
  }
  return nullptr;
}

bool UiQuery::ClickButton(const std::string& label) {
  Button* b = FindButton(label);
  // Only the first match is tried: if it is not interactable, a later button with the same label
  // is not clicked.
  if (!b || !b->IsInteractable()) return false;
  return EventSystem::Click(b->gameObject());
}

GameObject* UiQuery::FindPath(GameObject* root, const std::string& path) {
  GameObject* g = root;
  size_t start = 0;
  while (g && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty parts are skipped, so "A//B" and "A/B/" both reach B, and an empty path returns root.
    if (!part.empty()) g = g->FindChild(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return g;
}

}  // namespace engine::ui
