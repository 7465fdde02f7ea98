/*
 * Holds the fixed list of achievements and looks one up by id. The list is built on the first call
 * of All and shared by reference afterwards, so the pointers Find returns lead into that one list
 * and need no freeing. Nothing here counts progress or checks a goal: the numbers in the
 * descriptions are text for the player.
 */
#include "online/platform/AchievementCatalog.h"

namespace Dunmarrow::Platform {

const std::vector<AchievementCatalog::Definition>& AchievementCatalog::All() {
  // Ids are matched as exact text, and the local record stores unlocks under the id it was given,
  // so renaming one here leaves an earlier unlock under the old name. The number in an id is not
  // always the goal: "Kilometers100" asks for 100 km, but "Buffs2" is a second tier that asks for
  // 100 buffs, and "Tasks5k" asks for 5,000 tasks.
  static const std::vector<Definition> all = {
      {"MeetIvan", "The Smith", "Meet Ivan, scouting the mine for ore.", "portraits:ivan"},
      {"MeetFarmers", "Salt of the Earth", "Meet Tilly and Bram by their plots.", "portraits:farmer_a"},
      {"MeetBarkley", "Good Dog", "Meet Barkley in the meadow.", "portraits:barkley"},
      {"MeetOldTimer", "Older Than the Road", "Meet the old timer on the road.", "portraits:old_timer"},
      {"MeetGill", "The Name's Gill", "Hear the old timer out: hand in \"The names Gill\".", "quests:scroll"},
      {"Mildred", "A Cat of Your Own", "Win Mildred's friendship: hand in her quest.", "npcs:mildred_0"},
      {"Reached100", "Out of Town", "Reach 100 m in one run.", "achievements:flag"},
      {"Reached1000", "Far Afield", "Reach 1,000 m in one run.", "achievements:flag"},
      {"Reached10000", "Past the Maps", "Reach 10,000 m in one run.", "achievements:flag"},
      {"Kilometers1", "First Kilometre", "Walk 1 km in all.", "achievements:boot"},
      {"Kilometers100", "Worn Soles", "Walk 100 km in all.", "achievements:boot"},
      {"Kilometers1000", "The Long Way", "Walk 1,000 km in all.", "achievements:boot"},
      {"Tasks100", "Handyman", "Complete 100 tasks.", "quests:check"},
      {"Tasks5k", "Jack of All Trades", "Complete 5,000 tasks.", "quests:check"},
      {"Tasks25k", "Nothing Left Undone", "Complete 25,000 tasks.", "quests:check"},
      {"Buffs1", "A Little Help", "Cast 10 buffs.", "buffs:wisp_tasks"},
      {"Buffs2", "Spellbound", "Cast 100 buffs.", "buffs:wisp_tasks"},
      {"Buffs3", "Well Practised", "Cast 1,000 buffs.", "buffs:wisp_tasks"},
      {"Buffs4", "Second Nature", "Cast 2,500 buffs.", "buffs:wisp_tasks"},
      {"Buffs5", "Over Nine Thousand", "Cast 9,001 buffs.", "buffs:wisp_tasks"},
      {"Die10", "Back on Your Feet", "Fall 10 times.", "achievements:skull"},
      {"Die250", "Regular at the Graveyard", "Fall 250 times.", "achievements:skull"},
      {"Die1000", "The Reaper Knows Your Name", "Fall 1,000 times.", "achievements:skull"},
      {"EvaLevel10", "Apprentice Brewer", "Raise Eva to level 10.", "town_buttons:icon_cauldron"},
      {"EvaLevel50", "Stew Connoisseur", "Raise Eva to level 50.", "town_buttons:icon_cauldron"},
      {"EvaLevel100", "Master of the Pot", "Raise Eva to level 100.", "town_buttons:icon_cauldron"},
      {"EvaLevel200", "Bottomless Cauldron", "Raise Eva to level 200.", "town_buttons:icon_cauldron"},
      {"EvaLevel500", "Legendary Brew", "Raise Eva to level 500.", "town_buttons:icon_cauldron"},
      {"IvanLevel10", "Sparks Fly", "Raise Ivan to level 10.", "town_buttons:icon_forge"},
      {"IvanLevel50", "Hammer and Tongs", "Raise Ivan to level 50.", "town_buttons:icon_forge"},
      {"IvanLevel100", "Master Smith", "Raise Ivan to level 100.", "town_buttons:icon_forge"},
      {"IvanLevel500", "Anvil of Ages", "Raise Ivan to level 500.", "town_buttons:icon_forge"},
      {"IvanLevel1000", "Forge Eternal", "Raise Ivan to level 1,000.", "town_buttons:icon_forge"},
  };
  return all;
}

// The match is case-sensitive and covers the whole id: "Die10" finds its entry, "die10" and "Die"
// give null, so callers must test the result before using it.
const AchievementCatalog::Definition* AchievementCatalog::Find(std::string_view id) {
  // The loop variable has to stay a reference, because the address returned must be that of the
  // list's element and not of a copy that ends with the loop.
  for (const auto& d : All())
    if (d.id == id) return &d;
  return nullptr;
}

}  // namespace Dunmarrow::Platform
