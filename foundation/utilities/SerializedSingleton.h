#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace Dunmarrow::Utilities {

// The same once-per-scene base as Singleton<T>, for components whose fields are written
// with the save serializer. Our components serialize explicitly, so the base is a plain
// component; nothing derives from it yet.
template <typename T>
class SerializedSingleton : public engine::Component {
 public:
  static T* Instance() { return life_.expired() ? nullptr : instance_; }
  bool makePersistent = false;

  void Awake() override {
    T* current = Instance();
    if (current && current != static_cast<T*>(this)) {
      engine::Destroy(gameObject());
      return;
    }
    instance_ = static_cast<T*>(this);
    life_ = life();
    if (makePersistent) engine::Runtime::Current().DontDestroyOnLoad(gameObject());
  }

  void OnDestroy() override {
    if (Instance() == static_cast<T*>(this)) {
      instance_ = nullptr;
      life_.reset();
    }
  }

 private:
  inline static T* instance_ = nullptr;
  inline static std::weak_ptr<int> life_;
};

}  // namespace Dunmarrow::Utilities
