/*
 * Delays a release by remembering the object's hand-out serial when the timer starts and comparing
 * it when the timer ends.
 */
#include "foundation/utilities/pooling/PoolAutoReturn.h"

#include "foundation/utilities/pooling/PoolManager.h"
#include "foundation/utilities/pooling/PooledObject.h"

namespace Harrowick::Utilities::Pooling {

uint64_t PoolAutoReturn::CurrentSerial() const {
  auto* marker = GetComponent<PooledObject>();
  return marker ? marker->serial : 0;
}

void PoolAutoReturn::ReturnAfter(float delay) { StartRoutine(ReturnRoutine(delay, CurrentSerial())); }

engine::Routine PoolAutoReturn::ReturnRoutine(float delay, uint64_t serial) {
  co_await engine::WaitForSeconds{delay};
  auto* marker = GetComponent<PooledObject>();
  // Without a marker the check is skipped and Release destroys the object.
  if (marker && (marker->inPool || marker->serial != serial)) co_return;
  PoolManager::Release(gameObject());
}

}  // namespace Harrowick::Utilities::Pooling
