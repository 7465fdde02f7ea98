/*
 * Destroys any instance that GetComponent does not return for its object.
 */
#include "online/platform/SteamManager.h"

#include "engine/core/Runtime.h"

void SteamManager::Awake() {
  if (GetComponent<SteamManager>() != this) engine::Runtime::Current().Destroy(this);
}
