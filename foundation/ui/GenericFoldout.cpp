/*
 * Shows or hides a panel on each press and mirrors the state into the loaded save's map. Start
 * adds a missing entry from _isExpanded and then reads the map back, so a stored state wins over
 * the component's own. With no save loaded, the foldout runs on _isExpanded alone.
 */
#include "foundation/ui/GenericFoldout.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ShapeImage.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/ui/GuidGenerator.h"

namespace Harrowick::Utilities {

// Creates the save's map on first use. The map belongs to the save, so callers fetch the pointer
// anew instead of keeping it.
std::map<std::string, bool>* GenericFoldout::Foldouts() {
  if (!Oracle::oracle) return nullptr;
  auto& map = SaveData::StaticReferences::Foldouts();
  if (!map) map.emplace();
  return &*map;
}

void GenericFoldout::Start() {
  // This runs before the reference check, so a foldout lacking its button or panel still gets its
  // entry.
  auto* map = Foldouts();
  // An empty identifier is no key: such a foldout works but is never stored.
  if (map && !guid.empty() && !map->count(guid)) (*map)[guid] = _isExpanded;
  if (!foldoutButton || !foldoutPanel) {
    engine::Log::Error("FoldoutButton or FoldoutPanel is not assigned on {}", gameObject()->name());
    return;
  }
  if (guid.empty())
    engine::Log::Error("GUID is not set on {}. Please generate one in the inspector.", gameObject()->name());
  if (map && !guid.empty()) _isExpanded = (*map)[guid];
  ApplyState(_isExpanded);
  clickToken_ = foldoutButton->onClick.Subscribe([this] { ToggleFoldout(); });
}

void GenericFoldout::OnDestroy() {
  if (engine::ui::Button* b = foldoutButton.get()) b->onClick.Unsubscribe(clickToken_);
}

void GenericFoldout::ApplyState(bool expanded) {
  if (engine::GameObject* p = foldoutPanel.get()) p->SetActive(expanded);
  if (engine::ui::ShapeImage* arrow = indicatorMPImageBasic.get()) arrow->flipVertical = !expanded;
}

void GenericFoldout::ToggleFoldout() {
  _isExpanded = !_isExpanded;
  ApplyState(_isExpanded);
  if (guid.empty()) return;
  if (auto* map = Foldouts()) (*map)[guid] = _isExpanded;
}

// Stored state does not follow the change: an entry under the old guid stays in the map under that
// key.
void GenericFoldout::GenerateGuid() {
  guid = GuidGenerator::NewGuid();
  engine::Log::Info("Generated new GUID for {}: {}", gameObject()->name(), guid);
}

}  // namespace Harrowick::Utilities
