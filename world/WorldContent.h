#pragma once

namespace Dunmarrow::World {

// Registers every content type of the run and its actors with the content database. Call it
// before the first content query (the app does at start-up; tests in their fixtures).
// Safe to call again.
void RegisterContentTypes();

}  // namespace Dunmarrow::World
