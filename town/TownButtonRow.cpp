/*
 * Lays out the town's button row, its two menus and the close button at fixed positions, and
 * stores each finished piece in the switcher's fields. The switcher subscribes to these buttons
 * when it wakes, so the build has to come first. Inside the build the row precedes the menus,
 * because menu entries are linked to row buttons that must already exist.
 */
#include "town/TownButtonRow.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "town/ButtonClickSfx.h"
#include "town/TownWindowManager.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

namespace {

constexpr float kButtonW = 112;
constexpr float kButtonH = 120;
// 112 + 8 = 120 from one button's left edge to the next.
constexpr float kStep = kButtonW + 8;
constexpr float kRowPad = 16;
constexpr float kIcon = 64;  // 16 art pixels

// A town button: wooden face, our icon, a caption under it. The icon greys out while the
// button is disabled (its window is not open to the player).
Button* IconButton(GameObject* parent, const std::string& caption, const std::string& icon, const std::string& name) {
  Button* button = WindowSkin::Button(parent, "", {kButtonW, kButtonH}, name);
  // Needs the child named "Text" from WindowSkin::Button, even though the caption passed there is
  // empty.
  engine::ui::Text* label = button->gameObject()->FindChild("Text")->GetComponent<engine::ui::Text>();
  label->setText(caption);
  label->setFontSize(16);
  label->setBold(false);
  // Between the icon and the face's lower lip (6 art pixels).
  WindowSkin::PlaceTopLeft(label->gameObject(), 4, 73, {kButtonW - 8, 22});
  Image* art = engine::ui::UiFactory::CreateImage(button->gameObject(), {kIcon, kIcon}, engine::Color::White(), "Icon");
  art->setSprite("town_buttons:" + icon);
  // The icon takes no pointer hits, which leaves them to the button beneath it.
  art->raycastTarget = false;
  // Centred at (112 - 64) / 2 = 24 from the left. The icon ends at 8 + 64 = 72, one unit above the
  // caption at 73.
  WindowSkin::PlaceTopLeft(art->gameObject(), (kButtonW - kIcon) / 2, 8, {kIcon, kIcon});
  // The tint goes to the icon instead of the face, so disabling the button greys the icon alone.
  button->setTargetGraphic(art);
  button->setTransition(engine::ui::Selectable::Transition::ColorTint);
  engine::ui::ColorBlock tint;
  tint.highlightedColor = engine::Color::White();
  tint.selectedColor = engine::Color::White();
  tint.pressedColor = engine::Color::FromRgba8(220, 220, 220);
  tint.disabledColor = engine::Color::FromRgba8(90, 80, 80, 150);
  button->setColors(tint);
  button->gameObject()->AddComponent<ButtonClickSfx>();
  return button;
}

// A marker on a button's top-right corner, hidden until a machine needs the player.
GameObject* Marker(Button* button) {
  Image* mark = engine::ui::UiFactory::CreateImage(button->gameObject(), {40, 40}, engine::Color::White(), "Attention");
  mark->setSprite("town_buttons:attention");
  mark->raycastTarget = false;
  // Starts 82 across and is 40 wide, so it sticks out 10 units beyond the right edge, and 10 above
  // the top.
  WindowSkin::PlaceTopLeft(mark->gameObject(), kButtonW - 30, -10, {40, 40});
  mark->gameObject()->SetActive(false);
  return mark->gameObject();
}

// A small menu that opens above its button.
GameObject* Dropdown(GameObject* parent, const std::string& title, float x, int entries) {
  // Three entries give 88 + 3 * 72 = 304. The last one starts at 48 + 2 * 72 = 192 and ends at
  // 252, which leaves 52 units below it. TownWindowManager repeats this formula when it adds
  // entries, so change both together.
  const float h = 88 + entries * 72.0f;
  Image* panel = WindowSkin::Window(parent, {300, h}, title, title + " Menu");
  RectTransform* r = panel->rectTransform();
  r->setAnchors({0, 0}, {0, 0});
  r->setPivot({0, 0});
  // 28 + 120 + 32 + 12 = 192: the row's top edge is at 180, and the menu floats 12 above it.
  r->setAnchoredPosition({x, 28 + kButtonH + 2 * kRowPad + 12});
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

Button* Entry(GameObject* menu, const std::string& caption, int index) {
  return TownButtonRow::DropdownEntry(menu, caption, index);
}

}  // namespace

// Returns null without a menu. The menu is not resized here, so a caller adding a row beyond the
// built height has to enlarge it.
Button* TownButtonRow::DropdownEntry(GameObject* menu, const std::string& caption, int index) {
  if (!menu) return nullptr;
  Button* b = WindowSkin::Button(menu, caption, {252, 60}, caption + " Entry");
  b->gameObject()->AddComponent<ButtonClickSfx>();
  WindowSkin::PlaceTopLeft(b->gameObject(), 24, 48 + index * 72.0f, {252, 60});
  return b;
}

void TownButtonRow::Build(TownWindowManager& m, GameObject* parent) {
  // Behind an open window the town dims; the row stays bright above it.
  Image* dim = engine::ui::UiFactory::CreatePanel(parent, engine::Color{0.06f, 0.05f, 0.08f, 0.45f}, "Windows Open");
  // Only darkens the view; pointer hits pass through to what lies behind.
  dim->raycastTarget = false;
  dim->gameObject()->SetActive(false);
  m.windowsOpenIndicator = dim->gameObject();

  // These references, the icon names and kCaptions are matched by index and must keep the same
  // order. Index 5, for example, is alterWisps with "icon_disciples" and the caption "Disciples".
  TownWindowManager::WindowReference* refs[12] = {&m.inventory, &m.skills, &m.buffs,    &m.upgrades,
                                                  &m.quests,    &m.alterWisps, &m.cauldron, &m.forge,
                                                  &m.stats,     &m.wiki,   &m.credits,  &m.options};
  const char* icons[12] = {"icon_inventory", "icon_skills", "icon_buffs", "icon_upgrades", "icon_quests", "icon_disciples",
                           "icon_cauldron",  "icon_forge",  "icon_stats", "icon_wiki",     "icon_credits", "icon_options"};
  constexpr int kButtons = 14;  // the twelve windows and the two menus
  // 32 + 14 * 120 - 8 + 24 = 1728: no gap follows the last button, and 24 units set the two menu
  // buttons apart.
  const float width = kRowPad * 2 + kButtons * kStep - 8 + 24;
  Image* strip = WindowSkin::Frame(parent, "panel_inner", {width, kButtonH + kRowPad * 2}, "Town Buttons");
  RectTransform* sr = strip->rectTransform();
  sr->setAnchors({0, 0}, {0, 0});
  sr->setPivot({0, 0});
  sr->setAnchoredPosition({28, 28});
  m.townButtons = strip->gameObject();

  float x = kRowPad;
  // Places a button at x and then advances it, so the first stands at 16 and the second at 136.
  auto place = [&](Button* b) {
    WindowSkin::PlaceTopLeft(b->gameObject(), x, kRowPad, {kButtonW, kButtonH});
    x += kStep;
  };
  for (int i = 0; i < 12; ++i) {
    Button* b = IconButton(strip->gameObject(), kCaptions[i], icons[i], std::string(kCaptions[i]) + " Button");
    // Stays disabled until SetWindow supplies a window.
    b->setInteractable(false);
    refs[i]->button = b;
    place(b);
  }
  m.cauldronAttentionObject = Marker(m.cauldron.button.get());
  m.forgeAttentionObject = Marker(m.forge.button.get());

  // The two menus sit after a gap at the row's end.
  x += 24;
  // x counts from the strip's left edge, while the menus hang under `parent`; adding the strip's
  // own offset of 28 converts it. Here x is 16 + 12 * 120 + 24 = 1480, so the button is at 1508
  // and its menu at 1412.
  const float townsfolkX = 28 + x;
  Button* folk = IconButton(strip->gameObject(), "Townsfolk", "icon_townsfolk", "Townsfolk Button");
  place(folk);
  const float calebX = 28 + x;
  Button* caleb = IconButton(strip->gameObject(), "Caleb", "icon_caleb", "Caleb Button");
  place(caleb);
  m.townsfolkButton = folk;
  m.calebButton = caleb;

  GameObject* folkMenu = Dropdown(parent, "Townsfolk", townsfolkX - 96, 3);
  m.LinkDropdownEntry(Entry(folkMenu, "Quests", 0), m.quests.button.get());
  m.LinkDropdownEntry(Entry(folkMenu, "Disciples", 1), m.alterWisps.button.get());
  m.townsfolkDropdown = folkMenu;

  // Shifted 192 left of its button at 1628, the menu spans 1436 to 1736 and so ends before the
  // strip does at 1756.
  GameObject* calebMenu = Dropdown(parent, "Caleb", calebX - 192, 3);
  m.LinkDropdownEntry(Entry(calebMenu, "Skills", 0), m.skills.button.get());
  m.LinkDropdownEntry(Entry(calebMenu, "Buffs", 1), m.buffs.button.get());
  m.LinkDropdownEntry(Entry(calebMenu, "Upgrades", 2), m.upgrades.button.get());
  m.calebDropdown = calebMenu;

  // Closes whatever is open; shown only while a window is.
  Button* close = WindowSkin::CloseButton(parent, "Close Windows");
  RectTransform* cr = RectTransform::Of(close);
  cr->setAnchors({0, 0}, {0, 0});
  cr->setPivot({0, 0});
  // 16 units right of the strip, at 1772. The height offset (152 - 56) / 2 = 48 centres a 56-unit
  // button on the row.
  cr->setAnchoredPosition({28 + width + 16, 28 + (kButtonH + kRowPad * 2 - 56) / 2});
  close->gameObject()->SetActive(false);
  m.closeButton = close;
}

}  // namespace Dunmarrow::UI
