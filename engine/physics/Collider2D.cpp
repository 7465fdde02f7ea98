#include "engine/physics/Collider2D.h"

#include "engine/physics/Physics2D.h"

namespace engine {

Collider2D::~Collider2D() {
  // A runtime torn down without hooks still frees its colliders: forget them silently.
  if (registeredIndex_ >= 0) Physics2D::Unregister(this, false);
}

void Collider2D::OnEnable() { Physics2D::Register(this); }

void Collider2D::OnDisable() { Physics2D::Unregister(this, true); }

}  // namespace engine
