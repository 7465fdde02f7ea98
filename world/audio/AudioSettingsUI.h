#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Slider;
}

namespace Dunmarrow::Audio {
class AudioManager;
}

namespace Dunmarrow::UI {

// The three volume sliders of the options window (0..1 each). SetSliders shows the stored
// volumes and connects the sliders to the preferences and the mixer; while the panel is
// hidden the sliders are disconnected, and showing it again reconnects them (once each).
class AudioSettingsUI : public engine::Component {
 public:
  engine::Ref<engine::ui::Slider> masterSlider;
  engine::Ref<engine::ui::Slider> musicSlider;
  engine::Ref<engine::ui::Slider> sfxSlider;

  // The live audio manager, or null.
  Audio::AudioManager* audioManager() const;

  void SetSliders();
  void OnMasterChanged(float value);
  void OnMusicChanged(float value);
  void OnSfxChanged(float value);

  ~AudioSettingsUI() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Link {
    engine::Ref<engine::ui::Slider> slider;
    engine::EventToken token = 0;
  };
  void Attach();
  void Detach();

  Link master_, music_, sfx_;
  bool wired_ = false;  // SetSliders has run: connect whenever shown
};

}  // namespace Dunmarrow::UI
