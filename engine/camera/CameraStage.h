#pragma once

namespace engine {

// The steps a virtual camera computes its state in; extensions are called after each.
enum class CameraStage { Body, Aim, Noise, Finalize };

}  // namespace engine
