#pragma once

namespace Dunmarrow::World {

// Registers the content types of the world (tasks, resources, skills, maps, sound, ambient
// creatures) with the content database. Call it
// before the first content query (the app does at start-up; tests in their fixtures).
// Safe to call again.
void RegisterContentTypes();

}  // namespace Dunmarrow::World
