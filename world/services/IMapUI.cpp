/*
 * Searches the current runtime's scene on every call and caches nothing.
 */
#include "world/services/IMapUI.h"

#include "engine/core/Runtime.h"

namespace Dunmarrow::Services {

IMapUI* IMapUI::FindInScene() { return engine::Runtime::Current().FindObjectOfType<IMapUI>(); }

}  // namespace Dunmarrow::Services
