#include "engine/draw/RenderSystem.h"

namespace engine {
void RenderSystem::Install() {}
bool RenderSystem::installed() { return false; }
void RenderSystem::RenderFrame() {}
void RenderSystem::DrawCamera(Camera&) {}
int RenderSystem::AddOverlay(OverlayPass, int) { return 0; }
void RenderSystem::RemoveOverlay(int) {}
std::vector<SpriteRenderer*> RenderSystem::SortedRenderers(const Camera*) { return {}; }
}  // namespace engine
