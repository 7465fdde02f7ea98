#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow::Platform {

// Signs the player in to the game services silently when the game starts.
class AutoGameServicesSignIn : public engine::Component {
 public:
  bool interactiveFallback = false;
  bool dontDestroyOnLoad = true;

  // For a control: asks for an interactive sign-in when allowed and still signed out.
  void PromptLoginIfNeeded();

  void Awake() override;
  void Start() override;
  // The record's last writes reach the disk before the game closes.
  void OnApplicationQuit() override;
};

}  // namespace Dunmarrow::Platform
