#pragma once
#include "foundation/utilities/Singleton.h"

namespace Dunmarrow::Utilities {

// The same once-per-scene base as Singleton<T>, for components whose fields are written with the
// save serializer. Our components serialize explicitly, so it is that base under this name;
// nothing derives from it yet.
template <typename T>
using SerializedSingleton = Singleton<T>;

}  // namespace Dunmarrow::Utilities
