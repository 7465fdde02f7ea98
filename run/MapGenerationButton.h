#pragma once
#include "engine/core/Component.h"
#include "world/audio/AudioManager.h"

namespace engine::ui {
class Button;
}
namespace References::UI {
class GeneralStatsUIReferences;
}

namespace Dunmarrow::MapGeneration {

class MapGenerationConfig;

// One map choice of the town: its button, the recipe it starts, the statistics block shown on
// it and the music that plays when it is pressed.
struct MapGenerationButton {
  engine::Ref<engine::ui::Button> button;
  const MapGenerationConfig* config = nullptr;
  engine::Ref<References::UI::GeneralStatsUIReferences> statsUI;
  Audio::AudioManager::MusicTrack musicTrack = Audio::AudioManager::MusicTrack::Main;
};

}  // namespace Dunmarrow::MapGeneration
