/*
 * Passes this component's destruction on to CanvasUpdateRegistry.
 */
#include "engine/ui/UiUpdater.h"

#include "engine/ui/CanvasUpdateRegistry.h"

namespace engine::ui {

void UiUpdater::OnDestroy() { CanvasUpdateRegistry::OnUpdaterDestroyed(); }

}  // namespace engine::ui
