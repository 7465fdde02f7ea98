#pragma once

namespace engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace Dunmarrow::Gear::UI {

class ForgeStatsUIController;
class ForgeWindowUI;

// Builds the forge window and its statistics panel in the game's window look.
class ForgeWindowTemplate {
 public:
  struct Built {
    ForgeWindowUI* window = nullptr;
    ForgeStatsUIController* info = nullptr;
    // The window's button that swaps the statistics panel with the inventory, and its caption.
    engine::ui::Button* infoButton = nullptr;
    engine::ui::Text* infoButtonText = nullptr;
  };

  // Both hidden, under `parent` (the full-screen canvas object).
  static Built Create(engine::GameObject* parent);
};

}  // namespace Dunmarrow::Gear::UI
